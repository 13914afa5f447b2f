/*
 * Checks how orphans, marks whose channel id no longer exists, are carried over to the channels
 * listed now. TOrphanRelinker proposes a channel for an entry by its name path or, failing that,
 * by its name, and ticks only proposals that are certain. Apply puts the chosen marks on the
 * channels as one step of TChannelMarks, which Undo and Redo take back and repeat. Which orphans
 * are still visible follows from the marks the channels hold at that moment. The remaining tests
 * cover reading and writing the entries and the texts shown for them.
 */
#include "model/relink.h"

#include <gtest/gtest.h>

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
    // ById looks channels up by id, so the list has to be sorted after the last Add.
    Channels.SortChannels();
  }

  void Add(std::int64_t id, const char* root, const char* category, const char* name,
           TSourceOrTarget role = sotNot) {
    Channels.Add(MakeChannel(id, root, category, name, role));
  }
  // Dereferences the result unchecked, so the id must be one of those added in the constructor.
  const TDVBVChannel& ById(std::int64_t id) const { return *Channels.GetChannelByEPGID(id); }

  TChannelManager Channels;
};

TEST_F(OrphanRelink, ProposesByPathThenByNameAndTicksOnlyTheSureOnes) {
  struct Case {
    const char* path;
    std::optional<std::int64_t> channel;  // none: no proposal
    TRelinkFound found;
    std::size_t count;
    bool ticked;
  };
  // One unmarked channel with the whole path is a sure match; several give the first, unticked,
  // with their number. Without a path match the name decides, but only if a single unmarked
  // channel bears it. The name is all that follows the second backslash, so "Old\Films\AC\DC TV"
  // finds "AC\DC TV".
  const Case cases[] = {
      {"Sat\\News\\ZDF", 101, TRelinkFound::SamePath, 1, true},
      {"Sat\\News\\ARD", 102, TRelinkFound::SamePath, 1, true},     // Cable's ARD elsewhere
      {"Sat\\Music\\MTV", 104, TRelinkFound::Ambiguous, 2, false},  // the first of two
      {"Astra\\Public\\ZDF", 101, TRelinkFound::SameNameElsewhere, 1, false},
      {"Old\\Films\\AC\\DC TV", 109, TRelinkFound::SameNameElsewhere, 1, false},
      {"Sat\\Culture\\Arte", std::nullopt, {}, 0, false},  // two of that name
      {"Sat\\Gone\\Tele 5", std::nullopt, {}, 0, false},   // none
      {"Sat\\Kids\\KiKA", std::nullopt, {}, 0, false},     // marked already
      {"Sat\\Other\\ARD", std::nullopt, {}, 0, false},     // two ARD, none with the path
      {"", std::nullopt, {}, 0, false},
  };
  TOrphanRelinker relinker(Channels);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Each entry has the id 7, which no channel has, so the path alone decides.
    const TOrphanEntry entry{sotTarget, "7", c.path};
    const std::vector<TOrphanRelink> relinks = relinker.Propose({&entry, 1});
    // The quick yes-or-no answer has to agree with whether Propose finds something.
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

TEST_F(OrphanRelink, AChannelTwoEntriesWouldTakeGoesToTheFirstUnticked) {
  // Entries 0 and 2 both lead to ZDF, entries 3 and 4 both to the first MTV. The earlier entry
  // keeps the channel and the later one gets no proposal, not even the second MTV.
  const std::vector<TOrphanEntry> entries = {
      {sotSource, "1", "Sat\\News\\ZDF"},    // sure on its own
      {sotSource, "2", "Sat\\News\\ARD"},    // sure, uncontested
      {sotTarget, "3", "Cable\\Misc\\ZDF"},  // would take ZDF by its name
      {sotTarget, "4", "Sat\\Music\\MTV"},   // ambiguous: the first MTV
      {sotTarget, "5", "Sat\\Music\\MTV"},   // the same again
  };
  const std::vector<TOrphanRelink> relinks = TOrphanRelinker(Channels).Propose(entries);
  ASSERT_EQ(relinks.size(), 3u);
  EXPECT_EQ(relinks[0].Entry, 0u);
  EXPECT_EQ(relinks[0].Channel, &ById(101));
  // Entry 0 has the same path and would be ticked on its own; the rival claim of entry 2 takes the
  // tick away.
  EXPECT_FALSE(relinks[0].Proposal.Ticked);
  EXPECT_EQ(relinks[1].Entry, 1u);
  EXPECT_TRUE(relinks[1].Proposal.Ticked);
  EXPECT_EQ(relinks[2].Entry, 3u);
  EXPECT_EQ(relinks[2].Channel, &ById(104));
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
  // Tele 5 exists nowhere, so the third entry has no proposal and stays an orphan throughout.
  ASSERT_EQ(relinks.size(), 2u);

  const TMarkStep* step = relinker.Apply(marks, entries, relinks);
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->Description, "Re-link: 2 channels");
  EXPECT_EQ(ById(101).SourceOrTarget, sotSource);
  EXPECT_EQ(ById(102).SourceOrTarget, sotTarget);
  EXPECT_TRUE(marks.IsModified());
  // An entry is hidden while a channel carries its mark, so only Tele 5 is left.
  const std::vector<TOrphanEntry> left = {entries[2]};
  EXPECT_EQ(relinker.VisibleOrphans(entries), left);
  EXPECT_FALSE(relinker.AnyProposal(relinker.VisibleOrphans(entries)));

  marks.Undo();
  EXPECT_EQ(ById(101).SourceOrTarget, sotNot);
  EXPECT_EQ(ById(102).SourceOrTarget, sotNot);
  // Nothing is stored about entries being settled: with the marks undone, all three are orphans
  // again, in their old order.
  EXPECT_EQ(relinker.VisibleOrphans(entries), entries);
  // Undoing the only step returns the marks to their unmodified state.
  EXPECT_FALSE(marks.IsModified());

  marks.Redo();
  EXPECT_EQ(ById(101).SourceOrTarget, sotSource);
  EXPECT_EQ(relinker.VisibleOrphans(entries), left);

  // The user takes the carried mark away by hand: the entry is an orphan again.
  marks.Toggle(const_cast<TDVBVChannel&>(ById(102)));
  // ARD's entry and the one for Tele 5; ZDF still carries its mark.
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
  const TRelinkProposal sure{0, TRelinkFound::SamePath, 1, true};
  // Ticks as a review could hand them back: ZDF twice, ARD marked in between.
  const std::vector<TOrphanRelink> ticked = {{0, zdf, sure}, {1, zdf, sure}, {2, ard, sure}};
  // ARD was free when the proposals were made and is marked by hand before Apply runs, so Apply
  // has to look at the marks again.
  ard->SourceOrTarget = sotSource;
  const TMarkStep* step = relinker.Apply(marks, entries, ticked);
  ASSERT_NE(step, nullptr);
  // Of three ticks one is carried out: the second ZDF finds the channel already taken by the
  // first, and ARD keeps the mark it has.
  EXPECT_EQ(step->Description, "Re-link: 1 channel");
  EXPECT_EQ(zdf->SourceOrTarget, sotSource);
  EXPECT_EQ(ard->SourceOrTarget, sotSource);
  // Both remaining entries ask for a target, while ZDF and ARD are sources, so neither counts as
  // carried over.
  EXPECT_EQ(relinker.VisibleOrphans(entries).size(), 2u);

  zdf->SourceOrTarget = sotSource;
  // With nothing left to mark, Apply returns null and records no step, so the earlier one is still
  // the next to undo.
  EXPECT_EQ(relinker.Apply(marks, entries, std::vector<TOrphanRelink>{{0, zdf, sure}}), nullptr);
  EXPECT_EQ(marks.UndoDescription(), "Re-link: 1 channel");
}

