#include "main/startup.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <string>

#include "app/dir_utils.h"
#include "app/form_ini.h"
#include "app/settings.h"
#include "dialogs/ask_to_launch_dvbviewer.h"
#include "dialogs/quick_box.h"
#include "dvbviewer/automation.h"
#include "dvbviewer/dvbviewer_guide.h"
#include "dvbviewer/dvbviewer_server.h"
#include "dvbviewer/presence.h"
#include "model/channels_file.h"
#include "model/load_channels.h"
#include "model/programme_guide.h"
#include "platform/translate.h"
#include "step1/main_window.h"
#include "step2/pairing_window.h"

namespace zentrano {

namespace {

// Which modules started, so that exactly those stop, in reverse order.
struct TStartedModules {
  bool LoadChannels = false;
  bool FormIni = false;
  bool Globals = false;
};

// Stops the modules that started; true when all of them stopped cleanly.
bool StopModules(TStartedModules& started) {
  bool clean = true;
  // The application's component goes with its windows; the guide asks through it.
  ProgrammeGuide.reset();
  StopDVBViewerServer();
  if (started.Globals) {
    started.Globals = false;
    try {
      StopGlobals();
    } catch (...) {
      ShowStandardError();
      clean = false;
    }
  }
  if (started.FormIni) {
    started.FormIni = false;
    StopFormIni();
  }
  if (started.LoadChannels) {
    started.LoadChannels = false;
    StopChannelModel();
  }
  return clean;
}

void ReportLeaks() {
  std::string report = Tr("What this run still held at its end:") + "\r\n";
  report += FillIn(Tr("Channel records: %s"), {PlainNumberText(TDVBVChannel::Alive())}) + "\r\n";
  report += FillIn(Tr("INI documents: %s"), {PlainNumberText(TMemIniFile::Alive())}) + "\r\n";
  report += FillIn(Tr("Windows: %s"),
                   {PlainNumberText(static_cast<long long>(wxTopLevelWindows.GetCount()))});
  QuickInfo(report);
}

// Runs the Step 1 window until it is gone; true when its first showing failed.
bool RunMainWindow(const TStartupEnvironment& environment) {
  auto* frmMain = new TfrmMain(environment.ExeFolder);
  frmMain->OnChannelPairing = OpenPairingWindow;
  if (environment.OnMainWindowCreated) environment.OnMainWindowCreated(*frmMain);
  wxTheApp->SetTopWindow(frmMain);

  wxGUIEventLoop loop;
  bool firstShowFailed = false;
  // Read while the window is whole: by its destroy event only its base is left.
  frmMain->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& event) {
    event.Skip();
    firstShowFailed = frmMain->FirstShowFailed();
  });
  frmMain->Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent& event) {
    event.Skip();
    if (event.GetEventObject() == frmMain) loop.ScheduleExit();
  });
  frmMain->Show();
  loop.Run();
  // Windows closed last are deleted at idle time.
  wxTheApp->ProcessIdle();
  return firstShowFailed;
}

}  // namespace

TStartupEnvironment TStartupEnvironment::Platform() {
  TStartupEnvironment environment;
  environment.ChannelsFileName = GetChannelsFileName();
  environment.SettingsFileName = GetIniFileName();
  environment.ExeFolder = GetExeFolder();
  environment.IsDVBViewerRunning = [] { return zentrano::IsDVBViewerRunning(); };
  environment.AskToLaunchDVBViewer = [] {
    return zentrano::AskToLaunchDVBViewer([] { return zentrano::IsDVBViewerRunning(); });
  };
  environment.CreateClient = CreateDVBViewerClient;
  return environment;
}

void BringWindowsToFront() {
  // In the order they were made: the last made (a modal dialog) ends on top.
  for (wxWindow* window : wxTopLevelWindows) {
    auto* frame = dynamic_cast<wxTopLevelWindow*>(window);
    if (!frame || !frame->IsShown()) continue;
    if (frame->IsIconized()) frame->Iconize(false);
    frame->Raise();
  }
}

int RunZentrano(const TStartupEnvironment& environment) {
  // Answers later copies from the launch prompt on, through every window's event loop.
  wxTimer frontRequests;
  if (environment.TakeFrontRequest) {
    frontRequests.Bind(wxEVT_TIMER, [&environment](wxTimerEvent&) {
      if (environment.TakeFrontRequest()) BringWindowsToFront();
    });
    frontRequests.Start(200);
  }
  TStartedModules started;
  try {
    started.LoadChannels = true;
    StartChannelModel(environment.ChannelsFileName);
    if (!EnsureDVBViewerRunning(environment.IsDVBViewerRunning, environment.AskToLaunchDVBViewer)) {
      // Refused: nothing else starts, and the settings file is left alone.
      StopModules(started);
      return 0;
    }
    StartDVBViewerServer(environment.CreateClient());
    // Asked only when the user needs it: a selection, a command.
    ProgrammeGuide = std::make_unique<TProgrammeGuide>(MakeDVBViewerGuide());

    started.FormIni = true;
    StartFormIni();

    StartGlobals(environment.SettingsFileName);
    started.Globals = true;
  } catch (...) {
    StopModules(started);
    ShowStandardError();
    return 1;
  }

  bool failed = false;
  try {
    failed = RunMainWindow(environment);
  } catch (...) {
    ShowStandardError();
    failed = true;
  }

  const bool report = ReportMemoryLeaksOnShutdown;
  if (!StopModules(started)) failed = true;
  if (report) ReportLeaks();
  return failed ? 1 : 0;
}

}  // namespace zentrano
