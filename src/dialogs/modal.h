#pragma once

#include <wx/dialog.h>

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

}  // namespace zentrano
