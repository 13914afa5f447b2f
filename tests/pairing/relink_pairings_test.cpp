#include "pairing/relink_pairings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <utility>

#include "model/channel.h"
#include "model/model_fixtures.h"

namespace zentrano {
namespace {

using testing::MakeChannel;
using Lines = std::vector<std::string>;

TEST(CommentPaths, ReadAsTheWriterWritesThem) {
  struct Case {
    const char* comment;
    // The number of target IDs on the line the comment belongs to. The parser needs it to accept a
    // comment: two paths for one ID, or one path for two IDs, give no result at all and not a
    // partial one.
    std::size_t targets;
    std::optional<TCommentPaths> paths;
  };
  // In the target list a comma separates paths, so a path holding a comma or a quote is written in
  // quotes with inner quotes doubled: "Sat\News\B, ""x""" is read as Sat\News\B, "x". Quotes
  // around a path that does not need them are accepted too, as with Cable\I\C D.
  const Case cases[] = {
      {"Sat\\News\\A -> Sat\\News\\B", 1, TCommentPaths{"Sat\\News\\A", {"Sat\\News\\B"}}},
      {"Sat\\News\\A 1 -> \"Sat\\News\\B, \"\"x\"\"\",\"Cable\\I\\C D\",Sat\\X\\E", 3,
       TCommentPaths{"Sat\\News\\A 1", {"Sat\\News\\B, \"x\"", "Cable\\I\\C D", "Sat\\X\\E"}}},
      // A source whose path holds the arrow: the arrow that leaves one path per ID.
      {"Sat\\X -> Y\\Z -> A\\B\\C", 1, TCommentPaths{"Sat\\X -> Y\\Z", {"A\\B\\C"}}},
      {"", 1, std::nullopt},                            // missing
      {"my own note", 1, std::nullopt},                 // no arrow
      {" -> A\\B\\C", 1, std::nullopt},                 // no source path
      {"S\\T\\U -> A\\B\\C,D\\E\\F", 1, std::nullopt},  // more paths than IDs
      {"S\\T\\U -> A\\B\\C", 2, std::nullopt},          // fewer paths than IDs
      {"S\\T\\U -> A\\B\\C,", 2, std::nullopt},         // an empty path
      {"S\\T\\U -> A\\B\\C", 0, std::nullopt},
      {"S\\T\\U ->A\\B\\C", 1, std::nullopt},  // not our arrow
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    EXPECT_EQ(ParseCommentPaths(c.comment, c.targets), c.paths);
  }
}

// A round trip through the real writer, with names that contain the format's own marks: comma,
// quote, tab, arrow and a letter outside ASCII. Writer and parser must change together, or old
// lines lose their paths.
TEST(CommentPaths, EveryWrittenLineGivesBackItsPaths) {
  const auto source = MakeChannel(1, "Sat", "News, \"Info\"", "A -> B");
  std::vector<std::unique_ptr<TDVBVChannel>> targets;
  targets.push_back(MakeChannel(2, "Sat", "News", "Plain"));
  targets.push_back(MakeChannel(3, "Sat", "News", "With blank"));
  targets.push_back(MakeChannel(4, "Sat", "News", "Comma,\"quoted\""));
  targets.push_back(MakeChannel(5, "Kabel", "Öffentlich", "Tab\there"));
  targets.push_back(MakeChannel(6, "IP", "x", "Arrow -> in name"));
  std::vector<const TDVBVChannel*> named;
  for (const auto& t : targets) named.push_back(t.get());
  const std::string line = WrittenLine(*source, named);
  const std::size_t slashes = line.find("//");
  // Has to stop the test here: npos + 2 wraps round to 1, and the parser would be given the line
  // from its second character.
  ASSERT_NE(slashes, std::string::npos);
  const auto paths = ParseCommentPaths(std::string_view(line).substr(slashes + 2), named.size());
  ASSERT_TRUE(paths);
  EXPECT_EQ(paths->Source, source->GetNamePath());
  ASSERT_EQ(paths->Targets.size(), named.size());
  for (std::size_t i = 0; i < named.size(); ++i)
    EXPECT_EQ(paths->Targets[i], named[i]->GetNamePath());
}

// Channels before and after a rescan: each has an old and a new ID (equal when it did
// not move) and a name (a new one when renamed).
struct TChannelSpec {
  // Old IDs are also the tests' handle for a channel. Sources and targets share the maps keyed by
  // them, so an old ID must be unique across both lists of one Make call.
  std::int64_t OldId;
  std::int64_t NewId;
  const char* Root;
  const char* Category;
  const char* Name;
  const char* NewName = nullptr;
};

class MovedPairings : public ::testing::Test {
 protected:
  // May be called again within one test, so it starts from nothing. Clearing New destroys the
  // channels an earlier Session was built from; that session is not to be used before the new one
  // replaces it at the end.
  void Make(std::vector<TChannelSpec> sources, std::vector<TChannelSpec> targets) {
    Old.clear();
    New.clear();
    OldById.clear();
    NewByOldId.clear();
    NewSources.clear();
    NewTargets.clear();
    for (const auto& [specs, isSource] : {std::pair{&sources, true}, std::pair{&targets, false}})
      for (const TChannelSpec& spec : *specs) {
        // The channels live on the heap, so the raw pointers taken below stay valid when these
        // vectors grow.
        Old.push_back(MakeChannel(spec.OldId, spec.Root, spec.Category, spec.Name));
        New.push_back(MakeChannel(spec.NewId, spec.Root, spec.Category,
                                  spec.NewName ? spec.NewName : spec.Name));
        OldById[spec.OldId] = Old.back().get();
        NewByOldId[spec.OldId] = New.back().get();
        (isSource ? NewSources : NewTargets).push_back(New.back().get());
      }
    // Session indices follow the order of the specs: the first target given to Make is target 0,
    // whatever its ID.
    Session = std::make_unique<TPairingSession>(NewSources, NewTargets);
  }

