#include "dialogs/size_grip_panel.h"

#include <wx/dc.h>
#include <wx/settings.h>

#include "dialogs/size_grip_platform.h"

namespace zentrano {

namespace {

// A scroll-bar arrow size for the window's display; toolkits that do not report one
// get the usual 17 pixels at 100 %.
int ScrollArrowMetric(wxSystemMetric metric, const wxWindow& window) {
  const int value = wxSystemSettings::GetMetric(metric, &window);
  return value > 0 ? value : window.FromDIP(17);
}

}  // namespace

TSizeGripPanel::TSizeGripPanel(wxWindow* parent, wxWindowID id, const wxSize& size)
    : TBevelPanel(parent, id, wxString(), size) {
  size_grip::Attach(*this);
}

wxRect TSizeGripPanel::GetGripRect() const {
  const wxSize client = GetClientSize();
  const int w = ScrollArrowMetric(wxSYS_HSCROLL_ARROW_X, *this) + BevelWidth();
  const int h = ScrollArrowMetric(wxSYS_VSCROLL_ARROW_Y, *this) + BevelWidth();
  return wxRect(client.x - w, client.y - h, w, h);
}

bool TSizeGripPanel::IsInGrip(const wxPoint& point) const {
  const wxRect grip = GetGripRect();
  return point.x >= grip.x && point.y >= grip.y;
}

void TSizeGripPanel::PaintOver(wxDC& dc) {
  // The grip sits inside the bevel.
  wxRect grip = GetGripRect();
  grip.width -= BevelWidth();
  grip.height -= BevelWidth();
  size_grip::Draw(*this, dc, grip);
}

}  // namespace zentrano
