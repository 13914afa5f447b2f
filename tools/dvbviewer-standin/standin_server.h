#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>

#include "call_counts.h"
#include "channel_file.h"

namespace zentrano::standin {

// Answers the automation calls from the channel file's content.
class TAnswers {
 public:
  // Relative starts of the guide's events count from `guideStart`.
  TAnswers(std::string dataFolder, const TChannelFile& file,
           std::int64_t guideStart = GuideStartNow());
  // The answer line (without line feed) to one request line.
  std::string Answer(const std::string& request) const;
  // Counts the calls answered into `counts` (null: none counted).
  void CountInto(TCallCounts* counts) { FCounts = counts; }
  // Each favourites key is answered so much later.
  void DelayFavourites(int microseconds) { FFavouriteDelayMicroseconds = microseconds; }

 private:
  std::string GuideAnswer(const nlohmann::json& call) const;

  std::string FDataFolderAnswer;
  std::string FChannelListAnswer;
  std::unordered_set<std::string> FFavourites;
  std::optional<TServedGuide> FGuide;  // none: no guide manager
  TCallCounts* FCounts = nullptr;
  int FFavouriteDelayMicroseconds = 0;
};

// Registers DVBViewer's socket in the running-object folder, calls `ready` once it
// answers, and serves until `stopFd` becomes readable. The socket is removed on return.
// Throws when the registration fails.
void Serve(const TAnswers& answers, int stopFd, void (*ready)());

}  // namespace zentrano::standin
