#pragma once

// A programme guide in memory for tests, the gallery and benchmarks: events by channel,
// the calls it was asked, and on request no guide at all or a pause in every call (to
// see a progress window appear and be cancelled).

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "model/programme_guide.h"

namespace zentrano::testing {

class TFakeGuide : public TGuideSource {
 public:
  std::unordered_map<std::int64_t, TGuideEvents> Table;
  // The channels of every call, one list a call.
  std::vector<std::vector<std::int64_t>> Calls;
  // DVBViewer gives no guide: every answer is nullopt.
  bool NoGuide = false;
  std::chrono::milliseconds PausePerCall{0};

  using TGuideSource::Events;
  std::optional<TGuideEvents> Events(TEPGChannelID channel, TGuideTime from,
                                     TGuideTime to) override {
    if (NoGuide) return std::nullopt;
    TGuideEvents events;
    if (const auto it = Table.find(channel.ID); it != Table.end())
      for (const TGuideEvent& e : it->second)
        if (e.End > from && e.Start < to) events.push_back(e);
    return events;
  }
  void Events(const std::vector<TEPGChannelID>& channels, TGuideTime from, TGuideTime to,
              std::vector<std::optional<TGuideEvents>>& answers) override {
    Calls.emplace_back();
    for (const TEPGChannelID& c : channels) Calls.back().push_back(c.ID);
    if (PausePerCall.count() > 0) std::this_thread::sleep_for(PausePerCall);
    for (const TEPGChannelID& c : channels) answers.push_back(Events(c, from, to));
  }

  // How many channels were asked in all.
  std::size_t AskedCount() const {
    std::size_t n = 0;
    for (const auto& call : Calls) n += call.size();
    return n;
  }
};

inline TGuideEvent GuideEvent(TGuideTime start, TGuideTime end, std::string title) {
  TGuideEvent e;
  e.Start = start;
  e.End = end;
  e.Title = std::move(title);
  return e;
}

}  // namespace zentrano::testing
