#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "pairing/auto_pair_review.h"

namespace zentrano {

// What a review window says: its caption, the column headers, the default button's label,
// and the name its position and size are kept under.
struct TReviewTexts {
  wxString Title;
  wxString Columns[kReviewColumns];
  wxString OkLabel;
  wxString Name;
  // At 100 %: the columns' widths and the window's first size.
  int Widths[kReviewColumns] = {44, 215, 320, 320};
  wxSize Size{940, 560};
  // Whether the columns are widened to their longest texts, and the window's first size
  // to the columns, as far as the screen allows.
  bool FitTexts = false;
};
// The auto-pair review's texts.
TReviewTexts AutoPairReviewTexts();

// The rows of a review, drawn on demand: a list of thousands of proposals opens and
// scrolls as fast as one of ten.
class TReviewListCtrl : public wxListCtrl {
 public:
  TReviewListCtrl(wxWindow* parent, TAutoPairReview& review,
                  const TReviewTexts& texts = AutoPairReviewTexts());

  // The rows selected, top to bottom.
  std::vector<std::size_t> SelectedRows() const;
  // Shows the model's rows again (after ticks or a new order).
  void RefreshRows();
  // Whether the list shows a row's box ticked: what it answers the control, which asks
  // for the boxes of a virtual list as it draws them.
  bool ShowsTicked(long row) const { return OnGetItemIsChecked(row); }

 private:
  // The width a column needs for its header and its texts.
  int FittingWidth(int column) const;
  wxString OnGetItemText(long item, long column) const override;
  bool OnGetItemIsChecked(long item) const override;

  TAutoPairReview& FReview;
};

// The proposals of an auto-pair run in one list to tick and pair at once. Space toggles
// the ticks of the selected rows, Ctrl+A selects every row, a click on a column header
// sorts by it, the context menu ticks every row of a type and, where the window has an
// OnNever, takes the selected rows away for good ("Never propose", Delete). "Pair ticked" (the
// default button) closes with wxID_OK, Cancel and Escape with wxID_CANCEL; the caller then reads
// the ticks from the review. The position and size are kept under frmAutoPairReview.
class TfrmAutoPairReview : public wxDialog {
 public:
  explicit TfrmAutoPairReview(TAutoPairReview& review,
                              const TReviewTexts& texts = AutoPairReviewTexts());
  ~TfrmAutoPairReview() override;

  TReviewListCtrl* lvProposals;
  wxStaticText* lblCount;
  wxButton* btnPairTicked;
  wxButton* btnCancel;

  // Told of the proposals the user never wants proposed again, in the run's order.
  std::function<void(const std::vector<TAutoPairing>&)> OnNever;

  // What the keys, the header and the context menu do.
  void ToggleSelectedTicks();
  void SelectAllRows();
  void SortByColumn(TReviewColumn column);
  void TickAllOfTypeOfRow(std::size_t row);
  void NeverProposeSelected();

 private:
  void FormKeyDown(wxKeyEvent& event);
  void ShowContextMenu(long row);
  void UpdateCount();

  TAutoPairReview& FReview;
};

// Shows `proposals` (in the run's order, made with `settings`) in a review window and
// answers the ticked ones in the run's order, or none when the user cancels. The paths
// name the sources and targets by their indices. `onNever` hears of the rows the user
// never wants proposed again, the moment they go.
std::vector<TAutoPairing> ReviewAutoPairProposals(
    const std::vector<TAutoPairing>& proposals, const TAutoPairSettings& settings,
    const std::function<std::string(std::size_t)>& sourcePath,
    const std::function<std::string(std::size_t)>& targetPath,
    const std::function<void(const std::vector<TAutoPairing>&)>& onNever = {});

}  // namespace zentrano
