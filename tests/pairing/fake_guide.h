#pragma once

// A programme guide over a fake source, for tests of what the pairing window shows of it:
// each channel's events by its ID, a clock that stands still, and every call the guide made
// of the source.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/programme_guide.h"

namespace zentrano::testing {

// The moment the fake guide's clock shows.
inline constexpr TGuideTime kGuideNow = 1'800'000'000;

struct TFakeGuideData {
  std::map<std::int64_t, TGuideEvents> Events;   // channels not listed have none
  bool NoGuide = false;                          // DVBViewer gives no guide
  std::vector<std::vector<std::int64_t>> Calls;  // the channels of each call, in order
  std::function<void()> OnCall;                  // called before each call answers
  // Whether any call asked the channel.
  bool Asked(std::int64_t id) const {
    for (const auto& call : Calls)
      for (const std::int64_t asked : call)
        if (asked == id) return true;
    return false;
  }
};

class TFakeGuideSource : public TGuideSource {
 public:
  explicit TFakeGuideSource(std::shared_ptr<TFakeGuideData> data) : FData(std::move(data)) {}

  std::optional<TGuideEvents> Events(TEPGChannelID channel, TGuideTime, TGuideTime) override {
    if (FData->NoGuide) return std::nullopt;
    const auto it = FData->Events.find(channel.ID);
    return it == FData->Events.end() ? TGuideEvents() : it->second;
  }
  void Events(const std::vector<TEPGChannelID>& channels, TGuideTime from, TGuideTime to,
              std::vector<std::optional<TGuideEvents>>& answers) override {
    std::vector<std::int64_t> ids;
    for (const TEPGChannelID& c : channels) ids.push_back(c.ID);
    FData->Calls.push_back(std::move(ids));
    if (FData->OnCall) FData->OnCall();
    TGuideSource::Events(channels, from, to, answers);
  }

 private:
  std::shared_ptr<TFakeGuideData> FData;
};

inline std::unique_ptr<TProgrammeGuide> MakeFakeGuide(std::shared_ptr<TFakeGuideData> data) {
  return std::make_unique<TProgrammeGuide>(std::make_unique<TFakeGuideSource>(std::move(data)),
                                           [] { return kGuideNow; });
}

// An event on air now (begun ten minutes ago, for an hour), and one after it.
inline TGuideEvent OnAirEvent(std::string title) {
  return {kGuideNow - 600, kGuideNow + 3000, std::move(title), {}, {}, 0};
}
inline TGuideEvent LaterEvent(std::string title) {
  return {kGuideNow + 3000, kGuideNow + 6600, std::move(title), {}, {}, 0};
}

}  // namespace zentrano::testing
