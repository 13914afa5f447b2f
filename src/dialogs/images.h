#pragma once

// Every picture of the program, drawn as vector images so they stay crisp at any
// display scaling.

#include <wx/bmpbndl.h>
#include <wx/vector.h>

namespace zentrano::images {

// Node pictures of channel trees, indices 0..14 (see model/channel_node_images.h).
wxBitmapBundle Channel(int index);
wxVector<wxBitmapBundle> Channels();

// State pictures of channel trees, indices 0..7 (1 to 4 are shown).
wxBitmapBundle State(int index);
wxVector<wxBitmapBundle> States();

// Pictures of the tree commands: 0 collapse, 1 expand.
inline constexpr int kPopupCollapse = 0;
inline constexpr int kPopupExpand = 1;
wxBitmapBundle Popup(int index);
wxVector<wxBitmapBundle> Popups();

// The information symbol of the information dialog (64 x 64 by default).
wxBitmapBundle Information();

// The magnifying glass of the search dialog (48 x 48 by default).
wxBitmapBundle Search();

}  // namespace zentrano::images
