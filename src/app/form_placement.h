#pragma once

// Window geometry as stored in the window-geometry document, and the decisions about
// it that need no window.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/ini_document.h"

namespace zentrano {

// Window states as stored under ".WindowState".
inline constexpr int wsNormal = 0;
inline constexpr int wsMinimized = 1;
inline constexpr int wsMaximized = 2;

// A window's normal (restored) rectangle and its state.
struct TFormPlacement {
  int WindowState = wsNormal;
  int Top = 0;
  int Left = 0;
  int Height = 0;
  int Width = 0;

  friend bool operator==(const TFormPlacement&, const TFormPlacement&) = default;
};

// Reads the window's keys from section "Sizes": ".Top" and ".Left", and for a window
// with a resizable border also ".Width", ".Height" and ".WindowState". A missing key
// or a value that is not an integer keeps the value of `current`; so does a width or
// height below 1, which no window can have.
TFormPlacement ReadFormPlacement(const TMemIniFile& ini, std::string_view name, bool resizable,
                                 const TFormPlacement& current);
// Writes the same keys, in that order.
void WriteFormPlacement(TMemIniFile& ini, std::string_view name, bool resizable,
                        const TFormPlacement& placement);

// The splitter convention of the two-tree windows: the width of the left tree panel
// under name + ".pnlLeftBack.Width".
std::string SplitterWidthKey(std::string_view name);
int ReadSplitterWidth(const TMemIniFile& ini, std::string_view name, int current);
void WriteSplitterWidth(TMemIniFile& ini, std::string_view name, int width);

// A rectangle in screen coordinates.
struct TScreenRect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;

  int Right() const { return Left + Width; }   // exclusive
  int Bottom() const { return Top + Height; }  // exclusive
  bool Overlaps(const TScreenRect& other) const;

  friend bool operator==(const TScreenRect&, const TScreenRect&) = default;
};

// Where a stored rectangle is shown. A rectangle that overlaps at least one attached
// display is kept as it is, even when only partly visible. One that lies outside
// every display (say, on a monitor no longer attached) keeps its size and is moved
// into the primary display's work area, as close to its old position as fits; when
// it is larger than the work area, its top-left corner goes to the work area's.
TScreenRect PlaceOntoDisplays(const TScreenRect& stored, const std::vector<TScreenRect>& displays,
                              const TScreenRect& primaryWorkArea);

// Follows a window's normal rectangle on desktops that report only the current
// rectangle: every size or move seen while the window is neither maximized nor
// minimized becomes the normal rectangle. Desktops may report the maximized size and
// position (in one or more steps) a moment before they report the maximized state;
// OnMaximized therefore takes back what was reported in the last kSettleMs.
class TNormalRectTracker {
 public:
  static constexpr std::int64_t kSettleMs = 200;

  explicit TNormalRectTracker(const TScreenRect& initial) : FSettled(initial) {}

  // A size or move report at time `nowMs` (any steady clock in milliseconds).
  void Observe(const TScreenRect& rect, bool maximized, bool minimized, std::int64_t nowMs);
  void OnMaximized(std::int64_t nowMs);
  // The program placed the window itself.
  void Set(const TScreenRect& rect);
  const TScreenRect& Normal() const { return FRecent.empty() ? FSettled : FRecent.back().Rect; }

 private:
  struct TReport {
    std::int64_t TimeMs;
    TScreenRect Rect;
  };
  void Settle(std::int64_t nowMs);

  TScreenRect FSettled;
  std::vector<TReport> FRecent;  // reports of the last kSettleMs, oldest first
};

}  // namespace zentrano