TEST(OrphanEntries, ReadSourcesFirstAndWriteBackAsTheTreeShowsThem) {
  TMemIniFile orphans;
  // Targets are written first on purpose: the entries come back with the sources in front,
  // whatever the order in the document.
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
  // An entry without a path is kept and written as "6=", so its id is not lost.
  EXPECT_EQ(shown.GetStrings(),
            (std::vector<std::string>{"[Sources]", "3=Sat\\News\\A=B", "", "[Targets]",
                                      "5=Sat\\News\\ARD HD", "6=", ""}));
}

TEST(RelinkTexts, FoundAndDescriptionsGroupTheirNumbers) {
  EXPECT_EQ(RelinkFoundText(TRelinkFound::SamePath, 1), "same name path");
  EXPECT_EQ(RelinkFoundText(TRelinkFound::Ambiguous, 3), "ambiguous (3)");
  EXPECT_EQ(RelinkFoundText(TRelinkFound::SameNameElsewhere, 1), "same name elsewhere");
  EXPECT_EQ(RelinkChannelsDescription(12), "Re-link: 12 channels");
  // Thousands are separated by a comma, and exactly one takes the singular.
  EXPECT_EQ(RelinkPairingsDescription(1037), "Re-link: 1,037 pairings");
  EXPECT_EQ(RelinkPairingsDescription(1), "Re-link: 1 pairing");
  EXPECT_EQ(OrphanEntryText({sotTarget, "-7", "Sat\\News\\ARD"}), "-7  Sat\\News\\ARD  (Target)");
}

}  // namespace
}  // namespace zentrano
