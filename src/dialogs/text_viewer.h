#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/ini_document.h"
#include "dialogs/size_grip_panel.h"

namespace zentrano {

// A resizable window showing lines of text read-only, with a Copy button. Its placement
// is restored from the window-geometry document when it is created and stored there
// when it is destroyed.
class TfrmTextViewer : public wxDialog {
 public:
  explicit TfrmTextViewer(TMemIniFile& sizesIni);
  ~TfrmTextViewer() override;

  void SetLines(const std::vector<std::string>& lines);

  wxTextCtrl* meText;
  TSizeGripPanel* SizeGripPanel1;
  wxButton* btnOK;
  wxButton* btnCopy;

  void btnCopyClick();

 private:
  void FormKeyDown(wxKeyEvent& event);

  TMemIniFile& FSizesIni;
};

// Shows the lines under the caption in a new text viewer, modally.
void ShowInTextViewer(std::string_view Caption, const std::vector<std::string>& Lines);

}  // namespace zentrano
