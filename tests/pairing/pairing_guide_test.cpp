#include "pairing/pairing_guide.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/fake_guide.h"
#include "model/model_fixtures.h"
#include "pairing/step2_screen_fixture.h"

namespace zentrano {
namespace {

using testing::LaterEvent;
using testing::OnAirEvent;

// The screen's seven channels with a guide: ZDF and ZDF HD show "Tatort" (one of them with other
// case and blanks), ARD shows "Tagesschau" and RTL nothing now but later; ARD HD shows something
// else, RTL (target) and Sat 1 have no events at all.
class PairingGuide : public testing::TStep2ScreenTest {
 protected:
  PairingGuide() {
    Data->Table[1] = {OnAirEvent("Tatort"), LaterEvent("Tagesthemen")};
    Data->Table[2] = {OnAirEvent("Tagesschau")};
    Data->Table[3] = {LaterEvent("Explosiv")};
    Data->Table[11] = {OnAirEvent("  TATORT ")};
    Data->Table[12] = {OnAirEvent("Brisant")};
  }

  // Asks the guide of every channel, as a sweep would.
  void AskAll() {
    std::vector<TEPGChannelID> all;
    for (const auto& c : Channels) all.push_back(c->rEPGChannelID);
    Guide->Ask(all);
  }
  std::string Line(const TDVBVChannel* channel) const {
    return GuideLineText(OnAirAndNext(Data->Table[channel->rEPGChannelID.ID], testing::kGuideNow));
  }

