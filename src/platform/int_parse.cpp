/*
 * Turns the text of a signed integer into a 32-bit or 64-bit value. Parse takes off the sign,
 * ParseMagnitude takes off a hex prefix and gathers the digits unsigned, and Parse then
 * range-checks decimals and applies the sign. A failure at either stage comes back as an empty
 * optional.
 */
#include "platform/int_parse.h"

#include <type_traits>

namespace zentrano {

namespace {

// Digits after an optional hex prefix, as a magnitude that fits in `bits` bits.
std::optional<std::uint64_t> ParseMagnitude(std::string_view s, int bits, bool& hex) {
  hex = false;
  if (!s.empty() && s[0] == '$') {
    hex = true;
    s.remove_prefix(1);
  } else if (!s.empty() && (s[0] == 'x' || s[0] == 'X')) {
    hex = true;
    s.remove_prefix(1);
  } else if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    hex = true;
    s.remove_prefix(2);
  }
  if (s.empty()) return std::nullopt;
  // Shifting a 64-bit value by 64 is undefined, so the full width gets its own case.
  const std::uint64_t max = bits == 64 ? ~0ull : (1ull << bits) - 1;
  std::uint64_t v = 0;
  for (const char c : s) {
    unsigned d;
    if (c >= '0' && c <= '9') {
      d = static_cast<unsigned>(c - '0');
    } else if (hex && c >= 'a' && c <= 'f') {
      d = static_cast<unsigned>(c - 'a' + 10);
    } else if (hex && c >= 'A' && c <= 'F') {
      d = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    const unsigned base = hex ? 16 : 10;
    // Tests v * base + d > max without letting the product wrap. For 32 bits in decimal, v =
    // 429496729 accepts a 5 (4294967295) and refuses a 6.
    if (v > (max - d) / base) return std::nullopt;
    v = v * base + d;
  }
  return v;
}

template <typename T, int Bits>
std::optional<T> Parse(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  bool hex;
  const auto mag = ParseMagnitude(s, Bits, hex);
  if (!mag) return std::nullopt;
  using U = std::make_unsigned_t<T>;
  U pattern;
  if (hex) {
    pattern = static_cast<U>(*mag);
  } else {
    // Negative decimals reach one further: for 32 bits, 2147483648 passes only after a minus.
    const std::uint64_t limit = (1ull << (Bits - 1)) - (negative ? 0 : 1);
    if (*mag > limit) return std::nullopt;
    pattern = static_cast<U>(*mag);
  }
  // Unsigned negation wraps, so the minimum value causes no signed overflow; -$FFFFFFFF becomes 1
  // in 32 bits.
  if (negative) pattern = static_cast<U>(U{0} - pattern);
  return static_cast<T>(pattern);
}

}  // namespace

std::optional<std::int64_t> ParseInt64(std::string_view text) {
  return Parse<std::int64_t, 64>(text);
}

std::optional<std::int32_t> ParseInt32(std::string_view text) {
  return Parse<std::int32_t, 32>(text);
}

}  // namespace zentrano
