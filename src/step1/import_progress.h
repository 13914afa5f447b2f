#pragma once

#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/stattext.h>

#include <chrono>
#include <memory>

#include "dvbviewer/channel_import.h"

class wxWindowDisabler;

namespace zentrano {

// The window that shows that the channel import runs while the Step 1 window is first
// shown: on Windows a large channel list takes a while to come from DVBViewer's process,
// during which the window would look frozen. It appears only
// once the import has taken `delay`, so a quick import shows nothing; while it shows,
// every other window of the program is disabled and only painting is let through.
class TfrmImportProgress final : public TImportProgress {
 public:
  explicit TfrmImportProgress(wxWindow* parent,
                              std::chrono::milliseconds delay = std::chrono::milliseconds(400));
  ~TfrmImportProgress() override;
  TfrmImportProgress(const TfrmImportProgress&) = delete;
  TfrmImportProgress& operator=(const TfrmImportProgress&) = delete;

  void ReadingChannelList() override;

  // The window, once it shows; null before.
  wxDialog* Window() const { return frmImportProgress; }

 private:
  // Shows the window when the delay is over; true when it shows.
  bool Due();
  // Lets the windows paint.
  void Paint();

  wxWindow* FParent;
  std::chrono::steady_clock::time_point FStart;
  std::chrono::milliseconds FDelay;
  wxDialog* frmImportProgress = nullptr;
  wxStaticText* lblImport = nullptr;
  wxGauge* pbImport = nullptr;
  std::unique_ptr<wxWindowDisabler> FDisabler;
};

}  // namespace zentrano
