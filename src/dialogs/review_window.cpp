/*
 * Shows the rows of a review model in a list with check boxes and lets the user tick, select, sort
 * and remove them before accepting. The model owns the rows, ticks and order, and the virtual list
 * asks it for each cell it draws. An action copies the list's selection into the model with
 * ReadSelection(), changes the model, and brings the result back with ShowChanges(). ShowReview()
 * runs the dialog and returns the ticked items when it was accepted.
 */
#include "dialogs/review_window.h"

#include <wx/display.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/translation.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app/form_ini.h"
#include "dialogs/form_placement_wx.h"
#include "dialogs/modal.h"
#include "dialogs/program_icon.h"
#include "dialogs/wx_text.h"

namespace zentrano {

// Keeps a reference to the model, which must therefore outlive the control. A column starts at its
// specified width or that of its header plus margins, whichever is greater.
TReviewListCtrl::TReviewListCtrl(wxWindow* parent, TReviewModel& review)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxLC_REPORT | wxLC_VIRTUAL | wxBORDER_SUNKEN),
      FReview(review) {
  EnableCheckBoxes();
  const std::vector<TReviewColumnSpec>& columns = review.Spec().Columns;
  for (const TReviewColumnSpec& column : columns) {
    const wxString header = ToWx(column.Header);
    AppendColumn(header, wxLIST_FORMAT_LEFT,
                 std::max(FromDIP(column.Width), GetTextExtent(header).x + FromDIP(24)));
  }
  // A virtual list stores no rows: it is told their number and fetches texts and check marks
  // through the OnGetItem overrides.
  SetItemCount(static_cast<long>(review.RowCount()));
  // Starts at 1, so the first column keeps its width even if its FitText is set.
  for (std::size_t column = 1; column < columns.size(); ++column)
    if (columns[column].FitText) {
      const int c = static_cast<int>(column);
      SetColumnWidth(c, std::max(GetColumnWidth(c), FittingWidth(c)));
    }
}

// Ranks the rows by the length of their text and measures only the leading ones together with the
// header. With 1000 rows 32 texts are measured, with 5 rows all 5.
int TReviewListCtrl::FittingWidth(int column) const {
  // The widest text is among the longest: only those are measured, so that thousands of
  // rows open as fast as ten.
  constexpr std::size_t kMeasured = 32;
  const auto c = static_cast<std::size_t>(column);
  std::vector<std::pair<std::size_t, std::size_t>> lengths;  // length, row
  lengths.reserve(FReview.RowCount());
  for (std::size_t row = 0; row < FReview.RowCount(); ++row)
    lengths.emplace_back(FReview.CellText(row, c).size(), row);
  const std::size_t measured = std::min(kMeasured, lengths.size());
  // Only the leading part needs to be in order, which is cheaper than sorting every row. The pairs
  // compare by length first, then by row.
  std::partial_sort(lengths.begin(), lengths.begin() + static_cast<std::ptrdiff_t>(measured),
                    lengths.end(), std::greater<>());
  int widest = GetTextExtent(ToWx(FReview.Spec().Columns[c].Header)).x;
  for (std::size_t i = 0; i < measured; ++i)
    widest = std::max(widest, GetTextExtent(ToWx(FReview.CellText(lengths[i].second, c))).x);
  // The cell's margins on either side, as the headers have them.
  return widest + FromDIP(24);
}

wxString TReviewListCtrl::OnGetItemText(long item, long column) const {
  // The sign is tested before the cast, since a negative number would become a huge index.
  if (item < 0 || static_cast<std::size_t>(item) >= FReview.RowCount() || column < 0)
    return wxString();
  return ToWx(FReview.CellText(static_cast<std::size_t>(item), static_cast<std::size_t>(column)));
}

bool TReviewListCtrl::OnGetItemIsChecked(long item) const {
  return item >= 0 && static_cast<std::size_t>(item) < FReview.RowCount() &&
         FReview.IsTicked(static_cast<std::size_t>(item));
}

