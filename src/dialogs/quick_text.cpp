/*
 * Cuts texts into lines and joins the parts of a question with CR LF, working on strings alone.
 */
#include "dialogs/quick_text.h"

namespace zentrano {

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
    // A CR LF pair is one break: "a\r\n\r\nb" gives "a", "" and "b", where single breaks would
    // give five lines.
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

std::string AnywayQuestion(std::string_view msg, std::string_view detail,
                           std::string_view question) {
  std::string text(msg);
  text += "\r\n";
  text += detail;
  text += "\r\n";
  text += question;
  return text;
}

}  // namespace zentrano
