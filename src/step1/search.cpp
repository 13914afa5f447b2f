/*
 * Puts a toggle on top of the shared search dialog: the constructor gives the base the left tree
 * to search, and UpdateButtons lets the button follow ValidSearch. The button and F12 both end in
 * btnToggleClick, which changes the selected node through the main window and then refreshes it.
 */
#include "step1/search.h"

#include <wx/sizer.h>

#include <memory>

#include "app/form_ini.h"
#include "dialogs/form_placement_wx.h"
#include "step1/main_window.h"
#include "trees/channel_node_order.h"
#include "trees/channel_tree.h"
#include "trees/channel_tree_ctrl.h"

namespace zentrano {

TfrmSearch::TfrmSearch(TfrmMain& main) : TfrmAbstractSearch("frmSearch"), FMain(main) {
  SearchLevel = 2;
  // Made last, so Tab reaches it after Close, though it stands above Close.
  btnToggle = new wxButton(this, wxID_ANY, _("Toggle Bullit/Source/Target (F12)"));
  FExtraRow->Add(btnToggle, 0, wxEXPAND);
  btnToggle->Disable();
  btnToggle->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { btnToggleClick(); });
  Fit();
  Tree = main.tvLeft;
  // An order not yet built is not taken; Order then keeps the base's value.
  if (main.ChannelNodes().IsBuilt()) Order = &main.ChannelNodes();
  if (SizesIni) RestoreFormPlacement(*this, *SizesIni);
}

TfrmSearch::~TfrmSearch() {
  if (SizesIni) SaveFormPlacement(*this, *SizesIni);
}

void TfrmSearch::UpdateButtons() {
  TfrmAbstractSearch::UpdateButtons();
  btnToggle->Enable(ValidSearch);
}

void TfrmSearch::btnToggleClick() {
  FMain.ToggleState(GetSelectedNode(*FMain.tvLeft));
  FMain.UpdateVisuals();
}

void TfrmSearch::FormKeyDown(wxKeyEvent& event) {
  // F12 bypasses the button, so its disabled state would not stop the key.
  if (event.GetModifiers() == wxMOD_NONE && event.GetKeyCode() == WXK_F12 && ValidSearch)
    btnToggleClick();
  TfrmAbstractSearch::FormKeyDown(event);
}

}  // namespace zentrano
