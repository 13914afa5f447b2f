// Dragging a target onto a source channel.

#include <memory>

#include "pairing/pairing_operations.h"
#include "pairing/step2_screen.h"
#include "step2/pairing_window.h"
#include "trees/channel_tree_ctrl.h"

#include <wx/treebase.h>
#include <wx/treectrl.h>

namespace zentrano {

void TfrmPairing::BindDragging() {
  // A target channel dragged from the right tree, or a pairing node from the left one;
  // the screen's drag table says which nodes may go where.
  const auto begin = [this](bool left) {
    return [this, left](wxTreeEvent& event) {
      if (!FScreen) return;
      const wxTreeCtrlBase& tree = left ? *tvLeft : *tvRight;
      if (FScreen->BeginDrag(left ? TTreeSide::Sources : TTreeSide::Targets,
                             NodeKind(left, event.GetItem()), TargetNumber(tree, event.GetItem())))
        event.Allow();
    };
  };
  tvRight->Bind(wxEVT_TREE_BEGIN_DRAG, begin(false));
  tvLeft->Bind(wxEVT_TREE_BEGIN_DRAG, begin(true));
  // The drop: the source tree's node under the mouse, wherever the drag began.
  const auto drop = [this](wxTreeEvent&) {
    if (!FScreen) return;
    const wxPoint at = tvLeft->ScreenToClient(wxGetMousePosition());
    int flags = 0;
    wxTreeItemId node = tvLeft->HitTest(at, flags);
    if (!tvLeft->GetClientRect().Contains(at) ||
        !(flags & (wxTREE_HITTEST_ONITEMLABEL | wxTREE_HITTEST_ONITEMICON |
                   wxTREE_HITTEST_ONITEMSTATEICON)))
      node = wxTreeItemId();
    const TPairOrMove plan = FScreen->Drop(NodeKind(true, node), SourceNumber(node));
    // Asked once the drag has let go of the mouse.
    if (plan.Kind != TPairOrMove::Nothing) CallAfter([this, plan] { PairOrMove(plan); });
  };
  tvRight->Bind(wxEVT_TREE_END_DRAG, drop);
  tvLeft->Bind(wxEVT_TREE_END_DRAG, drop);
}

void TfrmPairing::DropOnSource(const wxTreeItemId& Dragged, bool FromLeft,
                               const wxTreeItemId& Source) {
  if (!FScreen) return;
  PairOrMove(FScreen->PlanDrop(FromLeft ? TTreeSide::Sources : TTreeSide::Targets,
                               NodeKind(FromLeft, Dragged),
                               TargetNumber(FromLeft ? *tvLeft : *tvRight, Dragged),
                               NodeKind(true, Source), SourceNumber(Source)));
}

}  // namespace zentrano
