/*
 * Builds pictures as SVG text and hands them to wxWidgets as bitmap bundles, which rasterize them
 * for the size in use. The constants hold fragments on a 16 x 16 grid; a picture function picks by
 * index, joins fragments, and Svg16 wraps the result in the document element. Later fragments
 * paint over earlier ones, so the order of joining is the stacking order. The two large pictures
 * are complete documents and bypass Svg16. The plural functions call the single ones for
 * successive indices, so a position in the vector equals the picture index.
 */
#include "dialogs/images.h"

#include <string>
#include <string_view>

#include "model/channel_node_images.h"

namespace zentrano::images {

namespace {

// Parts of the 16 x 16 pictures, in SVG path and shape syntax (no text elements: the
// rasterizer draws shapes only).

constexpr std::string_view kTVLetters =
    R"(<path d="M1.5,3.5 H7.5 M4.5,3.5 V12.5 M8.5,3.5 L11.5,12.5 L14.5,3.5" fill="none"
       stroke="#1c3f94" stroke-width="1.9" stroke-linecap="round" stroke-linejoin="round"/>)";

// Takes the place of the letters as the base glyph when the radio flag is set.
constexpr std::string_view kRadioLines =
    R"(<path d="M2,3.5 H14 M2,6.5 H14 M2,9.5 H14 M2,12.5 H14" fill="none" stroke="#6a6a6a"
       stroke-width="1.1"/>)";

// A red key in the bottom-right corner, with a white halo so it reads over the glyph.
constexpr std::string_view kKey =
    R"(<g fill="none" stroke-linecap="round" stroke-linejoin="round">
       <path d="M11.8,12.4 H14.8 M13.9,12.4 V14.4" stroke="#ffffff" stroke-width="3.2"/>
       <circle cx="10" cy="12.4" r="2.1" stroke="#ffffff" stroke-width="3.2"/>
       <path d="M11.8,12.4 H14.8 M13.9,12.4 V14.4" stroke="#d01818" stroke-width="1.5"/>
       <circle cx="10" cy="12.4" r="2.1" stroke="#d01818" stroke-width="1.5"/></g>)";

// A yellow star in the top-right corner.
constexpr std::string_view kStar =
    R"(<path d="M12,0.4 L13.1,2.9 L15.8,3.2 L13.8,5 L14.4,7.7 L12,6.3 L9.6,7.7 L10.2,5 L8.2,3.2
       L10.9,2.9 Z" fill="#ffd21f" stroke="#9a6a00" stroke-width="0.8" stroke-linejoin="round"/>)";

// The back with its tab is drawn first, then the lighter front from y = 6.5 down covers its lower
// part.
constexpr std::string_view kFolder =
    R"(<path d="M1.5,3 H6 L7.5,4.5 H14.5 V13.5 H1.5 Z" fill="#e0a93a" stroke="#8a6414"
       stroke-width="1" stroke-linejoin="round"/>
       <path d="M1.5,6.5 H14.5 V13.5 H1.5 Z" fill="#f8d67a" stroke="#8a6414" stroke-width="1"
       stroke-linejoin="round"/>)";

// The second path is the inner rim, stroked over the filled outline.
constexpr std::string_view kTray =
    R"(<path d="M1.5,8.5 L3.5,3.5 H12.5 L14.5,8.5 V13.5 H1.5 Z" fill="#d6e0ec" stroke="#4f6378"
       stroke-width="1" stroke-linejoin="round"/>
       <path d="M1.5,8.5 H5.5 V10.5 H10.5 V8.5 H14.5" fill="none" stroke="#4f6378" stroke-width="1"
       stroke-linejoin="round"/>)";

// Painting order matters: the stand goes first so that the bowl covers its tip, then come the arm
// and the red end.
constexpr std::string_view kDish =
    R"(<path d="M6,10 L3.5,15 H9.5 Z" fill="#8c8c8c" stroke="#4d4d4d" stroke-width="0.8"
       stroke-linejoin="round"/>
       <path d="M2,2.5 A9,9 0 0 0 13.5,14 Z" fill="#e6e6e6" stroke="#4d4d4d" stroke-width="1"
       stroke-linejoin="round"/>
       <path d="M7.2,9.3 L12,4.5" stroke="#4d4d4d" stroke-width="1.1" stroke-linecap="round"/>
       <circle cx="12.6" cy="3.9" r="1.4" fill="#d01818"/>)";

