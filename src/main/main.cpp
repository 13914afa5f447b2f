// Zentrano: pairs EPG target channels with EPG source channels in DVBViewer.

#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "dialogs/quick_box.h"
#include "dialogs/translations.h"
#include "dialogs/wx_text.h"
#include "dvbviewer/zentrano_instance.h"
#include "main/startup.h"

namespace {

class TZentranoApp : public wxApp {
 public:
  // The command line is read in main.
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
  // One copy per working folder, unless asked for another: a later copy brings the first
  // to the front and ends before it needs the window system.
  bool newInstance = false;
  for (int i = 1; i < argc; ++i) newInstance |= std::strcmp(argv[i], "--new-instance") == 0;
  zentrano::TInstanceStart instance;
  if (!newInstance) {
    try {
      instance = zentrano::ClaimWorkingFolder(".");
      if (instance.FirstAsked) return 0;
      if (!instance.Claim)
        std::fputs("Zentrano: the copy running on this folder does not answer; starting anyway\n",
                   stderr);
    } catch (const std::exception& e) {
      // Without a claim this copy still runs; it only cannot be found by a later one.
      std::fprintf(stderr, "Zentrano: %s\n", e.what());
    }
  }
  if (!wxEntryStart(argc, argv)) {
    std::fputs("Zentrano: the window system cannot be started (is there a display?)\n", stderr);
    return 1;
  }
  int exitCode = 1;
  if (wxTheApp->CallOnInit()) {
    zentrano::TStartupEnvironment environment = zentrano::TStartupEnvironment::Platform();
    if (instance.Claim)
      environment.TakeFrontRequest = [&instance] { return instance.Claim->TakeFrontRequest(); };
    // Before the first window: the launch prompt already speaks the user's language.
    const std::string catalogs = zentrano::CatalogFolder(environment.ExeFolder);
    zentrano::StartTranslations(zentrano::ProgramLanguage(environment.SettingsFileName, catalogs),
                                catalogs);
    exitCode = zentrano::RunZentrano(environment);
    zentrano::HandOverClipboard();
    wxTheApp->OnExit();
    zentrano::StopTranslations();
  }
  wxEntryCleanup();
  return exitCode;
}
