#pragma once

// The proposals of an auto-pair run laid out for review: one row per proposal with a tick,
// the match type and both name paths. Rows can be sorted by any column; the ticked
// proposals come back in the order the run made them, whatever the rows show.

#include <cstddef>
#include <string>
#include <vector>

#include "pairing/auto_pair.h"

namespace zentrano {

enum class TReviewColumn { Ticked = 0, Type, Source, Target };
inline constexpr int kReviewColumns = 4;

// A row laid out by its caller: the proposal (its match type sorts the type column and
// groups the rows "Tick all of this type" ticks), its tick and its three texts.
struct TReviewRow {
  TAutoPairing Pairing;
  bool Ticked = false;
  std::string Type;
  std::string Source;
  std::string Target;
};

class TAutoPairReview {
 public:
  // Rows of other proposals reviewed the same way, in their order.
  explicit TAutoPairReview(std::vector<TReviewRow> rows);
  // `proposals` in the run's order; the paths are indexed like the run's source and target
  // names. A proposal starts ticked when its type is not asked about in `settings`.
  TAutoPairReview(std::vector<TAutoPairing> proposals, const std::vector<std::string>& sourcePaths,
                  const std::vector<std::string>& targetPaths, const TAutoPairSettings& settings);

  std::size_t RowCount() const { return FOrder.size(); }
  // The row's place in the run's order.
  std::size_t ProposalIndex(std::size_t row) const { return FOrder[row]; }
  // The row showing the proposal with that place in the run's order.
  std::size_t RowOfProposal(std::size_t proposalIndex) const { return FRowOf[proposalIndex]; }
  const TAutoPairing& Proposal(std::size_t row) const { return At(row).Pairing; }
  bool IsTicked(std::size_t row) const { return At(row).Ticked; }
  // The text of a cell; the tick column has none.
  const std::string& CellText(std::size_t row, TReviewColumn column) const;

  void SetTicked(std::size_t row, bool ticked);
  // Ticks every given row when one of them is not ticked, else unticks them all.
  void ToggleTicks(const std::vector<std::size_t>& rows);
  void TickAllOfType(TMatchType matchType);

  std::size_t TickedCount() const { return FTicked; }
  // "N of M ticked".
  std::string CountText() const;

  // Sorts the rows by `column`, ascending; the same column again reverses the order. Rows
  // that sort alike stay in the run's order. Ticked rows come first, types by number,
  // paths alphabetically without regard to case.
  void SortBy(TReviewColumn column);
  bool SortAscending() const { return FAscending; }

  // Takes the rows out of the review (rows shown after them move up, in their order) and
  // answers their proposals in the run's order.
  std::vector<TAutoPairing> RemoveRows(const std::vector<std::size_t>& rows);

  // The ticked proposals, in the run's order.
  std::vector<TAutoPairing> TickedProposals() const;

 private:
  struct Row {
    TAutoPairing Pairing;
    bool Ticked = false;
    std::string Texts[kReviewColumns];
  };
  const Row& At(std::size_t row) const { return FRows[FOrder[row]]; }

  std::vector<Row> FRows;           // in the run's order
  std::vector<std::size_t> FOrder;  // row -> index into FRows
  std::vector<std::size_t> FRowOf;  // index into FRows -> row
  std::size_t FTicked = 0;
  TReviewColumn FSortColumn = TReviewColumn::Ticked;
  bool FAscending = true;
  bool FSorted = false;
};

}  // namespace zentrano