  // A line as the program wrote it before the rescan, or (new) as it writes it now.
  std::string Written(std::int64_t source, std::vector<std::int64_t> targets, bool now) const {
    // The IDs passed in are old ones in both modes, and the flag picks which form of the channels
    // is written. With target 11 moved to 111, Written(1, {11}, false) holds 11 and Written(1,
    // {11}, true) holds 111. An ID that Make was not given throws from at().
    const auto& channels = now ? NewByOldId : OldById;
    std::vector<const TDVBVChannel*> named;
    for (const std::int64_t t : targets) named.push_back(channels.at(t));
    return WrittenLine(*channels.at(source), named);
  }

  // Loads the lines into the session and collects the moved ones.
  void Load(const Lines& lines) {
    // Builds a lookup over the new IDs, so an old ID that no channel has any more counts as gone.
    // It keeps a reference to the list, which is a fixture member and outlives the calls.
    const auto exists = [](const std::vector<const TDVBVChannel*>& channels) {
      return [&channels](std::int64_t id) {
        for (const TDVBVChannel* c : channels)
          if (c->rEPGChannelID.ID == id) return true;
        return false;
      };
    };
    const TPairingListLoad load = LoadPairingLines(lines, exists(NewSources), exists(NewTargets));
    Session->ApplyLoad(load);
    // Works on the original lines of the load, with the same lookups, because the session has
    // pairings only where both IDs still exist.
    Moved = CollectMovedLines(load.Original, exists(NewSources), exists(NewTargets));
  }

  // Proposals are computed afresh from the session as it is now, so pairing something first can
  // change the result.
  std::vector<TPairingRelink> Ticked() const {
    std::vector<TPairingRelink> ticked;
    for (const TPairingRelink& r : ProposePairingRelinks(Moved, *Session))
      if (r.Ticked) ticked.push_back(r);
    return ticked;
  }

