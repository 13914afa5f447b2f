/*
 * Draws the pictures of the channel trees from SVG fragments, which Svg16 turns into bitmap
 * bundles. Channel picks the picture for a node image index and State the one for a state index;
 * Channels and States call them for each index in turn, so a picture's position in the list equals
 * its constant in channel_node_images.h. Pictures with marks are made by joining fragments, and
 * since SVG paints in document order, a later fragment lies over an earlier one. An index without
 * a picture gives an empty image instead of being left out, which keeps the positions after it
 * right.
 */
#include "trees/channel_node_pictures.h"

#include <string>
#include <string_view>

#include "dialogs/images.h"
#include "trees/channel_node_images.h"

namespace zentrano::images {

namespace {

// Parts of the 16 x 16 pictures, in SVG path and shape syntax (no text elements: the
// rasterizer draws shapes only).

constexpr std::string_view kTVLetters =
    R"(<path d="M1.5,3.5 H7.5 M4.5,3.5 V12.5 M8.5,3.5 L11.5,12.5 L14.5,3.5" fill="none"
       stroke="#1c3f94" stroke-width="1.9" stroke-linecap="round" stroke-linejoin="round"/>)";

// Takes the place of the letters for a radio channel; the key and star are laid over either one.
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

// The back with its tab comes first, then the lighter front, which covers it from y 6.5 down.
constexpr std::string_view kFolder =
    R"(<path d="M1.5,3 H6 L7.5,4.5 H14.5 V13.5 H1.5 Z" fill="#e0a93a" stroke="#8a6414"
       stroke-width="1" stroke-linejoin="round"/>
       <path d="M1.5,6.5 H14.5 V13.5 H1.5 Z" fill="#f8d67a" stroke="#8a6414" stroke-width="1"
       stroke-linejoin="round"/>)";

constexpr std::string_view kTray =
    R"(<path d="M1.5,8.5 L3.5,3.5 H12.5 L14.5,8.5 V13.5 H1.5 Z" fill="#d6e0ec" stroke="#4f6378"
       stroke-width="1" stroke-linejoin="round"/>
       <path d="M1.5,8.5 H5.5 V10.5 H10.5 V8.5 H14.5" fill="none" stroke="#4f6378" stroke-width="1"
       stroke-linejoin="round"/>)";

// Order matters: the foot is painted first so that the bowl covers its top, then come the arm and
// the red head. The bowl is an arc closed by a straight line. Its ends lie about 16.3 apart, less
// than twice the radius of 9, so the arc is drawn at the radius given.
constexpr std::string_view kDish =
    R"(<path d="M6,10 L3.5,15 H9.5 Z" fill="#8c8c8c" stroke="#4d4d4d" stroke-width="0.8"
       stroke-linejoin="round"/>
       <path d="M2,2.5 A9,9 0 0 0 13.5,14 Z" fill="#e6e6e6" stroke="#4d4d4d" stroke-width="1"
       stroke-linejoin="round"/>
       <path d="M7.2,9.3 L12,4.5" stroke="#4d4d4d" stroke-width="1.1" stroke-linecap="round"/>
       <circle cx="12.6" cy="3.9" r="1.4" fill="#d01818"/>)";

// A white arrow pointing right on a red disc, mirrored about y = 8 (6.6 with 9.4, 3.8 with 12.2);
// keep the pairs together when changing it.
constexpr std::string_view kSelected =
    R"(<circle cx="8" cy="8" r="7" fill="#d42020" stroke="#8c0f0f" stroke-width="1"/>
       <path d="M3.8,6.6 H8.2 V3.8 L12.6,8 L8.2,12.2 V9.4 H3.8 Z" fill="#ffffff"/>)";

// Fills only the top-right corner, so it can be laid over kSelected without hiding the arrow.
constexpr std::string_view kYellowCorner =
    R"(<path d="M9.5,0.5 H15.5 V6.5 Z" fill="#ffd21f" stroke="#9a6a00" stroke-width="0.8"
       stroke-linejoin="round"/>)";

// State pictures: a letter on a coloured square.
std::string LetterSquare(std::string_view fill, std::string_view edge, std::string_view ink,
                         std::string_view letterPath) {
  // The arguments go into the attributes unescaped, so they must contain no quotes or markup. The
  // square runs from 1.5 to 14.5, and its edge of width 1 therefore from 1 to 15, inside the 16 x
  // 16 picture.
  std::string svg = R"(<rect x="1.5" y="1.5" width="13" height="13" rx="2.5" fill=")";
  svg += fill;
  svg += R"(" stroke=")";
  svg += edge;
  svg += R"(" stroke-width="1"/><path d=")";
  // The letter is an open line that is stroked, not filled; a path given here has to be the centre
  // line of the letter, not its outline.
  svg += letterPath;
  svg += R"(" fill="none" stroke=")";
  svg += ink;
  svg += R"(" stroke-width="1.9" stroke-linecap="round" stroke-linejoin="round"/>)";
  return svg;
}

constexpr std::string_view kLetterS =
    "M10.6,5.1 C10.1,4.3 9.2,3.9 8,3.9 C6.4,3.9 5.4,4.8 5.4,5.9 C5.4,8.4 10.7,7.4 10.7,10 "
    "C10.7,11.3 9.5,12.1 8,12.1 C6.7,12.1 5.7,11.6 5.2,10.8";
constexpr std::string_view kLetterT = "M4.6,4.4 H11.4 M8,4.4 V12";
// The stem is drawn upwards, then the bowl curves back to meet it at y 8.3.
constexpr std::string_view kLetterP = "M5.6,12.1 V3.9 H8.6 C11.3,3.9 11.3,8.3 8.6,8.3 H5.6";

constexpr std::string_view kDot = R"(<circle cx="8" cy="8" r="2.6" fill="#303030"/>)";

// The tree commands: a small tree with a green arrow, up for collapse, down for expand.
wxBitmapBundle ChannelGlyph(int index) {
  // index - 1 holds the flags: bit 0 radio, bit 1 encrypted, bit 2 favourite.
  const int flags = index - 1;
  // Index 1 gives flags 0, a plain TV channel. Index 6 gives flags 5, which is 1 + 4: the radio
  // lines with a star and no key. Index 8 has all three bits set. Key and star sit in different
  // corners, so both can be added.
  std::string body(flags & 1 ? kRadioLines : kTVLetters);
  if (flags & 2) body += kKey;
  if (flags & 4) body += kStar;
  return Svg16(body);
}

}  // namespace

wxBitmapBundle Channel(int index) {
  switch (index) {
    // Folder and root look the same but keep separate indices.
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
      return Svg16(std::string(kSelected) + std::string(kYellowCorner));
    default:
      // The range keeps the flags within 0 to 7, the three bits ChannelGlyph reads. kImageEmpty
      // and indices outside the list get the empty picture.
      if (index >= 1 && index <= 8) return ChannelGlyph(index);
      return Svg16("");
  }
}

wxVector<wxBitmapBundle> Channels() {
  wxVector<wxBitmapBundle> bundles;
  // The empty picture at 0 has to stay in the list: without it every later picture would move down
  // by one and nodes would show the wrong one.
  for (int i = 0; i < kChannelImageCount; ++i) bundles.push_back(Channel(i));
  return bundles;
}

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
    // Reached for 0 and for 5 to 7, which fill up the list to kStateImageCount.
    default:
      return Svg16("");
  }
}

wxVector<wxBitmapBundle> States() {
  wxVector<wxBitmapBundle> bundles;
  for (int i = 0; i < kStateImageCount; ++i) bundles.push_back(State(i));
  return bundles;
}

}  // namespace zentrano::images
