// Windows: a panel with WS_EX_CONTROLPARENT hands the key to IsDialogMessage(), which looks
// for the letter only among that panel's controls and keeps the key either way, so a button
// in a sibling panel is never found. The window looks for it before any panel does.

#include <windows.h>

#include <wx/anybutton.h>
#include <wx/event.h>
#include <wx/weakref.h>

#include "dialogs/mnemonics.h"

namespace zentrano {

namespace {

// The enabled, shown button of `parent` or its children (not other top-level windows)
// whose underlined letter is `key`.
wxAnyButton* FindMnemonicButton(wxWindow& parent, int key) {
  for (wxWindow* child : parent.GetChildren()) {
    if (child->IsTopLevel() || !child->IsShown() || !child->IsEnabled()) continue;
    if (auto* button = dynamic_cast<wxAnyButton*>(child)) {
      const wxString label = button->GetLabel();
      const int at = wxControl::FindAccelIndex(label);
      if (at != wxNOT_FOUND && wxToupper(label[at + 1]) == wxToupper(key)) return button;
    }
    if (wxAnyButton* found = FindMnemonicButton(*child, key)) return found;
  }
  return nullptr;
}

}  // namespace

void ReachMnemonicsFromEveryPanel(wxTopLevelWindow& window) {
  window.Bind(wxEVT_CHAR_HOOK, [&window](wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    wxAnyButton* button = nullptr;
    if (event.GetModifiers() == wxMOD_ALT && key >= 0x21 && key < 0x7F)
      button = FindMnemonicButton(window, key);
    if (!button) {
      event.Skip();
      return;
    }
    // As Windows presses a button by its letter in a dialog; once the key's own messages
    // are handled, so that none of them reaches a window the button opens.
    window.CallAfter([target = wxWeakRef<wxAnyButton>(button)] {
      if (target) ::SendMessage(static_cast<HWND>(target->GetHandle()), BM_CLICK, 0, 0);
    });
  });
}

}  // namespace zentrano
