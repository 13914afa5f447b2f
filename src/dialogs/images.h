#pragma once

// Every picture of the program, drawn as vector images so they stay crisp at any
// display scaling.

#include <wx/bmpbndl.h>
#include <wx/vector.h>

#include <string_view>

namespace zentrano::images {

// A 16 x 16 picture of SVG shapes (the inside of an <svg> element).
wxBitmapBundle Svg16(std::string_view body);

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
