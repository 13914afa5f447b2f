#pragma once

// The pictures of channel trees: indices into the node image list and the state image
// list of the two-tree windows, and which picture a channel node shows.

#include <cstdint>

#include "model/bits.h"
#include "model/channel.h"

namespace zentrano {

// Node images (15 pictures).
inline constexpr int kImageEmpty = 0;
inline constexpr int kImageTV = 1;  // 1..8: TV or radio glyph with key and star marks
inline constexpr int kImageFolder = 9;
inline constexpr int kImageRoot = 10;
inline constexpr int kImageCategory = 11;
inline constexpr int kImageDish = 12;
inline constexpr int kImageSelectedChannel = 13;
inline constexpr int kImageSelectedFavorite = 14;
inline constexpr int kChannelImageCount = 15;

// State images (8 pictures, 1 to 4 shown); -1 and 0 show none.
inline constexpr int kStateNone = -1;
inline constexpr int kStateNoRole = 1;  // also: target not paired
inline constexpr int kStateSource = 2;
inline constexpr int kStateTarget = 3;
inline constexpr int kStatePaired = 4;
inline constexpr int kStateImageCount = 8;

struct TChannelNodeImages {
  int ImageIndex;
  int SelectedIndex;
};

// Image = the flags (bit 0 radio, bit 1 encrypted, bit 2 favourite) plus 1; the
// selected image marks favourites. A mark not yet known shows as no favourite until it is.
constexpr TChannelNodeImages GetChannelNodeImages(const TDVBVChannel& ch) {
  std::uint8_t flags = 0;
  if (ch.IsRadio) SetBit(flags, 0);
  if (ch.IsEncrypted) SetBit(flags, 1);
  if (ch.IsFavorite()) SetBit(flags, 2);
  return {flags + 1, ch.IsFavorite() ? kImageSelectedFavorite : kImageSelectedChannel};
}

}  // namespace zentrano
