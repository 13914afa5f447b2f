/*
 * Checks how orphaned marks, entries whose channel is missing after a rescan, are matched to the
 * channels now listed and carried over to them. Propose turns entries into pairings of an entry
 * index and a channel, and Apply writes the roles of the chosen pairings as one undo step.
 * VisibleOrphans then says which entries are still without a channel. Pairings refer to entries by
 * position, so Apply must get the same list that Propose saw. The last two tests cover reading and
 * writing the entries as ini sections and the texts shown to the user.
 */
#include "model/relink.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "app/ini_document.h"
#include "model/channel_manager.h"
#include "model/channel_marks.h"
#include "model/model_fixtures.h"

namespace zentrano {
namespace {

using testing::MakeChannel;

// After a rescan: the channels as DVBViewer lists them now (tree order = walk order).
class OrphanRelink : public ::testing::Test {
 protected:
  // The names are chosen to collide in different ways. ZDF occurs once, ARD and Arte under two
  // paths each, MTV twice under one path. One of the two KiKA and the first of the two Friends are
  // marked already. Changing a row here shifts the expected results of the path and name cases
  // below.
  OrphanRelink() {
    Add(101, "Sat", "News", "ZDF");
    Add(102, "Sat", "News", "ARD");
    Add(103, "Cable", "News", "ARD");
    Add(104, "Sat", "Music", "MTV");
    Add(105, "Sat", "Music", "MTV");
    Add(106, "Sat", "Kids", "KiKA", sotSource);
    Add(107, "Cable", "Info", "Arte");
    Add(108, "Sat", "Doc", "Arte");
    Add(109, "Sat", "Films", "AC\\DC TV");
    Add(110, "Cable", "Kids", "KiKA");
    Add(111, "Sat", "Series", "Friends", sotTarget);
    Add(112, "Sat", "Series", "Friends");
    Channels.SortChannels();
  }

  // The role defaults to unmarked, which is what makes a channel open to a proposal.
  void Add(std::int64_t id, const char* root, const char* category, const char* name,
           TSourceOrTarget role = sotNot) {
    Channels.Add(MakeChannel(id, root, category, name, role));
  }
  // Dereferences the lookup without a check, so the id must be one the constructor added.
  const TDVBVChannel& ById(std::int64_t id) const { return *Channels.GetChannelByEPGID(id); }

