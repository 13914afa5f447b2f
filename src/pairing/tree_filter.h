#pragma once

// Which channels of a tree a filter text shows: those whose name path contains the text,
// letter case ignored (through the text layer) and spaces and dashes ignored, as auto
// pair's option does. Each name path is folded once, so a new text costs one substring
// search per channel.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zentrano {

class TTreeFilter {
 public:
  explicit TTreeFilter(std::span<const std::string> namePaths);

  // Sets the text; an empty text (or one of only spaces and dashes) shows every channel.
  void SetText(std::string_view utf8);
  bool Active() const { return !FPattern.empty(); }
  bool Matches(std::size_t channel) const;

 private:
  std::vector<std::u16string> FKeys;
  std::u16string FPattern;
};

}  // namespace zentrano
