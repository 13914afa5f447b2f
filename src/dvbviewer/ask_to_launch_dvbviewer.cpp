/*
 * Asks the user to launch DVBViewer and polls until it runs. Each timer tick hands the result of
 * the caller's check to FState, which decides whether OK is enabled, how long the interval is and
 * whether polling goes on; the dialog only carries this out.
 */
#include "dvbviewer/ask_to_launch_dvbviewer.h"

#include <utility>

namespace zentrano {

TfrmAskToLaunchDVBViewer::TfrmAskToLaunchDVBViewer(std::function<bool()> isDVBViewerRunning)
    : TfrmOK_Cancel("Launch DVBViewer", /*okIsDefault=*/false),
      timerCheckDVBViewer(this),
      FIsDVBViewerRunning(std::move(isDVBViewerRunning)) {
  SetName("frmAskToLaunchDVBViewer");
  lblDVBViewerNeedsToRun =
      new wxStaticText(this, wxID_ANY, "This application needs that DVBViewer is Running.");
  lblPleaseLaunch = new wxStaticText(this, wxID_ANY, "Please Launch DVBViewer.");
  lblPleaseLaunch->SetFont(lblPleaseLaunch->GetFont().Scaled(1.6f).Bold());
  lblPleaseLaunch->SetForegroundColour(wxColour(0xD0, 0x00, 0x00));
  FContent->AddStretchSpacer();
  FContent->Add(lblDVBViewerNeedsToRun, 0, wxALIGN_CENTER_HORIZONTAL);
  FContent->AddSpacer(FromDIP(16));
  FContent->Add(lblPleaseLaunch, 0, wxALIGN_CENTER_HORIZONTAL);
  FContent->AddStretchSpacer();
  Layout();
  CentreOnScreen();

  // OK stays disabled until a tick allows it. Until then the base class also lets the dialog be
  // cancelled without its question about changes.
  btnOK->Disable();
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { timerCheckDVBViewerTimer(); });
  timerCheckDVBViewer.Start(FState.IntervalMs());
}

void TfrmAskToLaunchDVBViewer::timerCheckDVBViewerTimer() {
  // Tick comes first, because the queries below read the state it leaves. The timer is started
  // again only when the interval differs, since Start would begin the current wait anew.
  FState.Tick(FIsDVBViewerRunning());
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
