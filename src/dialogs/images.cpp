/*
 * Builds the program's pictures as bitmap bundles from SVG text held in constants. Small pictures
 * are put together from fragments that Svg16 wraps in an svg element, while the two large symbols
 * are complete documents handed over directly. The sizes passed along are default sizes; a bundle
 * can render its shapes at others.
 */
#include "dialogs/images.h"

#include <string>
#include <string_view>

namespace zentrano::images {

namespace {

// Parts of the 16 x 16 pictures, in SVG path and shape syntax (no text elements: the
// rasterizer draws shapes only).

constexpr std::string_view kSmallTree =
    R"(<path d="M3.5,4.5 V13.5 M3.5,8.5 H6.5 M3.5,13.5 H6.5" fill="none" stroke="#606060"
       stroke-width="1"/>
       <rect x="1.5" y="1.5" width="4" height="3" fill="#3d73c9" stroke="#22498a" stroke-width="0.8"/>
       <rect x="6.5" y="7" width="3.5" height="3" fill="#8ab8f2" stroke="#22498a" stroke-width="0.8"/>
       <rect x="6.5" y="12" width="3.5" height="3" fill="#8ab8f2" stroke="#22498a" stroke-width="0.8"/>)";
// The arrow spans x from 10.2 to 15.8 and the tree's boxes end at x = 10, so both fit side by side
// in one picture.
constexpr std::string_view kArrowUp =
    R"(<path d="M13,1.5 L15.8,5.5 H14.2 V14 H11.8 V5.5 H10.2 Z" fill="#2ea43c" stroke="#17692a"
       stroke-width="0.7" stroke-linejoin="round"/>)";
// The up arrow mirrored at y = 8: each y becomes 16 - y, so the tip moves from 1.5 to 14.5 and the
// shaft's end from 14 to 2. A change to one arrow needs the same change in the other.
constexpr std::string_view kArrowDown =
    R"(<path d="M13,14.5 L15.8,10.5 H14.2 V2 H11.8 V10.5 H10.2 Z" fill="#2ea43c" stroke="#17692a"
       stroke-width="0.7" stroke-linejoin="round"/>)";

// White letter i on a turquoise disc, drawn on 96 x 96.
constexpr std::string_view kInformation =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96" viewBox="0 0 96 96">
       <defs><radialGradient id="g" cx="40" cy="34" r="58" gradientUnits="userSpaceOnUse">
       <stop offset="0" stop-color="#5fe0e8"/><stop offset="1" stop-color="#0f9aaa"/>
       </radialGradient></defs>
       <circle cx="48" cy="48" r="44" fill="url(#g)" stroke="#0b7480" stroke-width="3"/>
       <circle cx="48" cy="26" r="7.5" fill="#ffffff"/>
       <path d="M38,40 H54 V70 H59 V77 H37 V70 H42 V47 H38 Z" fill="#ffffff"/></svg>)svg";

// Calls make with 0 to count - 1 in order, so a picture's position in the vector equals its index.
template <typename Make>
wxVector<wxBitmapBundle> All(int count, Make make) {
  wxVector<wxBitmapBundle> bundles;
  for (int i = 0; i < count; ++i) bundles.push_back(make(i));
  return bundles;
}

}  // namespace

// The body is inserted unescaped and must be valid markup. Its coordinates run from 0 to 16
// whatever size is rendered, because the viewBox is fixed. Building a std::string also supplies
// the terminating null that FromSVG needs and a string_view does not promise.
wxBitmapBundle Svg16(std::string_view body) {
  std::string svg =
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">)";
  svg += body;
  svg += "</svg>";
  return wxBitmapBundle::FromSVG(svg.c_str(), wxSize(16, 16));
}

// A magnifying glass over a sheet of a list, drawn on 48 x 48.
constexpr std::string_view kSearch =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">
       <defs><radialGradient id="lens" cx="18" cy="16" r="14" gradientUnits="userSpaceOnUse">
       <stop offset="0" stop-color="#ffffff"/><stop offset="1" stop-color="#9fd3f5"/>
       </radialGradient></defs>
       <rect x="4" y="5" width="26" height="33" rx="2" fill="#f4f4f4" stroke="#8a8a8a"/>
       <path d="M9,12 H25 M9,17 H25 M9,22 H20 M9,27 H18 M9,32 H16" stroke="#b4b4b4"
       stroke-width="2"/>
       <path d="M30.5,30.5 L43,43" stroke="#5b3a1a" stroke-width="6" stroke-linecap="round"/>
       <path d="M30.5,30.5 L43,43" stroke="#9a6a3a" stroke-width="3" stroke-linecap="round"/>
       <circle cx="24" cy="24" r="11" fill="url(#lens)" fill-opacity="0.85" stroke="#3c4a57"
       stroke-width="3.2"/>
       <path d="M17.5,21 A7.5,7.5 0 0 1 22,16.8" fill="none" stroke="#ffffff" stroke-width="2.2"
       stroke-linecap="round"/></svg>)svg";

// Any index other than kPopupExpand gives the up arrow. The tree comes first, so the arrow is
// drawn over it.
wxBitmapBundle Popup(int index) {
  return Svg16(std::string(kSmallTree) +
               std::string(index == kPopupExpand ? kArrowDown : kArrowUp));
}

// The count has to grow with the kPopup constants, or a new picture would not get into the list.
wxVector<wxBitmapBundle> Popups() {
  return All(2, Popup);
}

// Drawn on 96 x 96 but 64 x 64 by default, so the disc's radius of 44 comes out at about 29
// pixels.
wxBitmapBundle Information() {
  return wxBitmapBundle::FromSVG(std::string(kInformation).c_str(), wxSize(64, 64));
}

wxBitmapBundle Search() {
  return wxBitmapBundle::FromSVG(std::string(kSearch).c_str(), wxSize(48, 48));
}

}  // namespace zentrano::images
