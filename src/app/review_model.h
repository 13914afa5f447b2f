#pragma once

// A list of proposals to review before they are carried out: each row has a tick and the
// texts of the review's own columns. The model keeps the ticks, which rows are selected and
// which has the focus, and the rows' order; the window draws it and hands it the keys.
// Rows keep the number they were given (their item) whatever order they are shown in, so
// that a review answers its ticked items in their first order.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace zentrano {

// How a column sorts its rows: ticked rows first, by the rows' kinds (their numbers), or by
// their texts alphabetically without regard to case.
enum class TReviewSort { Ticked, Kind, Text };

struct TReviewColumnSpec {
  std::string Header;
  TReviewSort Sort = TReviewSort::Text;
  // The width at 100 %; never narrower than the header.
  int Width = 100;
  // Widened to the column's longest text.
  bool FitText = false;
};

// What a review window says and offers: its caption, its columns (the first holds the
// ticks), the default button's label, the name its position and size are kept under, its
// first size at 100 %, and its commands on the rows.
struct TReviewSpec {
  std::string Title;
  std::vector<TReviewColumnSpec> Columns;
  std::string OkLabel;
  std::string Name;
  int Width = 940;
  int Height = 560;
  // The context menu's command that ticks every row of the row's kind; none when empty.
  std::string TickKindCommand;
  // The command (Delete) that takes the selected rows out of the review; none when empty.
  std::string RemoveCommand;
  // Whether the window widens to its fitted columns, as far as the screen allows.
  bool FitsTexts() const;
};

// One row as its review lays it out: its tick, its kind (what the kind column sorts by and
// the kind command groups) and a text for each column after the ticks.
struct TReviewItem {
  bool Ticked = false;
  int Kind = 0;
  std::vector<std::string> Texts;
};

class TReviewModel {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  TReviewModel(TReviewSpec spec, std::vector<TReviewItem> items);

  const TReviewSpec& Spec() const { return FSpec; }
  std::size_t ColumnCount() const { return FSpec.Columns.size(); }
  std::size_t RowCount() const { return FOrder.size(); }
  // The item a row shows (its place in the first order), and the row showing an item.
  std::size_t ItemOfRow(std::size_t row) const { return FOrder[row]; }
  std::size_t RowOfItem(std::size_t item) const { return FRowOf[item]; }
  bool IsTicked(std::size_t row) const { return At(row).Ticked; }
  int Kind(std::size_t row) const { return At(row).Kind; }
  // The text of a cell; the tick column has none.
  const std::string& CellText(std::size_t row, std::size_t column) const;

  void SetTicked(std::size_t row, bool ticked);
  // Ticks every given row when one of them is not ticked, else unticks them all.
  void ToggleTicks(const std::vector<std::size_t>& rows);
  // Space: toggles the selected rows, or the focused one when none is selected.
  void ToggleSelected();
  void TickAllOfKind(int kind);

  std::size_t TickedCount() const { return FTicked; }
  // "N of M ticked".
  std::string CountText() const;

  // The selection and the focus, by rows; they stay with their items through a sort.
  void Select(const std::vector<std::size_t>& rows, std::size_t focused = npos);
  void SelectAll();
  std::vector<std::size_t> SelectedRows() const;
  std::size_t FocusedRow() const;

  // Sorts the rows by `column`, ascending; the same column again reverses the order. Rows
  // that sort alike stay in their first order.
  void SortBy(std::size_t column);
  bool SortAscending() const { return FAscending; }

  // Takes the rows out (rows out of range are ignored) and answers their items in their
  // first order. The row after the first one taken away, or the last, gets the focus and
  // the selection.
  std::vector<std::size_t> RemoveRows(const std::vector<std::size_t>& rows);
  // The selected rows, or the focused one.
  std::vector<std::size_t> RemoveSelected();

  // The ticked items, in their first order.
  std::vector<std::size_t> TickedItems() const;

 private:
  struct Row {
    TReviewItem Item;
    bool Present = true;
    bool Selected = false;
  };
  const TReviewItem& At(std::size_t row) const { return FRows[FOrder[row]].Item; }
  std::vector<std::size_t> SelectedOrFocused() const;
  void Renumber();

  TReviewSpec FSpec;
  std::vector<Row> FRows;           // by item
  std::vector<std::size_t> FOrder;  // row -> item
  std::vector<std::size_t> FRowOf;  // item -> row (npos once taken out)
  std::size_t FFocused = npos;      // an item
  std::size_t FTicked = 0;
  std::size_t FSortColumn = 0;
  bool FAscending = true;
  bool FSorted = false;
};

}  // namespace zentrano
