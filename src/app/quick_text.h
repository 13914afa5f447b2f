#pragma once

// Texts of the dialog kit that need no window.

#include <string>
#include <string_view>

#include "platform/translate.h"

namespace zentrano {

inline constexpr std::string_view ExitAnywayQuestion = TrNoop("Exit Anyway?");
inline constexpr std::string_view CloseAnywayQuestion = TrNoop("Close Anyway?");
// Asked before an OK/Cancel dialog with pending changes is cancelled.
inline constexpr std::string_view CancelAnywayText =
    TrNoop("Changes not stored!!\nCancel Anyway??");

// Msg, CR LF, Detail, CR LF, Question: with an empty Detail the middle line is empty.
std::string AnywayQuestion(std::string_view msg, std::string_view detail,
                           std::string_view question);

}  // namespace zentrano
