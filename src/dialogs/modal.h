#pragma once

#include <wx/dialog.h>
#include <wx/event.h>

namespace zentrano {

// Ends a dialog with `result`, whether it is shown modally or not.
inline void CloseDialog(wxDialog& dialog, int result) {
  if (dialog.IsModal()) {
    dialog.EndModal(result);
  } else {
    dialog.SetReturnCode(result);
    dialog.Hide();
  }
}

// Escape without modifier keys closes or cancels the program's own dialogs; Shift+Escape
// and Ctrl+Escape do not.
inline bool IsPlainEscape(const wxKeyEvent& event) {
  return event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE;
}

}  // namespace zentrano
