// GTK lays out the whole window again when a label's text changes, and draws every tree in
// it anew: for a count that changes with each pairing that costs more than the pairing.

#include <wx/dcclient.h>
#include <wx/stattext.h>

#include "dialogs/line_text.h"

namespace zentrano {

namespace {

class TLineText : public wxWindow {
 public:
  explicit TLineText(wxWindow* parent)
      : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE) {
    // The colours and font of the toolkit's labels.
    const wxVisualAttributes label = wxStaticText::GetClassDefaultAttributes();
    SetOwnForegroundColour(label.colFg);
    SetOwnFont(label.font);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
      wxPaintDC dc(this);
      dc.SetFont(GetFont());
      dc.SetTextForeground(GetForegroundColour());
      dc.DrawText(FText, 0, 0);
    });
  }

  void SetLabel(const wxString& label) override {
    if (label == FText) return;
    FText = label;
    Refresh();
  }
  wxString GetLabel() const override { return FText; }
  bool AcceptsFocus() const override { return false; }

 protected:
  wxSize DoGetBestClientSize() const override {
    int width = 0, height = 0;
    GetTextExtent(FText.empty() ? wxString("Ag") : FText, &width, &height);
    return {FText.empty() ? 1 : width, height};
  }

 private:
  wxString FText;
};

}  // namespace

wxWindow* NewLineText(wxWindow* parent) {
  return new TLineText(parent);
}

}  // namespace zentrano
