#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>

#include <cstddef>
#include <functional>
#include <vector>

#include "app/review_model.h"

namespace zentrano {

// The rows of a review, drawn on demand with the review's columns: a list of thousands of
// proposals opens and scrolls as fast as one of ten.
class TReviewListCtrl : public wxListCtrl {
 public:
  TReviewListCtrl(wxWindow* parent, TReviewModel& review);

  // The rows selected, top to bottom, and the focused one (none: -1).
  std::vector<std::size_t> SelectedRows() const;
  long FocusedRow() const;
  // Shows the model's rows again (after ticks, a new order or fewer rows), with its
  // selection and focus.
  void RefreshRows();
  // Whether the list shows a row's box ticked: what it answers the control, which asks
  // for the boxes of a virtual list as it draws them.
  bool ShowsTicked(long row) const { return OnGetItemIsChecked(row); }

 private:
  // The width a column needs for its header and its texts.
  int FittingWidth(int column) const;
  wxString OnGetItemText(long item, long column) const override;
  bool OnGetItemIsChecked(long item) const override;

  TReviewModel& FReview;
};

// A review in one list to tick and carry out at once. Space toggles the ticks of the
// selected rows (else the focused one), Ctrl+A selects every row, a click on a column header
// sorts by it, the context menu ticks every row of a kind and, where the window has an
// OnRemove, takes the selected rows away (Delete). The default button closes with wxID_OK,
// Cancel and Escape with wxID_CANCEL; the caller then reads the ticks from the review. The
// position and size are kept under the review's name.
class TfrmReview : public wxDialog {
 public:
  explicit TfrmReview(TReviewModel& review);
  ~TfrmReview() override;

  TReviewListCtrl* lvProposals;
  wxStaticText* lblCount;
  wxButton* btnPairTicked;
  wxButton* btnCancel;

  // Told of the items taken out of the review, in their first order.
  std::function<void(const std::vector<std::size_t>&)> OnRemove;

  // What the keys, the header and the context menu do.
  void ToggleSelectedTicks();
  void SelectAllRows();
  void SortByColumn(std::size_t column);
  void TickAllOfKindOfRow(std::size_t row);
  void RemoveSelected();

 protected:
  virtual bool CanRemove() const;

 private:
  void FormKeyDown(wxKeyEvent& event);
  void ShowContextMenu(long row);
  // The list's selection and focus into the model, and the model's changes back.
  void ReadSelection();
  void ShowChanges();

  TReviewModel& FReview;
};

// Shows the review and answers its ticked items in their first order, or none when the
// user cancels.
std::vector<std::size_t> ShowReview(TReviewModel& review);

}  // namespace zentrano
