#pragma once

// What the size grip needs of the platform, one implementation per platform.

#include <wx/dc.h>
#include <wx/gdicmn.h>

namespace zentrano {

class TSizeGripPanel;

namespace size_grip {

// Draws the platform's size-grip symbol into `rect`.
void Draw(TSizeGripPanel& panel, wxDC& dc, const wxRect& rect);
// Makes a press on the grip resize the panel's top-level window from its bottom-right
// corner, and gives the pointer the diagonal sizing shape over it.
void Attach(TSizeGripPanel& panel);

}  // namespace size_grip
}  // namespace zentrano
