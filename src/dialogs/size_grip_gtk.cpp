// The size grip where the toolkit is GTK: the grip is drawn as diagonal ridges, and a
// press on it hands the resize to the window manager, as GTK's own grips did.

#include <dlfcn.h>

#include <wx/colour.h>
#include <wx/cursor.h>
#include <wx/dc.h>
#include <wx/pen.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>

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
  // Themes' shadow colours are often too faint for thin ridges; derive them instead.
  const wxColour background = panel.GetBackgroundColour();
  const wxColour light = background.ChangeLightness(140);
  const wxColour dark = background.ChangeLightness(55);
  // Three ridges across the corner, each two shadow lines over one highlight line, on a
  // grid of a seventeenth of the grip.
  const int unit = std::max(rect.width / 17, 1);
  const int right = rect.GetRight() + 1;
  const int bottom = rect.GetBottom() + 1;
  const auto line = [&](const wxColour& colour, int k) {
    dc.SetPen(wxPen(colour, unit));
    dc.DrawLine(right - k * unit, bottom, right, bottom - k * unit);
  };
  for (int k : {4, 8, 12}) {
    line(light, k - 1);
    line(dark, k);
    line(dark, k + 1);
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
