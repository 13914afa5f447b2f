/*
 * Builds a search dialog that moves the selection in a channel tree by root, category and name.
 * Editing a field or toggling the case box searches again from the tree's first node, while the
 * buttons, F7 and F8 step on from the selected node. These searches run through DoSearch, which
 * looks in a flat order of the nodes and maps the hit back to a tree item. UpdateButtons then
 * calls it without moving, so that only directions with a further match are enabled. Without a
 * Tree, searches find nothing.
 */
#include "step1/abstract_search.h"

#include <wx/bmpbndl.h>
#include <wx/sizer.h>

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <utility>

#include "dialogs/images.h"
#include "dialogs/label_accelerator.h"
#include "dialogs/modal.h"
#include "dialogs/program_icon.h"
#include "dialogs/wx_text.h"
#include "model/channel_order.h"
#include "model/channel_search.h"
#include "trees/channel_tree.h"

namespace zentrano {

TfrmAbstractSearch::TfrmAbstractSearch(const wxString& name)
    : wxDialog(nullptr, wxID_ANY, _("Search"), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, name) {
  SetProgramIcon(*this);
  // Escape is handled with the other keys, its modifiers checked.
  SetEscapeId(wxID_NONE);

  auto* images = new wxBoxSizer(wxHORIZONTAL);
  for (wxStaticBitmap** image : {&Image1, &Image2, &Image4, &Image5, &Image3}) {
    *image = new wxStaticBitmap(this, wxID_ANY, wxBitmapBundle(), wxDefaultPosition,
                                FromDIP(wxSize(48, 48)));
    images->Add(*image, 0, wxRIGHT, FromDIP(8));
  }

  // The controls of a group are children of its static box, not of the dialog, as wxStaticBoxSizer
  // expects.
  auto* settings = new wxStaticBoxSizer(wxVERTICAL, this, _("Search Settings"));
  gbSearchSettings = settings->GetStaticBox();
  Label3 = new wxStaticText(gbSearchSettings, wxID_ANY, _("Channel &Name:"));
  edtChannelName = new wxTextCtrl(gbSearchSettings, wxID_ANY);
  Label2 = new wxStaticText(gbSearchSettings, wxID_ANY, _("&Category"));
  edtCategory = new wxTextCtrl(gbSearchSettings, wxID_ANY);
  Label1 = new wxStaticText(gbSearchSettings, wxID_ANY, _("&Root:"));
  edtRoot = new wxTextCtrl(gbSearchSettings, wxID_ANY);
  chbIgnoreCase = new wxCheckBox(gbSearchSettings, wxID_ANY, _("&Ignore Upper/Lower case"));
  chbIgnoreCase->SetValue(true);
  const int gap = FromDIP(4);
  for (auto [label, edit] : {std::pair{Label3, edtChannelName}, std::pair{Label2, edtCategory},
                             std::pair{Label1, edtRoot}}) {
    settings->Add(label, 0, wxLEFT | wxRIGHT | wxTOP, gap);
    settings->Add(edit, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, gap);
  }
  settings->Add(chbIgnoreCase, 0, wxALL, gap);

  auto* navigation = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Navigation"));
  gbNavigation = navigation->GetStaticBox();
  btnPrev = new wxButton(gbNavigation, wxID_ANY, _("&Previous (F7)"));
  btnNext = new wxButton(gbNavigation, wxID_ANY, _("Ne&xt (F8)"));
  navigation->Add(btnPrev, 0, wxALL, gap);
  navigation->AddStretchSpacer();
  navigation->Add(btnNext, 0, wxALL, gap);

  btnClose = new wxButton(this, wxID_ANY, _("Cl&ose (ESC)"));

  const int border = FromDIP(8);
  auto* main = new wxBoxSizer(wxVERTICAL);
  main->Add(images, 0, wxALL, border);
  main->Add(settings, 0, wxEXPAND | wxLEFT | wxRIGHT, border);
  main->Add(navigation, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, border);
  // Stays empty here; it holds the place between the navigation group and the close button.
  FExtraRow = new wxBoxSizer(wxVERTICAL);
  main->Add(FExtraRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, border);
  main->Add(btnClose, 0, wxALIGN_RIGHT | wxALL, border);
  SetSizer(main);
  SetMinClientSize(FromDIP(wxSize(320, -1)));
  Fit();

  // No search has run yet; UpdateButtons enables them once a probe finds a match.
  btnPrev->Disable();
  btnNext->Disable();

  AttachEditsChange();
  chbIgnoreCase->Bind(wxEVT_CHECKBOX, &TfrmAbstractSearch::OnEditsChange, this);
  btnNext->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { btnNextClick(); });
  btnPrev->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { btnPrevClick(); });
  btnClose->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { btnCloseClick(); });
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) { FormKeyDown(event); });
  // Sends the title bar's close box down the same path as the close button and Escape.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { CloseDialog(*this, wxID_CANCEL); });
}

// DetachEditsChange must name the same event, handler and object as this does, or its Unbind finds
// nothing to remove.
void TfrmAbstractSearch::AttachEditsChange() {
  for (wxTextCtrl* edit : {edtChannelName, edtCategory, edtRoot})
    edit->Bind(wxEVT_TEXT, &TfrmAbstractSearch::OnEditsChange, this);
}

void TfrmAbstractSearch::DetachEditsChange() {
  for (wxTextCtrl* edit : {edtChannelName, edtCategory, edtRoot})
    edit->Unbind(wxEVT_TEXT, &TfrmAbstractSearch::OnEditsChange, this);
}

