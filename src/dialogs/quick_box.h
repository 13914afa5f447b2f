#pragma once

// How every window informs, warns and asks. Each call shows a modal box and returns
// when the user has closed it. Texts are UTF-8; CR LF, CR or LF break lines.

#include <string>
#include <string_view>

namespace zentrano {

enum class TMsgDlgBtn { mbYes, mbNo };
using enum TMsgDlgBtn;

void QuickInfo(std::string_view Msg);
void QuickError(std::string_view Msg);
// True exactly when the user chose Yes; Enter answers DefaultButton, and closing the box
// any other way counts as No.
bool QuickYesNo(std::string_view Msg, TMsgDlgBtn DefaultButton);
// QuickYesNo of Msg, Detail and "Exit Anyway?" on three lines, No being the default.
bool QuickExitAnyway(std::string_view Msg, std::string_view Detail);
// The same with "Close Anyway?".
bool QuickCloseAnyway(std::string_view Msg, std::string_view Detail);
// The question before a save overwrites another program's change to its file: Yes/No,
// No being the default.
bool AskOverwrite(const std::string& Question);
// The information dialog: Heading beside the information symbol, Text as a scrollable
// read-only body that can be copied.
void ShowMessageInfo(std::string_view Heading, std::string_view Text);

// The program's standard error handling: shows the exception being handled (call it
// inside a catch block) in the error box, its message naming what failed and why.
void ShowStandardError();

}  // namespace zentrano
