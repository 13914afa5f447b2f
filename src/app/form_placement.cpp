/*
 * Stores window geometry in the "Sizes" section and reads it back, brings a stored rectangle onto
 * an attached display, and tracks a window's normal rectangle. Reading and writing build their
 * keys from the window's name and the same suffixes, which must stay in step. The tracker holds
 * fresh reports in FRecent, and Settle moves the newest one older than kSettleMs into FSettled;
 * maximizing drops those still waiting.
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
  // Starting from a copy leaves a fixed-size window its current size and state.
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
  // The strict comparisons mean that rectangles which only touch do not overlap, such as one
  // ending at 100 and one starting there.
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
    // Also keeps the clamp below valid, as its upper bound must not lie under its lower one.
    if (size >= areaSize) return areaPos;
    // With an area from 0 to 1920 and a width of 800, a stored 2500 becomes 1120.
    return std::clamp(pos, areaPos, areaPos + areaSize - size);
  };
  TScreenRect placed = stored;
  placed.Left = fit(stored.Left, stored.Width, primaryWorkArea.Left, primaryWorkArea.Width);
  placed.Top = fit(stored.Top, stored.Height, primaryWorkArea.Top, primaryWorkArea.Height);
  return placed;
}

// Leaves Normal() unchanged, since the last report to expire becomes FSettled. With reports at 0
// and 150, a call at 250 settles the first and keeps the second.
void TNormalRectTracker::Settle(std::int64_t nowMs) {
  auto firstRecent = FRecent.begin();
  while (firstRecent != FRecent.end() && nowMs - firstRecent->TimeMs > kSettleMs) ++firstRecent;
  if (firstRecent != FRecent.begin()) {
    FSettled = std::prev(firstRecent)->Rect;
    FRecent.erase(FRecent.begin(), firstRecent);
  }
}

void TNormalRectTracker::Observe(const TScreenRect& rect, bool maximized, bool minimized,
                                 std::int64_t nowMs) {
  if (maximized || minimized) return;
  Settle(nowMs);
  // A repeat does not renew the first report's time, so an unchanged rectangle can still settle.
  if (rect == Normal()) return;
  FRecent.push_back({nowMs, rect});
}

void TNormalRectTracker::OnMaximized(std::int64_t nowMs) {
  // Must come before the clear, or a rectangle older than kSettleMs would be lost with the fresh
  // ones.
  Settle(nowMs);
  FRecent.clear();
}

void TNormalRectTracker::Set(const TScreenRect& rect) {
  FSettled = rect;
  // Otherwise Normal() would go on returning the last report instead of this rectangle.
  FRecent.clear();
}

}  // namespace zentrano