// The disc reaches from 1 to 15 on both axes, which leaves room for its outline within the 16 x 16
// box.
constexpr std::string_view kSelected =
    R"(<circle cx="8" cy="8" r="7" fill="#d42020" stroke="#8c0f0f" stroke-width="1"/>
       <path d="M3.8,6.6 H8.2 V3.8 L12.6,8 L8.2,12.2 V9.4 H3.8 Z" fill="#ffffff"/>)";

// Covers only x 9.5 to 15.5 and y 0.5 to 6.5, so it must be added after the disc to stay visible.
constexpr std::string_view kYellowCorner =
    R"(<path d="M9.5,0.5 H15.5 V6.5 Z" fill="#ffd21f" stroke="#9a6a00" stroke-width="0.8"
       stroke-linejoin="round"/>)";

// State pictures: a letter on a coloured square.
std::string LetterSquare(std::string_view fill, std::string_view edge, std::string_view ink,
                         std::string_view letterPath) {
  // The arguments are pasted into attributes unescaped, so they must be plain colours and path
  // data without quotes or angle brackets.
  std::string svg = R"(<rect x="1.5" y="1.5" width="13" height="13" rx="2.5" fill=")";
  svg += fill;
  svg += R"(" stroke=")";
  svg += edge;
  svg += R"(" stroke-width="1"/><path d=")";
  svg += letterPath;
  svg += R"(" fill="none" stroke=")";
  svg += ink;
  svg += R"(" stroke-width="1.9" stroke-linecap="round" stroke-linejoin="round"/>)";
  return svg;
}

// Bare path data, not an element like the fragments above: LetterSquare puts it into a d attribute
// and strokes it without filling, so open curves stay open.
constexpr std::string_view kLetterS =
    "M10.6,5.1 C10.1,4.3 9.2,3.9 8,3.9 C6.4,3.9 5.4,4.8 5.4,5.9 C5.4,8.4 10.7,7.4 10.7,10 "
    "C10.7,11.3 9.5,12.1 8,12.1 C6.7,12.1 5.7,11.6 5.2,10.8";
constexpr std::string_view kLetterT = "M4.6,4.4 H11.4 M8,4.4 V12";
constexpr std::string_view kLetterP = "M5.6,12.1 V3.9 H8.6 C11.3,3.9 11.3,8.3 8.6,8.3 H5.6";

// A complete element, so it goes straight to Svg16 without a square around it.
constexpr std::string_view kDot = R"(<circle cx="8" cy="8" r="2.6" fill="#303030"/>)";

// The tree commands: a small tree with a green arrow, up for collapse, down for expand.
constexpr std::string_view kSmallTree =
    R"(<path d="M3.5,4.5 V13.5 M3.5,8.5 H6.5 M3.5,13.5 H6.5" fill="none" stroke="#606060"
       stroke-width="1"/>
       <rect x="1.5" y="1.5" width="4" height="3" fill="#3d73c9" stroke="#22498a" stroke-width="0.8"/>
       <rect x="6.5" y="7" width="3.5" height="3" fill="#8ab8f2" stroke="#22498a" stroke-width="0.8"/>
       <rect x="6.5" y="12" width="3.5" height="3" fill="#8ab8f2" stroke="#22498a" stroke-width="0.8"/>)";
constexpr std::string_view kArrowUp =
    R"(<path d="M13,1.5 L15.8,5.5 H14.2 V14 H11.8 V5.5 H10.2 Z" fill="#2ea43c" stroke="#17692a"
       stroke-width="0.7" stroke-linejoin="round"/>)";
// The up arrow mirrored by y -> 16 - y: its tip moves from 1.5 to 14.5 and its shaft end from 14
// to 2. Both start at x = 10.2, just right of the tree's boxes, which end at 10.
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

