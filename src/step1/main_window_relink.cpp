// Step 1's re-link after a rescan: the orphan entries whose channels came back under new
// EPG IDs get their roles back in one step.

#include <wx/intl.h>
#include <wx/utils.h>

#include "app/ini_document.h"
#include "dialogs/review_window.h"
#include "model/channel_manager.h"
#include "model/load_channels.h"
#include "pairing/moved_channels_review.h"
#include "step1/main_window.h"
#include "trees/channel_tree.h"

namespace zentrano {

void TfrmMain::RelinkMarksChanged() {
  FRelinkKnown = false;
  ShowOrphans();
}

void TfrmMain::ShowOrphans() {
  if (!FRelinker) return;
  std::vector<TOrphanEntry> visible = FRelinker->VisibleOrphans(FOrphans);
  if (visible == FShownOrphans) return;
  FShownOrphans = std::move(visible);
  TMemIniFile shown;
  WriteOrphanEntries(FShownOrphans, shown);
  IniToTreeView(*tvRight, shown);
}

void TfrmMain::actRelinkExecute() {
  if (!FRelinker) return;
  std::vector<TOrphanRelink> relinks;
  {
    wxBusyCursor busy;
    relinks = FRelinker->Propose(FShownOrphans);
  }
  if (relinks.empty()) return;
  TReviewModel review = OrphanRelinkReview(FShownOrphans, relinks);
  std::vector<TOrphanRelink> ticked;
  for (const std::size_t item : ShowReview(review)) ticked.push_back(relinks[item]);
  if (ticked.empty()) return;
  // The entries the proposals were made for: those shown now.
  const std::vector<TOrphanEntry> shown = FShownOrphans;
  if (const TMarkStep* step = FRelinker->Apply(Marks, shown, ticked)) ShowStep(*step);
}

}  // namespace zentrano
