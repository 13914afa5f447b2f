// Step 2's re-link after a rescan: pairing-list lines that name channels under their old
// EPG IDs are paired again with the channels their comments name.

#include "step2/pairing_window.h"

#include <wx/utils.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "app/review_model.h"
#include "dialogs/review_window.h"
#include "pairing/moved_channels_review.h"
#include "pairing/relink_pairings.h"
#include "pairing/step2_screen.h"

namespace zentrano {

void TfrmPairing::actRelinkExecute() {
  if (!FScreen) return;
  std::vector<TPairingRelink> relinks;
  {
    wxBusyCursor busy;
    relinks = FScreen->ProposeRelinks();
  }
  if (relinks.empty()) return;
  TReviewModel review = PairingRelinkReview(FScreen->MovedLines(), relinks, FScreen->Session());
  std::vector<TPairingRelink> ticked;
  for (const std::size_t item : ShowReview(review)) ticked.push_back(relinks[item]);
  if (ticked.empty()) return;
  Apply(FScreen->Relink(ticked));
}

}  // namespace zentrano
