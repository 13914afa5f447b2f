#pragma once

// A programme guide in memory for tests, the gallery and benchmarks: events by channel,
// answered for the window asked; every call it was asked; and on request no guide at all,
// a pause or a hook before every answer (to see a progress window appear and be cancelled),
// or one call that fails.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "model/programme_guide.h"
#include "platform/error.h"

namespace zentrano::testing {

// The moment a fake guide's clock shows, where the test does not keep a clock of its own.
inline constexpr TGuideTime kGuideNow = 1'800'000'000;

class TFakeGuide : public TGuideSource {
 public:
  struct TCall {
    std::vector<std::int64_t> Channels;
    TGuideTime From = 0, To = 0;
  };
  enum class Failure { None, NoGuide, Error, SystemError };

  std::map<std::int64_t, TGuideEvents> Table;  // channels not listed have no events
  std::vector<TCall> Calls;                    // every call, in order
  // DVBViewer gives no guide: every answer is nullopt.
  bool NoGuide = false;
  std::chrono::milliseconds PausePerCall{0};
  std::function<void()> OnCall;  // called before each call answers
  // Call number `FailAtCall` (from 0) answers that there is no guide, or throws.
  Failure Fail = Failure::None;
  std::size_t FailAtCall = 0;

  using TGuideSource::Events;
  // The events that overlap the window, as DVBViewer is taken to select them.
  std::optional<TGuideEvents> Events(TEPGChannelID channel, TGuideTime from,
                                     TGuideTime to) override {
    if (NoGuide) return std::nullopt;
    TGuideEvents events;
    if (const auto it = Table.find(channel.ID); it != Table.end())
      for (const TGuideEvent& e : it->second)
        if (e.Start < to && e.End > from) events.push_back(e);
    return events;
  }
  void Events(const std::vector<TEPGChannelID>& channels, TGuideTime from, TGuideTime to,
              std::vector<std::optional<TGuideEvents>>& answers) override {
    TCall call{{}, from, to};
    for (const TEPGChannelID& c : channels) call.Channels.push_back(c.ID);
    Calls.push_back(std::move(call));
    if (OnCall) OnCall();
    if (PausePerCall.count() > 0) std::this_thread::sleep_for(PausePerCall);
    if (Calls.size() - 1 == FailAtCall) {
      switch (Fail) {
        case Failure::None:
          break;
        case Failure::NoGuide:
          answers.insert(answers.end(), channels.size(), std::nullopt);
          return;
        case Failure::Error:
          throw Error("EPGManager.Get: the call failed");
        case Failure::SystemError:
          throw std::system_error(std::make_error_code(std::errc::connection_reset), "guide");
      }
    }
    TGuideSource::Events(channels, from, to, answers);
  }

  // Whether any call asked the channel.
  bool Asked(std::int64_t id) const {
    for (const TCall& call : Calls)
      for (const std::int64_t asked : call.Channels)
        if (asked == id) return true;
    return false;
  }
  // How many channels were asked in all.
  std::size_t AskedCount() const {
    std::size_t n = 0;
    for (const TCall& call : Calls) n += call.Channels.size();
    return n;
  }
};

// A guide over a new fake whose clock stands at kGuideNow; `fake` is set to the fake, which
// the guide owns.
inline std::unique_ptr<TProgrammeGuide> MakeFakeGuide(TFakeGuide*& fake) {
  auto source = std::make_unique<TFakeGuide>();
  fake = source.get();
  return std::make_unique<TProgrammeGuide>(std::move(source), [] { return kGuideNow; });
}

inline TGuideEvent GuideEvent(TGuideTime start, TGuideTime end, std::string title) {
  TGuideEvent e;
  e.Start = start;
  e.End = end;
  e.Title = std::move(title);
  return e;
}
// An event on air at kGuideNow (begun ten minutes before, for an hour), and one after it.
inline TGuideEvent OnAirEvent(std::string title) {
  return GuideEvent(kGuideNow - 600, kGuideNow + 3000, std::move(title));
}
inline TGuideEvent LaterEvent(std::string title) {
  return GuideEvent(kGuideNow + 3000, kGuideNow + 6600, std::move(title));
}

}  // namespace zentrano::testing