  // Pairings hold pointers to the channels in here, which is why the tests compare addresses and
  // not names.
  TChannelManager Channels;
};

TEST_F(OrphanRelink, ProposesByPathThenByNameAndTicksOnlyTheSureOnes) {
  struct Case {
    const char* path;
    std::optional<std::int64_t> channel;  // none: no proposal
    TRelinkFound found;
    // How many channels share the match: 2 for MTV, whose path exists twice, although one channel
    // is proposed.
    std::size_t count;
    // Set for a unique path match. Ambiguous paths and matches by name alone are offered unticked,
    // for the user to decide.
    bool ticked;
  };
  // A path is split at its first two backslashes and the rest is the name, so the entry under Old
  // and Films looks for "AC\DC TV" and finds 109. A search by name gives up as soon as two
  // channels carry it, even if one of them is marked.
  const Case cases[] = {
      {"Sat\\News\\ZDF", 101, TRelinkFound::SamePath, 1, true},
      {"Sat\\News\\ARD", 102, TRelinkFound::SamePath, 1, true},     // Cable's ARD elsewhere
      {"Sat\\Music\\MTV", 104, TRelinkFound::Ambiguous, 2, false},  // the first of two
      {"Astra\\Public\\ZDF", 101, TRelinkFound::SameNameElsewhere, 1, false},
      {"Old\\Films\\AC\\DC TV", 109, TRelinkFound::SameNameElsewhere, 1, false},
      {"Sat\\Culture\\Arte", std::nullopt, {}, 0, false},  // two of that name
      {"Sat\\Gone\\Tele 5", std::nullopt, {}, 0, false},   // none
      // Its channel marked already: not sent on to the other KiKA, nor to the unmarked
      // one of two with its path.
      {"Sat\\Kids\\KiKA", std::nullopt, {}, 0, false},
      {"Sat\\Series\\Friends", std::nullopt, {}, 0, false},
      {"Old\\Kids\\KiKA", std::nullopt, {}, 0, false},  // two KiKA, one of them marked
      {"Sat\\Other\\ARD", std::nullopt, {}, 0, false},  // two ARD, none with the path
      {"", std::nullopt, {}, 0, false},
  };
  TOrphanRelinker relinker(Channels);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const TOrphanEntry entry{sotTarget, "7", c.path};
    const std::vector<TOrphanRelink> relinks = relinker.Propose({&entry, 1});
    // AnyProposal has to agree with Propose for every case, with or without a result.
    EXPECT_EQ(relinker.AnyProposal({&entry, 1}), c.channel.has_value());
    if (!c.channel) {
      EXPECT_TRUE(relinks.empty());
      continue;
    }
    ASSERT_EQ(relinks.size(), 1u);
    EXPECT_EQ(relinks[0].Channel, &ById(*c.channel));
    EXPECT_EQ(relinks[0].Proposal.Found, c.found);
    EXPECT_EQ(relinks[0].Proposal.Count, c.count);
    EXPECT_EQ(relinks[0].Proposal.Ticked, c.ticked);
  }
}

// Each channel goes to the entry that finds it surest, wherever that entry is; the other
// entries lose it and are offered nothing else. Of two that find it alike, the first
// keeps it, unticked.
TEST_F(OrphanRelink, AChannelGoesToTheEntryThatFindsItSurest) {
  struct Expected {
    // Index into the case's entries. The results come in entry order, not in order of certainty.
    std::size_t entry;
    std::int64_t channel;
    TRelinkFound found;
    bool ticked;
  };
  struct Case {
    const char* name;
    std::vector<TOrphanEntry> entries;
    std::vector<Expected> expected;
  };
  // In the last case entries 0, 2 and 3 all want ZDF. Entry 0 matches by name alone and drops out,
  // entry 2 beats entry 3 by coming first, and the tie costs it the tick. Entry 1 has 109 to
  // itself and stays ticked.
  const Case cases[] = {
      {"a guess before the sure entry",
       {{sotSource, "5", "Cable\\Misc\\ZDF"}, {sotSource, "6", "Sat\\News\\ZDF"}},
       {{1, 101, TRelinkFound::SamePath, true}}},
      {"the sure entry before a guess",
       {{sotSource, "1", "Sat\\News\\ZDF"}, {sotTarget, "3", "Cable\\Misc\\ZDF"}},
       {{0, 101, TRelinkFound::SamePath, true}}},
      {"two sure entries",
       {{sotSource, "1", "Sat\\News\\ARD"}, {sotTarget, "2", "Sat\\News\\ARD"}},
       {{0, 102, TRelinkFound::SamePath, false}}},
      {"two ambiguous entries",
       {{sotTarget, "4", "Sat\\Music\\MTV"}, {sotTarget, "5", "Sat\\Music\\MTV"}},
       {{0, 104, TRelinkFound::Ambiguous, false}}},
      {"two guesses",
       {{sotTarget, "4", "Old\\A\\ZDF"}, {sotTarget, "5", "Old\\B\\ZDF"}},
       {{0, 101, TRelinkFound::SameNameElsewhere, false}}},
      {"a guess, two sure entries, and one uncontested",
       {{sotTarget, "1", "Old\\A\\ZDF"},
        {sotSource, "2", "Sat\\Films\\AC\\DC TV"},
        {sotSource, "3", "Sat\\News\\ZDF"},
        {sotTarget, "4", "Sat\\News\\ZDF"}},
       {{1, 109, TRelinkFound::SamePath, true}, {2, 101, TRelinkFound::SamePath, false}}},
  };
  const TOrphanRelinker relinker(Channels);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<TOrphanRelink> relinks = relinker.Propose(c.entries);
    // Must stop the test on a mismatch, because the loop indexes the expected list by the result's
    // position.
    ASSERT_EQ(relinks.size(), c.expected.size());
    for (std::size_t i = 0; i < relinks.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(relinks[i].Entry, c.expected[i].entry);
      EXPECT_EQ(relinks[i].Channel, &ById(c.expected[i].channel));
      EXPECT_EQ(relinks[i].Proposal.Found, c.expected[i].found);
      EXPECT_EQ(relinks[i].Proposal.Ticked, c.expected[i].ticked);
    }
  }
}

TEST_F(OrphanRelink, ApplyIsOneStepThatUndoAndRedoTakeBackAndRepeat) {
  const std::vector<TOrphanEntry> entries = {
      {sotSource, "1", "Sat\\News\\ZDF"},
      {sotTarget, "2", "Sat\\News\\ARD"},
      {sotTarget, "3", "Sat\\Gone\\Tele 5"},
  };
  TChannelMarks marks;
  TOrphanRelinker relinker(Channels);
  const std::vector<TOrphanRelink> relinks = relinker.Propose(entries);
  // Tele 5 matches no channel, so three entries give two pairings.
  ASSERT_EQ(relinks.size(), 2u);

  const TMarkStep* step = relinker.Apply(marks, entries, relinks);
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->Description, "Re-link: 2 channels");
  EXPECT_EQ(ById(101).SourceOrTarget, sotSource);
  EXPECT_EQ(ById(102).SourceOrTarget, sotTarget);
  EXPECT_TRUE(marks.IsModified());
  // What remains once both channels carry their marks: the Tele 5 entry, for which there is no
  // proposal either.
  const std::vector<TOrphanEntry> left = {entries[2]};
  EXPECT_EQ(relinker.VisibleOrphans(entries), left);
  EXPECT_FALSE(relinker.AnyProposal(relinker.VisibleOrphans(entries)));

  marks.Undo();
  EXPECT_EQ(ById(101).SourceOrTarget, sotNot);
  EXPECT_EQ(ById(102).SourceOrTarget, sotNot);
  // The visible entries follow the channels' present roles, so an undo brings them back without a
  // word to the relinker.
  EXPECT_EQ(relinker.VisibleOrphans(entries), entries);
  EXPECT_FALSE(marks.IsModified());

  marks.Redo();
  EXPECT_EQ(ById(101).SourceOrTarget, sotSource);
  EXPECT_EQ(relinker.VisibleOrphans(entries), left);

  // The user takes the carried mark away by hand: the entry is an orphan again.
  marks.Toggle(const_cast<TDVBVChannel&>(ById(102)));
  EXPECT_EQ(relinker.VisibleOrphans(entries).size(), 2u);
}

