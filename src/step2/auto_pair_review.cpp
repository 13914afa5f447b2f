#include "step2/auto_pair_review.h"

#include <wx/display.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/translation.h>

#include <algorithm>
#include <functional>

#include "app/form_ini.h"
#include "dialogs/form_placement_wx.h"
#include "dialogs/modal.h"
#include "dialogs/program_icon.h"
#include "dialogs/wx_text.h"

namespace zentrano {

namespace {

constexpr TReviewColumn kColumns[kReviewColumns] = {TReviewColumn::Ticked, TReviewColumn::Type,
                                                    TReviewColumn::Source, TReviewColumn::Target};

}  // namespace

TReviewTexts AutoPairReviewTexts() {
  return {_("Auto Pair Proposals"),
          {_("Pair"), _("Match type"), _("Source channel"), _("Target channel")},
          _("&Pair ticked"),
          "frmAutoPairReview"};
}

TReviewListCtrl::TReviewListCtrl(wxWindow* parent, TAutoPairReview& review,
                                 const TReviewTexts& texts)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxLC_REPORT | wxLC_VIRTUAL | wxBORDER_SUNKEN),
      FReview(review) {
  EnableCheckBoxes();
  for (int column = 0; column < kReviewColumns; ++column)
    AppendColumn(texts.Columns[column], wxLIST_FORMAT_LEFT,
                 std::max(FromDIP(texts.Widths[column]),
                          GetTextExtent(texts.Columns[column]).x + FromDIP(24)));
  SetItemCount(static_cast<long>(review.RowCount()));
  if (texts.FitTexts)
    for (int column = 1; column < kReviewColumns; ++column)
      SetColumnWidth(column, std::max(GetColumnWidth(column), FittingWidth(column)));
}

int TReviewListCtrl::FittingWidth(int column) const {
  // The widest text is among the longest: only those are measured, so that thousands of
  // rows open as fast as ten.
  constexpr std::size_t kMeasured = 32;
  std::vector<std::pair<std::size_t, std::size_t>> lengths;  // length, row
  lengths.reserve(FReview.RowCount());
  for (std::size_t row = 0; row < FReview.RowCount(); ++row)
    lengths.emplace_back(FReview.CellText(row, kColumns[column]).size(), row);
  const std::size_t measured = std::min(kMeasured, lengths.size());
  std::partial_sort(lengths.begin(), lengths.begin() + static_cast<std::ptrdiff_t>(measured),
                    lengths.end(), std::greater<>());
  wxListItem header;
  header.SetMask(wxLIST_MASK_TEXT);
  GetColumn(column, header);
  int widest = GetTextExtent(header.GetText()).x;
  for (std::size_t i = 0; i < measured; ++i)
    widest = std::max(widest,
                      GetTextExtent(ToWx(FReview.CellText(lengths[i].second, kColumns[column]))).x);
  // The cell's margins on either side, as the headers have them.
  return widest + FromDIP(24);
}

wxString TReviewListCtrl::OnGetItemText(long item, long column) const {
  if (item < 0 || static_cast<std::size_t>(item) >= FReview.RowCount() || column <= 0 ||
      column >= kReviewColumns)
    return wxString();
  return ToWx(FReview.CellText(static_cast<std::size_t>(item), kColumns[column]));
}

bool TReviewListCtrl::OnGetItemIsChecked(long item) const {
  return item >= 0 && static_cast<std::size_t>(item) < FReview.RowCount() &&
         FReview.IsTicked(static_cast<std::size_t>(item));
}

