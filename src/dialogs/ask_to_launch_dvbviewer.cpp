/*
 * Polls a caller's check by timer behind a modal prompt until the user may confirm that DVBViewer
 * runs. On each tick the check's answer goes into FState, which decides whether the timer goes on,
 * at which interval and whether OK can be pressed. The dialog itself only carries these decisions
 * over to its timer and button.
 */
#include "dialogs/ask_to_launch_dvbviewer.h"

#include <wx/button.h>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <utility>

namespace zentrano {

TfrmAskToLaunchDVBViewer::TfrmAskToLaunchDVBViewer(std::function<bool()> isDVBViewerRunning)
    : TfrmOK_Cancel(_("Launch DVBViewer"), /*okIsDefault=*/false),
      timerCheckDVBViewer(this),
      FIsDVBViewerRunning(std::move(isDVBViewerRunning)) {
  SetName("frmAskToLaunchDVBViewer");
  lblDVBViewerNeedsToRun =
      new wxStaticText(FContent, wxID_ANY, _("This application needs that DVBViewer is Running."));
  lblPleaseLaunch = new wxStaticText(FContent, wxID_ANY, _("Please Launch DVBViewer."));
  lblPleaseLaunch->SetFont(lblPleaseLaunch->GetFont().Scaled(1.6f).Bold());
  lblPleaseLaunch->SetForegroundColour(wxColour(0xD0, 0x00, 0x00));
  auto* labels = new wxBoxSizer(wxVERTICAL);
  labels->AddStretchSpacer();
  labels->Add(lblDVBViewerNeedsToRun, 0, wxALIGN_CENTER_HORIZONTAL);
  labels->AddSpacer(FromDIP(16));
  labels->Add(lblPleaseLaunch, 0, wxALIGN_CENTER_HORIZONTAL);
  labels->AddStretchSpacer();
  FContent->SetSizer(labels);
  Layout();
  CentreOnScreen();

  // Only a tick enables OK here, so nobody can confirm before the first check has been made.
  btnOK->Disable();
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { timerCheckDVBViewerTimer(); });
  timerCheckDVBViewer.Start(FState.IntervalMs());
}

void TfrmAskToLaunchDVBViewer::timerCheckDVBViewerTimer() {
  FState.Tick(FIsDVBViewerRunning());
  // Starting a running timer begins its wait anew, so that is done only when the interval has
  // changed.
  if (!FState.TimerRunning())
    timerCheckDVBViewer.Stop();
  else if (timerCheckDVBViewer.GetInterval() != FState.IntervalMs())
    timerCheckDVBViewer.Start(FState.IntervalMs());
  btnOK->Enable(FState.OKEnabled());
}

bool AskToLaunchDVBViewer(std::function<bool()> isDVBViewerRunning) {
  TfrmAskToLaunchDVBViewer prompt(std::move(isDVBViewerRunning));
  return prompt.ShowModal() == wxID_OK;
}

}  // namespace zentrano
