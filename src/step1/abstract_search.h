#pragma once

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <cstdint>
#include <string>

#include "trees/channel_node_order.h"

namespace zentrano {

// A modal dialog that finds nodes of a tree whose channel records match a root, a
// category and a name text. Only nodes at SearchLevel can match. Every change of the
// texts selects the first match from the top; Previous and Next step from the selected
// node, without wrapping around.
class TfrmAbstractSearch : public wxDialog {
 public:
  explicit TfrmAbstractSearch(const wxString& name = "frmAbstractSearch");

  bool ValidSearch = false;
  bool ForceSearch = false;
  std::int32_t SearchLevel = 0;
  wxTreeCtrlBase* Tree = nullptr;  // not owned
  // The channel nodes of Tree at SearchLevel, if the opener keeps them (not owned);
  // otherwise the dialog lists them once, at its first search.
  const TChannelNodeOrder* Order = nullptr;

  wxStaticBitmap* Image1;
  wxStaticBitmap* Image2;
  wxStaticBitmap* Image4;
  wxStaticBitmap* Image5;
  wxStaticBitmap* Image3;
  wxStaticBox* gbSearchSettings;
  wxStaticText* Label3;
  wxTextCtrl* edtChannelName;
  wxStaticText* Label2;
  wxTextCtrl* edtCategory;
  wxStaticText* Label1;
  wxTextCtrl* edtRoot;
  wxCheckBox* chbIgnoreCase;
  wxStaticBox* gbNavigation;
  wxButton* btnPrev;
  wxButton* btnNext;
  wxButton* btnClose;

  // Searches from the node after (Increasing) or before TN; TN itself is not tested.
  // With DoGoTo the match is made visible and selected. False when nothing matches.
  bool DoSearch(const wxTreeItemId& TN, bool Increasing, bool DoGoTo);
  virtual void UpdateButtons();

  // The change handling of the three text boxes, which searches from the top; openers
  // detach it while they fill the boxes.
  void DetachEditsChange();
  void AttachEditsChange();

  // Fills the three boxes without searching on each; the dialog searches for them as
  // it opens.
  void Prefill(const std::string& root, const std::string& category, const std::string& name);

  // Runs the show steps before the dialog appears.
  int ShowModal() override;

  void FormShow();
  void EditsChange();
  void btnNextClick();
  void btnPrevClick();
  void btnCloseClick();

 protected:
  // Sees every key before the focused control.
  virtual void FormKeyDown(wxKeyEvent& event);

  // The first node of the tree, or none.
  wxTreeItemId FirstNode() const;
  wxTreeItemId SelectedNode() const;
  const TChannelNodeOrder& NodeOrder();

  // Where derived dialogs put their own controls: below the navigation group, above
  // the Close button.
  wxSizer* FExtraRow;

 private:
  void OnEditsChange(wxCommandEvent& event);

  TChannelNodeOrder FOwnOrder;
};

}  // namespace zentrano
