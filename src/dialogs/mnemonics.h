#pragma once

#include <wx/toplevel.h>

namespace zentrano {

// Lets Alt+<underlined letter> press a button of `window` wherever the focus is in it. A
// window whose controls sit in nested panels needs this on Windows: there the innermost
// panel around the focus looks for the letter among its own controls only, and keeps the
// key when it finds none. GTK finds the letter in the whole window by itself.
void ReachMnemonicsFromEveryPanel(wxTopLevelWindow& window);

}  // namespace zentrano
