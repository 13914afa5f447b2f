#pragma once

// What the program asks of the window manager itself, where the toolkit leaves the placing
// of windows to it and only reports where they are (see normal_rect_tracked.cpp).

#include <wx/gdicmn.h>

#include <functional>

class wxTopLevelWindow;

namespace zentrano::window_manager {

// Calls `mapped` each time the window manager has put `window` on screen (the toolkit
// reports the window as shown as soon as the program shows it). False: it cannot tell.
bool WhenMapped(wxTopLevelWindow& window, std::function<void()> mapped);
// Whether the frame the window manager draws around `window` is counted in its size yet,
// or there is none to wait for.
bool FrameKnown(wxTopLevelWindow& window);
// Asks the window manager to put the window's frame at `rect` (only its top-left corner
// unless `sizeToo`), also when the toolkit believes it has asked for that already.
void AskFor(wxTopLevelWindow& window, const wxRect& rect, bool sizeToo);

}  // namespace zentrano::window_manager
