#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/stattext.h>

namespace zentrano {

// The answer of the Never button: No, and the pair is not to be proposed again.
inline constexpr int kIdNever = wxID_HIGHEST + 231;

// Asks whether to pair (or unpair) one source channel and one target channel: Yes (wxID_YES),
// No (wxID_NO), Stop (wxID_CANCEL, also for any other way of closing) or, where shown, Never
// (kIdNever). Openers set the caption, the two channel labels, the default button and
// whether Stop and Never show; Never starts hidden. Escape does nothing. The position is
// kept under frmAskPair.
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
  wxButton* btnNever;
  wxStaticText* lblSource;
  wxStaticText* lblTarget;
  // What each channel has on air, under its name path; hidden while empty.
  wxStaticText* lblSourceGuide;
  wxStaticText* lblTargetGuide;

  // Shows the two name paths as they are ("&" included) and fits the dialog to them.
  void SetChannels(const wxString& source, const wxString& target);
  // Shows the guide lines under the name paths; an empty one stays hidden.
  void SetGuide(const wxString& source, const wxString& target);
  // Shows the Never button (auto pair's questions).
  void ShowNever();
  // Makes `button` the one Enter presses.
  void SetDefaultAnswer(wxButton* button);
};

}  // namespace zentrano
