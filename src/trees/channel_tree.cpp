#include "trees/channel_tree.h"

#include <wx/wupdlock.h>

#include <algorithm>
#include <cstddef>
#include <limits>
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
  // Branch nodes may carry data of another class or none; the cast turns both into nullptr.
  return node.IsOk() ? dynamic_cast<TChannelNodeData*>(tree.GetItemData(node)) : nullptr;
}

// A branch opens: its channel nodes get the state pictures that wait for it.
void ShowPendingStates(wxTreeEvent& event) {
  // Skipped at once, so that other handlers still get the event whichever way this one returns.
  event.Skip();
  auto* tree = dynamic_cast<wxTreeCtrlBase*>(event.GetEventObject());
  if (!tree || !event.GetItem().IsOk()) return;
  wxTreeItemIdValue cookie;
  // In a TChannelTreeCtrl this call also makes the children if the branch was still unfilled, so
  // they are there to receive their pictures.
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
  // Counts the steps up to the hidden root: a channel under a category under a root takes three,
  // from -1 to 2. The hidden root itself takes none and stays at -1.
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
  // A waiting picture is dropped, or opening the branch later would put the old state over this
  // one.
  if (TChannelNodeData* data = GetChannelNodeData(tree, node)) data->PendingState = 0;
  tree.SetItemState(node, stateIndex > 0 ? stateIndex : wxTREE_ITEMSTATE_NONE);
}

int GetNodeStateIndex(const wxTreeCtrlBase& tree, const wxTreeItemId& node) {
  // The waiting picture wins, because the control itself has not been given it yet.
  if (const TChannelNodeData* data = GetChannelNodeData(tree, node); data && data->PendingState > 0)
    return data->PendingState;
  // The control answers a negative number for no picture; 0 counts as none too.
  const int state = tree.GetItemState(node);
  return state > 0 ? state : kStateNone;
}

namespace {

wxTreeItemId AppendChannelNodeShown(wxTreeCtrlBase& tree, const wxTreeItemId& Parent,
                                    const TDVBVChannel& channel, const wxString& text,
                                    int StateIndex, bool shownNow, std::uint32_t number) {
  // The pictures are given as the node is made: each change of a node afterwards makes the
  // tree measure it again (a third of a second for 50,000 channels). A node under a closed
  // parent is not shown until the parent opens, which gives it its state picture then.
  const TChannelNodeImages images = GetChannelNodeImages(channel);
  const int state = std::max(StateIndex, 0);
  auto* data = new TChannelNodeData(&channel, shownNow ? 0 : state);
  data->Number = number;
  const wxTreeItemId node =
      tree.AppendItem(Parent, text, images.ImageIndex, images.SelectedIndex, data);
  if (shownNow && state > 0) tree.SetItemState(node, state);
  return node;
}

}  // namespace

wxTreeItemId AppendChannelNode(wxTreeCtrlBase& tree, const wxTreeItemId& Parent,
                               const TDVBVChannel& channel, const wxString& text, int StateIndex) {
  const bool shownNow = tree.IsExpanded(Parent) || Parent == tree.GetRootItem();
  return AppendChannelNodeShown(tree, Parent, channel, text, StateIndex, shownNow,
                                TChannelNodeData::kNoNumber);
}

