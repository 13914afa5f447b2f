#pragma once

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <vector>

#include "dialogs/label_accelerator.h"
#include "pairing/auto_pair.h"

namespace zentrano {

// The criteria of one auto-pair run: which of the match types to try, which to ask
// about, the two character counts and how names are normalised. Go! closes with wxID_OK
// once the counts of the ticked count criteria are legal. The position is kept under
// frmAutoPair. The two boxes below the normalisation boxes (quality tags, review in a
// list) start as the settings file last kept them; Go! keeps them there.
class TfrmAutoPair : public wxDialog {
 public:
  TfrmAutoPair();
  ~TfrmAutoPair() override;

  wxCheckBox* cbAskE;
  wxButton* btnGo;
  wxButton* btnCancel;
  // Opens the rules window ("Matching Rules").
  wxButton* btnMatchingRules;
  wxCheckBox* cbExactMatch;
  wxCheckBox* cbIgnoreSpaces;
  wxCheckBox* cbIgnoreCase;
  wxCheckBox* cbMatchFirst;
  wxStaticText* Label1;
  wxCheckBox* cbAskF;
  wxCheckBox* cbSourceInTarget;
  wxStaticText* Label2;
  wxCheckBox* cbMatchAny;
  wxCheckBox* cbAskA;
  wxCheckBox* cbTargetInSource;
  wxCheckBox* cbAskX;
  wxCheckBox* cbAskD;
  wxTextCtrl* edtFirstChars;
  wxTextCtrl* edtAnyChars;
  wxPanel* Panel1;
  wxCheckBox* cbIgnoreQualityTags;
  wxCheckBox* cbReviewInList;

  // What the run reads from the dialog.
  TAutoPairSettings Settings() const;
  // Whether the run shows its proposals in the review window instead of asking.
  bool ReviewInList() const;

  void btnGoClick();

 private:
  void FormKeyDown(wxKeyEvent& event);

  // The count boxes' labels, whose accelerators focus the boxes.
  std::vector<TLabelTarget> FCountLabels;
};

}  // namespace zentrano
