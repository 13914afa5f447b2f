// Step 1's re-link after a rescan: the orphan entries whose channels came back under new
// EPG IDs get their roles back in one step.

#include <wx/intl.h>
#include <wx/utils.h>

#include "app/ini_document.h"
#include "model/channel_manager.h"
#include "model/load_channels.h"
#include "step1/main_window.h"
#include "step2/moved_channels.h"
#include "trees/channel_tree.h"

namespace zentrano {

void TfrmMain::ShowOrphans() {
  if (const TMemIniFile* shown = Screen.TakeOrphansToShow()) IniToTreeView(*tvRight, *shown);
}

void TfrmMain::actRelinkExecute() {
  std::vector<TOrphanRelink> relinks;
  std::vector<TReviewRow> rows;
  {
    wxBusyCursor busy;
    relinks = Screen.ProposeRelinks();
    rows = OrphanReviewRows(Screen.ShownOrphans(), relinks);
  }
  if (rows.empty()) return;
  std::vector<TOrphanRelink> ticked;
  for (const std::size_t row : ReviewMovedChannels(std::move(rows), false))
    ticked.push_back(relinks[row]);
  if (const TMarkStep* step = Screen.ApplyRelinks(ticked)) ShowStep(*step);
}

}  // namespace zentrano
