// Zentrano: pairs EPG target channels with EPG source channels in DVBViewer.

#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>

#include "dialogs/quick_box.h"
#include "main/startup.h"

namespace {

class TZentranoApp : public wxApp {
 public:
  // The program reads no command line.
  bool OnInit() override { return true; }
  // The standard error handling: the error box, and the window stays usable.
  bool OnExceptionInMainLoop() override {
    zentrano::ShowStandardError();
    return true;
  }
  void OnUnhandledException() override { zentrano::ShowStandardError(); }
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(TZentranoApp);

int main(int argc, char** argv) {
  if (!wxEntryStart(argc, argv)) {
    std::fputs("Zentrano: the window system cannot be started (is there a display?)\n", stderr);
    return 1;
  }
  int exitCode = 1;
  if (wxTheApp->CallOnInit()) {
    exitCode = zentrano::RunZentrano(zentrano::TStartupEnvironment::Platform());
    wxTheApp->OnExit();
  }
  wxEntryCleanup();
  return exitCode;
}