  testing::TFakeGuide* Data = nullptr;  // owned by Guide
  std::unique_ptr<TProgrammeGuide> Guide = testing::MakeFakeGuide(Data);
};

TEST_F(PairingGuide, TheLinesShowWhatIsKnownAndTheTargetsTellsSameOrDifferent) {
  AskAll();
  const std::string same = " · same programme on air";
  const std::string different = " · different programme on air";
  const struct {
    const TDVBVChannel* Source;
    const TDVBVChannel* Target;
    std::string SourceLine, TargetLine;
  } cases[] = {
      {Source(0), Target(0), Line(Source(0)), Line(Target(0)) + same},
      {Source(1), Target(1), Line(Source(1)), Line(Target(1)) + different},
      {Source(0), Target(1), Line(Source(0)), Line(Target(1)) + different},
      // Nothing on air on one side: no comparison.
      {Source(2), Target(0), Line(Source(2)), Line(Target(0))},
      {Source(0), Target(2), Line(Source(0)), "No guide data for the next 24 hours"},
      // One side not selected (no channel).
      {nullptr, Target(0), "", Line(Target(0))},
      {Source(1), nullptr, Line(Source(1)), ""},
      {nullptr, nullptr, "", ""},
  };
  for (const auto& c : cases) {
    const TGuideLines lines = GuideLinesOf(Guide.get(), c.Source, c.Target);
    EXPECT_EQ(lines.Source, c.SourceLine);
    EXPECT_EQ(lines.Target, c.TargetLine);
  }
  EXPECT_NE(Line(Source(0)).find("Tatort"), std::string::npos);
}

TEST_F(PairingGuide, NothingIsShownOfAChannelNotAskedNorWithoutAGuide) {
  Guide->Ask({Target(0)->rEPGChannelID});
  // The source was not asked: its line is empty and the target's has no comparison.
  EXPECT_EQ(GuideLinesOf(Guide.get(), Source(0), Target(0)), (TGuideLines{"", Line(Target(0))}));
  EXPECT_EQ(GuideLinesOf(nullptr, Source(0), Target(0)), TGuideLines());
  EXPECT_EQ(SuggestionOnAirText(nullptr, *Source(0)), "");

  Data->NoGuide = true;
  Guide->Ask({Source(0)->rEPGChannelID});
  ASSERT_FALSE(Guide->Available());
  EXPECT_EQ(GuideLinesOf(Guide.get(), Source(0), Target(0)), TGuideLines());
  EXPECT_TRUE(GuideNotKnown(Guide.get(), {Source(0), Target(1)}).empty());
}

TEST_F(PairingGuide, WhatIsAskedIsWhatIsNotKnownEachChannelOnce) {
  Guide->Ask({Source(1)->rEPGChannelID});
  const std::vector<TEPGChannelID> wanted =
      GuideNotKnown(Guide.get(), {Source(0), nullptr, Source(1), Target(0), Source(0), Target(0)});
  std::vector<std::int64_t> ids;
  for (const TEPGChannelID& c : wanted) ids.push_back(c.ID);
  EXPECT_EQ(ids, (std::vector<std::int64_t>{1, 11}));
}

TEST_F(PairingGuide, ASuggestionShowsItsTitleOnAirOrNoGuideData) {
  EXPECT_EQ(SuggestionOnAirText(Guide.get(), *Source(0)), "");  // not asked
  AskAll();
  EXPECT_EQ(SuggestionOnAirText(Guide.get(), *Source(0)), "Tatort");
  EXPECT_EQ(SuggestionOnAirText(Guide.get(), *Target(0)), "TATORT");         // trimmed
  EXPECT_EQ(SuggestionOnAirText(Guide.get(), *Source(2)), "no guide data");  // later only
}

TEST_F(PairingGuide, TheReviewAsksEveryProposedChannelOnceAndShowsSameOrDifferent) {
  const std::vector<TAutoPairing> proposals = {
      {0, 0, TMatchType::ExactMatch},  // Tatort / TATORT
      {1, 1, TMatchType::MatchFirst},  // Tagesschau / Brisant
      {2, 2, TMatchType::ExactMatch},  // nothing on air at the source
      {1, 3, TMatchType::MatchAny},    // the target has nothing
  };
  std::vector<std::int64_t> ids;
  for (const TEPGChannelID& c : ProposalChannels(Session(), proposals)) ids.push_back(c.ID);
  EXPECT_EQ(ids, (std::vector<std::int64_t>{1, 11, 2, 12, 3, 13, 14}));

  // Not asked: the column stays empty.
  EXPECT_EQ(ProposalOnAirTexts(Guide.get(), Session(), proposals),
            (std::vector<std::string>{"", "", "", ""}));
  EXPECT_TRUE(ProposalOnAirTexts(nullptr, Session(), proposals).empty());
  // Only the sources asked: a source without data says so, the others wait for their target.
  Guide->Ask({Source(0)->rEPGChannelID, Source(2)->rEPGChannelID});
  EXPECT_EQ(ProposalOnAirTexts(Guide.get(), Session(), proposals),
            (std::vector<std::string>{"", "", "no guide data", ""}));
  AskAll();
  const std::vector<std::string> texts = ProposalOnAirTexts(Guide.get(), Session(), proposals);
  EXPECT_EQ(texts, (std::vector<std::string>{OnAirColumnText(TSameOnAir::Same),
                                             OnAirColumnText(TSameOnAir::Different),
                                             OnAirColumnText(TSameOnAir::NoSourceData),
                                             OnAirColumnText(TSameOnAir::NoTargetData)}));
  EXPECT_EQ(texts[0], "same");
  EXPECT_EQ(texts[1], "different");
  EXPECT_EQ(texts[2], "no guide data");
}

TEST_F(PairingGuide, CheckGuideAsksThePairedSourcesAndReadsThePairsInListOrder) {
  Session().Pair(2, 3);
  Session().Pair(0, 1);
  Session().Pair(2, 0);
  std::vector<std::int64_t> ids;
  for (const TEPGChannelID& c : PairedSourceChannels(Session())) ids.push_back(c.ID);
  EXPECT_EQ(ids, (std::vector<std::int64_t>{1, 3}));
  std::vector<std::pair<std::int64_t, std::int64_t>> pairs;
  for (const auto& [s, t] : SessionPairs(Session()))
    pairs.emplace_back(s->rEPGChannelID.ID, t->rEPGChannelID.ID);
  EXPECT_EQ(pairs, (std::vector<std::pair<std::int64_t, std::int64_t>>{{1, 12}, {3, 14}, {3, 11}}));
  EXPECT_EQ(GapTargetCount({{nullptr, {nullptr, nullptr}}, {nullptr, {nullptr}}}), 3u);
  EXPECT_EQ(GapTargetCount({}), 0u);
}

TEST_F(PairingGuide, TheCountsLineTellsTheGapsUntilThePairingsChange) {
  Session().Pair(0, 0);
  const std::string counts = Session().CountsText();
  EXPECT_EQ(Screen->CountsText(), counts);
  Screen->GuideChecked(0);  // every paired source has data: nothing to add
  EXPECT_EQ(Screen->CountsText(), counts);
  Screen->GuideChecked(2);
  EXPECT_EQ(Screen->CountsText(), counts + ", " + GuideGapsCountText(2));
  Screen->PairingsChanged();
  EXPECT_EQ(Screen->CountsText(), counts);
}

TEST_F(PairingGuide, AGuideThatWentAwayIsToldOnce) {
  EXPECT_EQ(TakeGuideNotice(Guide.get()), "");
  EXPECT_EQ(TakeGuideNotice(nullptr), "");
  Data->NoGuide = true;
  Guide->Ask({Source(0)->rEPGChannelID});
  EXPECT_EQ(TakeGuideNotice(Guide.get()), "DVBViewer gives no programme guide.");
  EXPECT_EQ(TakeGuideNotice(Guide.get()), "");
  // A program without any guide (no guide manager) has nothing to tell.
  TProgrammeGuide none(nullptr);
  EXPECT_EQ(TakeGuideNotice(&none), "");
}

}  // namespace
}  // namespace zentrano
