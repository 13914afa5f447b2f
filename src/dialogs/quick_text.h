#pragma once

// Texts of the dialog kit that need no window.

#include <string>
#include <string_view>
#include <vector>

namespace zentrano {

inline constexpr std::string_view ExitAnywayQuestion = "Exit Anyway?";
inline constexpr std::string_view CloseAnywayQuestion = "Close Anyway?";
// Asked before an OK/Cancel dialog with pending changes is cancelled.
inline constexpr std::string_view CancelAnywayText = "Changes not stored!!\r\nCancel Anyway??";

// Breaks a text into lines at CR LF, CR or LF. A break at the very end starts no
// further line; an empty text has no lines.
std::vector<std::string> SplitLines(std::string_view text);

// Msg, CR LF, Detail, CR LF, Question: with an empty Detail the middle line is empty.
std::string AnywayQuestion(std::string_view msg, std::string_view detail,
                           std::string_view question);

}  // namespace zentrano
