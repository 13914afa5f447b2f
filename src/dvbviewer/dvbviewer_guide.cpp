/*
 * A guide source that forwards each request to the program's DVBViewer client, turning each
 * channel into its service and transport stream ids.
 */
#include "dvbviewer/dvbviewer_guide.h"

#include <cstdint>
#include <utility>

#include "dvbviewer/dvbviewer_server.h"

namespace zentrano {

std::optional<TGuideEvents> TDVBViewerGuide::Events(TEPGChannelID channel, TGuideTime from,
                                                    TGuideTime to) {
  if (!DVBViewerServer) return std::nullopt;
  return DVBViewerServer->GetGuide(channel.SID(), channel.TID(), from, to);
}

void TDVBViewerGuide::Events(const std::vector<TEPGChannelID>& channels, TGuideTime from,
                             TGuideTime to, std::vector<std::optional<TGuideEvents>>& answers) {
  if (!DVBViewerServer) {
    // One empty answer for each channel, so that the caller can still match answers to channels by
    // position.
    answers.insert(answers.end(), channels.size(), std::nullopt);
    return;
  }
  std::vector<std::pair<std::uint16_t, std::uint16_t>> ids;
  ids.reserve(channels.size());
  // Order and repeated channels are kept, because GetGuides answers by position.
  for (const TEPGChannelID channel : channels) ids.emplace_back(channel.SID(), channel.TID());
  DVBViewerServer->GetGuides(ids, from, to, answers);
}

std::unique_ptr<TGuideSource> MakeDVBViewerGuide() {
  return std::make_unique<TDVBViewerGuide>();
}

}  // namespace zentrano
