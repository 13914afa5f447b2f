#pragma once

// The programme guide from DVBViewer: a guide source over the program's DVBViewer client.

#include <memory>
#include <optional>
#include <vector>

#include "model/programme_guide.h"

namespace zentrano {

// Asks the program's DVBViewerServer at each call, a channel by its service and transport
// stream ids (the low 32 bits of its EPG ID), many channels in one GetGuides. Without a
// client (DVBViewerServer null) there is no guide: std::nullopt for every channel.
class TDVBViewerGuide final : public TGuideSource {
 public:
  std::optional<TGuideEvents> Events(TEPGChannelID channel, TGuideTime from,
                                     TGuideTime to) override;
  void Events(const std::vector<TEPGChannelID>& channels, TGuideTime from, TGuideTime to,
              std::vector<std::optional<TGuideEvents>>& answers) override;
};

std::unique_ptr<TGuideSource> MakeDVBViewerGuide();

}  // namespace zentrano
