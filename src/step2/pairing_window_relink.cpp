// Step 2's re-link after a rescan: pairing-list lines that name channels under their old
// EPG IDs are paired again with the channels their comments name.

#include <wx/utils.h>

#include "dialogs/review_window.h"
#include "pairing/moved_channels_review.h"
#include "step2/pairing_window.h"

namespace zentrano {

void TfrmPairing::actRelinkExecute() {
  if (!FSession || !FRelinker) return;
  std::vector<TPairingRelink> relinks;
  {
    wxBusyCursor busy;
    relinks = FRelinker->Propose();
  }
  if (relinks.empty()) return;
  TReviewModel review = PairingRelinkReview(FMovedLines, relinks, *FSession);
  std::vector<TPairingRelink> ticked;
  for (const std::size_t item : ShowReview(review)) ticked.push_back(relinks[item]);
  if (ticked.empty()) return;
  const std::vector<TPairingChange> changes = ApplyPairingRelinks(FMovedLines, ticked, *FSession);
  FPairingsDone += static_cast<std::int32_t>(changes.size());
  Apply(changes);
}

}  // namespace zentrano
