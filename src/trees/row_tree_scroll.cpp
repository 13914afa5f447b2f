// The row tree: its scroll bars and scrolling, as the toolkit's scrolled windows do it.

#include "trees/row_tree_ctrl.h"

#include <wx/dc.h>
#include <wx/timer.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace zentrano {

void TRowTreeCtrl::UpdateScrollRange() {
  FScrollbarsDirty = false;
  EnsureRows();
  wxSize units;
  if (FRoot != kNone) {
    const int width = WidestRow();
    const int height = RowY(static_cast<std::uint32_t>(FRows.size()));
    // One more step and two pixels below and right of the last row, as the toolkit's tree.
    units = wxSize((width + kPixelsPerUnit + 2) / kPixelsPerUnit,
                   (height + kPixelsPerUnit + 2) / kPixelsPerUnit);
  }
  if (units == FScrollUnits) return;
  FScrollUnits = units;
  ApplyScrollbars();
}

// The widest row, kept from one call to the next: with thousands of rows, measuring all
// again took longer than the change that asked. Every shown node's width was counted, or
// waits to be, in FWidthChanged (a node whose looks changed) or FRowsShown (a branch whose
// shown rows changed); a node leaving the rows or shrinking as the widest has all counted
// again.
int TRowTreeCtrl::WidestRow() {
  if (FWidestValid) {
    for (const std::uint32_t n : FWidthChanged)
      if (FNodes[n].Used && IsShown(n)) CountRow(n);
    std::vector<std::uint32_t> pending;
    for (const std::uint32_t at : FRowsShown) {
      if (!FNodes[at].Used || !IsShown(at)) continue;
      pending.push_back(at);
      while (!pending.empty()) {
        const std::uint32_t n = pending.back();
        pending.pop_back();
        CountRow(n);
        if (FNodes[n].Expanded)
          for (std::uint32_t c = FNodes[n].First; c != kNone; c = FNodes[c].Next)
            pending.push_back(c);
      }
    }
  }
  FWidthChanged.clear();
  FRowsShown.clear();
  if (!FWidestValid) {
    FWidest = 0;
    for (const std::uint32_t n : FRows) {
      FNodes[n].Counted = RowWidth(n);
      FWidest = std::max(FWidest, FNodes[n].Counted);
    }
    FWidestValid = true;
  }
  return FWidest;
}

int TRowTreeCtrl::RowWidth(std::uint32_t n) const {
  int stateW = 0, imageW = 0;
  StateAndImageWidths(FNodes[n], stateW, imageW);
  return ItemX(FNodes[n]) + stateW + imageW + TextWidthOf(n, nullptr) + 2;
}

void TRowTreeCtrl::CountRow(std::uint32_t n) {
  TNode& node = FNodes[n];
  const int width = RowWidth(n);
  if (width < node.Counted && node.Counted >= FWidest) FWidestValid = false;
  node.Counted = width;
  FWidest = std::max(FWidest, width);
}

void TRowTreeCtrl::WidthMayChange(std::uint32_t n) {
  if (!FWidestValid) return;
  if (FWidthChanged.size() >= FNodes.size()) {
    FWidestValid = false;
    FWidthChanged.clear();
    return;
  }
  FWidthChanged.push_back(n);
}

void TRowTreeCtrl::RowsLeaving(std::uint32_t n) {
  if (!FWidestValid) return;
  std::vector<std::uint32_t> pending;
  const auto pushChildren = [&](std::uint32_t m) {
    if (FNodes[m].Expanded)
      for (std::uint32_t c = FNodes[m].First; c != kNone; c = FNodes[c].Next) pending.push_back(c);
  };
  pushChildren(n);
  while (!pending.empty()) {
    const std::uint32_t m = pending.back();
    pending.pop_back();
    if (FNodes[m].Counted >= FWidest) {
      FWidestValid = false;
      return;
    }
    pushChildren(m);
  }
}

int TRowTreeCtrl::LastView(int orient) const {
  // A bar shows when the tree is larger than the window; its last position shows the end.
  const int units = orient == wxHORIZONTAL ? FScrollUnits.x : FScrollUnits.y;
  const wxSize client = GetClientSize();
  const int window = orient == wxHORIZONTAL ? client.x : client.y;
  if (window <= 0 || window >= units * kPixelsPerUnit) return 0;
  return std::max(0, units - std::max(1, window / kPixelsPerUnit));
}

