/*
 * Fetches guide events through a TGuideSource, keeps them per channel for a limited time and turns
 * them into on-air and next information. Questions from Ask and Glance go through AskWindow, which
 * fills FEntries; Fresh and Known decide whether an entry may still be used. One failed or missing
 * answer makes the guide unavailable for good and empties the entries. TGuideSweep drives Ask over
 * a long channel list in slices sized by measured time.
 */
#include "model/programme_guide.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <ctime>
#include <exception>
#include <string_view>
#include <utility>

#include "platform/blanks.h"
#include "platform/text.h"
#include "platform/translate.h"

namespace zentrano {

std::unique_ptr<TProgrammeGuide> ProgrammeGuide;

namespace {

bool HasTitle(const TGuideEvent& e) {
  return !TrimBlanks(e.Title).empty();
}

TGuideTime SystemNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// Walks the list once, since the events come in no set order. With now = 1000, an event from 900
// to 1000 is over, one starting at 1000 is on air and one starting at 1001 is a candidate for
// Next. Of equal starts the earlier in the list wins.
TOnAirAndNext OnAirAndNext(const TGuideEvents& events, TGuideTime now) {
  TOnAirAndNext result;
  const TGuideTime until = now + kGuideAhead;
  for (const TGuideEvent& e : events) {
    if (!HasTitle(e) || e.End <= now || e.Start >= until) continue;
    ++result.Count;
    if (e.Start <= now) {
      // Of overlapping events the one that began last is the one on air.
      if (!result.OnAir || e.Start > result.OnAir->Start) result.OnAir = e;
    } else if (!result.Next || e.Start < result.Next->Start) {
      result.Next = e;
    }
  }
  return result;
}

std::string GuideClockText(TGuideTime t) {
  const std::time_t tt = static_cast<std::time_t>(t);
  std::tm local{};
#ifdef _WIN32
  // The Windows function takes the result first, the POSIX one takes it last.
  localtime_s(&local, &tt);
#else
  localtime_r(&tt, &local);
#endif
  char text[8];
  // The remainders keep both numbers to two characters, so the text and its terminator fit the
  // buffer.
  std::snprintf(text, sizeof text, "%02d:%02d", local.tm_hour % 100, local.tm_min % 100);
  return text;
}

std::string GuideLineText(const TOnAirAndNext& guide) {
  const auto title = [](const TGuideEvent& e) { return std::string(TrimBlanks(e.Title)); };
  if (guide.OnAir && guide.Next)
    // TRANSLATORS: start, end and title of the programme on air; start and title of the next.
    return FillIn(Tr("%s-%s %s · next %s %s"),
                  {GuideClockText(guide.OnAir->Start), GuideClockText(guide.OnAir->End),
                   title(*guide.OnAir), GuideClockText(guide.Next->Start), title(*guide.Next)});
  if (guide.OnAir)
    // TRANSLATORS: start, end and title of the programme on air.
    return FillIn(Tr("%s-%s %s"), {GuideClockText(guide.OnAir->Start),
                                   GuideClockText(guide.OnAir->End), title(*guide.OnAir)});
  if (guide.Next)
    // TRANSLATORS: start and title of the next programme (nothing is on air).
    return FillIn(Tr("next %s %s"), {GuideClockText(guide.Next->Start), title(*guide.Next)});
  return Tr("No guide data for the next 24 hours");
}

// The source is checked first, so two channels with nothing on air give NoSourceData. NotKnown is
// left to callers that lack one of the two guides.
TSameOnAir CompareOnAir(const TOnAirAndNext& source, const TOnAirAndNext& target) {
  if (!source.OnAir) return TSameOnAir::NoSourceData;
  if (!target.OnAir) return TSameOnAir::NoTargetData;
  return text::SameText(TrimBlanks(source.OnAir->Title), TrimBlanks(target.OnAir->Title))
             ? TSameOnAir::Same
             : TSameOnAir::Different;
}

// If one channel's question throws, the answers appended before it stay in `answers`.
void TGuideSource::Events(const std::vector<TEPGChannelID>& channels, TGuideTime from,
                          TGuideTime to, std::vector<std::optional<TGuideEvents>>& answers) {
  answers.reserve(answers.size() + channels.size());
  for (const TEPGChannelID& channel : channels) answers.push_back(Events(channel, from, to));
}

TProgrammeGuide::TProgrammeGuide(std::unique_ptr<TGuideSource> source, TClock clock)
    : FSource(std::move(source)), FClock(clock ? std::move(clock) : TClock(SystemNow)) {
  // Set directly and not through Unavailable(), so a guide that was never there raises no notice.
  if (!FSource) FAvailable = false;
}

TGuideTime TProgrammeGuide::Now() const {
  return FClock();
}

bool TProgrammeGuide::TakeUnavailableNotice() {
  return std::exchange(FNoticeDue, false);
}

// The notice becomes due only on the change from available to unavailable. Clearing the entries
// invalidates pointers handed out by Known and Events.
void TProgrammeGuide::Unavailable() {
  if (FAvailable) FNoticeDue = true;
  FAvailable = false;
  FEntries.clear();
}

const TProgrammeGuide::TEntry* TProgrammeGuide::Fresh(TEPGChannelID channel) const {
  if (!FAvailable) return nullptr;
  const auto it = FEntries.find(channel.ID);
  // An entry 599 seconds old still counts, one of 600 does not. Stale entries stay in the map
  // until a new answer replaces them.
  if (it == FEntries.end() || Now() - it->second.AskedAt >= kGuideKeep) return nullptr;
  return &it->second;
}

const TGuideEvents* TProgrammeGuide::Known(TEPGChannelID channel) const {
  const TEntry* entry = Fresh(channel);
  return entry && entry->Day ? &entry->Events : nullptr;
}

// Null also when another question is running, because the nested Ask then fetches nothing. The
// pointer leads into FEntries and holds only until that entry is replaced or cleared.
const TGuideEvents* TProgrammeGuide::Events(TEPGChannelID channel) {
  if (const TGuideEvents* known = Known(channel)) return known;
  Ask({channel});
  return Known(channel);
}

bool TProgrammeGuide::AskWindow(const std::vector<TEPGChannelID>& channels, TGuideTime ahead) {
  if (!FAvailable) return false;
  if (channels.empty()) return true;
  // A call into another process can dispatch the window's messages (a timer, a paint) that
  // ask again while this question waits: such a question asks nothing.
  if (FAsking) return false;
  // The guard below resets the flag on every way out, including an exception that the catch does
  // not take.
  FAsking = true;
  struct TDone {
    bool& Asking;
    ~TDone() { Asking = false; }
  } done{FAsking};
  // Read once before the call, so the window asked and the AskedAt of its entries start at the
  // same moment.
  const TGuideTime now = Now();
  std::vector<std::optional<TGuideEvents>> answers;
  try {
    FSource->Events(channels, now, now + ahead, answers);
  } catch (const std::exception&) {
    // A failing guide call is no reason for an error box: the guide is simply not there.
    Unavailable();
    return false;
  }
  // Answers are matched to channels by position, so a wrong count makes all of them unusable.
  if (answers.size() != channels.size()) {
    Unavailable();
    return false;
  }
  for (std::size_t i = 0; i < channels.size(); ++i) {
    if (!answers[i]) {
      // Also drops the entries this loop has already stored.
      Unavailable();
      return false;
    }
    // A glance of 10800 seconds leaves Day false, so Known ignores the entry while Fresh accepts
    // it.
    FEntries[channels[i].ID] = TEntry{std::move(*answers[i]), now, ahead >= kGuideAhead};
  }
  return true;
}

// Filters by Known, so a channel with only a glance is asked again for the whole day.
void TProgrammeGuide::Ask(const std::vector<TEPGChannelID>& channels) {
  if (!FAvailable) return;
  std::vector<TEPGChannelID> wanted;
  for (const TEPGChannelID& c : channels)
    if (!Known(c)) wanted.push_back(c);
  AskWindow(wanted, kGuideAhead);
}

// Works in two rounds: a short window for channels without a fresh entry, then the whole day where
// that window held no Next. A film running from 19:50 to 23:30, glanced at 20:00, is on air with
// nothing after it before 23:00, so its channel goes into the second round.
void TProgrammeGuide::Glance(const std::vector<TEPGChannelID>& channels) {
  if (!FAvailable) return;
  std::vector<TEPGChannelID> wanted;
  for (const TEPGChannelID& c : channels)
    if (!Fresh(c)) wanted.push_back(c);
  if (!AskWindow(wanted, kGuideGlance)) return;
  std::vector<TEPGChannelID> whole;
  for (const TEPGChannelID& c : wanted) {
    // Looked up again because the entries were only just written; judged at AskedAt, the start of
    // the window that was asked.
    const TEntry* entry = Fresh(c);
    if (entry && !entry->Day && !OnAirAndNext(entry->Events, entry->AskedAt).Next)
      whole.push_back(c);
  }
  AskWindow(whole, kGuideAhead);
}

std::optional<TOnAirAndNext> TProgrammeGuide::OnAir(TEPGChannelID channel) {
  Glance({channel});
  return KnownOnAir(channel);
}

std::optional<TOnAirAndNext> TProgrammeGuide::KnownOnAir(TEPGChannelID channel) const {
  const TEntry* entry = Fresh(channel);
  if (!entry) return std::nullopt;
  // Worked out anew at each call: an event starting at 20:15, asked at 20:10, is Next at first and
  // on air at 20:16 without another question.
  return OnAirAndNext(entry->Events, Now());
}

// Holds the guide by reference, so the guide must outlive the sweep.
TGuideSweep::TGuideSweep(TProgrammeGuide& guide, std::vector<TEPGChannelID> channels, TClock clock)
    : FGuide(guide),
      FChannels(std::move(channels)),
      FClock(clock ? std::move(clock) : TClock(std::chrono::steady_clock::now)) {}

// The time is checked after a slice, so each call on an unfinished sweep makes progress even with
// a tiny budget.
bool TGuideSweep::Step(std::chrono::steady_clock::duration budget) {
  const auto until = FClock() + budget;
  while (!Done()) {
    if (!FGuide.Available()) {
      // Jumping to the end makes Done() true, so a caller looping on Step stops.
      FNext = FChannels.size();
      break;
    }
    const std::size_t end = std::min(FChannels.size(), FNext + FSlice);
    const auto start = FClock();
    FGuide.Ask(std::vector<TEPGChannelID>(FChannels.begin() + static_cast<std::ptrdiff_t>(FNext),
                                          FChannels.begin() + static_cast<std::ptrdiff_t>(end)));
    const auto took = FClock() - start;
    // The next slice: as many channels as this one's pace fits in the budget, at most
    // twice as many as this one had.
    const std::size_t grown = std::min(kLargestSlice, FSlice * 2);
    // No measurable time, as when the slice's channels were all known, counts as fast and avoids a
    // division by zero.
    if (took.count() <= 0) {
      FSlice = grown;
    } else {
      // With 8 channels and a budget of 50 ms, a slice that took 100 ms gives 4 next; one that
      // took 10 ms gives 40, held to 16 by `grown`.
      const auto fits = static_cast<std::size_t>(static_cast<double>(FSlice) *
                                                 static_cast<double>(budget.count()) /
                                                 static_cast<double>(took.count()));
      FSlice = std::clamp<std::size_t>(fits, 1, grown);
    }
    FNext = end;
    if (FClock() >= until) break;
  }
  // Catches a guide lost during the slice just asked, when the loop ended on the budget before
  // testing again.
  if (!FGuide.Available()) FNext = FChannels.size();
  return Done();
}

}  // namespace zentrano
