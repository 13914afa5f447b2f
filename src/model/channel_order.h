#pragma once

// The channels of a tree in display order, for stepping a search from match to match
// without walking the tree itself.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "model/channel.h"
#include "model/channel_search.h"

namespace zentrano {

// Where a search starts among the channels: on the channel at Index, or on a node above
// it (a root or a category, whose first channel below or after it is at Index; Count()
// when none follows).
struct TSearchStart {
  std::size_t Index = 0;
  bool OnChannel = false;
};

class TChannelOrder {
 public:
  void Clear();
  // Appends a channel shown after every channel added before it. The channel is
  // referred to, not owned.
  void Add(const TDVBVChannel& channel);
  std::size_t Count() const { return FChannels.size(); }
  const TDVBVChannel& At(std::size_t index) const { return *FChannels[index]; }

  // The first channel matching the filter after (Increasing) or before the start; the
  // start itself is not tested and the search does not wrap around.
  std::optional<std::size_t> Find(TSearchStart start, bool Increasing,
                                  const TChannelFilter& filter) const;

 private:
  void PrepareUpperCase() const;

  std::vector<const TDVBVChannel*> FChannels;
  // Upper-cased root, category and name of each channel, made at the first search that
  // ignores case: every keystroke searches several times, the list changes rarely.
  struct TUpper {
    std::string Root;
    std::string Category;
    std::string Name;
  };
  mutable std::vector<TUpper> FUpper;
};

}  // namespace zentrano
