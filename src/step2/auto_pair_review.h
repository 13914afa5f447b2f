#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/review_window.h"
#include "pairing/auto_pair.h"
#include "pairing/auto_pair_review.h"

namespace zentrano {

// The proposals of an auto-pair run in the review window, with its "Tick all of this type"
// and, where the window has an OnNever, "Never propose" (Delete), which takes the selected
// rows away for good. "Pair ticked" is the default button. The position and size are kept
// under frmAutoPairReview.
class TfrmAutoPairReview : public TfrmReview {
 public:
  explicit TfrmAutoPairReview(TAutoPairReview& review);

  // Told of the proposals the user never wants proposed again, in the run's order.
  std::function<void(const std::vector<TAutoPairing>&)> OnNever;

  using TfrmReview::SortByColumn;
  void SortByColumn(TReviewColumn column) { SortByColumn(static_cast<std::size_t>(column)); }
  void TickAllOfTypeOfRow(std::size_t row) { TickAllOfKindOfRow(row); }
  void NeverProposeSelected() { RemoveSelected(); }

 protected:
  bool CanRemove() const override { return static_cast<bool>(OnNever); }
};

// Shows `proposals` (in the run's order, made with `settings`) in a review window and
// answers the ticked ones in the run's order, or none when the user cancels. The paths
// name the sources and targets by their indices. `onNever` hears of the rows the user
// never wants proposed again, the moment they go. `onAir` holds the "On air" column's
// texts by proposal (none when the guide was not asked).
std::vector<TAutoPairing> ReviewAutoPairProposals(
    const std::vector<TAutoPairing>& proposals, const TAutoPairSettings& settings,
    const std::function<std::string(std::size_t)>& sourcePath,
    const std::function<std::string(std::size_t)>& targetPath,
    const std::function<void(const std::vector<TAutoPairing>&)>& onNever = {},
    const std::vector<std::string>& onAir = {});

}  // namespace zentrano
