/*
 * Tests the programme guide in layers: picking what is on air and next from a list of events,
 * turning that into text and comparing two channels, then the guide that keeps answers per
 * channel, and last the sweep that asks many channels in slices. GuideFixture puts a fake source
 * behind the guide and a clock the test moves by hand, so a test can count the calls that got
 * through and step past the moment an answer goes stale. Glance and whole-day answers are known
 * separately, and one failed call closes a guide for good.
 */
#include "model/programme_guide.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "model/fake_guide.h"

namespace zentrano {
namespace {

constexpr TGuideTime kMinute = 60;
constexpr TGuideTime kHour = 60 * kMinute;
// Monday 2027-01-04, 19:15 UTC.
constexpr TGuideTime kNow = 1799090100;

using testing::GuideEvent;
using testing::TFakeGuide;

std::string TitleOf(const std::optional<TGuideEvent>& e) {
  return e ? e->Title : "-";
}

// ----- On air and next

TEST(OnAirAndNext, TheWindowFromNowOverTheNext24Hours) {
  const TGuideTime n = kNow;
  struct Case {
    const char* What;
    TGuideEvents Events;
    std::string OnAir, Next;  // titles, "-" for none
    // Titled events that touch the window, so three overlapping ones count 3 although one is on
    // air and none is next.
    std::size_t Count;
  };
  // The window is half open: an event counts when it ends after now and starts before now +
  // kGuideAhead. With n as now, an event from n - 1h to n is already over, while one from n to n +
  // 1h is on air.
  const Case cases[] = {
      {"no events", {}, "-", "-", 0},
      {"before the window", {GuideEvent(n - 2 * kHour, n - kHour, "Old")}, "-", "-", 0},
      {"ends exactly now: not on air", {GuideEvent(n - kHour, n, "Gone")}, "-", "-", 0},
      {"overlaps the start", {GuideEvent(n - kHour, n + kHour, "Tatort")}, "Tatort", "-", 1},
      {"starts exactly now: on air", {GuideEvent(n, n + kHour, "Tatort")}, "Tatort", "-", 1},
      {"starts within", {GuideEvent(n + kHour, n + 2 * kHour, "Later")}, "-", "Later", 1},
      {"starts a second before the window ends",
       {GuideEvent(n + kGuideAhead - 1, n + kGuideAhead + kHour, "Late")},
       "-",
       "Late",
       1},
      {"starts as the window ends",
       {GuideEvent(n + kGuideAhead, n + kGuideAhead + 1, "X")},
       "-",
       "-",
       0},
      {"after the window", {GuideEvent(n + 25 * kHour, n + 26 * kHour, "X")}, "-", "-", 0},
      {"blank titles left out",
       {GuideEvent(n - kMinute, n + kMinute, " \t "), GuideEvent(n - kHour, n + kHour, "Tatort"),
        GuideEvent(n + kMinute, n + kHour, "")},
       "Tatort",
       "-",
       1},
      {"out of order: next is the earliest to start",
       {GuideEvent(n + 3 * kHour, n + 4 * kHour, "C"), GuideEvent(n + kHour, n + 2 * kHour, "A"),
        GuideEvent(n + 2 * kHour, n + 3 * kHour, "B")},
       "-",
       "A",
       3},
      {"overlapping: the one that began last is on air",
       {GuideEvent(n - 10 * kMinute, n + 5 * kMinute, "News"),
        GuideEvent(n - 2 * kHour, n + kHour, "Film"), GuideEvent(n - kHour, n + 2 * kHour, "Talk")},
       "News",
       "-",
       3},
      {"on air and next",
       {GuideEvent(n + 30 * kMinute, n + kHour, "Tagesthemen"),
        GuideEvent(n - kHour, n + 30 * kMinute, "Tatort"),
        GuideEvent(n - 3 * kHour, n - kHour, "Old")},
       "Tatort",
       "Tagesthemen",
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const TOnAirAndNext got = OnAirAndNext(c.Events, n);
    EXPECT_EQ(TitleOf(got.OnAir), c.OnAir);
    EXPECT_EQ(TitleOf(got.Next), c.Next);
    EXPECT_EQ(got.Count, c.Count);
  }
}

#ifndef _WIN32
// TZ set for the test, the old one back afterwards.
class ScopedTimeZone {
 public:
  // The old value is copied before setenv, which may invalidate the pointer getenv gave; tzset
  // then makes the C library take up the new zone. TZ belongs to the whole process, so nothing
  // else may depend on local time while this object lives.
  explicit ScopedTimeZone(const char* tz) {
    if (const char* old = ::getenv("TZ")) saved_ = old;
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  ~ScopedTimeZone() {
    if (saved_)
      ::setenv("TZ", saved_->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }

 private:
  std::optional<std::string> saved_;
};

TEST(GuideClockText, HoursAndMinutesInLocalTime) {
  // A POSIX rule in place of a zone name, so no time zone database is needed. Its sign counts west
  // of UTC, so CET-1 is one hour ahead; summer time runs from the last Sunday of March to the last
  // Sunday of October.
  const ScopedTimeZone berlin("CET-1CEST,M3.5.0,M10.5.0/3");
  EXPECT_EQ(GuideClockText(kNow), "20:15");        // 19:15 UTC, winter
  EXPECT_EQ(GuideClockText(1814467500), "20:45");  // 2027-07-01 18:45 UTC, summer
  EXPECT_EQ(GuideClockText(1799103900), "00:05");  // 23:05 UTC: past midnight here
  EXPECT_EQ(GuideClockText(kNow + 9 * kMinute), "20:24");
}
#endif

TEST(GuideLineText, OnAirAndNextOrWhatThereIs) {
  const TGuideEvent tatort = GuideEvent(kNow - kHour, kNow + 30 * kMinute, " Tatort ");
  const TGuideEvent news = GuideEvent(kNow + 30 * kMinute, kNow + kHour, "Tagesthemen\t");
  // The expected times come from GuideClockText, so the test holds in whatever time zone the
  // machine is set to.
  const std::string from = GuideClockText(tatort.Start), until = GuideClockText(tatort.End),
                    next = GuideClockText(news.Start);
  struct Case {
    std::optional<TGuideEvent> OnAir, Next;
    std::string Text;
  };
  const Case cases[] = {
      {tatort, news, from + "-" + until + " Tatort \u00b7 next " + next + " Tagesthemen"},
      {tatort, std::nullopt, from + "-" + until + " Tatort"},
      {std::nullopt, news, "next " + next + " Tagesthemen"},
      {std::nullopt, std::nullopt, "No guide data for the next 24 hours"},
  };
  for (const Case& c : cases) {
    TOnAirAndNext guide;
    guide.OnAir = c.OnAir;
    guide.Next = c.Next;
    EXPECT_EQ(GuideLineText(guide), c.Text);
  }
}

TEST(CompareOnAir, TitlesTrimmedAndCaseIgnored) {
  // A null title stands for a channel with nothing on air. When both sides lack data the source is
  // the one reported, so its check has to win over the target's.
  const auto onAir = [](const char* title) {
    TOnAirAndNext guide;
    if (title) guide.OnAir = GuideEvent(kNow - kHour, kNow + kHour, title);
    return guide;
  };
  struct Case {
    const char* Source;
    const char* Target;
    TSameOnAir Same;
  };
  // Case folding has to reach beyond ASCII, and a title that merely begins like the other is
  // different.
  const Case cases[] = {
      {" Tatort ", "TATORT", TSameOnAir::Same},
      {"Die \u00c4rzte live", "die \u00e4rzte LIVE", TSameOnAir::Same},
      {"Tatort", "Tatort: Spezial", TSameOnAir::Different},
      {"Tatort", nullptr, TSameOnAir::NoTargetData},
      {nullptr, "Tatort", TSameOnAir::NoSourceData},
      {nullptr, nullptr, TSameOnAir::NoSourceData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Source ? c.Source : "-") + " / " + (c.Target ? c.Target : "-"));
    EXPECT_EQ(CompareOnAir(onAir(c.Source), onAir(c.Target)), c.Same);
  }
}

// ----- The guide of the visit

TEPGChannelID Channel(std::int64_t id) {
  return TEPGChannelID{id};
}

// The guide's clock reads Now at each call, so a test moves time by assigning to it. Some tests
// call SetUp again to start a round with a new guide and fake; that replaces Guide and Source but
// leaves Now where the last round put it.
struct GuideFixture : ::testing::Test {
  TGuideTime Now = kNow;
  TFakeGuide* Source = nullptr;  // owned by Guide
  std::unique_ptr<TProgrammeGuide> Guide;

  void SetUp() override {
    auto source = std::make_unique<TFakeGuide>();
    Source = source.get();
    // Tatort ends five minutes from now, inside the ten minutes an answer is kept, so what is on
    // air can change without a new call.
    Source->Table[1] = {GuideEvent(kNow - kHour, kNow + 5 * kMinute, "Tatort"),
                        GuideEvent(kNow + 5 * kMinute, kNow + kHour, "Tagesthemen")};
    Source->Table[2] = {GuideEvent(kNow - kHour, kNow + kHour, "heute journal")};
    Guide = std::make_unique<TProgrammeGuide>(std::move(source), [this] { return Now; });
  }
  std::vector<std::vector<std::int64_t>> Asked() const {
    std::vector<std::vector<std::int64_t>> asked;
    for (const auto& call : Source->Calls) asked.push_back(call.Channels);
    return asked;
  }
};

using Asks = std::vector<std::vector<std::int64_t>>;

TEST_F(GuideFixture, AsksOnceAndKeepsTheAnswerTenMinutes) {
  EXPECT_EQ(Guide->Known(Channel(1)), nullptr);
  EXPECT_FALSE(Guide->KnownOnAir(Channel(1)));
  EXPECT_TRUE(Source->Calls.empty()) << "Known never asks";

  const TGuideEvents* events = Guide->Events(Channel(1));
  ASSERT_NE(events, nullptr);
  EXPECT_EQ(*events, Source->Table[1]);
  ASSERT_EQ(Source->Calls.size(), 1u);
  EXPECT_EQ(Source->Calls[0].From, kNow);
  EXPECT_EQ(Source->Calls[0].To, kNow + kGuideAhead);

  // One second short of kGuideKeep the answer still holds; at exactly kGuideKeep it is stale.
  Now = kNow + kGuideKeep - 1;
  EXPECT_NE(Guide->Events(Channel(1)), nullptr);
  EXPECT_NE(Guide->Known(Channel(1)), nullptr);
  EXPECT_EQ(Source->Calls.size(), 1u);
  // What is on air follows the clock over the kept answer.
  EXPECT_EQ(TitleOf(Guide->KnownOnAir(Channel(1))->OnAir), "Tagesthemen");

  Now = kNow + kGuideKeep;
  EXPECT_EQ(Guide->Known(Channel(1)), nullptr) << "stale after ten minutes";
  EXPECT_FALSE(Guide->KnownOnAir(Channel(1)));
  EXPECT_EQ(Source->Calls.size(), 1u);
  // Tatort is over by now and Tagesthemen, on air, is the last event in the table, so the glance
  // turns up no next.
  const std::optional<TOnAirAndNext> onAir = Guide->OnAir(Channel(1));
  ASSERT_TRUE(onAir);
  EXPECT_EQ(TitleOf(onAir->OnAir), "Tagesthemen");
  // A glance first; with nothing to come in its hours, the day.
  ASSERT_EQ(Source->Calls.size(), 3u);
  EXPECT_EQ(Source->Calls[1].From, kNow + kGuideKeep);
  EXPECT_EQ(Source->Calls[1].To, kNow + kGuideKeep + kGuideGlance);
  EXPECT_EQ(Source->Calls[2].To, kNow + kGuideKeep + kGuideAhead);
  EXPECT_TRUE(Guide->Available());
  EXPECT_FALSE(Guide->TakeUnavailableNotice());
}

TEST_F(GuideFixture, AskAsksOnlyTheUnknownOnesInOneCall) {
  Guide->Events(Channel(1));
  // Channel 1 is known from the call before, so only 2 and 3 go out, together; the reversed list
  // after it finds all three known and asks nothing.
  Guide->Ask({Channel(1), Channel(2), Channel(3)});
  Guide->Ask({Channel(3), Channel(2), Channel(1)});
  EXPECT_EQ(Asked(), (Asks{{1}, {2, 3}}));
  EXPECT_NE(Guide->Known(Channel(3)), nullptr) << "no events is an answer too";
  EXPECT_TRUE(Guide->Known(Channel(3))->empty());

  Now += kGuideKeep;
  // The earlier answers are stale by now, but just the channels named are asked again: 1 stays
  // unknown.
  Guide->Ask({Channel(2), Channel(4)});
  EXPECT_EQ(Asked(), (Asks{{1}, {2, 3}, {2, 4}}));
  EXPECT_EQ(Guide->Known(Channel(1)), nullptr);
  EXPECT_NE(Guide->Known(Channel(2)), nullptr);
}

TEST_F(GuideFixture, AGlanceAsksTheNextHoursAndTheDayOnlyWhereNothingComesInThem) {
  const TGuideTime glance = kNow + kGuideGlance, day = kNow + kGuideAhead;
  struct Case {
    const char* name;
    std::vector<std::int64_t> channels;
    std::vector<std::pair<std::vector<std::int64_t>, TGuideTime>> calls;  // channels, To
    std::vector<const char*> next;  // the title of what comes next, per channel ("-": none)
  } cases[] = {
      {"on air and next in the hours", {1}, {{{1}, glance}}, {"Tagesthemen"}},
      {"nothing after what is on air: the day", {2}, {{{2}, glance}, {{2}, day}}, {"-"}},
      {"nothing at all: the day", {4}, {{{4}, glance}, {{4}, day}}, {"-"}},
      {"the next one later in the day", {3}, {{{3}, glance}, {{3}, day}}, {"Spielfilm"}},
      {"many at once, the day only where needed",
       {1, 2, 3, 5},
       {{{1, 2, 3, 5}, glance}, {{2, 3}, day}},
       {"Tagesthemen", "-", "Spielfilm", "Tagesthemen"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new guide for each case; answers kept from the one before would hide calls.
    SetUp();
    // Five hours ahead lies beyond the glance but within the day, so this event is found by the
    // second call.
    Source->Table[3] = {GuideEvent(kNow + 5 * kHour, kNow + 6 * kHour, "Spielfilm")};
    Source->Table[5] = Source->Table[1];
    std::vector<TEPGChannelID> channels;
    for (const std::int64_t id : c.channels) channels.push_back(Channel(id));
    Guide->Glance(channels);
    ASSERT_EQ(Source->Calls.size(), c.calls.size());
    for (std::size_t i = 0; i < c.calls.size(); ++i) {
      EXPECT_EQ(Source->Calls[i].Channels, c.calls[i].first);
      EXPECT_EQ(Source->Calls[i].To, c.calls[i].second);
    }
    for (std::size_t i = 0; i < channels.size(); ++i) {
      const std::optional<TOnAirAndNext> known = Guide->KnownOnAir(channels[i]);
      ASSERT_TRUE(known);
      EXPECT_EQ(TitleOf(known->Next), c.next[i]);
    }
    // Known there is: a second glance asks nothing.
    Guide->Glance(channels);
    Guide->OnAir(channels[0]);
    // Holds also for channels whose next is still missing: with the day known, there is nothing
    // further to ask.
    EXPECT_EQ(Source->Calls.size(), c.calls.size());
  }

  // A glance is not the day: Known (what counts and marks read) has none, and Ask asks it.
  SetUp();
  Guide->Glance({Channel(1)});
  EXPECT_EQ(Guide->Known(Channel(1)), nullptr);
  Guide->Ask({Channel(1)});
  ASSERT_EQ(Source->Calls.size(), 2u);
  EXPECT_EQ(Source->Calls[1].To, day);
  ASSERT_NE(Guide->Known(Channel(1)), nullptr);
  // And a day known makes a glance ask nothing.
  Guide->Glance({Channel(1)});
  EXPECT_EQ(Source->Calls.size(), 2u);
}

TEST_F(GuideFixture, NoGuideOrAFailingCallMakesTheGuideUnavailableForTheVisit) {
  using enum TFakeGuide::Failure;
  // In this block Error names the fake's enumerator, not the exception class, because of the using
  // enum above.
  for (const auto failure : {NoGuide, Error, SystemError}) {
    SetUp();
    SCOPED_TRACE(static_cast<int>(failure));
    ASSERT_NE(Guide->Events(Channel(1)), nullptr);
    Source->Fail = failure;
    // Calls count from 0, so the one for channel 1 succeeds and the next fails.
    Source->FailAtCall = 1;

    EXPECT_EQ(Guide->Events(Channel(2)), nullptr);
    EXPECT_FALSE(Guide->Available());
    EXPECT_TRUE(Guide->TakeUnavailableNotice());
    EXPECT_FALSE(Guide->TakeUnavailableNotice()) << "one notice";
    // Nothing more is asked, and what was known is no longer shown.
    EXPECT_EQ(Guide->Known(Channel(1)), nullptr);
    EXPECT_FALSE(Guide->OnAir(Channel(1)));
    Guide->Ask({Channel(5), Channel(6)});
    // Time passing does not bring the guide back. The two calls counted below are the good one and
    // the failed one, which the fake records before it fails.
    Now += kGuideKeep;
    EXPECT_EQ(Guide->Events(Channel(2)), nullptr);
    EXPECT_EQ(Source->Calls.size(), 2u);
    EXPECT_FALSE(Guide->TakeUnavailableNotice());
  }
}

TEST(ProgrammeGuide, WithoutASourceUnavailableFromTheStart) {
  TProgrammeGuide guide(nullptr, [] { return kNow; });
  EXPECT_FALSE(guide.Available());
  EXPECT_EQ(guide.Events(Channel(1)), nullptr);
  EXPECT_FALSE(guide.OnAir(Channel(1)));
  guide.Ask({Channel(1)});
  EXPECT_EQ(guide.Known(Channel(1)), nullptr);
  EXPECT_EQ(guide.Now(), kNow);
}

TEST(GuideSource, AsksChannelByChannelUnlessOverridden) {
  // Overrides just the form for one channel, so the list form of the base class runs. The using
  // declaration keeps that one visible, as the override would otherwise hide it.
  struct OneByOne : TGuideSource {
    std::vector<std::int64_t> Asked;
    using TGuideSource::Events;
    std::optional<TGuideEvents> Events(TEPGChannelID channel, TGuideTime from,
                                       TGuideTime to) override {
      Asked.push_back(channel.ID);
      if (channel.ID == 7) return std::nullopt;
      return TGuideEvents{GuideEvent(from, to, std::to_string(channel.ID))};
    }
  } source;
  std::vector<std::optional<TGuideEvents>> answers(1);  // an answer from before stays
  // Answers are appended in the order asked. The nullopt for 7 takes a place of its own and does
  // not stop 5 from being asked.
  source.Events({Channel(3), Channel(7), Channel(5)}, kNow, kNow + kHour, answers);
  EXPECT_EQ(source.Asked, (std::vector<std::int64_t>{3, 7, 5}));
  ASSERT_EQ(answers.size(), 4u);
  EXPECT_FALSE(answers[0]);
  EXPECT_EQ(answers[1], (TGuideEvents{GuideEvent(kNow, kNow + kHour, "3")}));
  EXPECT_FALSE(answers[2]);
  EXPECT_EQ(answers[3], (TGuideEvents{GuideEvent(kNow, kNow + kHour, "5")}));
}

// ----- Sweeps

std::vector<TEPGChannelID> Channels(std::int64_t count) {
  std::vector<TEPGChannelID> channels;
  for (std::int64_t id = 1; id <= count; ++id) channels.push_back(Channel(id));
  return channels;
}

TEST_F(GuideFixture, SweepAsksEverythingInSlices) {
  // Channel 2 is known before the sweep, so it comes first in the list of all asked ids and is
  // missing from the slice it belongs to, yet it still counts in Asked().
  Guide->Events(Channel(2));
  TGuideSweep sweep(*Guide, Channels(250));
  EXPECT_EQ(sweep.Total(), 250u);
  // No time at all: one slice per step, so the window answers between two.
  std::size_t steps = 0;
  std::size_t asked = 0;
  while (!sweep.Step(std::chrono::steady_clock::duration::zero())) {
    ++steps;
    EXPECT_GT(sweep.Asked(), asked);
    asked = sweep.Asked();
    // At most one call a step (a slice of channels known already asks none).
    EXPECT_LE(Source->Calls.size(), steps + 1);
  }
  EXPECT_GE(steps, 1u) << "250 channels in more than one slice";
  EXPECT_TRUE(sweep.Done());
  EXPECT_EQ(sweep.Asked(), 250u);
  // Every channel asked once, in order; the one known before not again.
  std::vector<std::int64_t> all;
  for (const auto& call : Asked()) all.insert(all.end(), call.begin(), call.end());
  std::vector<std::int64_t> expected{2, 1};
  for (std::int64_t id = 3; id <= 250; ++id) expected.push_back(id);
  EXPECT_EQ(all, expected);
  for (std::int64_t id = 1; id <= 250; ++id) EXPECT_NE(Guide->Known(Channel(id)), nullptr);

  // Everything known: another sweep asks nothing.
  const std::size_t calls = Source->Calls.size();
  TGuideSweep again(*Guide, Channels(250));
  EXPECT_TRUE(again.Step(std::chrono::hours(1)));
  EXPECT_EQ(Source->Calls.size(), calls);
}

TEST_F(GuideFixture, SweepStopsWhenTheGuideBecomesUnavailable) {
  for (const auto budget : {std::chrono::steady_clock::duration::zero(),
                            std::chrono::steady_clock::duration(std::chrono::hours(1))}) {
    SetUp();
    Source->Fail = TFakeGuide::Failure::Error;
    Source->FailAtCall = 1;
    TGuideSweep sweep(*Guide, Channels(1000));
    // With no budget the first step does the good slice and reports more to do; with an hour, a
    // single step runs on into the failing slice and ends there.
    if (budget == budget.zero()) {
      EXPECT_FALSE(sweep.Step(budget));
    }
    EXPECT_TRUE(sweep.Step(budget)) << "done with the slice that failed";
    EXPECT_TRUE(sweep.Done());
    EXPECT_EQ(Source->Calls.size(), 2u);
    // A step after the end reports done again and asks nothing.
    EXPECT_TRUE(sweep.Step(budget));
    EXPECT_EQ(Source->Calls.size(), 2u);
    EXPECT_TRUE(Guide->TakeUnavailableNotice());
  }
}

TEST_F(GuideFixture, ASweepsSlicesFitTheBudgetWhateverAChannelCosts) {
  using namespace std::chrono_literals;
  struct Case {
    const char* name;
    std::chrono::milliseconds perChannel;
    std::size_t largestAfterFirst;  // of the slices after the first
  } cases[] = {
      // 10 ms a channel and 40 ms a step: the slices shrink to what fits.
      {"slow, across processes", 10ms, 4},
      // Free: the slices grow to the largest.
      {"a local server", 0ms, TGuideSweep::kLargestSlice},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    std::chrono::steady_clock::time_point now{};
    // The sweep's clock is moved from the fake: a call for 4 channels at 10 ms each advances it by
    // 40 ms, one whole step. The fake records a call before it runs OnCall, so Calls.back() is the
    // call being answered.
    Source->OnCall = [&] { now += c.perChannel * Source->Calls.back().Channels.size(); };
    TGuideSweep sweep(*Guide, Channels(3000), [&] { return now; });
    std::size_t steps = 0;
    while (!sweep.Step(40ms)) ++steps;
    EXPECT_EQ(sweep.Asked(), 3000u);
    ASSERT_GE(Source->Calls.size(), 2u);
    // The first slice has a fixed size, as no cost has been measured yet, so the maximum below is
    // taken over the later ones.
    EXPECT_EQ(Source->Calls[0].Channels.size(), TGuideSweep::kFirstSlice);
    std::size_t largest = 0, total = 0;
    for (std::size_t i = 1; i < Source->Calls.size(); ++i)
      largest = std::max(largest, Source->Calls[i].Channels.size());
    for (const auto& call : Source->Calls) total += call.Channels.size();
    // An equality, so slices that are too small fail as well: 40 ms at 10 ms a channel must give
    // 4, and 3000 free channels must be enough to reach the largest size.
    EXPECT_EQ(largest, c.largestAfterFirst);
    EXPECT_EQ(total, 3000u);
  }
}

}  // namespace
}  // namespace zentrano
