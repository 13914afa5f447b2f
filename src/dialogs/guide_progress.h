#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/stattext.h>

#include <chrono>
#include <cstddef>

#include "model/programme_guide.h"

namespace zentrano {

// How far a question to the programme guide about many channels has come: "Asking the
// programme guide…", a gauge, "N of M" and Cancel. Escape, Cancel and the close box stop
// the question.
class TfrmGuideProgress : public wxDialog {
 public:
  explicit TfrmGuideProgress(wxWindow* parent);

  wxStaticText* lblAsking;
  wxGauge* pbGuide;
  wxStaticText* lblCount;
  wxButton* btnCancel;

  void ShowProgress(std::size_t asked, std::size_t total);
  bool Cancelled() const { return FCancelled; }
  void Cancel() { FCancelled = true; }

 private:
  bool FCancelled = false;
};

// Asks the guide of the sweep's channels in slices from the event loop, so that the windows
// keep painting and the user can stop; every other window takes no input meanwhile. The
// progress window shows only once the sweep has taken `delay`. True when every channel was
// asked (or the guide became unavailable on the way), false when the user cancelled.
bool RunGuideSweep(wxWindow* parent, TGuideSweep& sweep,
                   std::chrono::milliseconds delay = std::chrono::milliseconds(400));

}  // namespace zentrano
