/*
 * Checks the marks proposed from guide data, their rows in the review, and the report of paired
 * sources that have no guide data. Branch turns a list of ChannelSpec into channels and a
 * TProgrammeGuide over a TableGuide, asks the guide once at a fixed time, and hands both to the
 * functions under test. Channels are named in the expectations by their position in that list,
 * which IndexOf recovers from the pointers in the results. The remaining tests check the texts on
 * their own, without a guide.
 */
#include "pairing/guide_marks.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/fake_guide.h"
#include "model/model_fixtures.h"
#include "pairing/matching_rules.h"

namespace zentrano {
namespace {

using testing::GuideEvent;
using testing::MakeChannel;

constexpr TGuideTime kHour = 60 * 60;
// The clock of the guide returns this fixed value, and the events are placed around it, so what is
// past, on air or to come does not depend on when the test runs.
constexpr TGuideTime kNow = 1799090100;

// A guide answering from a table: a channel not in it has no events.
class TableGuide : public TGuideSource {
 public:
  explicit TableGuide(std::map<std::int64_t, TGuideEvents> table) : table_(std::move(table)) {}
  using TGuideSource::Events;
  // Ignores the range asked for, so a Past event reaches the guide although it ended before kNow,
  // and leaving it out is up to the code behind. An unknown channel gets an empty list and not
  // nullopt: it was answered, with no events.
  std::optional<TGuideEvents> Events(TEPGChannelID channel, TGuideTime, TGuideTime) override {
    const auto it = table_.find(channel.ID);
    return it == table_.end() ? TGuideEvents{} : it->second;
  }

 private:
  std::map<std::int64_t, TGuideEvents> table_;
};

// Kinds of guide answer a channel of the fixtures gets.
enum class Data { NotAsked, None, Past, OnAir, Later };

// NotAsked and None give the same empty list. What separates them is that Branch leaves a NotAsked
// channel out of its question to the guide.
TGuideEvents EventsOf(Data data) {
  switch (data) {
    case Data::NotAsked:
    case Data::None:
      return {};
    case Data::Past:
      return {GuideEvent(kNow - 3 * kHour, kNow - kHour, "Old")};
    case Data::OnAir:
      // The blanks around the title are there to be trimmed: the proposals are expected to say
      // "Tatort". With the event after it this channel counts 2 events, a Later one counts 1.
      return {GuideEvent(kNow - kHour, kNow + kHour, " Tatort "),
              GuideEvent(kNow + kHour, kNow + 2 * kHour, "Tagesthemen")};
    case Data::Later:
      return {GuideEvent(kNow + kHour, kNow + 2 * kHour, "Tagesthemen")};
  }
  // No enumerator gets here; it gives the function a value on the path after the switch.
  return {};
}

struct ChannelSpec {
  const char* Name;
  TSourceOrTarget Role;
  Data Guide;
};

// The channels of a branch with the guide answers of `specs`, asked (all but NotAsked)
// at kNow.
struct Branch {
  // Owns the channels, while Channels points to them in the same order. The objects stay where
  // they are when this vector grows, so the pointers taken during construction remain valid.
  std::vector<std::unique_ptr<TDVBVChannel>> Owned;
  std::vector<TDVBVChannel*> Channels;
  std::unique_ptr<TProgrammeGuide> Guide;

