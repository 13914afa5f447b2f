#include "toolkit_gui.h"

#include <wx/app.h>
#include <wx/evtloop.h>

wxIMPLEMENT_APP_NO_MAIN(wxApp);

namespace zentrano::bench {

bool StartToolkit() {
  static const bool started = [] {
    static int argc = 1;
    static char arg0[] = "zentrano_bench";
    static char* argv[] = {arg0, nullptr};
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return false;
    // An active loop, as the program has, so that yielding handles events.
    wxEventLoopBase::SetActive(new wxGUIEventLoop);
    return true;
  }();
  return started;
}

void Pump() {
  wxTheApp->Yield(true);
  wxTheApp->ProcessIdle();
}

}  // namespace zentrano::bench
