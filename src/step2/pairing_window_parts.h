#pragma once

// What the files of the pairing window share beside its class.

#include <cstdint>

namespace zentrano::pairing_window {

// The two trees by side.
inline constexpr int kLeft = 0;
inline constexpr int kRight = 1;
// The confirmation question's modes.
inline constexpr std::uint8_t kModePair = 0;
inline constexpr std::uint8_t kModeUnpair = 1;

}  // namespace zentrano::pairing_window