TEST_F(OrphanRelink, ApplyLeavesAloneChannelsMarkedMeanwhileOrGivenTwice) {
  const std::vector<TOrphanEntry> entries = {
      {sotSource, "1", "Sat\\News\\ZDF"},
      {sotTarget, "2", "Sat\\News\\ZDF"},
      {sotTarget, "3", "Sat\\News\\ARD"},
  };
  TChannelMarks marks;
  TOrphanRelinker relinker(Channels);
  TDVBVChannel* zdf = Channels.GetChannelByEPGID(101);
  TDVBVChannel* ard = Channels.GetChannelByEPGID(102);
  // Claims a unique path match for all three pairings, so a refusal below comes from the channel's
  // state and not from a weak proposal.
  const TRelinkProposal sure{0, TRelinkFound::SamePath, 1, true};
  // Ticks as a review could hand them back: ZDF twice, ARD marked in between.
  const std::vector<TOrphanRelink> ticked = {{0, zdf, sure}, {1, zdf, sure}, {2, ard, sure}};
  // Set directly on the channel, past the marks, so it leaves no undo step of its own.
  ard->SourceOrTarget = sotSource;
  const TMarkStep* step = relinker.Apply(marks, entries, ticked);
  ASSERT_NE(step, nullptr);
  // The first pairing takes ZDF, the second finds it taken and the third finds ARD marked, so 1 is
  // counted and not 3.
  EXPECT_EQ(step->Description, "Re-link: 1 channel");
  EXPECT_EQ(zdf->SourceOrTarget, sotSource);
  EXPECT_EQ(ard->SourceOrTarget, sotSource);
  // One of three entries was carried over. The mark set on ARD by hand does not hide the entry
  // that names it.
  EXPECT_EQ(relinker.VisibleOrphans(entries).size(), 2u);

  zdf->SourceOrTarget = sotSource;
  // ZDF has a role by now, so there is nothing to change: null comes back and the earlier step
  // stays on top of the undo list.
  EXPECT_EQ(relinker.Apply(marks, entries, std::vector<TOrphanRelink>{{0, zdf, sure}}), nullptr);
  EXPECT_EQ(marks.UndoDescription(), "Re-link: 1 channel");
}

TEST(OrphanEntries, ReadSourcesFirstAndWriteBackAsTheTreeShowsThem) {
  TMemIniFile orphans;
  // Targets are written first on purpose, to show that the reading order does not depend on the
  // order in the file. An entry with an empty path is kept as well.
  orphans.WriteString("Targets", "5", "Sat\\News\\ARD HD");
  orphans.WriteString("Sources", "3", "Sat\\News\\A=B");
  orphans.WriteString("Targets", "6", "");
  const std::vector<TOrphanEntry> entries = ReadOrphanEntries(orphans);
  const std::vector<TOrphanEntry> expected = {{sotSource, "3", "Sat\\News\\A=B"},
                                              {sotTarget, "5", "Sat\\News\\ARD HD"},
                                              {sotTarget, "6", ""}};
  EXPECT_EQ(entries, expected);
  TMemIniFile shown;
  WriteOrphanEntries(entries, shown);
  // Each section ends with a blank line, the last one too, and the equals sign inside a name is
  // written unchanged.
  EXPECT_EQ(shown.GetStrings(),
            (std::vector<std::string>{"[Sources]", "3=Sat\\News\\A=B", "", "[Targets]",
                                      "5=Sat\\News\\ARD HD", "6=", ""}));
}

TEST(RelinkTexts, FoundAndDescriptionsGroupTheirNumbers) {
  // The count appears in the ambiguous text but not in the other two.
  EXPECT_EQ(RelinkFoundText(TRelinkFound::SamePath, 1), "same name path");
  EXPECT_EQ(RelinkFoundText(TRelinkFound::Ambiguous, 3), "ambiguous (3)");
  EXPECT_EQ(RelinkFoundText(TRelinkFound::SameNameElsewhere, 1), "same name elsewhere");
  EXPECT_EQ(RelinkChannelsDescription(12), "Re-link: 12 channels");
  EXPECT_EQ(RelinkPairingsDescription(1037), "Re-link: 1,037 pairings");
  EXPECT_EQ(RelinkPairingsDescription(1), "Re-link: 1 pairing");
  // The entry's id is text and is shown as it stands, minus sign included.
  EXPECT_EQ(OrphanEntryText({sotTarget, "-7", "Sat\\News\\ARD"}), "-7  Sat\\News\\ARD  (Target)");
}

}  // namespace
}  // namespace zentrano
