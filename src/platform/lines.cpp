/*
 * Splits text at line breaks in one forward scan that yields views; SplitLines copies them into
 * strings that outlive the text.
 */
#include "platform/lines.h"

#include <cstddef>

namespace zentrano {

std::vector<std::string_view> SplitLineViews(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
    // Keeps CR LF a single break: "a\r\nb" gives two lines, but "a\n\rb" gives three, the middle
    // one empty.
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

std::vector<std::string> SplitLines(std::string_view text) {
  const std::vector<std::string_view> views = SplitLineViews(text);
  return std::vector<std::string>(views.begin(), views.end());
}

}  // namespace zentrano
