/*
 * Joins a message, a detail and a question into one text for a dialog.
 */
#include "app/quick_text.h"

namespace zentrano {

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