std::vector<std::size_t> TReviewListCtrl::SelectedRows() const {
  std::vector<std::size_t> rows;
  for (long item = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item != -1;
       item = GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
    rows.push_back(static_cast<std::size_t>(item));
  return rows;
}

void TReviewListCtrl::RefreshRows() {
  if (GetItemCount() > 0) RefreshItems(0, GetItemCount() - 1);
}

TfrmAutoPairReview::TfrmAutoPairReview(TAutoPairReview& review, const TReviewTexts& texts)
    : wxDialog(nullptr, wxID_ANY, texts.Title, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, texts.Name),
      FReview(review) {
  SetProgramIcon(*this);
  SetEscapeId(wxID_NONE);
  lvProposals = new TReviewListCtrl(this, review, texts);
  lblCount = new wxStaticText(this, wxID_ANY, wxString());
  btnPairTicked = new wxButton(this, wxID_ANY, texts.OkLabel);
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
  wxSize size = FromDIP(texts.Size);
  if (texts.FitTexts) {
    // As wide as the columns, the list's frame and scroll bar and the margins ask.
    int columns = 0;
    for (int column = 0; column < kReviewColumns; ++column)
      columns += lvProposals->GetColumnWidth(column);
    const int frame = GetSize().x - GetClientSize().x;
    const int wanted =
        columns + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this) + FromDIP(2 * 12 + 8) + frame;
    const int screen = wxDisplay(this).GetClientArea().width;
    size.x = std::max(size.x, std::min(wanted, screen));
  }
  SetSize(size);
  SetMinSize(FromDIP(wxSize(480, 240)));
  CentreOnScreen();
  UpdateCount();

  btnPairTicked->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CloseDialog(*this, wxID_OK); });
  btnCancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CloseDialog(*this, wxID_CANCEL); });
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { CloseDialog(*this, wxID_CANCEL); });
  Bind(wxEVT_CHAR_HOOK, &TfrmAutoPairReview::FormKeyDown, this);
  // A click on a row's box ticks or unticks that row alone.
  const auto checked = [this](wxListEvent& event) {
    const long row = event.GetIndex();
    if (row < 0 || static_cast<std::size_t>(row) >= FReview.RowCount()) return;
    FReview.SetTicked(static_cast<std::size_t>(row),
                      event.GetEventType() == wxEVT_LIST_ITEM_CHECKED);
    lvProposals->RefreshItem(row);
    UpdateCount();
  };
  lvProposals->Bind(wxEVT_LIST_ITEM_CHECKED, checked);
  lvProposals->Bind(wxEVT_LIST_ITEM_UNCHECKED, checked);
  // A double-click on a row ticks or unticks it.
  lvProposals->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& event) {
    const long row = event.GetIndex();
    if (row < 0 || static_cast<std::size_t>(row) >= FReview.RowCount()) return;
    FReview.ToggleTicks({static_cast<std::size_t>(row)});
    lvProposals->RefreshItem(row);
    UpdateCount();
  });
  lvProposals->Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent& event) {
    const int column = event.GetColumn();
    if (column >= 0 && column < kReviewColumns) SortByColumn(kColumns[column]);
  });
  lvProposals->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
    long row = -1;
    if (event.GetPosition() != wxDefaultPosition) {
      int flags = 0;
      row = lvProposals->HitTest(lvProposals->ScreenToClient(event.GetPosition()), flags);
    }
    if (row < 0) row = lvProposals->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    ShowContextMenu(row);
  });
  if (SizesIni) RestoreFormPlacement(*this, *SizesIni);
  lvProposals->SetFocus();
  if (review.RowCount() > 0)
    lvProposals->SetItemState(0, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
}

TfrmAutoPairReview::~TfrmAutoPairReview() {
  if (SizesIni) SaveFormPlacement(*this, *SizesIni);
}

void TfrmAutoPairReview::UpdateCount() {
  lblCount->SetLabel(ToWx(FReview.CountText()));
  Layout();
}

void TfrmAutoPairReview::ToggleSelectedTicks() {
  std::vector<std::size_t> rows = lvProposals->SelectedRows();
  if (rows.empty()) {
    const long focused = lvProposals->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    if (focused >= 0) rows.push_back(static_cast<std::size_t>(focused));
  }
  FReview.ToggleTicks(rows);
  lvProposals->RefreshRows();
  UpdateCount();
}

