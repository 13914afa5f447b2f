#pragma once

#include <wx/button.h>

#include "step1/abstract_search.h"

namespace zentrano {

class TfrmMain;

// The Step 1 search: finds channel nodes of the main window's channel tree and toggles
// the role of the one found. Its position is kept under frmSearch.
class TfrmSearch : public TfrmAbstractSearch {
 public:
  explicit TfrmSearch(TfrmMain& main);
  ~TfrmSearch() override;

  wxButton* btnToggle;

  void UpdateButtons() override;
  void btnToggleClick();

 protected:
  void FormKeyDown(wxKeyEvent& event) override;

 private:
  TfrmMain& FMain;
};

}  // namespace zentrano
