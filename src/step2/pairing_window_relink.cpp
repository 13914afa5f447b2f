// Step 2's re-link after a rescan: pairing-list lines that name channels under their old
// EPG IDs are paired again with the channels their comments name.

#include "step2/pairing_window.h"

#include <wx/utils.h>

#include "step2/moved_channels.h"

namespace zentrano {

void TfrmPairing::actRelinkExecute() {
  if (!FScreen) return;
  std::vector<TPairingRelink> relinks;
  std::vector<TReviewRow> rows;
  {
    wxBusyCursor busy;
    relinks = FScreen->ProposeRelinks();
    rows = PairingReviewRows(FScreen->MovedLines(), relinks, FScreen->Session());
  }
  if (rows.empty()) return;
  std::vector<TPairingRelink> ticked;
  for (const std::size_t row : ReviewMovedChannels(std::move(rows), true))
    ticked.push_back(relinks[row]);
  if (ticked.empty()) return;
  Apply(FScreen->Relink(ticked));
}

}  // namespace zentrano
