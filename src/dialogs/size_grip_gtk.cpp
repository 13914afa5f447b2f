// The size grip where the toolkit is GTK: the grip is drawn as diagonal ridges, and a
// press on it hands the resize to the window manager, as GTK's own grips did.

#include <dlfcn.h>

#include <wx/dc.h>
#include <wx/settings.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <cstdint>

#include "dialogs/size_grip_panel.h"
#include "dialogs/size_grip_platform.h"

namespace zentrano::size_grip {

namespace {

// Looked up at run time: GTK is loaded with the toolkit, but its headers are not needed
// for these two calls.
using BeginResizeDragFn = void (*)(void* window, int edge, int button, int rootX, int rootY,
                                   std::uint32_t timestamp);
using CurrentEventTimeFn = std::uint32_t (*)();
constexpr int kEdgeSouthEast = 7;  // GDK_WINDOW_EDGE_SOUTH_EAST
constexpr int kPrimaryButton = 1;

void BeginResize(TSizeGripPanel& panel, const wxPoint& clientPoint) {
  static const auto begin =
      reinterpret_cast<BeginResizeDragFn>(dlsym(RTLD_DEFAULT, "gtk_window_begin_resize_drag"));
  static const auto now =
      reinterpret_cast<CurrentEventTimeFn>(dlsym(RTLD_DEFAULT, "gtk_get_current_event_time"));
  auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(&panel));
  if (!begin || !top || top->IsMaximized()) return;
  const wxPoint screen = panel.ClientToScreen(clientPoint);
  begin(top->GetHandle(), kEdgeSouthEast, kPrimaryButton, screen.x, screen.y, now ? now() : 0);
}

}  // namespace

void Draw(TSizeGripPanel& panel, wxDC& dc, const wxRect& rect) {
  const wxColour light = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT);
  const wxColour dark = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
  const int step = std::max(rect.width / 4, 2);
  const int pen = panel.FromDIP(1);
  const int right = rect.GetRight();
  const int bottom = rect.GetBottom();
  for (int k = step; k < rect.width; k += step) {
    // A shadow ridge with a highlight just below it, from the bottom edge to the right.
    dc.SetPen(wxPen(dark, pen));
    dc.DrawLine(right - k, bottom, right, bottom - k);
    dc.SetPen(wxPen(light, pen));
    dc.DrawLine(right - k + pen, bottom, right, bottom - k + pen);
  }
}

void Attach(TSizeGripPanel& panel) {
  panel.Bind(wxEVT_LEFT_DOWN, [&panel](wxMouseEvent& event) {
    if (panel.IsInGrip(event.GetPosition()))
      BeginResize(panel, event.GetPosition());
    else
      event.Skip();
  });
  panel.Bind(wxEVT_MOTION, [&panel](wxMouseEvent& event) {
    panel.SetCursor(panel.IsInGrip(event.GetPosition()) ? wxCursor(wxCURSOR_SIZENWSE)
                                                        : wxNullCursor);
    event.Skip();
  });
}

}  // namespace zentrano::size_grip
