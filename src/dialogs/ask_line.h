#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <optional>
#include <string>

namespace zentrano {

// Asks for one line of text under a prompt. Its OK and Cancel carry the program's own
// labels: GTK would draw standard buttons in the language of the system's locale data,
// not in the one the program speaks.
class TfrmAskLine : public wxDialog {
 public:
  TfrmAskLine(const wxString& caption, const wxString& prompt, const wxString& start);

  wxStaticText* lblPrompt;
  wxTextCtrl* edLine;
  wxButton* btnOK;
  wxButton* btnCancel;
};

// Shows the dialog modally: the line, or nothing when the user cancels.
std::optional<std::string> AskLineOfText(const wxString& caption, const wxString& prompt,
                                         const std::string& start);

}  // namespace zentrano