void TRowTreeCtrl::ApplyScrollbars() {
  const int width = FScrollUnits.x * kPixelsPerUnit;
  const int height = FScrollUnits.y * kPixelsPerUnit;
  bool toggled = false;
  const auto apply = [this, &toggled](int orient, int window, int size) {
    const int view = orient == wxHORIZONTAL ? FViewX : FViewY;
    const bool show = window > 0 && window < size;
    bool& shown = orient == wxHORIZONTAL ? FBarShown[0] : FBarShown[1];
    toggled = toggled || show != shown;
    shown = show;
    ShowBar(orient, show);
    // The toolkit's bar holds a range of at least one, with a thumb as large.
    const int thumb = show ? std::max(1, window / kPixelsPerUnit) : 1;
    const int range = show ? std::max(1, size / kPixelsPerUnit) : 1;
    const int position = show ? view : 0;
    // GTK lays out and redraws the whole window for every bar given its values, even the
    // same ones: set only what changed.
    if (GetScrollPos(orient) == position && GetScrollThumb(orient) == thumb &&
        GetScrollRange(orient) == range)
      return;
    SetScrollbar(orient, position, thumb, range);
  };
  // As the toolkit's scrolled windows: no bar when the tree fits the whole window, else
  // each bar for the room the other leaves, once more when the second took room.
  const wxSize whole = GetSize() - GetWindowBorderSize();
  if (whole.x >= width && whole.y >= height) {
    apply(wxHORIZONTAL, whole.x, width);
    apply(wxVERTICAL, whole.y, height);
  } else {
    const int clientWidth = GetClientSize().x;
    apply(wxHORIZONTAL, clientWidth, width);
    apply(wxVERTICAL, GetClientSize().y, height);
    if (GetClientSize().x != clientWidth) {
      apply(wxHORIZONTAL, GetClientSize().x, width);
      apply(wxVERTICAL, GetClientSize().y, height);
    }
  }
  // A bar that comes or goes may take room from the rows or lie over them, as the toolkit
  // decides when it lays the window out.
  if (toggled) AskForLayout();
  // A smaller tree or a larger window may leave the view past the end.
  const int x = std::min(FViewX, LastView(wxHORIZONTAL));
  const int y = std::min(FViewY, LastView(wxVERTICAL));
  if (x != FViewX || y != FViewY) Scroll(x, y);
}

void TRowTreeCtrl::GetViewStart(int* x, int* y) const {
  if (x) *x = FViewX;
  if (y) *y = FViewY;
}

void TRowTreeCtrl::Scroll(int x, int y) {
  const int oldX = FViewX;
  const int oldY = FViewY;
  if (x != -1) FViewX = std::clamp(x, 0, LastView(wxHORIZONTAL));
  if (y != -1) FViewY = std::clamp(y, 0, LastView(wxVERTICAL));
  if (FViewX == oldX && FViewY == oldY) return;
  SetScrollPos(wxHORIZONTAL, FViewX);
  SetScrollPos(wxVERTICAL, FViewY);
  // What waits to be drawn is drawn before the window's pixels move.
  Update();
  ScrollWindow((oldX - FViewX) * kPixelsPerUnit, (oldY - FViewY) * kPixelsPerUnit);
}

wxPoint TRowTreeCtrl::CalcScrolledPosition(const wxPoint& pt) const {
  return {pt.x - FViewX * kPixelsPerUnit, pt.y - FViewY * kPixelsPerUnit};
}

wxPoint TRowTreeCtrl::CalcUnscrolledPosition(const wxPoint& pt) const {
  return {pt.x + FViewX * kPixelsPerUnit, pt.y + FViewY * kPixelsPerUnit};
}

void TRowTreeCtrl::CalcScrolledPosition(int x, int y, int* xx, int* yy) const {
  const wxPoint scrolled = CalcScrolledPosition(wxPoint(x, y));
  if (xx) *xx = scrolled.x;
  if (yy) *yy = scrolled.y;
}

void TRowTreeCtrl::PrepareDC(wxDC& dc) {
  dc.SetDeviceOrigin(-FViewX * kPixelsPerUnit, -FViewY * kPixelsPerUnit);
}

