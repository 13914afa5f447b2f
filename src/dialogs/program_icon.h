#pragma once

// The program's icon, drawn as SVG (resources/icon/zentrano.svg, built into the program).
// Every top-level window of the program shows it; on Windows the executable carries the same
// drawing as its icon resource.

#include <wx/iconbndl.h>
#include <wx/toplevel.h>

namespace zentrano {

// The icon at the sizes window systems ask for (title bar, task bar, task switcher).
wxIconBundle ProgramIcons();

// Gives the window the program's icon.
void SetProgramIcon(wxTopLevelWindow& window);

}  // namespace zentrano