void TfrmAbstractSearch::Prefill(const std::string& root, const std::string& category,
                                 const std::string& name) {
  // SetValue sends wxEVT_TEXT, so with the handlers attached each of the three calls would start a
  // search on half-filled fields.
  DetachEditsChange();
  edtRoot->SetValue(ToWx(root));
  edtCategory->SetValue(ToWx(category));
  edtChannelName->SetValue(ToWx(name));
  AttachEditsChange();
  // Leaves the search for these values to FormShow.
  ForceSearch = true;
}

void TfrmAbstractSearch::OnEditsChange(wxCommandEvent&) {
  EditsChange();
}

// Gives the first child of the root item, not the root itself; an invalid item means that there is
// no tree or an empty one, and DoSearch refuses it.
wxTreeItemId TfrmAbstractSearch::FirstNode() const {
  if (!Tree || !Tree->GetRootItem().IsOk()) return wxTreeItemId();
  wxTreeItemIdValue cookie;
  return Tree->GetFirstChild(Tree->GetRootItem(), cookie);
}

wxTreeItemId TfrmAbstractSearch::SelectedNode() const {
  return Tree ? GetSelectedNode(*Tree) : wxTreeItemId();
}

// An order supplied in Order takes precedence. Otherwise one is built from the tree at first need
// and reused as long as it counts as built. Tree must be set by then, which DoSearch checks before
// calling.
const TChannelNodeOrder& TfrmAbstractSearch::NodeOrder() {
  if (Order) return *Order;
  if (!FOwnOrder.IsBuilt()) FOwnOrder.Build(*Tree, SearchLevel);
  return FOwnOrder;
}

// Returns whether a match exists from TN in the given direction. With DoGoTo false the tree is
// left untouched, which lets UpdateButtons use it as a probe; on a miss the selection stays where
// it was.
bool TfrmAbstractSearch::DoSearch(const wxTreeItemId& TN, bool Increasing, bool DoGoTo) {
  if (!Tree || !TN.IsOk()) return false;
  const TChannelNodeOrder& order = NodeOrder();
  const std::optional<TSearchStart> start = order.StartOf(TN);
  // A node for which the order has no starting point ends the search as a miss.
  if (!start) return false;
  const TChannelFilter filter(FromWx(edtRoot->GetValue()), FromWx(edtCategory->GetValue()),
                              FromWx(edtChannelName->GetValue()), chbIgnoreCase->GetValue());
  const std::optional<std::size_t> found = order.Channels().Find(*start, Increasing, filter);
  if (!found) return false;
  if (DoGoTo) {
    const wxTreeItemId node = order.NodeAt(*found);
    Tree->EnsureVisible(node);
    Tree->SelectItem(node);
  }
  return true;
}

// Has to run after each change of selection or filter, since both decide which directions still
// have a match. An invalid selection disables both buttons.
void TfrmAbstractSearch::UpdateButtons() {
  const wxTreeItemId selected = SelectedNode();
  btnPrev->Enable(DoSearch(selected, false, false));
  btnNext->Enable(DoSearch(selected, true, false));
}

// FormShow runs first, so the pictures, the prefilled search and the button states are ready
// before the dialog appears.
int TfrmAbstractSearch::ShowModal() {
  FormShow();
  return wxDialog::ShowModal();
}

void TfrmAbstractSearch::FormShow() {
  const wxBitmapBundle picture = images::Search();
  for (wxStaticBitmap* image : {Image1, Image2, Image4, Image5, Image3}) image->SetBitmap(picture);
  // Without ForceSearch the tree's selection is left alone and ValidSearch keeps its value.
  if (ForceSearch) ValidSearch = DoSearch(FirstNode(), true, true);
  UpdateButtons();
}

void TfrmAbstractSearch::EditsChange() {
  // Starts from the top and not from the current match, so shortening a text can move the
  // selection back up.
  ValidSearch = DoSearch(FirstNode(), true, true);
  UpdateButtons();
}

void TfrmAbstractSearch::btnNextClick() {
  DoSearch(SelectedNode(), true, true);
  UpdateButtons();
}

void TfrmAbstractSearch::btnPrevClick() {
  DoSearch(SelectedNode(), false, true);
  UpdateButtons();
}

void TfrmAbstractSearch::btnCloseClick() {
  CloseDialog(*this, wxID_CANCEL);
}

// The char hook sees a key before the focused control does; Skip passes the key on to it.
void TfrmAbstractSearch::FormKeyDown(wxKeyEvent& event) {
  if (event.GetModifiers() != wxMOD_NONE) {
    // A key with modifiers is only tried as a label's accelerator; if it is none, the focused
    // control gets it.
    if (!FocusByLabelAccelerator(
            event, {{Label3, edtChannelName}, {Label2, edtCategory}, {Label1, edtRoot}}))
      event.Skip();
    return;
  }
  switch (event.GetKeyCode()) {
    case WXK_ESCAPE:
      // Closes, and no text box sees the Escape.
      CloseDialog(*this, wxID_CANCEL);
      return;
    case WXK_F7:
      // The button's state holds the result of the last probe, so the key works exactly when the
      // button does.
      if (btnPrev->IsEnabled()) DoSearch(SelectedNode(), false, true);
      break;
    case WXK_F8:
      if (btnNext->IsEnabled()) DoSearch(SelectedNode(), true, true);
      break;
    default:
      break;
  }
  // Reached for every key without modifiers except Escape, whether or not it moved the selection.
  UpdateButtons();
  event.Skip();
}

}  // namespace zentrano
