// Step 1's re-link after a rescan: the orphan entries whose channels came back under new
// EPG IDs get their roles back in one step.

#include <wx/intl.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "app/ini_document.h"
#include "app/review_model.h"
#include "dialogs/review_window.h"
#include "model/channel_marks.h"
#include "model/relink.h"
#include "model/step1_screen.h"
#include "pairing/moved_channels_review.h"
#include "step1/main_window.h"
#include "trees/channel_tree.h"
#include "trees/channel_tree_ctrl.h"

namespace zentrano {

void TfrmMain::ShowOrphans() {
  if (const TMemIniFile* shown = Screen.TakeOrphansToShow()) IniToTreeView(*tvRight, *shown);
}

void TfrmMain::actRelinkExecute() {
  std::vector<TOrphanRelink> relinks;
  {
    wxBusyCursor busy;
    relinks = Screen.ProposeRelinks();
  }
  if (relinks.empty()) return;
  TReviewModel review = OrphanRelinkReview(Screen.ShownOrphans(), relinks);
  std::vector<TOrphanRelink> ticked;
  for (const std::size_t item : ShowReview(review)) ticked.push_back(relinks[item]);
  if (ticked.empty()) return;
  if (const TMarkStep* step = Screen.ApplyRelinks(ticked)) ShowStep(*step);
}

}  // namespace zentrano
