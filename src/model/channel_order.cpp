/*
 * Searches a flat list of channels forwards or backwards for the next one that passes a filter.
 * When the filter ignores case, Find first builds upper-cased texts parallel to the channels; Add
 * and Clear empty them, so the next such search builds them anew. The texts of a listed channel
 * must not change in between, as nothing here would notice.
 */
#include "model/channel_order.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/text.h"

namespace zentrano {

void TChannelOrder::Clear() {
  FChannels.clear();
  FUpper.clear();
}

void TChannelOrder::Add(const TDVBVChannel& channel) {
  FChannels.push_back(&channel);
  FUpper.clear();
}

void TChannelOrder::PrepareUpperCase() const {
  if (FUpper.size() == FChannels.size()) return;
  FUpper.clear();
  FUpper.reserve(FChannels.size());
  // Channels of one category share root and category: upper-case those once per run.
  const TDVBVChannel* previous = nullptr;
  for (const TDVBVChannel* channel : FChannels) {
    TUpper upper;
    // FUpper.back() belongs to previous, because each pass appends exactly one entry.
    if (previous && previous->Root == channel->Root && previous->Category == channel->Category) {
      upper.Root = FUpper.back().Root;
      upper.Category = FUpper.back().Category;
    } else {
      upper.Root = text::UpperCase(channel->Root);
      upper.Category = text::UpperCase(channel->Category);
    }
    upper.Name = text::UpperCase(channel->Name);
    FUpper.push_back(std::move(upper));
    previous = channel;
  }
}

std::optional<std::size_t> TChannelOrder::Find(TSearchStart start, bool Increasing,
                                               const TChannelFilter& filter) const {
  if (filter.IgnoreCase()) PrepareUpperCase();
  const auto matches = [&](std::size_t i) {
    if (filter.IgnoreCase())
      return filter.MatchesPrepared(FUpper[i].Root, FUpper[i].Category, FUpper[i].Name);
    const TDVBVChannel& ch = *FChannels[i];
    return filter.MatchesPrepared(ch.Root, ch.Category, ch.Name);
  };
  const std::size_t count = FChannels.size();
  if (Increasing) {
    // From channel 4 itself the search begins at 5; from a node above it, at 4.
    for (std::size_t i = start.Index + (start.OnChannel ? 1 : 0); i < count; ++i)
      if (matches(i)) return i;
  } else {
    // The index drops before the body runs, so a start at 4 tests 3, 2, 1, 0 and a start at 0
    // tests none; min keeps a start past the end in range.
    for (std::size_t i = std::min(start.Index, count); i-- > 0;)
      if (matches(i)) return i;
  }
  return std::nullopt;
}

}  // namespace zentrano
