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
  localtime_s(&local, &tt);
#else
  localtime_r(&tt, &local);
#endif
  char text[8];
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

TSameOnAir CompareOnAir(const TOnAirAndNext& source, const TOnAirAndNext& target) {
  if (!source.OnAir) return TSameOnAir::NoSourceData;
  if (!target.OnAir) return TSameOnAir::NoTargetData;
  return text::SameText(TrimBlanks(source.OnAir->Title), TrimBlanks(target.OnAir->Title))
             ? TSameOnAir::Same
             : TSameOnAir::Different;
}

void TGuideSource::Events(const std::vector<TEPGChannelID>& channels, TGuideTime from,
                          TGuideTime to, std::vector<std::optional<TGuideEvents>>& answers) {
  answers.reserve(answers.size() + channels.size());
  for (const TEPGChannelID& channel : channels) answers.push_back(Events(channel, from, to));
}

TProgrammeGuide::TProgrammeGuide(std::unique_ptr<TGuideSource> source, TClock clock)
    : FSource(std::move(source)), FClock(clock ? std::move(clock) : TClock(SystemNow)) {
  if (!FSource) FAvailable = false;
}

TGuideTime TProgrammeGuide::Now() const {
  return FClock();
}

bool TProgrammeGuide::TakeUnavailableNotice() {
  return std::exchange(FNoticeDue, false);
}

void TProgrammeGuide::Unavailable() {
  if (FAvailable) FNoticeDue = true;
  FAvailable = false;
  FEntries.clear();
}

const TGuideEvents* TProgrammeGuide::Known(TEPGChannelID channel) const {
  if (!FAvailable) return nullptr;
  const auto it = FEntries.find(channel.ID);
  if (it == FEntries.end() || Now() - it->second.AskedAt >= kGuideKeep) return nullptr;
  return &it->second.Events;
}

const TGuideEvents* TProgrammeGuide::Events(TEPGChannelID channel) {
  if (const TGuideEvents* known = Known(channel)) return known;
  Ask({channel});
  return Known(channel);
}

void TProgrammeGuide::Ask(const std::vector<TEPGChannelID>& channels) {
  if (!FAvailable) return;
  std::vector<TEPGChannelID> wanted;
  for (const TEPGChannelID& c : channels)
    if (!Known(c)) wanted.push_back(c);
  if (wanted.empty()) return;
  const TGuideTime now = Now();
  std::vector<std::optional<TGuideEvents>> answers;
  try {
    FSource->Events(wanted, now, now + kGuideAhead, answers);
  } catch (const std::exception&) {
    // A failing guide call is no reason for an error box: the guide is simply not there.
    Unavailable();
    return;
  }
  if (answers.size() != wanted.size()) {
    Unavailable();
    return;
  }
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    if (!answers[i]) {
      Unavailable();
      return;
    }
    FEntries[wanted[i].ID] = TEntry{std::move(*answers[i]), now};
  }
}

std::optional<TOnAirAndNext> TProgrammeGuide::OnAir(TEPGChannelID channel) {
  const TGuideEvents* events = Events(channel);
  if (!events) return std::nullopt;
  return OnAirAndNext(*events, Now());
}

std::optional<TOnAirAndNext> TProgrammeGuide::KnownOnAir(TEPGChannelID channel) const {
  const TGuideEvents* events = Known(channel);
  if (!events) return std::nullopt;
  return OnAirAndNext(*events, Now());
}

TGuideSweep::TGuideSweep(TProgrammeGuide& guide, std::vector<TEPGChannelID> channels)
    : FGuide(guide), FChannels(std::move(channels)) {}

bool TGuideSweep::Step(std::chrono::steady_clock::duration budget) {
  // Small slices: each is one call of the source, and the window answers between two.
  constexpr std::size_t kSlice = 100;
  const auto until = std::chrono::steady_clock::now() + budget;
  while (!Done()) {
    if (!FGuide.Available()) {
      FNext = FChannels.size();
      break;
    }
    const std::size_t end = std::min(FChannels.size(), FNext + kSlice);
    FGuide.Ask(std::vector<TEPGChannelID>(FChannels.begin() + static_cast<std::ptrdiff_t>(FNext),
                                          FChannels.begin() + static_cast<std::ptrdiff_t>(end)));
    // A guide that became unavailable ends the sweep with this slice, not one step later.
    FNext = FGuide.Available() ? end : FChannels.size();
    if (std::chrono::steady_clock::now() >= until) break;
  }
  return Done();
}

}  // namespace zentrano
