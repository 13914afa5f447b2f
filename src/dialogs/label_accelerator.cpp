/*
 * Finds the label whose caption marks the pressed letter and focuses the control paired with it.
 * Labels are tried in order and the first match wins.
 */
#include "dialogs/label_accelerator.h"

#include <wx/textctrl.h>

namespace zentrano {

bool FocusByLabelAccelerator(const wxKeyEvent& event, std::span<const TLabelTarget> labels) {
  // An exact comparison: Alt together with Ctrl or Shift does not count.
  if (event.GetModifiers() != wxMOD_ALT) return false;
  for (const auto& [label, target] : labels) {
    const wxString caption = label->GetLabel();
    const int amp = caption.Find('&');
    // Skips captions without "&" or with nothing after it.
    if (amp == wxNOT_FOUND || amp + 1 >= static_cast<int>(caption.length())) continue;
    if (wxToupper(caption[amp + 1]) != wxToupper(event.GetKeyCode())) continue;
    target->SetFocus();
    if (auto* text = dynamic_cast<wxTextCtrl*>(target)) text->SelectAll();
    return true;
  }
  return false;
}

bool FocusByLabelAccelerator(const wxKeyEvent& event, std::initializer_list<TLabelTarget> labels) {
  return FocusByLabelAccelerator(event,
                                 std::span<const TLabelTarget>(labels.begin(), labels.size()));
}

}  // namespace zentrano
