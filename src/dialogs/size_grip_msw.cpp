// The size grip on Windows: the standard grip symbol, and the panel answers the hit-test
// query over the grip as the bottom-right sizing corner and passes a press there on to the
// top-level window, so the system sizes the window.

#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>
#include <windowsx.h>

#include <wx/dc.h>

#include "dialogs/size_grip_panel.h"
#include "dialogs/size_grip_platform.h"

namespace zentrano::size_grip {

namespace {

constexpr UINT_PTR kSubclassId = 1;

LRESULT CALLBACK GripProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                          DWORD_PTR data) {
  switch (msg) {
    case WM_NCHITTEST: {
      const LRESULT hit = DefSubclassProc(hwnd, msg, wParam, lParam);
      if (hit != HTCLIENT) return hit;
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ScreenToClient(hwnd, &pt);
      const auto* panel = reinterpret_cast<const TSizeGripPanel*>(data);
      return panel->IsInGrip(wxPoint(pt.x, pt.y)) ? HTBOTTOMRIGHT : hit;
    }
    case WM_NCLBUTTONDOWN:
      // A child window cannot size its top-level window itself: hand the press on as
      // a press on the top-level window's own sizing corner (screen coordinates).
      if (wParam == HTBOTTOMRIGHT) {
        ReleaseCapture();
        SendMessageW(GetAncestor(hwnd, GA_ROOT), WM_NCLBUTTONDOWN, HTBOTTOMRIGHT, lParam);
        return 0;
      }
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(hwnd, GripProc, id);
      break;
  }
  return DefSubclassProc(hwnd, msg, wParam, lParam);
}

}  // namespace

void Draw(TSizeGripPanel& /*panel*/, wxDC& dc, const wxRect& rect) {
  RECT r{rect.GetLeft(), rect.GetTop(), rect.GetRight() + 1, rect.GetBottom() + 1};
  DrawFrameControl(static_cast<HDC>(dc.GetHDC()), &r, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
}

void Attach(TSizeGripPanel& panel) {
  SetWindowSubclass(static_cast<HWND>(panel.GetHWND()), GripProc, kSubclassId,
                    reinterpret_cast<DWORD_PTR>(&panel));
}

}  // namespace zentrano::size_grip
