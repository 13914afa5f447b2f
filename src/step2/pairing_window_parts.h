#pragma once

// What the files of the pairing window share beside its class.

namespace zentrano::pairing_window {

// The two trees by side.
inline constexpr int kLeft = 0;
inline constexpr int kRight = 1;

}  // namespace zentrano::pairing_window
