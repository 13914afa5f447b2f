// The filter boxes above the trees and the unpaired-only box.

#include <functional>
#include <memory>
#include <string>

#include "step2/pairing_window.h"
#include "step2/pairing_window_parts.h"

#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "dialogs/line_text.h"
#include "dialogs/wx_text.h"
#include "pairing/source_suggester.h"
#include "pairing/step2_screen.h"
#include "pairing/tree_filter.h"
#include "step2/suggested_sources.h"
#include "trees/channel_tree_ctrl.h"

namespace zentrano {

using namespace pairing_window;

// Needs both panels with their sizers and both trees to exist already, because it inserts into the
// sizers by position and binds to tvRight.
void TfrmPairing::CreateFilterControls() {
  const auto makeFilter = [this](wxWindow* panel, int side) {
    // Without wxTE_PROCESS_ENTER the box would not send the wxEVT_TEXT_ENTER bound below.
    auto* box = new wxTextCtrl(panel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                               wxTE_PROCESS_ENTER);
    box->SetHint(_("Filter (Ctrl+F)"));
    // SetOwner also gives the timer its id, so it has to come before the GetId() used to bind the
    // timer's event below.
    FFilterTimers[side].SetOwner(this);
    // Typing restarts the pause; the tree is filled again only once it is over.
    box->Bind(wxEVT_TEXT,
              [this, side](wxCommandEvent&) { FFilterTimers[side].StartOnce(kFilterPauseMs); });
    box->Bind(wxEVT_TEXT_ENTER, [this, side](wxCommandEvent&) { ApplyFilter(side == kLeft); });
    box->Bind(wxEVT_KEY_DOWN, [this, box, side](wxKeyEvent& event) {
      // Only a plain Escape in a box with text is used up here; an empty box or a held modifier
      // lets the key go on to its usual handling.
      if (event.GetKeyCode() != WXK_ESCAPE || event.GetModifiers() != wxMOD_NONE ||
          box->IsEmpty()) {
        event.Skip();
        return;
      }
      // ChangeValue sends no wxEVT_TEXT, so clearing starts no pause and the filter is applied
      // once, directly.
      box->ChangeValue(wxString());
      ApplyFilter(side == kLeft);
    });
    // Both timers report to this window, and the id is what keeps the left one from refilling the
    // right tree.
    Bind(
        wxEVT_TIMER, [this, side](wxTimerEvent&) { ApplyFilter(side == kLeft); },
        FFilterTimers[side].GetId());
    return box;
  };
  edtFilterLeft = makeFilter(pnlLeftBack, kLeft);
  pnlLeftBack->GetSizer()->Insert(1, edtFilterLeft, 0, wxEXPAND | wxALL, FromDIP(2));

  edtFilterRight = makeFilter(pnlRightBack, kRight);
  chbUnpairedOnly = new wxCheckBox(pnlRightBack, wxID_ANY, _("U&npaired only"));
  chbUnpairedOnly->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { chbUnpairedOnlyClick(); });
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(edtFilterRight, 1, wxALIGN_CENTER_VERTICAL);
  row->Add(chbUnpairedOnly, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, FromDIP(8));
  pnlRightBack->GetSizer()->Insert(1, row, 0, wxEXPAND | wxALL, FromDIP(2));
  pnlSuggested = new TpnlSuggestedSources(pnlRightBack);
  pnlSuggested->OnChosen = [this](const TSourceSuggestion& s) { SuggestionChosen(s); };
  pnlRightBack->GetSizer()->Add(pnlSuggested, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, FromDIP(4));
  // Skip lets other handlers of the same selection event run too. UpdateSuggestions ends by
  // refreshing the guide lines, so the right tree needs no guide handler of its own.
  tvRight->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& event) {
    event.Skip();
    UpdateSuggestions();
  });
  lblCounts = NewLineText(pnlRightBack);
  pnlRightBack->GetSizer()->Add(lblCounts, 0, wxEXPAND | wxALL, FromDIP(4));
  // Tab goes from a filter box on to its tree.
  edtFilterLeft->MoveBeforeInTabOrder(tvLeft);
  // Each call puts its window directly before tvRight, so this order of the two calls makes Tab go
  // from filter box to checkbox to tree.
  edtFilterRight->MoveBeforeInTabOrder(tvRight);
  chbUnpairedOnly->MoveBeforeInTabOrder(tvRight);
}

// Reached from the pause timer, Enter and Escape alike; it stores the box's text in the screen's
// filter for that side, then refills that tree.
void TfrmPairing::ApplyFilter(bool Left) {
  const int side = Left ? kLeft : kRight;
  // Enter may come while the pause still runs; stopping the timer avoids a second refill with the
  // same text.
  FFilterTimers[side].Stop();
  if (!FScreen) return;
  FScreen->Filter(Left ? TTreeSide::Sources : TTreeSide::Targets)
      .SetText(FromWx((Left ? edtFilterLeft : edtFilterRight)->GetValue()));
  FillTree(Left);
}

// Refills the target tree alone, since the box does not concern the sources, and at once, as a
// click needs no pause.
void TfrmPairing::chbUnpairedOnlyClick() {
  if (Session()) FillTree(false);
}

void TfrmPairing::actFilterExecute() {
  // The box of the tree that has the focus; the source tree's otherwise.
  const wxWindow* focus = FindFocus();
  // The checkbox counts as part of the target side; with no focus at all FindFocus gives null and
  // the left box is taken.
  wxTextCtrl* box = focus == tvRight || focus == edtFilterRight || focus == chbUnpairedOnly
                        ? edtFilterRight
                        : edtFilterLeft;
  box->SetFocus();
  // With the old text selected, the next key typed replaces it.
  box->SelectAll();
}

}  // namespace zentrano
