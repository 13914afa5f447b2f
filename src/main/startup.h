#pragma once

// The program's run: its modules start in order, the Step 1 window runs, and the
// modules stop in reverse order. The window system must be running already.

#include <functional>
#include <memory>
#include <string>

namespace zentrano {

class TDVBViewerClient;
class TfrmMain;

// What a run takes from the system; tests give their own.
struct TStartupEnvironment {
  std::string ChannelsFileName;
  std::string SettingsFileName;
  // Where the note file and the help page are (ends with a path delimiter).
  std::string ExeFolder;
  std::function<bool()> IsDVBViewerRunning;
  // The launch prompt: true when the user confirmed after DVBViewer started.
  std::function<bool()> AskToLaunchDVBViewer;
  std::function<std::unique_ptr<TDVBViewerClient>()> CreateClient;
  // Called once the Step 1 window exists, before it is shown.
  std::function<void(TfrmMain&)> OnMainWindowCreated;
  // Whether a later copy of Zentrano asked this one to come to the front (polled while
  // the program runs); none when this copy claimed no working folder.
  std::function<bool()> TakeFrontRequest;

  // The program's own: files beside the executable, the platform's DVBViewer.
  static TStartupEnvironment Platform();
};

// Runs the program and answers its exit code: 0 after a normal end and after the user
// refused to start DVBViewer; 1 after an error while starting, in the Step 1 window's
// first showing, or while writing the settings at the end.
int RunZentrano(const TStartupEnvironment& environment);

// Brings the program's shown windows to the front, the main window first and the one
// the user works in (a dialog opened last) on top.
void BringWindowsToFront();

}  // namespace zentrano
