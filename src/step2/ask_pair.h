#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/stattext.h>

namespace zentrano {

// Asks whether to pair (or unpair) one source channel and one target channel: Yes (wxID_YES),
// No (wxID_NO) or Stop (wxID_CANCEL, also for any other way of closing). Openers set the
// caption, the two channel labels, the default button and whether Stop shows. Escape does
// nothing. The position is kept under frmAskPair.
class TfrmAskPair : public wxDialog {
 public:
  TfrmAskPair();
  ~TfrmAskPair() override;

  wxStaticText* lblSourceChannel;
  wxStaticText* lblTargetChannel;
  wxStaticText* Label1;
  wxButton* btnNo;
  wxButton* btnYes;
  wxButton* btnStop;
  wxStaticText* lblSource;
  wxStaticText* lblTarget;

  // Shows the two name paths as they are ("&" included) and fits the dialog to them.
  void SetChannels(const wxString& source, const wxString& target);
  // Makes `button` the one Enter presses.
  void SetDefaultAnswer(wxButton* button);
};

}  // namespace zentrano