void TfrmAutoPairReview::SelectAllRows() {
  if (lvProposals->GetItemCount() > 0)
    lvProposals->SetItemState(-1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

void TfrmAutoPairReview::SortByColumn(TReviewColumn column) {
  // The selection and the focus stay with their proposals, wherever these move.
  std::vector<std::size_t> selected;
  for (const std::size_t row : lvProposals->SelectedRows())
    selected.push_back(FReview.ProposalIndex(row));
  const long focused = lvProposals->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
  const std::size_t focusedProposal =
      focused >= 0 ? FReview.ProposalIndex(static_cast<std::size_t>(focused)) : 0;
  FReview.SortBy(column);
  if (lvProposals->GetItemCount() > 0) lvProposals->SetItemState(-1, 0, wxLIST_STATE_SELECTED);
  for (const std::size_t proposal : selected)
    lvProposals->SetItemState(static_cast<long>(FReview.RowOfProposal(proposal)),
                              wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  if (focused >= 0) {
    const long row = static_cast<long>(FReview.RowOfProposal(focusedProposal));
    lvProposals->SetItemState(row, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    lvProposals->EnsureVisible(row);
  }
  lvProposals->RefreshRows();
}

void TfrmAutoPairReview::TickAllOfTypeOfRow(std::size_t row) {
  if (row >= FReview.RowCount()) return;
  FReview.TickAllOfType(FReview.Proposal(row).MatchType);
  lvProposals->RefreshRows();
  UpdateCount();
}

void TfrmAutoPairReview::ShowContextMenu(long row) {
  if (row < 0 || static_cast<std::size_t>(row) >= FReview.RowCount()) return;
  wxMenu menu;
  const int id = wxWindow::NewControlId();
  menu.Append(id, _("Tick all of this type"));
  menu.Bind(
      wxEVT_MENU,
      [this, row](wxCommandEvent&) { TickAllOfTypeOfRow(static_cast<std::size_t>(row)); }, id);
  if (OnNever) {
    const int never = wxWindow::NewControlId();
    // The key is the list's own (FormKeyDown); the menu names it.
    menu.Append(never, _("&Never propose") + "\tDelete");
    menu.Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { NeverProposeSelected(); }, never);
  }
  lvProposals->PopupMenu(&menu);
}

void TfrmAutoPairReview::NeverProposeSelected() {
  if (!OnNever) return;
  std::vector<std::size_t> rows = lvProposals->SelectedRows();
  if (rows.empty()) {
    const long focused = lvProposals->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    if (focused >= 0) rows.push_back(static_cast<std::size_t>(focused));
  }
  if (rows.empty()) return;
  const std::vector<TAutoPairing> removed = FReview.RemoveRows(rows);
  // The row after the first one taken away gets the focus and the selection.
  if (lvProposals->GetItemCount() > 0) lvProposals->SetItemState(-1, 0, wxLIST_STATE_SELECTED);
  lvProposals->SetItemCount(static_cast<long>(FReview.RowCount()));
  if (FReview.RowCount() > 0) {
    const long row = static_cast<long>(
        std::min(*std::min_element(rows.begin(), rows.end()), FReview.RowCount() - 1));
    lvProposals->SetItemState(row, wxLIST_STATE_FOCUSED | wxLIST_STATE_SELECTED,
                              wxLIST_STATE_FOCUSED | wxLIST_STATE_SELECTED);
    lvProposals->EnsureVisible(row);
  }
  lvProposals->RefreshRows();
  UpdateCount();
  OnNever(removed);
}

void TfrmAutoPairReview::FormKeyDown(wxKeyEvent& event) {
  if (IsPlainEscape(event)) {
    CloseDialog(*this, wxID_CANCEL);
    return;
  }
  // The list takes the focus in a window of its own inside it on some toolkits.
  const wxWindow* focus = FindFocus();
  const bool inList = focus && (focus == lvProposals || focus->GetParent() == lvProposals);
  if (inList && event.GetKeyCode() == WXK_SPACE && event.GetModifiers() == wxMOD_NONE) {
    ToggleSelectedTicks();
    return;
  }
  if (inList && OnNever && event.GetKeyCode() == WXK_DELETE && event.GetModifiers() == wxMOD_NONE) {
    NeverProposeSelected();
    return;
  }
  if (inList && event.GetKeyCode() == 'A' && event.GetModifiers() == wxMOD_CONTROL) {
    SelectAllRows();
    return;
  }
  // The list would take Enter as the activation of a row: it presses the default button.
  if (inList && (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) &&
      event.GetModifiers() == wxMOD_NONE) {
    CloseDialog(*this, wxID_OK);
    return;
  }
  event.Skip();
}

std::vector<TAutoPairing> ReviewAutoPairProposals(
    const std::vector<TAutoPairing>& proposals, const TAutoPairSettings& settings,
    const std::function<std::string(std::size_t)>& sourcePath,
    const std::function<std::string(std::size_t)>& targetPath,
    const std::function<void(const std::vector<TAutoPairing>&)>& onNever) {
  // Only the channels proposed need their paths.
  std::vector<std::string> sourcePaths, targetPaths;
  for (const TAutoPairing& p : proposals) {
    if (p.Source >= sourcePaths.size()) sourcePaths.resize(p.Source + 1);
    if (p.Target >= targetPaths.size()) targetPaths.resize(p.Target + 1);
    if (sourcePaths[p.Source].empty()) sourcePaths[p.Source] = sourcePath(p.Source);
    if (targetPaths[p.Target].empty()) targetPaths[p.Target] = targetPath(p.Target);
  }
  TAutoPairReview review(proposals, sourcePaths, targetPaths, settings);
  TfrmAutoPairReview window(review);
  window.OnNever = onNever;
  if (window.ShowModal() != wxID_OK) return {};
  return review.TickedProposals();
}

}  // namespace zentrano
