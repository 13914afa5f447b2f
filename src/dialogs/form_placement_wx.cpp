/*
 * Carries a window's placement between wxWidgets and the geometry document. Saving reads the
 * normal rectangle and state from the window; restoring reads the stored values, with the current
 * ones as fallback, and fits the rectangle to the attached displays before applying it.
 */
#include "dialogs/form_placement_wx.h"

#include <wx/display.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/normal_rect.h"
#include "dialogs/wx_text.h"

namespace zentrano {

namespace {

TScreenRect ToScreenRect(const wxRect& r) {
  return {r.x, r.y, r.width, r.height};
}

TScreenRect OntoDisplays(const TScreenRect& rect) {
  std::vector<TScreenRect> displays;
  TScreenRect primaryWorkArea;
  for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
    const wxDisplay display(i);
    displays.push_back(ToScreenRect(display.GetGeometry()));
    // The first display stands in until a primary one is found, so the work area is set whenever
    // the list is not empty.
    if (display.IsPrimary() || i == 0) primaryWorkArea = ToScreenRect(display.GetClientArea());
  }
  if (displays.empty()) return rect;
  return PlaceOntoDisplays(rect, displays, primaryWorkArea);
}

}  // namespace

bool HasResizableBorder(const wxTopLevelWindow& window) {
  return window.HasFlag(wxRESIZE_BORDER);
}

TFormPlacement GetFormPlacement(wxTopLevelWindow& window) {
  const wxRect normal = GetNormalRect(window);
  TFormPlacement p;
  // Minimized is tested first and wins if both states are reported.
  p.WindowState = window.IsIconized() ? wsMinimized : window.IsMaximized() ? wsMaximized : wsNormal;
  p.Top = normal.y;
  p.Left = normal.x;
  p.Height = normal.height;
  p.Width = normal.width;
  return p;
}

void SetFormPlacement(wxTopLevelWindow& window, const TFormPlacement& placement) {
  // The window leaves both special states first, so that the rectangle is applied to a normal
  // window. Maximizing comes last, which keeps that rectangle as the one to return to.
  if (window.IsIconized()) window.Iconize(false);
  if (window.IsMaximized()) window.Maximize(false);
  const TScreenRect r =
      OntoDisplays({placement.Left, placement.Top, placement.Width, placement.Height});
  SetNormalRect(window, wxRect(r.Left, r.Top, r.Width, r.Height),
                placement.WindowState == wsMaximized);
  if (placement.WindowState == wsMaximized) window.Maximize(true);
}

void SaveFormPlacement(wxTopLevelWindow& window, TMemIniFile& ini) {
  WriteFormPlacement(ini, FromWx(window.GetName()), HasResizableBorder(window),
                     GetFormPlacement(window));
}

void RestoreFormPlacement(wxTopLevelWindow& window, const TMemIniFile& ini) {
  const TFormPlacement current = GetFormPlacement(window);
  const TFormPlacement stored =
      ReadFormPlacement(ini, FromWx(window.GetName()), HasResizableBorder(window), current);
  // Equal placements leave the window untouched.
  if (stored != current) SetFormPlacement(window, stored);
}

}  // namespace zentrano
