#pragma once

// Window geometry as stored in the window-geometry document, and the decisions about
// it that need no window.

#include <cstdint>
#include <memory>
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

// Where a window is on its way to the screen.
enum class TShowing {
  Hidden,    // it changes only when the program changes it
  Coming,    // shown by the program, not yet put on screen by the window manager; the
             // toolkit reports its own arrangements meanwhile
  OnScreen,  // put on screen by the window manager
};

// What a window reports of itself: after a size or a move, and whenever asked.
struct TWindowReport {
  TScreenRect Rect;
  bool Maximized = false;
  bool Minimized = false;
  TShowing Showing = TShowing::OnScreen;
  // The window manager's frame around the window is counted in its size, or there is none
  // to wait for. Until the toolkit learns the frame it counts the window without it, and
  // grows the window by it once it does.
  bool FrameKnown = true;

  friend bool operator==(const TWindowReport&, const TWindowReport&) = default;
};

// How the program placed a window before showing it: only its position (a dialog whose size
// is its own), its whole rectangle, or its rectangle to return to from maximized.
enum class TPlacing { Position, Rectangle, Maximized };

// Follows a window's normal rectangle on desktops that report only the current
// rectangle: every size or move seen while the window is neither maximized nor
// minimized becomes the normal rectangle. Desktops may report the maximized size and
// position (in one or more steps) a moment before they report the maximized state;
// OnMaximized therefore takes back what was reported in the last kSettleMs.
//
// A window the program placed before showing it is placed by the window manager first,
// where and as large as it likes: a busy one was seen to map the window at its least size,
// in the corner or at the right place, and never to take up the program's request. What
// the window reports until it is on screen where the program put it, with its frame
// counted, is not the user's doing: the normal rectangle stays the program's, and the
// window manager is asked again (Observe says when). Its word stands after kMaxAsks asks,
// or when kAnswerMs pass after an ask without the window coming into place. A maximized
// placement is not asked for; it is done once the window is maximized.
class TNormalRectTracker {
 public:
  static constexpr std::int64_t kSettleMs = 200;
  static constexpr int kMaxAsks = 6;
  static constexpr std::int64_t kAnswerMs = 2000;

  explicit TNormalRectTracker(const TScreenRect& initial) : FSettled(initial) {}

  // A report at time `nowMs` (any steady clock in milliseconds). True: ask the window
  // manager to put the window at Normal(), then call Asked() with the time it was asked; no
  // further ask comes until then.
  bool Observe(const TWindowReport& report, std::int64_t nowMs);
  void OnMaximized(std::int64_t nowMs);
  // The program placed the window itself: a shown window, or a hidden one, which the
  // window manager has yet to place when it is shown.
  void Set(const TScreenRect& rect);
  void PlaceHidden(const TScreenRect& rect, TPlacing placing);
  void Asked(std::int64_t nowMs);
  // The window manager has yet to follow the program's placement.
  bool Placing() const { return FPlacingNow; }
  const TScreenRect& Normal() const { return FRecent.empty() ? FSettled : FRecent.back().Rect; }

 private:
  struct TReport {
    std::int64_t TimeMs;
    TScreenRect Rect;
  };
  void Settle(std::int64_t nowMs);
  void Follow(const TWindowReport& report, std::int64_t nowMs);
  bool Place(const TWindowReport& report, std::int64_t nowMs);
  bool InPlace(const TScreenRect& rect) const;

  TScreenRect FSettled;
  std::vector<TReport> FRecent;  // reports of the last kSettleMs, oldest first
  bool FPlacingNow = false;
  TPlacing FPlacing = TPlacing::Rectangle;
  TWindowReport FLastSeen;  // while placing
  int FAsks = 0;
  std::int64_t FLastAskMs = 0;
  bool FAskPending = false;
};

}  // namespace zentrano