void TRowTreeCtrl::OnScroll(wxScrollWinEvent& event) {
  const int orient = event.GetOrientation();
  const int view = orient == wxHORIZONTAL ? FViewX : FViewY;
  const wxSize client = GetClientSize();
  const int page = std::max(1, (orient == wxHORIZONTAL ? client.x : client.y) / kPixelsPerUnit);
  const wxEventType type = event.GetEventType();
  int to = view;
  if (type == wxEVT_SCROLLWIN_TOP)
    to = 0;
  else if (type == wxEVT_SCROLLWIN_BOTTOM)
    to = LastView(orient);
  else if (type == wxEVT_SCROLLWIN_LINEUP)
    to = view - 1;
  else if (type == wxEVT_SCROLLWIN_LINEDOWN)
    to = view + 1;
  else if (type == wxEVT_SCROLLWIN_PAGEUP)
    to = view - page;
  else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
    to = view + page;
  else if (type == wxEVT_SCROLLWIN_THUMBTRACK || type == wxEVT_SCROLLWIN_THUMBRELEASE)
    to = event.GetPosition();
  if (orient == wxHORIZONTAL)
    Scroll(to, -1);
  else
    Scroll(-1, to);
}

void TRowTreeCtrl::OnSize(wxSizeEvent& event) {
  event.Skip();
  ApplyScrollbars();
}

bool TRowTreeCtrl::ScrollByKey(const wxKeyEvent& event) {
  wxEventType type;
  int orient = wxVERTICAL;
  bool horizontalToo = false;
  switch (event.GetKeyCode()) {
    case WXK_PAGEUP:
      type = wxEVT_SCROLLWIN_PAGEUP;
      break;
    case WXK_PAGEDOWN:
      type = wxEVT_SCROLLWIN_PAGEDOWN;
      break;
    case WXK_HOME:
      type = wxEVT_SCROLLWIN_TOP;
      horizontalToo = event.ControlDown();
      break;
    case WXK_END:
      type = wxEVT_SCROLLWIN_BOTTOM;
      horizontalToo = event.ControlDown();
      break;
    case WXK_LEFT:
      orient = wxHORIZONTAL;
      [[fallthrough]];
    case WXK_UP:
      type = wxEVT_SCROLLWIN_LINEUP;
      break;
    case WXK_RIGHT:
      orient = wxHORIZONTAL;
      [[fallthrough]];
    case WXK_DOWN:
      type = wxEVT_SCROLLWIN_LINEDOWN;
      break;
    default:
      return false;
  }
  wxScrollWinEvent scroll(type, 0, orient);
  scroll.SetEventObject(this);
  ProcessWindowEvent(scroll);
  if (horizontalToo) {
    scroll.SetOrientation(wxHORIZONTAL);
    ProcessWindowEvent(scroll);
  }
  return true;
}

void TRowTreeCtrl::AutoScroll(const wxMouseEvent& event) {
  if (event.Entering()) FAutoScroll.Stop();
  if (!event.Leaving() || GetCapture() != this) return;
  const wxPoint at = event.GetPosition();
  const wxSize client = GetClientSize();
  bool towardsStart;
  if (at.x < 0 || at.x > client.x) {
    FAutoScrollOrient = wxHORIZONTAL;
    towardsStart = at.x < 0;
  } else if (at.y < 0 || at.y > client.y) {
    FAutoScrollOrient = wxVERTICAL;
    towardsStart = at.y < 0;
  } else {
    return;
  }
  if (!FBarShown[FAutoScrollOrient == wxHORIZONTAL ? 0 : 1]) return;
  FAutoScrollType = towardsStart ? wxEVT_SCROLLWIN_LINEUP : wxEVT_SCROLLWIN_LINEDOWN;
  FAutoScroll.Start(50);
}

void TRowTreeCtrl::AutoScrollStep() {
  if (GetCapture() != this) {
    FAutoScroll.Stop();
    return;
  }
  wxScrollWinEvent scroll(FAutoScrollType, 0, FAutoScrollOrient);
  scroll.SetEventObject(this);
  ProcessWindowEvent(scroll);
  // The drag hears of the mouse over the rows that came into sight.
  wxMouseEvent move(wxEVT_MOTION);
  move.SetPosition(ScreenToClient(wxGetMousePosition()));
  const wxMouseState state = wxGetMouseState();
  move.m_leftDown = state.LeftIsDown();
  move.m_rightDown = state.RightIsDown();
  move.SetEventObject(this);
  ProcessWindowEvent(move);
}

}  // namespace zentrano
