#pragma once

// A top-level window's normal (restored) rectangle in screen coordinates, also while the
// window is maximized or minimized. One implementation per platform.

#include <wx/gdicmn.h>

class wxTopLevelWindow;

namespace zentrano {

wxRect GetNormalRect(wxTopLevelWindow& window);
// Makes `rect` the window's normal rectangle; a window in normal state moves there.
// `toBeMaximized`: the caller maximizes the window next, so a hidden window is to come on
// screen maximized, with `rect` to return to.
void SetNormalRect(wxTopLevelWindow& window, const wxRect& rect, bool toBeMaximized);

}  // namespace zentrano
