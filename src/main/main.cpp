// Zentrano: pairs EPG target channels with EPG source channels in DVBViewer.

#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>
#include <string>

#include "dialogs/quick_box.h"
#include "dialogs/translations.h"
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
    const auto environment = zentrano::TStartupEnvironment::Platform();
    // Before the first window: the launch prompt already speaks the user's language.
    const std::string catalogs = zentrano::CatalogFolder(environment.ExeFolder);
    zentrano::StartTranslations(zentrano::ProgramLanguage(environment.SettingsFileName, catalogs),
                                catalogs);
    exitCode = zentrano::RunZentrano(environment);
    wxTheApp->OnExit();
    zentrano::StopTranslations();
  }
  wxEntryCleanup();
  return exitCode;
}