// The body must be well-formed elements in 16 x 16 coordinates. An empty body is allowed and gives
// a blank picture of the same size, which callers use for indices without a drawing.
wxBitmapBundle Svg16(std::string_view body) {
  std::string svg =
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">)";
  svg += body;
  svg += "</svg>";
  return wxBitmapBundle::FromSVG(svg.c_str(), wxSize(16, 16));
}

// Expects 1 to 8, giving flags 0 to 7. Index 6, for example, gives flags 5 (binary 101): radio
// lines plus the star, no key. Key and star can appear together because the star's outline ends
// near y = 8.1 and the key's halo begins near 8.7.
wxBitmapBundle ChannelGlyph(int index) {
  // index - 1 holds the flags: bit 0 radio, bit 1 encrypted, bit 2 favourite.
  const int flags = index - 1;
  std::string body(flags & 1 ? kRadioLines : kTVLetters);
  if (flags & 2) body += kKey;
  if (flags & 4) body += kStar;
  return Svg16(body);
}

// Calls make for 0 to count - 1 in ascending order; element i is picture i, so blank pictures must
// stay in the vector to keep later ones in place.
template <typename Make>
wxVector<wxBitmapBundle> All(int count, Make make) {
  wxVector<wxBitmapBundle> bundles;
  for (int i = 0; i < count; ++i) bundles.push_back(make(i));
  return bundles;
}

}  // namespace

// The named cases are tested before the range 1 to 8, so a constant moved into that range would
// hide a channel glyph. Other indices give a blank picture instead of failing.
wxBitmapBundle Channel(int index) {
  switch (index) {
    case kImageFolder:
    case kImageRoot:
      return Svg16(kFolder);
    case kImageCategory:
      return Svg16(kTray);
    case kImageDish:
      return Svg16(kDish);
    case kImageSelectedChannel:
      return Svg16(kSelected);
    case kImageSelectedFavorite:
      // Both parts are copied into strings because string views cannot be joined with +.
      return Svg16(std::string(kSelected) + std::string(kYellowCorner));
    default:
      if (index >= 1 && index <= 8) return ChannelGlyph(index);
      return Svg16("");
  }
}

wxVector<wxBitmapBundle> Channels() {
  return All(kChannelImageCount, Channel);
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

// Only the four cases have a drawing; any other index gives a blank picture, so the list keeps its
// full length.
wxBitmapBundle State(int index) {
  switch (index) {
    case kStateNoRole:
      return Svg16(kDot);
    case kStateSource:
      return Svg16(LetterSquare("#a9dbfb", "#3b83b8", "#0d2f52", kLetterS));
    case kStateTarget:
      return Svg16(LetterSquare("#ffa23f", "#b35c00", "#3d1f00", kLetterT));
    case kStatePaired:
      return Svg16(LetterSquare("#8f9a2c", "#545b12", "#ffffff", kLetterP));
    default:
      return Svg16("");
  }
}

wxVector<wxBitmapBundle> States() {
  return All(kStateImageCount, State);
}

// Any index other than kPopupExpand gets the up arrow.
wxBitmapBundle Popup(int index) {
  return Svg16(std::string(kSmallTree) +
               std::string(index == kPopupExpand ? kArrowDown : kArrowUp));
}

wxVector<wxBitmapBundle> Popups() {
  // The count covers kPopupCollapse (0) and kPopupExpand (1); a further command picture needs a
  // larger count and its own case in Popup.
  return All(2, Popup);
}

wxBitmapBundle Information() {
  // The drawing uses 96 x 96 coordinates and the viewBox scales it to the default size of 64 x 64.
  // The string copy supplies the terminated text that FromSVG reads.
  return wxBitmapBundle::FromSVG(std::string(kInformation).c_str(), wxSize(64, 64));
}

wxBitmapBundle Search() {
  return wxBitmapBundle::FromSVG(std::string(kSearch).c_str(), wxSize(48, 48));
}

}  // namespace zentrano::images
