/*
 * Checks which two tree images GetChannelNodeImages picks for a channel's radio, encrypted and
 * favourite flags.
 */
#include "trees/channel_node_images.h"

#include <gtest/gtest.h>

#include <memory>

namespace zentrano {
namespace {

TEST(ChannelNodeImages, ImageIsFlagsPlusOneSelectedMarksFavourites) {
  struct Case {
    bool radio, encrypted, favorite;
    int image, selected;
  };
  // All eight flag combinations: the image is 1, plus 1 for radio, 2 for encrypted and 4 for
  // favourite, so an encrypted favourite gets 1 + 2 + 4 = 7.
  const Case cases[] = {
      {false, false, false, 1, 13}, {true, false, false, 2, 13}, {false, true, false, 3, 13},
      {true, true, false, 4, 13},   {false, false, true, 5, 14}, {true, false, true, 6, 14},
      {false, true, true, 7, 14},   {true, true, true, 8, 14},
  };
  for (const Case& c : cases) {
    TDVBVChannel ch;
    ch.IsRadio = c.radio;
    ch.IsEncrypted = c.encrypted;
    ch.SetFavorite(c.favorite);
    const TChannelNodeImages images = GetChannelNodeImages(ch);
    EXPECT_EQ(images.ImageIndex, c.image) << c.radio << c.encrypted << c.favorite;
    EXPECT_EQ(images.SelectedIndex, c.selected) << c.radio << c.encrypted << c.favorite;
  }
}

}  // namespace
}  // namespace zentrano
