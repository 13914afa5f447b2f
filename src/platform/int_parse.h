#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zentrano {

// The program's integer grammar: an optional "+" or "-", then either decimal digits
// or hexadecimal digits after one of the prefixes "$", "x", "X", "0x", "0X". Decimal
// values are range-checked; hexadecimal digits give the bit pattern of the type
// (so $FFFFFFFFFFFFFFFF is -1 as a 64-bit value). Nothing else is accepted: no
// blanks, no empty digit string. Callers strip blanks where their format allows them.
std::optional<std::int64_t> ParseInt64(std::string_view text);
std::optional<std::int32_t> ParseInt32(std::string_view text);

}  // namespace zentrano
