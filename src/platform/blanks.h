#pragma once

#include <string_view>

namespace zentrano {

// Blanks in the program's files: every character with a code of 32 or less
// (space and the control characters).
constexpr bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

constexpr std::string_view TrimLeftBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

constexpr std::string_view TrimRightBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

constexpr std::string_view TrimBlanks(std::string_view s) {
  return TrimLeftBlanks(TrimRightBlanks(s));
}

}  // namespace zentrano
