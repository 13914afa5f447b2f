#pragma once

#include <wx/bitmap.h>

#include "dialogs/bevel_panel.h"

namespace zentrano {

// The bottom panel of resizable windows: draws a size grip in its bottom-right corner,
// and a press there resizes the window from its bottom-right corner.
class TSizeGripPanel : public TBevelPanel {
 public:
  explicit TSizeGripPanel(wxWindow* parent, wxWindowID id = wxID_ANY,
                          const wxSize& size = wxDefaultSize);

  // The bottom-right part of the client rectangle that is W + BevelWidth wide and
  // H + BevelWidth high, W and H being the arrow-button sizes of the scroll bars on this
  // window's display. Worked out anew each time, so it follows size and scaling.
  wxRect GetGripRect() const;
  // Whether a point in client coordinates lies in the grip area (bevel strip included).
  bool IsInGrip(const wxPoint& point) const;

 protected:
  void PaintOver(wxDC& dc) override;
};

}  // namespace zentrano
