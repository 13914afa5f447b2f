#pragma once

#include <wx/bitmap.h>
#include <wx/panel.h>

namespace zentrano {

// A panel that holds controls and never takes the focus itself (it could not show it):
// Tab and a window's first focus go to its controls.
class TContainerPanel : public wxPanel {
 public:
  explicit TContainerPanel(wxWindow* parent, wxWindowID id = wxID_ANY,
                           const wxPoint& pos = wxDefaultPosition,
                           const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL)
      : wxPanel(parent, id, pos, size, style) {
    m_container.DisableSelfFocus();
  }
};

// A panel with a raised bevel and an optional caption centred in it, the way the
// program's bars and tree headers look.
class TBevelPanel : public TContainerPanel {
 public:
  TBevelPanel(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& caption = wxString(),
              const wxSize& size = wxDefaultSize);

  int BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int width);
  // A lowered bevel looks pressed in: dark above and left, light below and right.
  bool Lowered() const { return FLowered; }
  void SetLowered(bool lowered);
  const wxString& Caption() const { return FCaption; }
  void SetCaption(const wxString& caption);

 protected:
  // Draws over the painted panel (background, bevel, caption).
  virtual void PaintOver(wxDC& /*dc*/) {}

 private:
  void OnPaint(wxPaintEvent& event);

  int FBevelWidth = 1;
  bool FLowered = false;
  wxString FCaption;
};

}  // namespace zentrano
