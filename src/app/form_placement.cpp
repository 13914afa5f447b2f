/*
 * Stores and reads window geometry, moves rectangles back onto attached displays and tracks a
 * window's normal rectangle. In the tracker, Observe sends a report to Place while a placement is
 * under way and to Follow otherwise. Follow collects new rectangles in FRecent, and Settle moves
 * aged ones into FSettled. FRecent stays empty while placing, so Normal() is then the program's
 * rectangle. After Observe returns true the caller must call Asked, or neither another ask nor the
 * timeout can come.
 */
#include "app/form_placement.h"

#include <algorithm>
#include <iterator>

#include "app/form_ini.h"

namespace zentrano {

namespace {

std::string Key(std::string_view name, std::string_view suffix) {
  std::string key(name);
  key += suffix;
  return key;
}

int ReadPositive(const TMemIniFile& ini, const std::string& key, int current) {
  const int value = ini.ReadInteger(SizesSection, key, current);
  return value >= 1 ? value : current;
}

}  // namespace

TFormPlacement ReadFormPlacement(const TMemIniFile& ini, std::string_view name, bool resizable,
                                 const TFormPlacement& current) {
  TFormPlacement p = current;
  p.Top = ini.ReadInteger(SizesSection, Key(name, ".Top"), current.Top);
  p.Left = ini.ReadInteger(SizesSection, Key(name, ".Left"), current.Left);
  if (resizable) {
    p.Width = ReadPositive(ini, Key(name, ".Width"), current.Width);
    p.Height = ReadPositive(ini, Key(name, ".Height"), current.Height);
    p.WindowState = ini.ReadInteger(SizesSection, Key(name, ".WindowState"), current.WindowState);
  }
  return p;
}

void WriteFormPlacement(TMemIniFile& ini, std::string_view name, bool resizable,
                        const TFormPlacement& placement) {
  ini.WriteInteger(SizesSection, Key(name, ".Top"), placement.Top);
  ini.WriteInteger(SizesSection, Key(name, ".Left"), placement.Left);
  if (resizable) {
    ini.WriteInteger(SizesSection, Key(name, ".Width"), placement.Width);
    ini.WriteInteger(SizesSection, Key(name, ".Height"), placement.Height);
    ini.WriteInteger(SizesSection, Key(name, ".WindowState"), placement.WindowState);
  }
}

std::string SplitterWidthKey(std::string_view name) {
  return Key(name, ".pnlLeftBack.Width");
}

int ReadSplitterWidth(const TMemIniFile& ini, std::string_view name, int current) {
  return ini.ReadInteger(SizesSection, SplitterWidthKey(name), current);
}

void WriteSplitterWidth(TMemIniFile& ini, std::string_view name, int width) {
  ini.WriteInteger(SizesSection, SplitterWidthKey(name), width);
}

bool TScreenRect::Overlaps(const TScreenRect& other) const {
  // Right and Bottom are exclusive, so rectangles that only touch do not overlap: Left 0 with
  // Width 100 against Left 100 fails at 100 < 100.
  return Left < other.Right() && other.Left < Right() && Top < other.Bottom() &&
         other.Top < Bottom();
}

TScreenRect PlaceOntoDisplays(const TScreenRect& stored, const std::vector<TScreenRect>& displays,
                              const TScreenRect& primaryWorkArea) {
  // An empty rectangle overlaps nothing; judge it by its corner instead.
  TScreenRect probe = stored;
  probe.Width = std::max(probe.Width, 1);
  probe.Height = std::max(probe.Height, 1);
  for (const TScreenRect& display : displays)
    if (probe.Overlaps(display)) return stored;

  const auto fit = [](int pos, int size, int areaPos, int areaSize) {
    // Also keeps the upper bound below from falling under the lower one, which std::clamp
    // requires. Position 3000 with size 800 in an area from 0 to 1920 gives 1120.
    if (size >= areaSize) return areaPos;
    return std::clamp(pos, areaPos, areaPos + areaSize - size);
  };
  TScreenRect placed = stored;
  placed.Left = fit(stored.Left, stored.Width, primaryWorkArea.Left, primaryWorkArea.Width);
  placed.Top = fit(stored.Top, stored.Height, primaryWorkArea.Top, primaryWorkArea.Height);
  return placed;
}

void TNormalRectTracker::Settle(std::int64_t nowMs) {
  auto firstRecent = FRecent.begin();
  while (firstRecent != FRecent.end() && nowMs - firstRecent->TimeMs > kSettleMs) ++firstRecent;
  if (firstRecent != FRecent.begin()) {
    // The newest of the aged reports wins. With reports at 0, 100 and 250 and nowMs 320, the ages
    // are 320, 220 and 70: the one at 100 settles, the one at 250 stays recent.
    FSettled = std::prev(firstRecent)->Rect;
    FRecent.erase(FRecent.begin(), firstRecent);
  }
}

void TNormalRectTracker::Follow(const TWindowReport& report, std::int64_t nowMs) {
  if (report.Maximized || report.Minimized) return;
  Settle(nowMs);
  // A repeated rectangle is not added, so it keeps the age of its first report.
  if (report.Rect == Normal()) return;
  FRecent.push_back({nowMs, report.Rect});
}

bool TNormalRectTracker::InPlace(const TScreenRect& rect) const {
  switch (FPlacing) {
    case TPlacing::Position:
      return rect.Left == FSettled.Left && rect.Top == FSettled.Top;
    case TPlacing::Rectangle:
      return rect == FSettled;
    case TPlacing::Maximized:
      break;
  }
  return false;  // done only once maximized
}

bool TNormalRectTracker::Place(const TWindowReport& report, std::int64_t nowMs) {
  if (report.Showing == TShowing::Hidden) {
    // The program's own change before showing it, e.g. fitting a dialog.
    if (!report.Maximized && !report.Minimized) FSettled = report.Rect;
    return false;
  }
  if (report.Showing == TShowing::Coming || report.Minimized) return false;
  if (report.Maximized) {
    FPlacingNow = false;
    return false;
  }
  // Time spent waiting for the caller to send an ask does not count. Giving up hands the report to
  // Follow, which makes the window manager's rectangle the normal one.
  if (FAsks > 0 && !FAskPending && nowMs - FLastAskMs > kAnswerMs) {
    FPlacingNow = false;
    Follow(report, nowMs);
    return false;
  }
  // The same again tells nothing new: an ask since was sent after it.
  if (report == FLastSeen) return false;
  FLastSeen = report;
  if (InPlace(report.Rect)) {
    // Without its frame counted the window may still grow, so placing goes on, but there is
    // nothing to ask for.
    if (report.FrameKnown) {
      FSettled = report.Rect;  // a dialog's size is its own
      FPlacingNow = false;
    }
    return false;
  }
  if (FAskPending) return false;
  if (FAsks == kMaxAsks) {
    FPlacingNow = false;
    Follow(report, nowMs);
    return false;
  }
  // A maximized placement counts new reports here instead of asks, so kMaxAsks and kAnswerMs can
  // end it too.
  ++FAsks;
  FLastAskMs = nowMs;  // when asked, for a maximized placement: when seen
  if (FPlacing == TPlacing::Maximized) return false;
  FAskPending = true;
  return true;
}

bool TNormalRectTracker::Observe(const TWindowReport& report, std::int64_t nowMs) {
  if (FPlacingNow) return Place(report, nowMs);
  Follow(report, nowMs);
  return false;
}

void TNormalRectTracker::OnMaximized(std::int64_t nowMs) {
  // Settling first saves the last rectangle older than kSettleMs; the clearing then drops the
  // newer ones, which may already be the maximized size.
  Settle(nowMs);
  FRecent.clear();
  FPlacingNow = false;
}

void TNormalRectTracker::Set(const TScreenRect& rect) {
  FSettled = rect;
  FRecent.clear();
}

void TNormalRectTracker::PlaceHidden(const TScreenRect& rect, TPlacing placing) {
  Set(rect);
  FPlacingNow = true;
  FPlacing = placing;
  // Marked Hidden, so that the first report on screen counts as new even with the same rectangle.
  FLastSeen = {rect, false, false, TShowing::Hidden};
  // With no asks counted, Place skips its timeout test, so an old FLastAskMs does no harm.
  FAsks = 0;
  FAskPending = false;
}

void TNormalRectTracker::Asked(std::int64_t nowMs) {
  FAskPending = false;
  FLastAskMs = nowMs;
}

}  // namespace zentrano
