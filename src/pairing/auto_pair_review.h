#pragma once

// The proposals of an auto-pair run laid out for review: one row per proposal with a tick,
// the match type, both name paths and whether both show the same programme now. Rows can be sorted
// by any column; the ticked proposals come back in the order the run made them, whatever the rows
// show.

#include <cstddef>
#include <string>
#include <vector>

#include "app/review_model.h"
#include "pairing/auto_pair.h"
#include "pairing/match_type.h"

namespace zentrano {

// The auto-pair review's columns, in their order.
enum class TReviewColumn { Ticked = 0, Type, Source, Target, OnAir };

// The auto-pair review's caption, columns and commands.
TReviewSpec AutoPairReviewSpec();

class TAutoPairReview : public TReviewModel {
 public:
  // `proposals` in the run's order; the paths are indexed like the run's source and target
  // names. A proposal starts ticked when its type is not asked about in `settings`.
  // `onAir` holds the "On air" texts by proposal (OnAirColumnText); the column stays empty
  // where it has none (the guide was not asked).
  TAutoPairReview(std::vector<TAutoPairing> proposals, const std::vector<std::string>& sourcePaths,
                  const std::vector<std::string>& targetPaths, const TAutoPairSettings& settings,
                  const std::vector<std::string>& onAir = {});

  // The row's place in the run's order, and the row showing the proposal with that place.
  std::size_t ProposalIndex(std::size_t row) const { return ItemOfRow(row); }
  std::size_t RowOfProposal(std::size_t proposalIndex) const { return RowOfItem(proposalIndex); }
  const TAutoPairing& Proposal(std::size_t row) const { return FProposals[ItemOfRow(row)]; }

  using TReviewModel::CellText;
  const std::string& CellText(std::size_t row, TReviewColumn column) const {
    return CellText(row, static_cast<std::size_t>(column));
  }
  // Ticked rows come first, types by number, paths alphabetically without regard to case.
  using TReviewModel::SortBy;
  void SortBy(TReviewColumn column) { SortBy(static_cast<std::size_t>(column)); }
  void TickAllOfType(TMatchType matchType) { TickAllOfKind(static_cast<int>(matchType)); }

  // Takes the rows out of the review and answers their proposals in the run's order.
  std::vector<TAutoPairing> RemoveRows(const std::vector<std::size_t>& rows) {
    return ProposalsOf(TReviewModel::RemoveRows(rows));
  }
  // The ticked proposals, in the run's order.
  std::vector<TAutoPairing> TickedProposals() const { return ProposalsOf(TickedItems()); }
  std::vector<TAutoPairing> ProposalsOf(const std::vector<std::size_t>& items) const;

 private:
  std::vector<TAutoPairing> FProposals;
};

}  // namespace zentrano