std::vector<std::size_t> TReviewListCtrl::SelectedRows() const {
  std::vector<std::size_t> rows;
  // Starting from -1 makes the search begin at the first row, so the rows come out in ascending
  // order.
  for (long item = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item != -1;
       item = GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
    rows.push_back(static_cast<std::size_t>(item));
  return rows;
}

long TReviewListCtrl::FocusedRow() const {
  return GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
}

// Makes the control match the model: row count, selection, focus, then a redraw. Selection the
// model has not been told of is lost here, which is why callers run ReadSelection() first.
void TReviewListCtrl::RefreshRows() {
  const long count = static_cast<long>(FReview.RowCount());
  if (GetItemCount() != count) SetItemCount(count);
  // Without rows there is nothing to select, and the range 0 to count - 1 below would be invalid.
  if (count == 0) return;
  const std::vector<std::size_t> selected = FReview.SelectedRows();
  if (selected.size() == FReview.RowCount()) {
    // Item -1 addresses all rows, so a full selection takes one call instead of one per row.
    SetItemState(-1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  } else {
    SetItemState(-1, 0, wxLIST_STATE_SELECTED);
    for (const std::size_t row : selected)
      SetItemState(static_cast<long>(row), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  }
  // npos means that no row has the focus; the list is then not scrolled either.
  if (const std::size_t focused = FReview.FocusedRow(); focused != TReviewModel::npos) {
    SetItemState(static_cast<long>(focused), wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    EnsureVisible(static_cast<long>(focused));
  }
  RefreshItems(0, count - 1);
}

TfrmReview::TfrmReview(TReviewModel& review)
    : wxDialog(nullptr, wxID_ANY, ToWx(review.Spec().Title), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, ToWx(review.Spec().Name)),
      FReview(review) {
  const TReviewSpec& spec = review.Spec();
  SetProgramIcon(*this);
  // Takes Escape from the toolkit's own handling; FormKeyDown() closes the dialog on it.
  SetEscapeId(wxID_NONE);
  lvProposals = new TReviewListCtrl(this, review);
  lblCount = new wxStaticText(this, wxID_ANY, wxString());
  btnPairTicked = new wxButton(this, wxID_ANY, ToWx(spec.OkLabel));
  btnCancel = new wxButton(this, wxID_ANY, _("Cancel"));
  btnPairTicked->SetDefault();

  const int gap = FromDIP(8);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(lblCount, 0, wxALIGN_CENTER_VERTICAL);
  buttons->AddStretchSpacer();
  buttons->Add(btnPairTicked, 0, wxRIGHT, gap);
  buttons->Add(btnCancel);
  auto* main = new wxBoxSizer(wxVERTICAL);
  main->Add(lvProposals, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, FromDIP(12));
  main->Add(buttons, 0, wxEXPAND | wxALL, FromDIP(12));
  SetSizer(main);
  wxSize size = FromDIP(wxSize(spec.Width, spec.Height));
  if (spec.FitsTexts()) {
    // As wide as the columns, the list's frame and scroll bar and the margins ask.
    int columns = 0;
    for (int column = 0; column < lvProposals->GetColumnCount(); ++column)
      columns += lvProposals->GetColumnWidth(column);
    const int frame = GetSize().x - GetClientSize().x;
    // At 96 DPI, columns of 700, a scroll bar of 17 and a frame of 16 ask for 700 + 17 + 32 + 8 +
    // 16 = 773 pixels.
    const int wanted =
        columns + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this) + FromDIP(2 * 12 + 8) + frame;
    const int screen = wxDisplay(this).GetClientArea().width;
    // The screen limits only the widening: the size never falls below the specified width.
    size.x = std::max(size.x, std::min(wanted, screen));
  }
  SetSize(size);
  SetMinSize(FromDIP(wxSize(480, 240)));
  CentreOnScreen();
  lblCount->SetLabel(ToWx(FReview.CountText()));

  btnPairTicked->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CloseDialog(*this, wxID_OK); });
  btnCancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CloseDialog(*this, wxID_CANCEL); });
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { CloseDialog(*this, wxID_CANCEL); });
  Bind(wxEVT_CHAR_HOOK, &TfrmReview::FormKeyDown, this);
  // A click on a row's box ticks or unticks that row alone.
  const auto checked = [this](wxListEvent& event) {
    if (event.GetIndex() < 0) return;
    ReadSelection();
    // One handler serves both events, and the event type tells which state the box is to have.
    FReview.SetTicked(static_cast<std::size_t>(event.GetIndex()),
                      event.GetEventType() == wxEVT_LIST_ITEM_CHECKED);
    ShowChanges();
  };
  lvProposals->Bind(wxEVT_LIST_ITEM_CHECKED, checked);
  lvProposals->Bind(wxEVT_LIST_ITEM_UNCHECKED, checked);
  // A double-click on a row ticks or unticks it.
  lvProposals->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& event) {
    if (event.GetIndex() < 0) return;
    ReadSelection();
    FReview.ToggleTicks({static_cast<std::size_t>(event.GetIndex())});
    ShowChanges();
  });
  lvProposals->Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent& event) {
    if (event.GetColumn() >= 0) SortByColumn(static_cast<std::size_t>(event.GetColumn()));
  });
  lvProposals->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
    long row = -1;
    // A menu opened from the keyboard carries no position. It goes to the focused row, as does a
    // click that hits no row.
    if (event.GetPosition() != wxDefaultPosition) {
      int flags = 0;
      row = lvProposals->HitTest(lvProposals->ScreenToClient(event.GetPosition()), flags);
    }
    if (row < 0) row = lvProposals->FocusedRow();
    ShowContextMenu(row);
  });
  // Comes after the default size and centring, so that a stored placement can replace them.
  if (SizesIni) RestoreFormPlacement(*this, *SizesIni);
  lvProposals->SetFocus();
  if (review.RowCount() > 0)
    lvProposals->SetItemState(0, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
}