  // These two own the channels; the maps and lists below only point into them. A channel added to
  // New later must also be put into NewTargets or NewSources, and the session rebuilt.
  std::vector<std::unique_ptr<TDVBVChannel>> Old, New;
  std::map<std::int64_t, const TDVBVChannel*> OldById, NewByOldId;
  std::vector<const TDVBVChannel*> NewSources, NewTargets;
  std::unique_ptr<TPairingSession> Session;
  // A proposal refers to this list: its Line is an index here, not the line's position in the
  // loaded text, and its Item is the position of the target within that line.
  std::vector<TMovedLine> Moved;
};

TEST_F(MovedPairings, RelinkingEveryMovedChannelWritesTheOldLinesWithTheNewIds) {
  Make({{1, 1, "Sat", "News", "Das Erste"},
        {2, 102, "Sat", "News", "ZDF"},  // moved
        {3, 3, "Sat", "Sport", "Eurosport"}},
       {{11, 111, "Cable", "Public", "Das Erste HD"},  // moved, its source did not
        {12, 12, "Cable", "Public", "ZDF HD"},
        {13, 113, "Cable", "Public", "ZDF, neo"},  // moved with its source
        {14, 14, "Cable", "Public", "3sat \"Kultur\""},
        {15, 15, "IP", "Sport", "Eurosport 1"},
        {16, 116, "IP", "Sport", "Sport1", "Sport1 HD"},  // moved and renamed
        {17, 17, "IP", "Public", "Das Erste HD"}});       // the same name elsewhere
  Load({Written(1, {11}, false), Written(2, {12, 13, 14}, false), Written(3, {15, 16}, false)});
  ASSERT_EQ(Moved.size(), 3u);

  const std::vector<TPairingRelink> relinks = ProposePairingRelinks(Moved, *Session);
  ASSERT_EQ(relinks.size(), 4u);  // Das Erste HD, and ZDF with each of its three targets
  for (const TPairingRelink& r : relinks) EXPECT_TRUE(r.Ticked);
  // The review's texts: the pairing by the paths found, and what moved.
  const std::pair<std::string, std::string> texts[] = {
      {"Sat\\News\\Das Erste  \u2192  Cable\\Public\\Das Erste HD", "target 11 \u2192 111"},
      {"Sat\\News\\ZDF  \u2192  Cable\\Public\\ZDF HD", "source 2 \u2192 102"},
      {"Sat\\News\\ZDF  \u2192  Cable\\Public\\ZDF, neo",
       "source 2 \u2192 102, target 13 \u2192 113"},
      {"Sat\\News\\ZDF  \u2192  Cable\\Public\\3sat \"Kultur\"", "source 2 \u2192 102"},
  };
  for (std::size_t i = 0; i < relinks.size(); ++i) {
    EXPECT_EQ(RelinkPairingText(relinks[i], *Session), texts[i].first);
    EXPECT_EQ(RelinkMovedText(Moved[relinks[i].Line], relinks[i], *Session), texts[i].second);
  }

  const Lines before = Session->BuildCurrent();
  const std::vector<TPairingChange> changes = ApplyPairingRelinks(Moved, relinks, *Session);
  EXPECT_EQ(changes.size(), 4u);
  EXPECT_EQ(Session->UndoDescription(), "Re-link: 4 pairings");
  const Lines after = {Written(1, {11}, true), Written(2, {12, 13, 14}, true),
                       Written(3, {15}, true)};
  EXPECT_EQ(Session->BuildCurrent(), after);
  EXPECT_TRUE(Session->Changed());

  Session->Undo();
  EXPECT_EQ(Session->BuildCurrent(), before);
  Session->Redo();
  EXPECT_EQ(Session->BuildCurrent(), after);
  // Nothing is proposed twice: "Das Erste HD" is not sent on to the one elsewhere.
  EXPECT_FALSE(AnyPairingRelink(Moved, *Session));
  EXPECT_TRUE(ProposePairingRelinks(Moved, *Session).empty());
}

// The load pairs 11 and 13, whose IDs still exist, and leaves gaps for 12 and 14. A relinked
// target must fill its gap and not go to the end: with 15 paired by hand the order 11, 13, 15
// becomes 11, 12, 13, 14, 15.
TEST_F(MovedPairings, ARelinkedTargetTakesItsLinesPlaceAmongTheLoadedOnes) {
  struct Case {
    const char* name;
    std::vector<std::int64_t> pairedByHand;  // appended to the source after the load
    std::vector<std::size_t> tickedItems;    // of the line's items 0..3
    std::vector<std::int64_t> expected;      // the source's targets afterwards, old IDs
  };
  const Case cases[] = {
      {"both", {}, {1, 3}, {11, 12, 13, 14}},
      {"the last only", {}, {3}, {11, 13, 14}},
      {"the middle only", {}, {1}, {11, 12, 13}},
      {"after a pairing made by hand", {15}, {1, 3}, {11, 12, 13, 14, 15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make({{1, 1, "Sat", "News", "Source"}}, {{11, 11, "T", "T", "A"},
                                             {12, 112, "T", "T", "B"},
                                             {13, 13, "T", "T", "C"},
                                             {14, 114, "T", "T", "D"},
                                             {15, 15, "T", "T", "X"}});
    Load({Written(1, {11, 12, 13, 14}, false)});
    // TargetById searches the new IDs, so only a target that did not move can be named here by its
    // old one, as 15 is.
    for (const std::int64_t t : c.pairedByHand) Session->Pair(0, Session->TargetById(t));
    std::vector<TPairingRelink> ticked;
    for (const TPairingRelink& r : ProposePairingRelinks(Moved, *Session))
      for (const std::size_t item : c.tickedItems)
        if (r.Item == item) ticked.push_back(r);
    // Without this an item that got no proposal would drop out unnoticed, and the order would be
    // compared for the wrong selection.
    ASSERT_EQ(ticked.size(), c.tickedItems.size());
    ApplyPairingRelinks(Moved, ticked, *Session);
    // Translates session indices back to old IDs by comparing channel addresses, so target 112
    // appears as 12 and the expected lists stay readable.
    std::vector<std::int64_t> shown;
    for (const std::uint32_t t : Session->TargetsOf(0))
      for (const auto& [oldId, channel] : NewByOldId)
        if (channel == &Session->TargetChannel(t)) shown.push_back(oldId);
    EXPECT_EQ(shown, c.expected);
  }
}

TEST_F(MovedPairings, OnlySureUncontestedProposalsStartTicked) {
  Make({{1, 1, "Sat", "News", "Src"},
        {2, 102, "Sat", "News", "Moved Src"},
        {3, 3, "Sat", "News", "Other Src"}},
       {{11, 111, "T", "Same", "Unique"},
        {12, 112, "T", "Twice", "Twin"},
        {13, 113, "Other", "Place", "Wanderer"},
        {14, 114, "T", "Gone", "Lost", "Lost forever"},
        {15, 115, "T", "Taken", "Paired"},
        {16, 116, "T", "Fought", "Over"},
        {17, 17, "T", "Direct", "Already"},
        {19, 19, "IP", "Other", "Paired"},  // the name of one paired already, elsewhere
        {20, 120, "T", "Right", "Guessed"}});
  // Rescan: a second "Twin" with the same path, "Wanderer" in another category.
  New.push_back(MakeChannel(212, "T", "Twice", "Twin"));
  NewTargets.insert(NewTargets.begin() + 2, New.back().get());
  for (auto& channel : New)
    if (channel->Name == "Wanderer") channel->Category = "Elsewhere";
  Session = std::make_unique<TPairingSession>(NewSources, NewTargets);
  // The first line pairs "Paired" (by its new ID) and "Already"; two lines name "Over"
  // under two old IDs; the last line names "Already" again, in another form. "Guessed" is
  // found by its name for the second line, by its path for the last one.
  Load({"3,115,17",
        "1,11,12,13,14,15,16,21  //Sat\\News\\Src -> T\\Same\\Unique,T\\Twice\\Twin,"
        "Other\\Place\\Wanderer,T\\Gone\\Lost,T\\Taken\\Paired,T\\Fought\\Over,"
        "Old\\Place\\Guessed",
        "2,18,0x11,20  //Sat\\News\\Moved Src -> T\\Fought\\Over,T\\Direct\\Already,"
        "T\\Right\\Guessed"});
  ASSERT_EQ(Moved.size(), 2u);
  std::map<std::string, TPairingRelink> byTarget;
  for (const TPairingRelink& r : ProposePairingRelinks(Moved, *Session))
    byTarget[std::to_string(r.Line) + ":" + Session->TargetChannel(r.Target).Name] = r;
  struct Case {
    const char* key;
    bool present;
    TRelinkFound found;
    std::size_t count;
    bool ticked;
  };
  const Case cases[] = {
      {"0:Unique", true, TRelinkFound::SamePath, 1, true},
      {"0:Twin", true, TRelinkFound::Ambiguous, 2, false},
      {"0:Wanderer", true, TRelinkFound::SameNameElsewhere, 1, false},
      {"0:Lost forever", false, {}, 0, false},
      // Its path names a target paired already: not sent on to the other "Paired".
      {"0:Paired", false, {}, 0, false},
      {"0:Over", true, TRelinkFound::SamePath, 1, false},
      {"1:Over", false, {}, 0, false},
      {"1:Already", false, {}, 0, false},  // named directly, paired by the first line
      // The later line finds it by its path: the guess of the earlier one gives way.
      {"0:Guessed", false, {}, 0, false},
      {"1:Guessed", true, TRelinkFound::SamePath, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const auto found = byTarget.find(c.key);
    ASSERT_EQ(found != byTarget.end(), c.present);
    if (!c.present) continue;
    EXPECT_EQ(found->second.Found, c.found);
    EXPECT_EQ(found->second.Count, c.count);
    EXPECT_EQ(found->second.Ticked, c.ticked);
    EXPECT_TRUE(found->second.TargetMoved);
    EXPECT_EQ(found->second.SourceMoved, found->second.Line == 1);  // "Moved Src"
  }
  EXPECT_EQ(byTarget.size(), 5u);
  // Found under another path: what moved names the path the line gave.
  const TPairingRelink& wanderer = byTarget.at("0:Wanderer");
  EXPECT_EQ(RelinkPairingText(wanderer, *Session),
            "Sat\\News\\Src  \u2192  Other\\Elsewhere\\Wanderer");
  EXPECT_EQ(RelinkMovedText(Moved[0], wanderer, *Session),
            "target 13 \u2192 113 (was Other\\Place\\Wanderer)");
}

TEST_F(MovedPairings, LinesWithoutUsableCommentsStayInTheReportWithoutProposals) {
  Make({{1, 101, "Sat", "News", "Src"}}, {{11, 111, "T", "T", "A"}, {12, 12, "T", "T", "B"}});
  const Lines lines = {
      "1,11,12",                               // no comment
      "1,11,12  //hand-made note",             // a comment of the user's
      "1,11,12  //Sat\\News\\Src -> T\\T\\A",  // one path for two targets
      "x,11  //Sat\\News\\Src -> T\\T\\A",     // invalid source: not moved
  };
  Load(lines);
  EXPECT_TRUE(Moved.empty());
  EXPECT_FALSE(AnyPairingRelink(Moved, *Session));
  // Target 12 still exists, yet stays unpaired: its lines name source 1, which is now 101, and
  // without usable paths nothing connects the two.
  EXPECT_EQ(Session->PairedCount(), 0u);
}

// Ticks can be out of date when they are applied, so each is checked against the session at that
// moment. Of the three here, B is already paired by hand and the second A repeats the first, which
// leaves one change.
TEST_F(MovedPairings, ATargetTickedTwiceOrPairedMeanwhileIsLeftAlone) {
  Make({{1, 1, "Sat", "News", "Src"}}, {{11, 111, "T", "T", "A"}, {12, 112, "T", "T", "B"}});
  Load({Written(1, {11, 12}, false)});
  std::vector<TPairingRelink> ticked = Ticked();
  ASSERT_EQ(ticked.size(), 2u);
  ticked.push_back(ticked[0]);
  Session->Pair(0, ticked[1].Target);  // by hand, after the review was made
  const std::vector<TPairingChange> changes = ApplyPairingRelinks(Moved, ticked, *Session);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(Session->UndoDescription(), "Re-link: 1 pairing");
  // With nothing left to do no undo step may be added, so the description of the former step
  // remains.
  EXPECT_TRUE(ApplyPairingRelinks(Moved, ticked, *Session).empty());
  EXPECT_EQ(Session->UndoDescription(), "Re-link: 1 pairing");
}

// Target 11 is wanted twice: the first line still names it by ID but lost its source, the second
// kept its source and reaches it by path, as ID 99 is gone. The load could pair neither, and the
// choice is left to the user.
TEST_F(MovedPairings, ATargetNamedDirectlyAndFoundByPathIsTickedInNeither) {
  Make({{1, 101, "Sat", "News", "Moved"}, {2, 2, "Sat", "News", "Stayed"}},
       {{11, 11, "T", "T", "A"}});
  Load({"1,11  //Sat\\News\\Moved -> T\\T\\A", "2,99  //Sat\\News\\Stayed -> T\\T\\A"});
  const std::vector<TPairingRelink> relinks = ProposePairingRelinks(Moved, *Session);
  ASSERT_EQ(relinks.size(), 2u);
  for (const TPairingRelink& r : relinks) {
    EXPECT_EQ(r.Target, 0u);
    EXPECT_FALSE(r.Ticked);
  }
  EXPECT_TRUE(relinks[0].SourceMoved && !relinks[0].TargetMoved);
  EXPECT_TRUE(!relinks[1].SourceMoved && relinks[1].TargetMoved);
  // Both ticked by hand: the first line takes the target.
  ApplyPairingRelinks(Moved, relinks, *Session);
  // Source 0 is "Moved". The second relink finds the target taken and is skipped; it does not
  // replace the first.
  EXPECT_EQ(Session->SourceOf(0), 0u);
}

}  // namespace
}  // namespace zentrano
