// The two trees of the pairing window as views of the session: which channel a node
// shows, where a channel's node is, and the nodes that follow each change.

#include "step2/pairing_window.h"
#include "step2/pairing_window_parts.h"

#include <wx/checkbox.h>
#include <wx/treectrl.h>
#include <wx/wupdlock.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/wx_text.h"
#include "model/channel.h"
#include "model/channel_tree_shape.h"
#include "pairing/pairing_session.h"
#include "pairing/step2_screen.h"
#include "trees/channel_node_images.h"
#include "trees/channel_tree.h"
#include "trees/channel_tree_ctrl.h"

namespace zentrano {

using namespace pairing_window;

namespace {

// A list must be longer than this to count as bulk: 64 changes are still drawn one by one under an
// update lock, 65 go through TTreeBulkChange.
constexpr std::size_t kBulkChanges = 64;

// A node asked about without its side means what it would in the source tree, the
// deeper of the two.
TNodeKind KindOf(const wxTreeCtrlBase& Tree, const wxTreeItemId& Node) {
  return NodeKindAt(TTreeSide::Sources, GetNodeLevel(Tree, Node));
}

// Null for a node whose level shows no channel, so callers test the result before using it.
const TDVBVChannel* ShownChannel(const wxTreeCtrlBase& Tree, const wxTreeItemId& Node) {
  return ShowsChannel(KindOf(Tree, Node)) ? GetNodeChannel(Tree, Node) : nullptr;
}

}  // namespace

bool TfrmPairing::IsChannelNode(const wxTreeCtrlBase& Tree, const wxTreeItemId& Node) {
  return KindOf(Tree, Node) == TNodeKind::Channel;
}

std::string TfrmPairing::GetNodeNamePath(const wxTreeCtrlBase& Tree, const wxTreeItemId& Node) {
  const TDVBVChannel* channel = ShownChannel(Tree, Node);
  return channel ? channel->GetNamePath() : std::string();
}

// -1 tells the caller that the node shows no channel.
std::int64_t TfrmPairing::GetNodeEPGID(const wxTreeCtrlBase& Tree, const wxTreeItemId& Node) {
  const TDVBVChannel* channel = ShownChannel(Tree, Node);
  return channel ? channel->rEPGChannelID.ID : -1;
}

// Goes from the node to its channel and from the channel's ID to the session's number. Gives
// kNoChannel when there is no session or the node has no channel, so callers need no test of their
// own before asking.
std::size_t TfrmPairing::SourceNumber(const wxTreeItemId& Node) const {
  const TDVBVChannel* channel = GetNodeChannel(*tvLeft, Node);
  return Session() && channel ? Session()->SourceById(channel->rEPGChannelID.ID) : kNoChannel;
}

std::size_t TfrmPairing::TargetNumber(const wxTreeCtrlBase& Tree, const wxTreeItemId& Node) const {
  // Pairing nodes (left) carry the target's channel as well.
  const TDVBVChannel* channel = GetNodeChannel(Tree, Node);
  return Session() && channel ? Session()->TargetById(channel->rEPGChannelID.ID) : kNoChannel;
}

TNodeKind TfrmPairing::NodeKind(bool Left, const wxTreeItemId& Node) const {
  return NodeKindAt(Left ? TTreeSide::Sources : TTreeSide::Targets,
                    GetNodeLevel(Left ? *tvLeft : *tvRight, Node));
}

// Turns a node into the session's terms, so that it can be remembered after the node itself is
// deleted. An invalid node, or a window without a screen, gives the default description;
// UpdatePairingActions relies on that, as it also runs when nothing is selected or no visit is
// open.
TSelectedNode TfrmPairing::DescribeNode(bool Left, const wxTreeItemId& Node) const {
  if (!Node.IsOk() || !FScreen) return {};
  const wxTreeCtrlBase& tree = Left ? *tvLeft : *tvRight;
  const TNodeKind kind = NodeKind(Left, Node);
  // A pairing node holds only the target's channel, so the source is read from its parent; for
  // other kinds that argument is null.
  return FScreen->Describe(
      Left ? TTreeSide::Sources : TTreeSide::Targets, kind, GetNodeChannel(tree, Node),
      kind == TNodeKind::Pairing ? GetNodeChannel(tree, tree.GetItemParent(Node)) : nullptr);
}

// Looks for the target among the children of the source it is paired with now. The range test
// comes before IsPaired because GetLeftNodeByEPGID passes on the answer of TargetById unchecked.
wxTreeItemId TfrmPairing::PairingNodeOf(std::size_t Target) const {
  if (!Session() || Target >= Session()->TargetCount() || !Session()->IsPaired(Target))
    return wxTreeItemId();
  const wxTreeItemId node = tvLeft->NodeOfChannel(Session()->SourceOf(Target));
  if (!node.IsOk()) return wxTreeItemId();
  const TDVBVChannel* channel = &Session()->TargetChannel(Target);
  wxTreeItemIdValue cookie;
  // Children are matched by the address of the channel, not by name or ID: AppendPairingNode gives
  // each of them the session's own channel object.
  for (wxTreeItemId child = tvLeft->GetFirstChild(node, cookie); child.IsOk();
       child = tvLeft->GetNextChild(node, cookie))
    if (GetNodeChannel(*tvLeft, child) == channel) return child;
  return wxTreeItemId();
}

// The way back from a description to a node, looked up afresh because the node described may have
// been deleted and made again since. An invalid item means there is nothing to select.
wxTreeItemId TfrmPairing::NodeOf(bool Left, const TSelectedNode& What) const {
  switch (What.Kind) {
    case TSelectedNode::Channel:
      return Left ? tvLeft->NodeOfChannel(What.Source) : tvRight->NodeOfChannel(What.Target);
    case TSelectedNode::Pairing:
      if (const wxTreeItemId node = PairingNodeOf(What.Target); node.IsOk()) return node;
      // Unpaired since: its source instead.
      return tvLeft->NodeOfChannel(What.Source);
    default:
      return wxTreeItemId();
  }
}

// Sources are asked first, so an ID known on both sides gives the source's channel node and not
// the pairing node.
wxTreeItemId TfrmPairing::GetLeftNodeByEPGID(std::int64_t ID) const {
  if (!Session()) return wxTreeItemId();
  if (const std::size_t source = Session()->SourceById(ID); source != kNoChannel)
    return tvLeft->NodeOfChannel(source);
  return PairingNodeOf(Session()->TargetById(ID));
}

wxTreeItemId TfrmPairing::GetTargetNodeByEPGID(std::int64_t ID) const {
  if (!Session()) return wxTreeItemId();
  const std::size_t target = Session()->TargetById(ID);
  return target != kNoChannel ? tvRight->NodeOfChannel(target) : wxTreeItemId();
}

// Appends at the end and checks nothing: a session must exist, and the caller keeps the children
// in the order of TargetsOf.
wxTreeItemId TfrmPairing::AppendPairingNode(const wxTreeItemId& Source, std::size_t Target) {
  const TDVBVChannel& target = Session()->TargetChannel(Target);
  return AppendChannelNode(*tvLeft, Source, target, ToWx(target.GetNamePath()), kStatePaired);
}

// Keeps the leading children that already agree with the session and rebuilds the rest. If the
// node shows A, B, C and the session now holds A, C, then kept is 1: C and B are deleted from the
// end and C is appended again.
void TfrmPairing::ShowPairingsOf(std::size_t Source) {
  const wxTreeItemId node = FSourceChannelNodes[Source];
  // A node that is hidden or not made yet needs nothing here, as ChannelNodeMade adds its pairings
  // when it is made.
  if (!node.IsOk()) return;
  const std::vector<std::uint32_t>& targets = Session()->TargetsOf(Source);
  // The nodes that still show the session's first targets stay.
  std::size_t kept = 0;
  wxTreeItemIdValue cookie;
  for (wxTreeItemId child = tvLeft->GetFirstChild(node, cookie);
       child.IsOk() && kept < targets.size() &&
       GetNodeChannel(*tvLeft, child) == &Session()->TargetChannel(targets[kept]);
       child = tvLeft->GetNextChild(node, cookie))
    ++kept;
  if (kept == 0) {
    tvLeft->DeleteChildren(node);
  } else {
    while (tvLeft->GetChildrenCount(node, false) > kept) tvLeft->Delete(tvLeft->GetLastChild(node));
  }
  for (std::size_t i = kept; i < targets.size(); ++i) AppendPairingNode(node, targets[i]);
}

// Runs after the session has changed: the changes only say which channels to look at, and what is
// drawn is read from the session. An empty list leaves trees and counts alone.
void TfrmPairing::ShowChanges(const std::vector<TPairingChange>& Changes) {
  if (Changes.empty()) return;
  FScreen->PairingsChanged();
  std::vector<std::size_t> sources;
  std::vector<std::size_t> targets;
  sources.reserve(Changes.size());
  targets.reserve(Changes.size());
  for (const TPairingChange& change : Changes) {
    sources.push_back(change.Source);
    targets.push_back(change.Target);
  }
  // Sorting brings equal numbers together, which std::unique needs. Three targets taken from
  // source 5 give 5, 5, 5 and so one redraw. Targets may stay doubled, since setting the same
  // state twice changes nothing.
  std::sort(sources.begin(), sources.end());
  sources.erase(std::unique(sources.begin(), sources.end()), sources.end());

  // Many changes are made with the branches out of sight; for a few, closing and opening
  // them again would cost more than it saves.
  const bool bulk = Changes.size() > kBulkChanges;
  // Taken before the redraw, because ShowPairingsOf may delete the selected node.
  const TSelectedNode selected = DescribeNode(true, GetSelectedNode(*tvLeft));
  {
    // Just one of the two is filled, and both end with this block, before the right tree is
    // touched.
    std::optional<wxWindowUpdateLocker> noLeftUpdates;
    std::optional<TTreeBulkChange> leftChange;
    if (bulk)
      leftChange.emplace(*tvLeft);
    else
      noLeftUpdates.emplace(tvLeft);
    for (const std::size_t source : sources) ShowPairingsOf(source);
    // If the selected pairing was redrawn or moved, its new node is selected. If target 7 was
    // unpaired from source 3, NodeOf falls back to the node of source 3.
    if (selected.Kind == TSelectedNode::Pairing &&
        DescribeNode(true, GetSelectedNode(*tvLeft)).Target != selected.Target)
      if (const wxTreeItemId node = NodeOf(true, selected); node.IsOk()) tvLeft->SelectItem(node);
  }
  if (chbUnpairedOnly->IsChecked()) {
    // Targets come and go from the view.
    FillTree(false);
  } else {
    std::optional<wxWindowUpdateLocker> noRightUpdates;
    std::optional<TTreeBulkChange> rightChange;
    if (bulk)
      rightChange.emplace(*tvRight);
    else
      noRightUpdates.emplace(tvRight);
    // Targets without a node are skipped; StateOfChannel gives them their state once they are
    // made.
    for (const std::size_t target : targets)
      if (const wxTreeItemId node = FTargetChannelNodes[target]; node.IsOk())
        SetNodeStateIndex(*tvRight, node,
                          Session()->IsPaired(target) ? kStatePaired : kStateNoRole);
  }
  ShowCounts();
}

// The session's operation has already run when this is entered, since Changes is its result. The
// undo labels are renewed even when the list is empty.
void TfrmPairing::Apply(const std::vector<TPairingChange>& Changes) {
  ShowChanges(Changes);
  UpdateUndoLabels();
}

void TfrmPairing::ShowCounts() {
  lblCounts->SetLabel(FScreen ? ToWx(FScreen->CountsText()) : wxString());
}

// The function for the right tree asks the session at the moment a node is made, so a branch
// opened late still shows the pairings of that moment.
TChannelTreeCtrl::TStateOf TfrmPairing::StateOfChannel(bool Left) const {
  if (Left) return [](std::size_t) { return kStateNone; };
  return [this](std::size_t target) {
    return Session()->IsPaired(target) ? kStatePaired : kStateNoRole;
  };
}

// Called for each channel node as it is made. It records the node under the channel's number,
// which must lie within the node list, so FormShow sizes the lists before it fills the trees.
TChannelTreeCtrl::TNodeMade TfrmPairing::ChannelNodeMade(bool Left) {
  // A source's node comes with its pairings below it.
  return [this, Left](const wxTreeItemId& node, std::size_t channel) {
    (Left ? FSourceChannelNodes : FTargetChannelNodes)[channel] = node;
    if (Left)
      for (const std::uint32_t target : Session()->TargetsOf(channel))
        AppendPairingNode(node, target);
  };
}

// Remembers the selection, rebuilds the tree from the filtered shape, then selects again. The
// order matters: the description must be taken while the old nodes still exist.
void TfrmPairing::FillTree(bool Left) {
  const int side = Left ? kLeft : kRight;
  const TTreeSide treeSide = Left ? TTreeSide::Sources : TTreeSide::Targets;
  TChannelTreeCtrl& tree = Left ? *tvLeft : *tvRight;
  std::vector<wxTreeItemId>& nodes = Left ? FSourceChannelNodes : FTargetChannelNodes;
  const bool unpairedOnly = !Left && chbUnpairedOnly->IsChecked();

  // A selection the filter hid comes back when its node is shown again.
  FScreen->KeepSelection(treeSide, DescribeNode(Left, GetSelectedNode(tree)));
  {
    wxWindowUpdateLocker noUpdates(&tree);
    // Forgets all old nodes first. ChannelNodeMade writes only the channels that are shown, so
    // those filtered out must already read as none.
    std::fill(nodes.begin(), nodes.end(), wxTreeItemId());
    tree.ShowShape(FShapes[side].Filtered(
                       [&](std::size_t i) { return FScreen->Shows(treeSide, i, unpairedOnly); }),
                   StateOfChannel(Left), ChannelNodeMade(Left));
    // Whatever the view holds is in sight, as after the list was loaded.
    FullExpandTree(tree);
    if (const wxTreeItemId node = NodeOf(Left, FScreen->KeptSelection(treeSide)); node.IsOk())
      tree.SelectItem(node);
  }
  // Done after the block, when the tree may paint again.
  if (const wxTreeItemId node = GetSelectedNode(tree); node.IsOk()) tree.EnsureVisible(node);
}

void TfrmPairing::PairNodes(const wxTreeItemId& Source, const wxTreeItemId& Target) {
  if (!Source.IsOk() || !Target.IsOk() || !Session()) return;
  Apply(FScreen->Pair(SourceNumber(Source), TargetNumber(*tvRight, Target)));
}

// The left node decides if its channel is one of the targets, as with a pairing node; otherwise
// the target selected on the right is unpaired.
void TfrmPairing::UnpairNodes(const wxTreeItemId& LeftNode, const wxTreeItemId& Target) {
  if (!Session()) return;
  std::size_t target = TargetNumber(*tvLeft, LeftNode);
  if (target == kNoChannel) target = TargetNumber(*tvRight, Target);
  Apply(Session()->Unpair(target));
}

}  // namespace zentrano
