#pragma once

// Filling and reading the program's trees. Trees hide their technical root, so the nodes
// a user sees at the top are level 0. Channel nodes refer to channel records and never
// own them: the manager that owns the records must outlive the tree's nodes.

#include <wx/treectrl.h>
#include <wx/wupdlock.h>

#include <cstdint>
#include <vector>

#include "app/ini_document.h"
#include "model/channel.h"
#include "model/channel_manager.h"
#include "model/channel_tree_shape.h"
#include "trees/channel_tree_ctrl.h"

namespace zentrano {

class TChannelNodeData : public wxTreeItemData {
 public:
  static constexpr std::uint32_t kNoNumber = static_cast<std::uint32_t>(-1);
  explicit TChannelNodeData(const TDVBVChannel* channel, int pendingState = 0)
      : Channel(channel), PendingState(pendingState) {}
  const TDVBVChannel* Channel;  // not owned; views never change it
  // The channel's number in the shape its tree shows, if any.
  std::uint32_t Number = kNoNumber;
  // The state picture the node shows once its branch is opened (0: none waiting). A
  // generic tree measures a node's text whenever its state picture is set; nodes of closed
  // branches get theirs when the branch opens, which keeps a large tree quick to fill.
  int PendingState;
};

// The hidden root above the top-level nodes; made when the tree has none.
wxTreeItemId GetTreeRoot(wxTreeCtrlBase& tree);
// The selected node, or none (never the hidden root).
wxTreeItemId GetSelectedNode(const wxTreeCtrlBase& tree);
// 0 for a top-level node, 1 for its children, ...; -1 for the hidden root or no node.
int GetNodeLevel(const wxTreeCtrlBase& tree, const wxTreeItemId& node);
// The channel record a node refers to, or nullptr.
const TDVBVChannel* GetNodeChannel(const wxTreeCtrlBase& tree, const wxTreeItemId& node);
// The state picture of a node: -1 (or 0) for none, else an index of the state images.
// Reading gives the picture a node shows, or will show once its branch is opened.
void SetNodeStateIndex(wxTreeCtrlBase& tree, const wxTreeItemId& node, int stateIndex);
int GetNodeStateIndex(const wxTreeCtrlBase& tree, const wxTreeItemId& node);

// Appends a node of a channel under Parent with the pictures of its flags and the state
// picture StateIndex; under a closed parent the state picture waits until it opens.
wxTreeItemId AppendChannelNode(wxTreeCtrlBase& tree, const wxTreeItemId& Parent,
                               const TDVBVChannel& channel, const wxString& text, int StateIndex);
// The same under a parent known to be closed (a branch being made), the node numbered as
// the channel's number in the shape its tree shows: asks the tree nothing but to append.
wxTreeItemId AppendClosedChannelNode(wxTreeCtrlBase& tree, const wxTreeItemId& Parent,
                                     const TDVBVChannel& channel, const wxString& text,
                                     int StateIndex, std::uint32_t number);
// Gives a channel node (level 2 or 3) the pictures of its channel's flags and the state.
void SetChannelNodeImages(wxTreeCtrlBase& tree, const wxTreeItemId& Node, int StateIndex);
// Rebuilds the tree from the manager: roots, categories, channels in the manager's order;
// the first root is opened with its categories and selected. In the program's trees the
// nodes of closed branches are made when the branch first opens, or when asked for;
// channel nodes of closed branches get their state pictures when their branch is opened
// (GetNodeStateIndex answers for them all along).
void DisplayTreeView(const TChannelManager& manager, wxTreeCtrlBase& TreeView);
// DisplayTreeView over a shape: the first root opened with its categories and selected;
// `made` hears of each channel node as it is made.
void DisplayShape(TChannelTreeCtrl& TreeView, TChannelTreeShape shape,
                  TChannelTreeCtrl::TStateOf stateOf, TChannelTreeCtrl::TNodeMade made = {});
// Shows an INI document: one top-level node per section with its entries as key=value
// below it, all opened.
void IniToTreeView(wxTreeCtrlBase& TreeView, const TMemIniFile& MemIniFile);

// Open, respectively close, every node of the tree; the tree repaints once.
void FullExpandTree(wxTreeCtrlBase& tree);
void FullCollapseTree(wxTreeCtrlBase& tree);

// For a bulk change of a tree: no painting until the end, and the top-level branches that
// are open closed until then, all but one holding the selection. Windows' tree control
// lays out and repaints every node that changes in sight, one at a time; out of sight a
// change costs nothing but itself, and the branches are laid out once when they open again.
class TTreeBulkChange {
 public:
  explicit TTreeBulkChange(wxTreeCtrlBase& tree);
  ~TTreeBulkChange();
  TTreeBulkChange(const TTreeBulkChange&) = delete;
  TTreeBulkChange& operator=(const TTreeBulkChange&) = delete;

 private:
  wxTreeCtrlBase& FTree;
  wxWindowUpdateLocker FNoUpdates;
  std::vector<wxTreeItemId> FClosed;
};
// Selects the node at a point in the tree's client coordinates, if any.
void SelectNodeAtPoint(wxTreeCtrlBase& tree, const wxPoint& point);

}  // namespace zentrano
