/*
 * Gives each test a fresh pairing screen over a small fixed set of channels, so no pairing made in
 * one test reaches the next. Tests name channels by their number on their own side.
 */
#pragma once

// The pairing window's screen over seven channels: sources 1 ZDF, 2 ARD, 3 RTL (numbers
// 0..2); targets 11 ZDF HD, 12 ARD HD, 13 RTL, 14 Sat 1 (numbers 0..3), in two categories.

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "model/model_fixtures.h"
#include "pairing/step2_screen.h"

namespace zentrano::testing {

class TStep2ScreenTest : public ::testing::Test {
 protected:
  TStep2ScreenTest() {
    Channels.push_back(MakeChannel(1, "Astra", "Public", "ZDF", sotSource));
    Channels.push_back(MakeChannel(2, "Astra", "Public", "ARD", sotSource));
    Channels.push_back(MakeChannel(3, "Astra", "Private", "RTL", sotSource));
    Channels.push_back(MakeChannel(11, "Cable", "Public", "ZDF HD", sotTarget));
    Channels.push_back(MakeChannel(12, "Cable", "Public", "ARD HD", sotTarget));
    Channels.push_back(MakeChannel(13, "Cable", "Private", "RTL", sotTarget));
    Channels.push_back(MakeChannel(14, "Cable", "Private", "Sat 1", sotTarget));
    std::vector<const TDVBVChannel*> s, t;
    for (int i = 0; i < 3; ++i) s.push_back(Channels[i].get());
    // Numbers on a screen follow the order in these lists, not the channel ids: id 14 is target 3.
    for (int i = 3; i < 7; ++i) t.push_back(Channels[i].get());
    Screen = std::make_unique<TStep2Screen>(s, t);
  }

  const TDVBVChannel* Source(std::size_t s) const { return Channels[s].get(); }
  // Targets come after the three sources, so target 3 is Channels[6].
  const TDVBVChannel* Target(std::size_t t) const { return Channels[3 + t].get(); }
  TPairingSession& Session() { return Screen->Session(); }

  // Declared before Screen and so destroyed after it, since Screen is built on raw pointers to
  // these channels.
  std::vector<std::unique_ptr<TDVBVChannel>> Channels;
  std::unique_ptr<TStep2Screen> Screen;
};

}  // namespace zentrano::testing