wxTreeItemId AppendClosedChannelNode(wxTreeCtrlBase& tree, const wxTreeItemId& Parent,
                                     const TDVBVChannel& channel, const wxString& text,
                                     int StateIndex, std::uint32_t number) {
  return AppendChannelNodeShown(tree, Parent, channel, text, StateIndex, false, number);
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

// Opens a node and every branch below it, the deepest first. Windows' tree control lays
// out the rows in sight each time a node in sight opens: opened from the top, every node
// would lay out the rest of the tree again; opened from below, the rows are laid out once,
// when the outermost node opens. Leaves are left alone (opening one changes nothing).
// Each question to Windows' tree control costs: asking for the first child answers
// whether there are children too, and nodes at `leafDepth` (counted from the top-level
// nodes) are known to be leaves and not asked about.
void ExpandBranch(wxTreeCtrlBase& tree, const wxTreeItemId& node, int depth, int leafDepth) {
  wxTreeItemIdValue cookie;
  wxTreeItemId child = tree.GetFirstChild(node, cookie);
  if (!child.IsOk()) return;
  if (depth + 1 < leafDepth)
    for (; child.IsOk(); child = tree.GetNextChild(node, cookie))
      ExpandBranch(tree, child, depth + 1, leafDepth);
  tree.Expand(node);
}

// Opens a top-level node and every branch below it.
void ExpandBranch(wxTreeCtrlBase& tree, const wxTreeItemId& node) {
  const auto* lazy = dynamic_cast<const TChannelTreeCtrl*>(&tree);
  ExpandBranch(tree, node, 0,
               lazy && lazy->HasShape() ? lazy->LeafLevel() : std::numeric_limits<int>::max());
}

// Whether `node` lies below `branch` (not at it).
bool IsBelow(const wxTreeCtrlBase& tree, const wxTreeItemId& node, const wxTreeItemId& branch) {
  if (!node.IsOk()) return false;
  for (wxTreeItemId n = tree.GetItemParent(node); n.IsOk(); n = tree.GetItemParent(n))
    if (n == branch) return true;
  return false;
}

wxTreeItemId FirstRoot(const wxTreeCtrlBase& tree) {
  wxTreeItemIdValue cookie;
  const wxTreeItemId hidden = tree.GetRootItem();
  return hidden.IsOk() ? tree.GetFirstChild(hidden, cookie) : wxTreeItemId();
}

void ExpandFirstRoot(wxTreeCtrlBase& tree) {
  if (const wxTreeItemId first = FirstRoot(tree); first.IsOk()) ExpandBranch(tree, first);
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
    // The channels were appended under closed categories, so this opening is what gives the first
    // root's nodes their state pictures; it needs the handler that GetTreeRoot bound above.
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
  // Takes a second lock inside this one; freezes are counted, so painting resumes with the outer
  // one.
  FullExpandTree(TreeView);
}

void FullExpandTree(wxTreeCtrlBase& tree) {
  wxWindowUpdateLocker noUpdates(&tree);
  const wxTreeItemId selected = GetSelectedNode(tree);
  ForEachTopLevel(tree, [&tree, &selected](const wxTreeItemId& node) {
    // A branch in sight is opened from below out of sight: closed first, unless that would
    // move the selection up to it.
    if (tree.IsExpanded(node) && !IsBelow(tree, selected, node)) tree.Collapse(node);
    ExpandBranch(tree, node);
  });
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

TTreeBulkChange::TTreeBulkChange(wxTreeCtrlBase& tree) : FTree(tree), FNoUpdates(&tree) {
  const wxTreeItemId selected = GetSelectedNode(tree);
  ForEachTopLevel(tree, [this, &selected](const wxTreeItemId& node) {
    if (!FTree.IsExpanded(node) || IsBelow(FTree, selected, node)) return;
    FTree.Collapse(node);
    FClosed.push_back(node);
  });
}

TTreeBulkChange::~TTreeBulkChange() {
  // Only nodes the tree still has at the top: the change may have deleted some.
  ForEachTopLevel(FTree, [this](const wxTreeItemId& node) {
    if (std::find(FClosed.begin(), FClosed.end(), node) != FClosed.end() && !FTree.IsExpanded(node))
      FTree.Expand(node);
  });
}

void SelectNodeAtPoint(wxTreeCtrlBase& tree, const wxPoint& point) {
  int flags = 0;
  const wxTreeItemId node = tree.HitTest(point, flags);
  // A point beside the nodes leaves the selection as it was.
  if (node.IsOk() && node != tree.GetRootItem()) tree.SelectItem(node);
}

}  // namespace zentrano
