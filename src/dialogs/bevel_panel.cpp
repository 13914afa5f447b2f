/*
 * Paints a panel's background, bevel and centred caption in one paint handler. The setters store a
 * value and call Refresh; the drawing follows with the next paint event, which reads the stored
 * values again.
 */
#include "dialogs/bevel_panel.h"

#include <wx/brush.h>
#include <wx/colour.h>
#include <wx/dcbuffer.h>
#include <wx/pen.h>
#include <wx/settings.h>

#include <utility>

namespace zentrano {

TBevelPanel::TBevelPanel(wxWindow* parent, wxWindowID id, const wxString& caption,
                         const wxSize& size)
    : TContainerPanel(parent, id, wxDefaultPosition, size,
                      wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE),
      FCaption(caption) {
  // The handler fills the whole client area itself, and wxAutoBufferedPaintDC requires this
  // background style.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &TBevelPanel::OnPaint, this);
}

void TBevelPanel::SetBevelWidth(int width) {
  FBevelWidth = width;
  Refresh();
}

void TBevelPanel::SetLowered(bool lowered) {
  FLowered = lowered;
  Refresh();
}

void TBevelPanel::SetCaption(const wxString& caption) {
  FCaption = caption;
  Refresh();
}

void TBevelPanel::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxSize size = GetClientSize();
  dc.SetBackground(wxBrush(GetBackgroundColour()));
  dc.Clear();

  wxColour light = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT);
  wxColour dark = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
  if (FLowered) std::swap(light, dark);
  // Each pass draws one ring further in: on a 100 x 20 panel the first has right 99 and bottom 19,
  // the second 98 and 18.
  for (int i = 0; i < FBevelWidth; ++i) {
    const int right = size.x - 1 - i;
    const int bottom = size.y - 1 - i;
    dc.SetPen(wxPen(light));
    dc.DrawLine(i, i, right, i);
    dc.DrawLine(i, i, i, bottom);
    dc.SetPen(wxPen(dark));
    // DrawLine leaves out its end point, so bottom + 1 is needed to fill the lower right corner.
    dc.DrawLine(right, i, right, bottom + 1);
    dc.DrawLine(i, bottom, right, bottom);
  }

  if (!FCaption.empty()) {
    dc.SetFont(GetFont());
    dc.SetTextForeground(GetForegroundColour());
    // Drawn as it is: a caption may hold "&", which is no mnemonic here.
    const wxSize text = dc.GetTextExtent(FCaption);
    dc.DrawText(FCaption, (size.x - text.x) / 2, (size.y - text.y) / 2);
  }
  PaintOver(dc);
}

}  // namespace zentrano
