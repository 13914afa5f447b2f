#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/panel.h>

namespace zentrano {

// The base of dialogs with OK and Cancel. While OK is enabled, closing any other way
// than with OK asks first whether the changes may be dropped.
class TfrmOK_Cancel : public wxDialog {
 public:
  explicit TfrmOK_Cancel(const wxString& caption = "frmOK_Cancel", bool okIsDefault = true);

  wxButton* btnOK;
  wxButton* btnCancel;

  // Whether the dialog may close with `result`.
  virtual bool FormCloseQuery(int result);
  // Closes the dialog with `result` when the close query allows it.
  void CloseWith(int result);

 protected:
  // Where derived dialogs put their controls, above the buttons.
  wxPanel* FContent;

 private:
  void FormKeyDown(wxKeyEvent& event);
};

}  // namespace zentrano