  // Channel IDs run from 1000 upwards in the order of the specs and tie each channel to its entry
  // in the guide table. With guideAvailable false the guide gets a null source, which is how the
  // tests express that there is none.
  explicit Branch(const std::vector<ChannelSpec>& specs, bool guideAvailable = true) {
    std::map<std::int64_t, TGuideEvents> table;
    std::vector<TEPGChannelID> asked;
    std::int64_t id = 1000;
    for (const ChannelSpec& s : specs) {
      Owned.push_back(MakeChannel(id, "Astra", "TV", s.Name, s.Role));
      Channels.push_back(Owned.back().get());
      table[id] = EventsOf(s.Guide);
      if (s.Guide != Data::NotAsked) asked.push_back(TEPGChannelID{id});
      ++id;
    }
    Guide = std::make_unique<TProgrammeGuide>(
        guideAvailable ? std::make_unique<TableGuide>(std::move(table)) : nullptr,
        [] { return kNow; });
    // Comes last, once the table holds the events of all channels; the functions under test then
    // work with what was asked here.
    Guide->Ask(asked);
  }
  // Gives -1 for a null pointer as well, so the expectations can write a missing source as a plain
  // number.
  std::ptrdiff_t IndexOf(const TDVBVChannel* channel) const {
    for (std::size_t i = 0; i < Channels.size(); ++i)
      if (Channels[i] == channel) return static_cast<std::ptrdiff_t>(i);
    return -1;
  }
};

// Unmarked channels that were asked get a proposal: Source with guide data, Target without.
// Channels 2, 8 and 16 are marked already and 7 was not asked, so these four are missing from the
// expected rows. A target is ticked when a source of its name is found, and the first such channel
// in the list wins: 12 gets 10, known by alias, and not 11, which has the name itself. Channel 2
// may feed 3 although no row is proposed for it.
TEST(ProposeMarksByGuide, RolesByGuideDataAndTheSourcesByName) {
  const Branch branch({
      {"Das Erste HD", sotNot, Data::OnAir},   // 0
      {"Das Erste", sotNot, Data::None},       // 1: named like 0 without its tag
      {"ZDF", sotSource, Data::OnAir},         // 2: marked, but may feed
      {"zdf HD", sotNot, Data::None},          // 3
      {"ORF eins", sotNot, Data::Later},       // 4
      {"ORF 1 HD", sotNot, Data::None},        // 5: an alias of 4
      {"arte", sotNot, Data::None},            // 6: nothing with guide data named so
      {"3sat", sotNot, Data::NotAsked},        // 7
      {"phoenix", sotTarget, Data::None},      // 8: marked
      {"Das Erste UHD", sotNot, Data::OnAir},  // 9: named like 0, later
      {"Sport Eins", sotNot, Data::OnAir},     // 10: an alias of 12, first
      {"Sport1 HD", sotNot, Data::OnAir},      // 11: named like 12, later
      {"Sport1", sotNot, Data::None},          // 12
      {"KiKA", sotNot, Data::Past},            // 13: nothing in the next 24 hours
      {"arte HD", sotNot, Data::None},         // 14: 6's twin, no data either
      {"3sat HD", sotNot, Data::None},         // 15: 7 was not asked
      {"Das Erste", sotTarget, Data::OnAir},   // 16: marked
      {"ARD", sotNot, Data::OnAir},            // 17: an alias of 1, but after 0
      {"RTL II", sotNot, Data::OnAir},         // 18: an alias of 20 by the first group
      {"RTLZWEI", sotNot, Data::OnAir},        // 19: by the second
      {"RTL2", sotNot, Data::None},            // 20
      {"", sotNot, Data::OnAir},               // 21: no name to go by
      {" - ", sotNot, Data::None},             // 22
  });
  // RTL2 stands in two groups, so both of its aliases have to lead to it. The names are compared
  // without blanks and quality tags, which is how "ORF 1 HD" meets the ORF1 of the rules.
  const TMatchingRules rules = TMatchingRules::Parse(
      "[Aliases]\nORF1 = ORF eins\nSport1 = Sport Eins\nARD = Das Erste\nRTL2 = RTL II\nRTL2 = "
      "RTLZWEI\n");
  const std::vector<TGuideMarkProposal> got =
      ProposeMarksByGuide(branch.Channels, *branch.Guide, rules);

  struct Expected {
    std::ptrdiff_t Channel;
    TSourceOrTarget Role;
    bool Ticked;
    std::ptrdiff_t Source;  // -1 for none
    // Events still to come or running; the Past channel 13 has 0 and is proposed as a target.
    std::size_t Events;
    // Title of the event running at kNow, empty when the first event starts later, as with channel
    // 4.
    std::string OnAir;
  };
  const Expected expected[] = {
      {0, sotSource, true, -1, 2, "Tatort"},  {1, sotTarget, true, 0, 0, ""},
      {3, sotTarget, true, 2, 0, ""},         {4, sotSource, true, -1, 1, ""},
      {5, sotTarget, true, 4, 0, ""},         {6, sotTarget, false, -1, 0, ""},
      {9, sotSource, true, -1, 2, "Tatort"},  {10, sotSource, true, -1, 2, "Tatort"},
      {11, sotSource, true, -1, 2, "Tatort"}, {12, sotTarget, true, 10, 0, ""},
      {13, sotTarget, false, -1, 0, ""},      {14, sotTarget, false, -1, 0, ""},
      {15, sotTarget, false, -1, 0, ""},      {17, sotSource, true, -1, 2, "Tatort"},
      {18, sotSource, true, -1, 2, "Tatort"}, {19, sotSource, true, -1, 2, "Tatort"},
      {20, sotTarget, true, 18, 0, ""},       {21, sotSource, true, -1, 2, "Tatort"},
      {22, sotTarget, false, -1, 0, ""},
  };
  // Ends the test on a difference in length, because the loop takes its bound from got and indexes
  // expected with it.
  ASSERT_EQ(got.size(), std::size(expected));
  for (std::size_t i = 0; i < got.size(); ++i) {
    const Expected& e = expected[i];
    SCOPED_TRACE(branch.Channels[static_cast<std::size_t>(e.Channel)]->Name);
    EXPECT_EQ(branch.IndexOf(got[i].Channel), e.Channel);
    EXPECT_EQ(got[i].Role, e.Role);
    EXPECT_EQ(got[i].Ticked, e.Ticked);
    EXPECT_EQ(branch.IndexOf(got[i].Source), e.Source);
    EXPECT_EQ(got[i].EventCount, e.Events);
    EXPECT_EQ(got[i].OnAirTitle, e.OnAir);
  }
  // The roles are proposed, not set.
  EXPECT_EQ(branch.Channels[0]->SourceOrTarget, sotNot);
}

// With a guide these two channels give a source and its target, so the empty result comes from the
// missing guide and not from the names.
TEST(ProposeMarksByGuide, NothingWithoutAGuide) {
  const std::vector<ChannelSpec> specs = {{"Das Erste HD", sotNot, Data::OnAir},
                                          {"Das Erste", sotNot, Data::None}};
  const TMatchingRules none;
  const Branch noGuide(specs, false);
  EXPECT_TRUE(ProposeMarksByGuide(noGuide.Channels, *noGuide.Guide, none).empty());
  const Branch empty({});
  EXPECT_TRUE(ProposeMarksByGuide(empty.Channels, *empty.Guide, none).empty());
}

TEST(MarkByGuideReview, ColumnsAndRows) {
  const TReviewSpec spec = MarkByGuideSpec();
  EXPECT_EQ(spec.Title, "Mark by Guide");
  std::vector<std::string> headers;
  for (const TReviewColumnSpec& c : spec.Columns) headers.push_back(c.Header);
  EXPECT_EQ(headers, (std::vector<std::string>{"Mark", "Role", "Channel", "Guide", "Source"}));
  EXPECT_EQ(spec.Columns[0].Sort, TReviewSort::Ticked);
  EXPECT_EQ(spec.Columns[1].Sort, TReviewSort::Kind);
  EXPECT_EQ(spec.OkLabel, "&Mark ticked");
  EXPECT_FALSE(spec.Name.empty());
  EXPECT_FALSE(spec.TickKindCommand.empty());

  const Branch branch({{"Das Erste HD", sotNot, Data::OnAir},
                       {"Das Erste", sotNot, Data::None},
                       {"arte", sotNot, Data::None}});
  branch.Channels[1]->Category = "HD\\Regional";  // as the name path shows it
  const std::vector<TReviewItem> items =
      MarkByGuideItems(ProposeMarksByGuide(branch.Channels, *branch.Guide, TMatchingRules()));
  // Must hold before the items are indexed from 0 to 2 below.
  ASSERT_EQ(items.size(), 3u);
  // Four texts for five columns: the Mark column is the tick itself, so the texts begin with the
  // role.
  const std::vector<std::vector<std::string>> texts = {
      {"Source", "Astra\\TV\\Das Erste HD", "2 events, on air: Tatort", ""},
      {"Target", "Astra\\HD\\Regional\\Das Erste", "no guide data", "Astra\\TV\\Das Erste HD"},
      {"Target", "Astra\\TV\\arte", "no guide data", "no source found"}};
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(items[i].Texts, texts[i]);
  EXPECT_EQ(items[0].Kind, static_cast<int>(sotSource));
  EXPECT_EQ(items[1].Kind, static_cast<int>(sotTarget));
  EXPECT_EQ((std::vector<bool>{items[0].Ticked, items[1].Ticked, items[2].Ticked}),
            (std::vector<bool>{true, true, false}));
  // The review holds them: the role column's kind command ticks every target.
  TReviewModel review(spec, items);
  EXPECT_EQ(review.CountText(), "2 of 3 ticked");
  // Adds the tick of arte, the target without a source. The source in row 0 is of the other kind
  // and keeps the tick it had.
  review.TickAllOfKind(static_cast<int>(sotTarget));
  EXPECT_EQ(review.TickedItems(), (std::vector<std::size_t>{0, 1, 2}));
}

// The noun is singular for 1 alone, so 0 takes the plural, and thousands are separated by a comma.
// The title "heute %s" has to come out unchanged, which it would not if it were used as a format
// string.
TEST(MarkByGuideTexts, GuideSummaryAndUndoStep) {
  struct Summary {
    std::size_t Events;
    const char* OnAir;
    const char* Text;
  };
  const Summary summaries[] = {
      {14, "Tatort", "14 events, on air: Tatort"},
      {14, "", "14 events"},
      {1, "", "1 event"},
      {1204, "heute %s", "1,204 events, on air: heute %s"},
      {0, "", "no guide data"},
  };
  for (const Summary& s : summaries) {
    TGuideMarkProposal p;
    p.EventCount = s.Events;
    p.OnAirTitle = s.OnAir;
    EXPECT_EQ(GuideSummaryText(p), s.Text);
  }

  EXPECT_EQ(MarkByGuideStepText(120, 80), "Mark by guide: 120 sources, 80 targets");
  EXPECT_EQ(MarkByGuideStepText(1, 1), "Mark by guide: 1 source, 1 target");
  EXPECT_EQ(MarkByGuideStepText(0, 2500), "Mark by guide: 0 sources, 2,500 targets");
}

// A gap is a source that was asked and has nothing to come: S1 has no events and S4 just past
// ones. S2 has data, and S3 was not asked, so nothing is said about it. The guide data of the
// targets play no part.
TEST(CheckGuide, SourcesWithoutGuideDataAndTheirTargets) {
  const Branch branch({
      {"S1 no data", sotSource, Data::None},        // 0
      {"S2 on air", sotSource, Data::OnAir},        // 1
      {"S3 not asked", sotSource, Data::NotAsked},  // 2
      {"S4 past", sotSource, Data::Past},           // 3
      {"T1", sotTarget, Data::NotAsked},            // 4
      {"T2", sotTarget, Data::None},                // 5
      {"T3", sotTarget, Data::None},                // 6
      {"T4", sotTarget, Data::None},                // 7
      {"T5", sotTarget, Data::None},                // 8
      {"T6", sotTarget, Data::None},                // 9
  });
  const auto& c = branch.Channels;
  // Source first, then target. The two pairs of S4 stand at the ends of the list to show that
  // targets are gathered under their source, and that the sources come in the order of their first
  // pair, S4 before S1.
  const std::vector<std::pair<TDVBVChannel*, TDVBVChannel*>> pairs = {
      {c[3], c[8]}, {c[0], c[4]}, {c[1], c[5]}, {c[0], c[6]}, {c[2], c[7]}, {c[3], c[9]}};
  const std::vector<TGuideGap> gaps = FindGuideGaps(pairs, *branch.Guide);
  ASSERT_EQ(gaps.size(), 2u);
  EXPECT_EQ(gaps[0].Source, c[3]);
  EXPECT_EQ(gaps[0].Targets, (std::vector<TDVBVChannel*>{c[8], c[9]}));
  EXPECT_EQ(gaps[1].Source, c[0]);
  EXPECT_EQ(gaps[1].Targets, (std::vector<TDVBVChannel*>{c[4], c[6]}));
  // Each source is followed by its targets, with an empty line between groups and no line break
  // after the last. Lines end in CR LF.
  EXPECT_EQ(GuideGapsText(gaps),
            "Astra\\TV\\S4 past\r\n"
            "\u2192 Astra\\TV\\T5\r\n"
            "\u2192 Astra\\TV\\T6\r\n"
            "\r\n"
            "Astra\\TV\\S1 no data\r\n"
            "\u2192 Astra\\TV\\T1\r\n"
            "\u2192 Astra\\TV\\T3");

  EXPECT_EQ(GuideGapsText({}), "Every paired source has guide data for the next 24 hours.");
  // S1 would be a gap if a guide had answered for it; without a guide nothing is known of any
  // source, so none is reported.
  const Branch noGuide({{"S1 no data", sotSource, Data::None}, {"T1", sotTarget, Data::None}},
                       false);
  EXPECT_TRUE(FindGuideGaps({{noGuide.Channels[0], noGuide.Channels[1]}}, *noGuide.Guide).empty());

  EXPECT_EQ(GuideGapsCountText(1), "1 paired to a source without guide data");
  EXPECT_EQ(GuideGapsCountText(1204), "1,204 paired to a source without guide data");
}

// The two texts differ for NoSourceData: the line stays empty while the column says that there is
// no guide data. Where the target has no data, or the comparison is not known, both stay empty.
TEST(CheckGuide, OnAirTexts) {
  struct Case {
    TSameOnAir Same;
    const char* Line;    // SameOnAirText
    const char* Column;  // OnAirColumnText
  };
  const Case cases[] = {
      {TSameOnAir::Same, "same programme on air", "same"},
      {TSameOnAir::Different, "different programme on air", "different"},
      {TSameOnAir::NoSourceData, "", "no guide data"},
      {TSameOnAir::NoTargetData, "", ""},
      {TSameOnAir::NotKnown, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Same));
    EXPECT_EQ(SameOnAirText(c.Same), c.Line);
    EXPECT_EQ(OnAirColumnText(c.Same), c.Column);
  }
}

}  // namespace
}  // namespace zentrano
