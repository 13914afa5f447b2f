// Windows keeps each window's normal rectangle itself (GetWindowPlacement). It reports it
// in workspace coordinates, which are offset by task bars at the top or left of the
// monitor; the conversion keeps windows from creeping across the screen between runs.

#include <windows.h>

#include <wx/toplevel.h>

#include "dialogs/normal_rect.h"

namespace zentrano {

namespace {

// Screen position minus workspace position for a window on the monitor of `rect`.
POINT WorkspaceOffset(HWND hwnd, const RECT& rect) {
  if (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) return POINT{0, 0};
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (!GetMonitorInfoW(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &info)) return POINT{0, 0};
  return POINT{info.rcWork.left - info.rcMonitor.left, info.rcWork.top - info.rcMonitor.top};
}

}  // namespace

wxRect GetNormalRect(wxTopLevelWindow& window) {
  const HWND hwnd = static_cast<HWND>(window.GetHWND());
  WINDOWPLACEMENT wp{};
  wp.length = sizeof(wp);
  if (!GetWindowPlacement(hwnd, &wp)) return window.GetRect();
  RECT r = wp.rcNormalPosition;
  const POINT offset = WorkspaceOffset(hwnd, r);
  OffsetRect(&r, offset.x, offset.y);
  return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void SetNormalRect(wxTopLevelWindow& window, const wxRect& rect, bool /*toBeMaximized*/) {
  if (!window.IsMaximized() && !window.IsIconized()) {
    // -1 is a position like any other here, not "leave as it is".
    window.SetSize(rect.x, rect.y, rect.width, rect.height, wxSIZE_ALLOW_MINUS_ONE);
    return;
  }
  const HWND hwnd = static_cast<HWND>(window.GetHWND());
  WINDOWPLACEMENT wp{};
  wp.length = sizeof(wp);
  if (!GetWindowPlacement(hwnd, &wp)) return;
  RECT r{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
  const POINT offset = WorkspaceOffset(hwnd, r);
  OffsetRect(&r, -offset.x, -offset.y);
  wp.rcNormalPosition = r;
  wp.flags = 0;
  SetWindowPlacement(hwnd, &wp);
}

}  // namespace zentrano
