#pragma once

// The program's own message dialogs: a heading with a picture, a read-only scrollable
// body and a Copy button. They open centred on the screen at their design size and keep
// no geometry.

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

#include "dialogs/size_grip_panel.h"

namespace zentrano {

class TfrmMessage : public wxDialog {
 public:
  TfrmMessage();

  void SetHeading(const wxString& heading);
  void SetBodyLines(const std::vector<std::string>& lines);

  wxPanel* Panel1;
  TSizeGripPanel* SizeGripPanel1;
  wxStaticBitmap* imHeading;
  wxStaticText* lblHeading;
  wxButton* btnCopy;
  wxTextCtrl* reText;

  // Selects the whole body and puts it on the clipboard.
  void btnCopyClick();

 protected:
  // The row of buttons on the bottom panel (Copy at its right).
  wxBoxSizer* FButtons;

 private:
  void FormKeyDown(wxKeyEvent& event);
};

// The information dialog: the information symbol as heading picture and an OK button.
class TfrmMessageInfo : public TfrmMessage {
 public:
  TfrmMessageInfo();

  wxButton* btnOK;
};

}  // namespace zentrano
