#pragma once

#include <cstdint>

namespace zentrano {

// Bit 0 is the least significant; defined for bits 0 to 7.
constexpr bool IsBitSet(std::uint8_t Value, std::uint16_t Bit) {
  return (Value >> Bit) & 1u;
}
constexpr void SetBit(std::uint8_t& Value, std::uint16_t Bit) {
  Value = static_cast<std::uint8_t>(Value | (1u << Bit));
}

}  // namespace zentrano
