/*
 * Keeps a reviewed list whose items never move in FRows. FOrder maps shown rows to items and
 * FRowOf maps back; sorting and removal rearrange only FOrder and then call Renumber to bring
 * FRowOf into step. Callers name rows, which are translated through FOrder, while ticks, selection
 * and focus are stored by item and so survive a sort. FTicked counts the ticked items still
 * present, so a tick must be changed through SetTicked.
 */
#include "app/review_model.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "platform/text.h"
#include "platform/translate.h"

namespace zentrano {

bool TReviewSpec::FitsTexts() const {
  return std::any_of(Columns.begin(), Columns.end(),
                     [](const TReviewColumnSpec& c) { return c.FitText; });
}

TReviewModel::TReviewModel(TReviewSpec spec, std::vector<TReviewItem> items)
    : FSpec(std::move(spec)) {
  FRows.reserve(items.size());
  for (TReviewItem& item : items) {
    // One text per column after the ticks, whatever the review gave.
    item.Texts.resize(FSpec.Columns.empty() ? 0 : FSpec.Columns.size() - 1);
    FTicked += item.Ticked ? 1 : 0;
    FRows.push_back({std::move(item)});
  }
  // Row and item numbers are equal at first, so one identity list serves both directions.
  FOrder.resize(FRows.size());
  std::iota(FOrder.begin(), FOrder.end(), std::size_t{0});
  FRowOf = FOrder;
}

const std::string& TReviewModel::CellText(std::size_t row, std::size_t column) const {
  // The result is a reference, so cells without text need a string that outlives the call.
  static const std::string none;
  if (column == 0 || column >= ColumnCount()) return none;
  // Column 0 holds the ticks, so column 1 reads Texts[0]. The row must be below RowCount().
  return At(row).Texts[column - 1];
}

void TReviewModel::SetTicked(std::size_t row, bool ticked) {
  if (row >= RowCount()) return;
  TReviewItem& item = FRows[FOrder[row]].Item;
  // Leaving early on an unchanged tick keeps FTicked exact when a row is listed twice.
  if (item.Ticked == ticked) return;
  item.Ticked = ticked;
  if (ticked)
    ++FTicked;
  else
    --FTicked;
}

void TReviewModel::ToggleTicks(const std::vector<std::size_t>& rows) {
  // The direction is settled before any tick changes: one ticked and one unticked row both end
  // ticked, and a second call unticks both.
  const bool tick = std::any_of(rows.begin(), rows.end(), [this](std::size_t row) {
    return row < RowCount() && !IsTicked(row);
  });
  for (const std::size_t row : rows) SetTicked(row, tick);
}

void TReviewModel::ToggleSelected() {
  ToggleTicks(SelectedOrFocused());
}

void TReviewModel::TickAllOfKind(int kind) {
  for (std::size_t row = 0; row < RowCount(); ++row)
    if (Kind(row) == kind) SetTicked(row, true);
}

std::string TReviewModel::CountText() const {
  return FillIn(Tr("%s of %s ticked"), {PlainNumberText(static_cast<long long>(FTicked)),
                                        PlainNumberText(static_cast<long long>(RowCount()))});
}

void TReviewModel::Select(const std::vector<std::size_t>& rows, std::size_t focused) {
  for (Row& r : FRows) r.Selected = false;
  for (const std::size_t row : rows)
    if (row < RowCount()) FRows[FOrder[row]].Selected = true;
  // The focus is kept as an item; a row out of range, such as the default npos, clears it.
  FFocused = focused < RowCount() ? FOrder[focused] : npos;
}

void TReviewModel::SelectAll() {
  // Going through FOrder leaves items already taken out unselected.
  for (const std::size_t item : FOrder) FRows[item].Selected = true;
}

std::vector<std::size_t> TReviewModel::SelectedRows() const {
  std::vector<std::size_t> rows;
  for (std::size_t row = 0; row < RowCount(); ++row)
    if (FRows[FOrder[row]].Selected) rows.push_back(row);
  return rows;
}

std::size_t TReviewModel::FocusedRow() const {
  return FFocused == npos ? npos : FRowOf[FFocused];
}

std::vector<std::size_t> TReviewModel::SelectedOrFocused() const {
  std::vector<std::size_t> rows = SelectedRows();
  if (rows.empty() && FocusedRow() != npos) rows.push_back(FocusedRow());
  return rows;
}

void TReviewModel::SortBy(std::size_t column) {
  if (column >= ColumnCount()) return;
  // FSortColumn starts at 0, so without FSorted the very first sort by column 0 would come out
  // descending.
  FAscending = FSorted && column == FSortColumn ? !FAscending : true;
  FSortColumn = column;
  FSorted = true;
  // Sorting the item numbers restores the first order, on which the stable sort below relies for
  // ties.
  std::sort(FOrder.begin(), FOrder.end());
  // Each row's key once; rows alike keep their first order (a stable sort of FOrder, which
  // starts in it), in either direction.
  const TReviewSort sort = FSpec.Columns[column].Sort;
  // Both lists are indexed by item, not by row, since the comparison receives items from FOrder.
  std::vector<std::string> keys;
  std::vector<int> numbers(FRows.size());
  if (sort == TReviewSort::Text) {
    keys.resize(FRows.size());
    for (const std::size_t item : FOrder)
      keys[item] = text::FoldKey(FRows[item].Item.Texts[column - 1]);
  } else {
    for (std::size_t item = 0; item < FRows.size(); ++item)
      numbers[item] =
          sort == TReviewSort::Ticked ? (FRows[item].Item.Ticked ? 0 : 1) : FRows[item].Item.Kind;
  }
  const auto less = [&](std::size_t a, std::size_t b) {
    // Keys are filled only for a text sort, so an empty list means that the numbers decide. Ticked
    // items have 0 there and come first when ascending.
    if (keys.empty()) return numbers[a] < numbers[b];
    return keys[a] < keys[b];
  };
  // Descending swaps the arguments instead of reversing the result, which would turn ties around.
  // Kinds 2, 1, 2 of items 0, 1, 2 give the order 0, 2, 1.
  if (FAscending)
    std::stable_sort(FOrder.begin(), FOrder.end(), less);
  else
    std::stable_sort(FOrder.begin(), FOrder.end(),
                     [&](std::size_t a, std::size_t b) { return less(b, a); });
  Renumber();
}

// Touches only items still in FOrder; those taken out keep the npos that RemoveRows gave them.
void TReviewModel::Renumber() {
  for (std::size_t row = 0; row < FOrder.size(); ++row) FRowOf[FOrder[row]] = row;
}

std::vector<std::size_t> TReviewModel::RemoveRows(const std::vector<std::size_t>& rows) {
  std::vector<std::size_t> removed;
  std::size_t first = npos;
  for (const std::size_t row : rows) {
    // FOrder stays whole during this loop, so the row numbers remain valid, and the Present test
    // counts a row given twice once.
    if (row >= RowCount() || !FRows[FOrder[row]].Present) continue;
    FRows[FOrder[row]].Present = false;
    first = std::min(first, row);
    removed.push_back(FOrder[row]);
  }
  if (removed.empty()) return removed;
  std::sort(removed.begin(), removed.end());
  for (const std::size_t item : removed) {
    FTicked -= FRows[item].Item.Ticked ? 1 : 0;
    FRowOf[item] = npos;
  }
  std::erase_if(FOrder, [this](std::size_t item) { return !FRows[item].Present; });
  Renumber();
  for (Row& r : FRows) r.Selected = false;
  FFocused = npos;
  if (!FOrder.empty()) {
    // With rows 1 and 3 of five taken out, row 1 now shows the former row 2. With only row 4 taken
    // out, the limit gives row 3, the new last one.
    const std::size_t row = std::min(first, FOrder.size() - 1);
    FRows[FOrder[row]].Selected = true;
    FFocused = FOrder[row];
  }
  return removed;
}

std::vector<std::size_t> TReviewModel::RemoveSelected() {
  return RemoveRows(SelectedOrFocused());
}

std::vector<std::size_t> TReviewModel::TickedItems() const {
  std::vector<std::size_t> ticked;
  ticked.reserve(FTicked);
  // Walks the items rather than FOrder to answer in first order. Present must be tested because
  // removal leaves the Ticked flag set.
  for (std::size_t item = 0; item < FRows.size(); ++item)
    if (FRows[item].Present && FRows[item].Item.Ticked) ticked.push_back(item);
  return ticked;
}

}  // namespace zentrano
