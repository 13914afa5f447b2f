// Step 2's re-link after a rescan: pairing-list lines that name channels under their old
// EPG IDs are paired again with the channels their comments name.

#include <wx/utils.h>

#include "step2/moved_channels.h"
#include "step2/pairing_window.h"

namespace zentrano {

void TfrmPairing::actRelinkExecute() {
  if (!FSession || !FRelinker) return;
  std::vector<TPairingRelink> relinks;
  std::vector<TReviewRow> rows;
  {
    wxBusyCursor busy;
    relinks = FRelinker->Propose();
    rows = PairingReviewRows(FMovedLines, relinks, *FSession);
  }
  if (rows.empty()) return;
  std::vector<TPairingRelink> ticked;
  for (const std::size_t row : ReviewMovedChannels(std::move(rows), true))
    ticked.push_back(relinks[row]);
  if (ticked.empty()) return;
  const std::vector<TPairingChange> changes = ApplyPairingRelinks(FMovedLines, ticked, *FSession);
  FPairingsDone += static_cast<std::int32_t>(changes.size());
  Apply(changes);
}

}  // namespace zentrano