TfrmReview::~TfrmReview() {
  if (SizesIni) SaveFormPlacement(*this, *SizesIni);
}

// Removing needs both a callback to carry it out and a command text to show; the menu and the
// Delete key both depend on this.
bool TfrmReview::CanRemove() const {
  return OnRemove && !FReview.Spec().RemoveCommand.empty();
}

// Copies selection and focus from the control into the model. This has to happen before the model
// changes, while the row numbers of both still mean the same rows.
void TfrmReview::ReadSelection() {
  const long focused = lvProposals->FocusedRow();
  FReview.Select(lvProposals->SelectedRows(),
                 focused >= 0 ? static_cast<std::size_t>(focused) : TReviewModel::npos);
}

void TfrmReview::ShowChanges() {
  lvProposals->RefreshRows();
  lblCount->SetLabel(ToWx(FReview.CountText()));
  // The count text may have changed its width, so the row of buttons is laid out again.
  Layout();
}

void TfrmReview::ToggleSelectedTicks() {
  ReadSelection();
  FReview.ToggleSelected();
  ShowChanges();
}

void TfrmReview::SelectAllRows() {
  ReadSelection();
  FReview.SelectAll();
  ShowChanges();
}

void TfrmReview::SortByColumn(std::size_t column) {
  ReadSelection();
  FReview.SortBy(column);
  ShowChanges();
}

void TfrmReview::TickAllOfKindOfRow(std::size_t row) {
  if (row >= FReview.RowCount()) return;
  ReadSelection();
  // The kind is taken from the clicked row, which need not be among the selected ones.
  FReview.TickAllOfKind(FReview.Kind(row));
  ShowChanges();
}

// Offers the commands the specification names; with neither available no menu appears. The row is
// captured by value for the handler.
void TfrmReview::ShowContextMenu(long row) {
  if (row < 0 || static_cast<std::size_t>(row) >= FReview.RowCount()) return;
  const TReviewSpec& spec = FReview.Spec();
  wxMenu menu;
  if (!spec.TickKindCommand.empty()) {
    const int id = wxWindow::NewControlId();
    menu.Append(id, ToWx(spec.TickKindCommand));
    menu.Bind(
        wxEVT_MENU,
        [this, row](wxCommandEvent&) { TickAllOfKindOfRow(static_cast<std::size_t>(row)); }, id);
  }
  if (CanRemove()) {
    const int remove = wxWindow::NewControlId();
    // The key is the list's own (FormKeyDown); the menu names it.
    menu.Append(remove, ToWx(spec.RemoveCommand) + "\tDelete");
    menu.Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { RemoveSelected(); }, remove);
  }
  if (menu.GetMenuItemCount() > 0) lvProposals->PopupMenu(&menu);
}

void TfrmReview::RemoveSelected() {
  if (!CanRemove()) return;
  ReadSelection();
  const std::vector<std::size_t> removed = FReview.RemoveSelected();
  if (removed.empty()) return;
  // The list is brought in line with the shorter model before OnRemove runs, so the callback never
  // meets a list with outdated rows.
  ShowChanges();
  OnRemove(removed);
}

// Sees keys before the focused control does. Those it handles stop here; the others are passed on
// by Skip().
void TfrmReview::FormKeyDown(wxKeyEvent& event) {
  if (IsPlainEscape(event)) {
    CloseDialog(*this, wxID_CANCEL);
    return;
  }
  // The list takes the focus in a window of its own inside it on some toolkits.
  const wxWindow* focus = FindFocus();
  // The list's keys count only while the focus is in it, so that Space on a button still presses
  // that button.
  const bool inList = focus && (focus == lvProposals || focus->GetParent() == lvProposals);
  const bool plain = event.GetModifiers() == wxMOD_NONE;
  if (inList && event.GetKeyCode() == WXK_SPACE && plain) {
    ToggleSelectedTicks();
    return;
  }
  if (inList && CanRemove() && event.GetKeyCode() == WXK_DELETE && plain) {
    RemoveSelected();
    return;
  }
  if (inList && event.GetKeyCode() == 'A' && event.GetModifiers() == wxMOD_CONTROL) {
    SelectAllRows();
    return;
  }
  // The list would take Enter as the activation of a row: it presses the default button.
  if (inList && (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) &&
      plain) {
    CloseDialog(*this, wxID_OK);
    return;
  }
  event.Skip();
}

// An empty result means either that the dialog was not accepted or that nothing was ticked; the
// caller cannot tell which. Changes made to the model in the dialog remain after a cancel.
std::vector<std::size_t> ShowReview(TReviewModel& review) {
  TfrmReview window(review);
  if (window.ShowModal() != wxID_OK) return {};
  return review.TickedItems();
}

}  // namespace zentrano
