// TGuideSource's channel-by-channel default, for a build without the model's guide.

#include "model/programme_guide.h"

namespace zentrano {

void TGuideSource::Events(const std::vector<TEPGChannelID>& channels, TGuideTime from,
                          TGuideTime to, std::vector<std::optional<TGuideEvents>>& answers) {
  for (const TEPGChannelID channel : channels) answers.push_back(Events(channel, from, to));
}

}  // namespace zentrano
