#pragma once

#include <wx/stattext.h>
#include <wx/timer.h>

#include <functional>

#include "dialogs/ok_cancel.h"
#include "dvbviewer/launch_prompt_state.h"

namespace zentrano {

// The prompt shown at start-up while DVBViewer is not running. It checks by timer and
// lets the user confirm once DVBViewer has been found at two ticks.
class TfrmAskToLaunchDVBViewer : public TfrmOK_Cancel {
 public:
  explicit TfrmAskToLaunchDVBViewer(std::function<bool()> isDVBViewerRunning);

  wxStaticText* lblDVBViewerNeedsToRun;
  wxStaticText* lblPleaseLaunch;
  wxTimer timerCheckDVBViewer;

  bool DVBViewerAlreadyDetected() const { return FState.DVBViewerAlreadyDetected(); }
  // One tick of the timer.
  void timerCheckDVBViewerTimer();

 private:
  std::function<bool()> FIsDVBViewerRunning;
  TLaunchPromptState FState;
};

// Shows the prompt modally; true exactly when the user confirmed with OK.
bool AskToLaunchDVBViewer(std::function<bool()> isDVBViewerRunning);

}  // namespace zentrano
