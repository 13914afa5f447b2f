#include "trees/channel_tree.h"

#include <wx/wupdlock.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/wx_text.h"
#include "trees/channel_node_images.h"
#include "trees/channel_tree_ctrl.h"

namespace zentrano {

namespace {

template <typename Visit>
void ForEachTopLevel(wxTreeCtrlBase& tree, Visit visit) {
  const wxTreeItemId root = tree.GetRootItem();
  if (!root.IsOk()) return;
  wxTreeItemIdValue cookie;
  for (wxTreeItemId node = tree.GetFirstChild(root, cookie); node.IsOk();
       node = tree.GetNextChild(root, cookie))
    visit(node);
}

TChannelNodeData* GetChannelNodeData(const wxTreeCtrlBase& tree, const wxTreeItemId& node) {
  return node.IsOk() ? dynamic_cast<TChannelNodeData*>(tree.GetItemData(node)) : nullptr;
}

// A branch opens: its channel nodes get the state pictures that wait for it.
void ShowPendingStates(wxTreeEvent& event) {
  event.Skip();
  auto* tree = dynamic_cast<wxTreeCtrlBase*>(event.GetEventObject());
  if (!tree || !event.GetItem().IsOk()) return;
  wxTreeItemIdValue cookie;
  for (wxTreeItemId node = tree->GetFirstChild(event.GetItem(), cookie); node.IsOk();
       node = tree->GetNextChild(event.GetItem(), cookie)) {
    TChannelNodeData* data = GetChannelNodeData(*tree, node);
    if (!data || data->PendingState <= 0) continue;
    const int state = data->PendingState;
    data->PendingState = 0;
    tree->SetItemState(node, state);
  }
}

}  // namespace

wxTreeItemId GetTreeRoot(wxTreeCtrlBase& tree) {
  if (const wxTreeItemId root = tree.GetRootItem(); root.IsOk()) return root;
  // Bound once however often the tree is filled.
  tree.Unbind(wxEVT_TREE_ITEM_EXPANDING, &ShowPendingStates);
  tree.Bind(wxEVT_TREE_ITEM_EXPANDING, &ShowPendingStates);
  const wxTreeItemId root = tree.AddRoot(wxString());
  // A new root counts as selected; the hidden root must never be.
  tree.Unselect();
  return root;
}

wxTreeItemId GetSelectedNode(const wxTreeCtrlBase& tree) {
  const wxTreeItemId node = tree.GetSelection();
  return node.IsOk() && node != tree.GetRootItem() ? node : wxTreeItemId();
}

int GetNodeLevel(const wxTreeCtrlBase& tree, const wxTreeItemId& node) {
  if (!node.IsOk()) return -1;
  int level = -1;
  for (wxTreeItemId n = node; n.IsOk() && n != tree.GetRootItem(); n = tree.GetItemParent(n))
    ++level;
  return level;
}

const TDVBVChannel* GetNodeChannel(const wxTreeCtrlBase& tree, const wxTreeItemId& node) {
  const TChannelNodeData* data = GetChannelNodeData(tree, node);
  return data ? data->Channel : nullptr;
}

void SetNodeStateIndex(wxTreeCtrlBase& tree, const wxTreeItemId& node, int stateIndex) {
  if (TChannelNodeData* data = GetChannelNodeData(tree, node)) data->PendingState = 0;
  tree.SetItemState(node, stateIndex > 0 ? stateIndex : wxTREE_ITEMSTATE_NONE);
}

int GetNodeStateIndex(const wxTreeCtrlBase& tree, const wxTreeItemId& node) {
  if (const TChannelNodeData* data = GetChannelNodeData(tree, node); data && data->PendingState > 0)
    return data->PendingState;
  const int state = tree.GetItemState(node);
  return state > 0 ? state : kStateNone;
}

wxTreeItemId AppendChannelNode(wxTreeCtrlBase& tree, const wxTreeItemId& Parent,
                               const TDVBVChannel& channel, const wxString& text, int StateIndex) {
  // The pictures are given as the node is made: each change of a node afterwards makes the
  // tree measure it again (a third of a second for 50,000 channels). A node under a closed
  // parent is not shown until the parent opens, which gives it its state picture then.
  const TChannelNodeImages images = GetChannelNodeImages(channel);
  const bool shownNow = tree.IsExpanded(Parent) || Parent == tree.GetRootItem();
  const int state = std::max(StateIndex, 0);
  const wxTreeItemId node = tree.AppendItem(Parent, text, images.ImageIndex, images.SelectedIndex,
                                            new TChannelNodeData(&channel, shownNow ? 0 : state));
  if (shownNow && state > 0) tree.SetItemState(node, state);
  return node;
}

void SetChannelNodeImages(wxTreeCtrlBase& tree, const wxTreeItemId& Node, int StateIndex) {
  const int level = GetNodeLevel(tree, Node);
  if (level != 2 && level != 3) return;
  const TDVBVChannel* channel = GetNodeChannel(tree, Node);
  if (!channel) return;
  const TChannelNodeImages images = GetChannelNodeImages(*channel);
  tree.SetItemImage(Node, images.ImageIndex, wxTreeItemIcon_Normal);
  tree.SetItemImage(Node, images.SelectedIndex, wxTreeItemIcon_Selected);
  SetNodeStateIndex(tree, Node, StateIndex);
}

namespace {

wxTreeItemId FirstRoot(const wxTreeCtrlBase& tree) {
  wxTreeItemIdValue cookie;
  const wxTreeItemId hidden = tree.GetRootItem();
  return hidden.IsOk() ? tree.GetFirstChild(hidden, cookie) : wxTreeItemId();
}

void ExpandFirstRoot(wxTreeCtrlBase& tree) {
  if (const wxTreeItemId first = FirstRoot(tree); first.IsOk()) tree.ExpandAllChildren(first);
}

// Once the tree may paint again, so that it scrolls to the node.
void SelectFirstRoot(wxTreeCtrlBase& tree) {
  if (const wxTreeItemId first = FirstRoot(tree); first.IsOk()) {
    tree.SelectItem(first);
    tree.EnsureVisible(first);
  }
}

}  // namespace

void DisplayTreeView(const TChannelManager& manager, wxTreeCtrlBase& TreeView) {
  if (auto* lazy = dynamic_cast<TChannelTreeCtrl*>(&TreeView)) {
    TChannelTreeShape shape = TChannelTreeShape::FromManager(manager);
    // The manager outlives the tree's nodes; the shape's channels are its records.
    const std::vector<TDVBVChannel*>& channels = shape.Channels();
    DisplayShape(*lazy, std::move(shape), [&manager, &channels](std::size_t channel) {
      return manager.GetStateIndex(*channels[channel]);
    });
    return;
  }
  {
    wxWindowUpdateLocker noUpdates(&TreeView);
    TreeView.DeleteAllItems();
    const wxTreeItemId root = GetTreeRoot(TreeView);
    for (const TRootEntry& rootEntry : manager.Roots()) {
      const wxTreeItemId rootNode =
          TreeView.AppendItem(root, ToWx(rootEntry.Name), kImageRoot, kImageRoot);
      for (const TCategoryEntry& category : rootEntry.Categories) {
        const wxTreeItemId categoryNode =
            TreeView.AppendItem(rootNode, ToWx(category.Name), kImageCategory, kImageCategory);
        for (const TChannelEntry& entry : category.Channels) {
          const TDVBVChannel& ch = *entry.Channel;
          AppendChannelNode(TreeView, categoryNode, ch, ToWx(ch.Name), manager.GetStateIndex(ch));
        }
      }
    }
    ExpandFirstRoot(TreeView);
  }
  SelectFirstRoot(TreeView);
}

void DisplayShape(TChannelTreeCtrl& TreeView, TChannelTreeShape shape,
                  TChannelTreeCtrl::TStateOf stateOf, TChannelTreeCtrl::TNodeMade made) {
  {
    wxWindowUpdateLocker noUpdates(&TreeView);
    TreeView.ShowShape(std::move(shape), std::move(stateOf), std::move(made));
    ExpandFirstRoot(TreeView);
  }
  SelectFirstRoot(TreeView);
}

void IniToTreeView(wxTreeCtrlBase& TreeView, const TMemIniFile& MemIniFile) {
  wxWindowUpdateLocker noUpdates(&TreeView);
  TreeView.DeleteAllItems();
  const wxTreeItemId root = GetTreeRoot(TreeView);
  for (const std::string& section : MemIniFile.ReadSections()) {
    const wxTreeItemId sectionNode = TreeView.AppendItem(root, ToWx(section));
    for (const std::string& line : MemIniFile.ReadSectionValues(section))
      TreeView.AppendItem(sectionNode, ToWx(line));
  }
  FullExpandTree(TreeView);
}

void FullExpandTree(wxTreeCtrlBase& tree) {
  wxWindowUpdateLocker noUpdates(&tree);
  ForEachTopLevel(tree, [&tree](const wxTreeItemId& node) { tree.ExpandAllChildren(node); });
}

void FullCollapseTree(wxTreeCtrlBase& tree) {
  wxWindowUpdateLocker noUpdates(&tree);
  // Closing makes no node: branches never opened have nothing open below them.
  if (auto* lazy = dynamic_cast<TChannelTreeCtrl*>(&tree)) {
    lazy->CollapseMade();
    return;
  }
  ForEachTopLevel(tree, [&tree](const wxTreeItemId& node) { tree.CollapseAllChildren(node); });
}

void SelectNodeAtPoint(wxTreeCtrlBase& tree, const wxPoint& point) {
  int flags = 0;
  const wxTreeItemId node = tree.HitTest(point, flags);
  if (node.IsOk() && node != tree.GetRootItem()) tree.SelectItem(node);
}

}  // namespace zentrano
