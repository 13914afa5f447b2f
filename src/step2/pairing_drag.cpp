// Dragging a target onto a source channel.

#include "step2/pairing_window.h"
#include "step2/pairing_window_parts.h"

#include <wx/sizer.h>
#include <wx/utils.h>
#include <wx/wupdlock.h>

#include <algorithm>
#include <optional>

#include "app/dir_utils.h"
#include "app/form_ini.h"
#include "app/settings.h"
#include "dialogs/quick_box.h"
#include "dialogs/text_viewer.h"
#include "dialogs/wx_text.h"
#include "model/channels_file.h"
#include "model/load_channels.h"
#include "pairing/pairing_list.h"
#include "pairing/pairing_operations.h"
#include "platform/exe_path.h"
#include "platform/file_io.h"
#include "platform/translate.h"
#include "step2/ask_pair.h"
#include "step2/auto_pair_dialog.h"
#include "step2/auto_pair_review.h"
#include "step2/suggested_sources.h"
#include "trees/channel_node_images.h"
#include "trees/channel_tree.h"

namespace zentrano {

using namespace pairing_window;

void TfrmPairing::BindDragging() {
  // A target channel dragged from the right tree, or a pairing node from the left one.
  // The drag keeps the target's number: the trees may be filled anew before the drop.
  tvRight->Bind(wxEVT_TREE_BEGIN_DRAG, [this](wxTreeEvent& event) {
    if (!IsChannelNode(*tvRight, event.GetItem())) return;
    FDraggedTarget = TargetNumber(*tvRight, event.GetItem());
    FDraggedFromLeft = false;
    event.Allow();
  });
  tvLeft->Bind(wxEVT_TREE_BEGIN_DRAG, [this](wxTreeEvent& event) {
    if (GetNodeLevel(*tvLeft, event.GetItem()) != 3) return;
    FDraggedTarget = TargetNumber(*tvLeft, event.GetItem());
    FDraggedFromLeft = true;
    event.Allow();
  });
  // The drop: the source tree's node under the mouse, wherever the drag began.
  const auto drop = [this](wxTreeEvent&) {
    const std::size_t target = FDraggedTarget;
    FDraggedTarget = kNoChannel;
    if (target == kNoChannel) return;
    const wxPoint at = tvLeft->ScreenToClient(wxGetMousePosition());
    int flags = 0;
    const wxTreeItemId node = tvLeft->HitTest(at, flags);
    if (!tvLeft->GetClientRect().Contains(at) || !IsChannelNode(*tvLeft, node) ||
        !(flags & (wxTREE_HITTEST_ONITEMLABEL | wxTREE_HITTEST_ONITEMICON |
                   wxTREE_HITTEST_ONITEMSTATEICON)))
      return;
    // Asked once the drag has let go of the mouse.
    CallAfter([this, target, source = SourceNumber(node), fromLeft = FDraggedFromLeft] {
      DropTargetOnSource(target, fromLeft, source);
    });
  };
  tvRight->Bind(wxEVT_TREE_END_DRAG, drop);
  tvLeft->Bind(wxEVT_TREE_END_DRAG, drop);
}

void TfrmPairing::DropOnSource(const wxTreeItemId& Dragged, bool FromLeft,
                               const wxTreeItemId& Source) {
  if (!FSession || !IsChannelNode(*tvLeft, Source)) return;
  DropTargetOnSource(TargetNumber(FromLeft ? *tvLeft : *tvRight, Dragged), FromLeft,
                     SourceNumber(Source));
}

void TfrmPairing::DropTargetOnSource(std::size_t Target, bool FromLeft, std::size_t Source) {
  // A target channel from the right tree is paired when free; a pairing node moves.
  if (FSession) PairOrMove(PlanPairOrMove(*FSession, Source, Target, FromLeft));
}

}  // namespace zentrano
