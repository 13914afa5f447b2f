/*
 * Shows a tree of roots, categories and channels whose lower nodes are made only when needed, and
 * fetches favourite marks for the channel nodes that exist. ShowShape makes the roots and notes
 * them as pending; Fill gives a pending node its children, and the overridden readers and Expand
 * call it before the base class. Deletions go through Forget or Reset first, because FPending and
 * the node lists must not keep nodes that are gone. Marks come in on paint for rows in sight and
 * on idle for queued ones, and ShowMark puts them on the nodes.
 */
#include "trees/channel_tree_ctrl.h"

#include <wx/treectrl.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/quick_box.h"
#include "dialogs/wx_text.h"
#include "model/channel.h"
#include "trees/channel_node_images.h"
#include "trees/channel_tree.h"

namespace zentrano {

namespace {

// Gives null for no node and also for a node whose data is of another class, such as a channel
// node, so callers use it to tell branches from the rest.
TBranchNodeData* BranchData(const wxTreeCtrlBase& tree, const wxTreeItemId& node) {
  return node.IsOk() ? dynamic_cast<TBranchNodeData*>(tree.GetItemData(node)) : nullptr;
}

// What one idle turn of a tree may spend asking: the window answers a key or a click
// between turns, and two windows of two trees each stay well within 50 ms.
constexpr std::chrono::milliseconds kIdleMarksBudget(10);

// A favourites question failed: its error is shown once, outside the paint or idle
// handler that asked; the marks it left unknown count as no favourite.
void ShowMarksFailure(wxWindow& window) {
  if (!FavouriteMarks) return;
  if (std::exception_ptr failure = FavouriteMarks->TakeFailure())
    window.CallAfter([failure] {
      try {
        std::rethrow_exception(failure);
      } catch (...) {
        ShowStandardError();
      }
    });
}

}  // namespace

TChannelTreeCtrl::TChannelTreeCtrl(wxWindow* parent, long style)
    : TTreeBase(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, style) {
  // Bound after the tree's own painting, so called before it.
  Bind(wxEVT_PAINT, &TChannelTreeCtrl::OnPaintMarks, this);
  Bind(wxEVT_IDLE, &TChannelTreeCtrl::OnIdleMarks, this);
}

void TChannelTreeCtrl::ShowMark(std::size_t channel) {
  // Looks only among nodes already made, so a mark coming in makes no branch; a queued channel
  // whose node has been deleted since ends here.
  const wxTreeItemId node = MadeNodeOfChannel(channel);
  if (!node.IsOk()) return;
  // A node that shows its mark already is left alone: each change makes it measured again.
  const TChannelNodeImages images = GetChannelNodeImages(FShape.Channel(channel));
  if (GetItemImage(node, wxTreeItemIcon_Normal) != images.ImageIndex)
    SetItemImage(node, images.ImageIndex, wxTreeItemIcon_Normal);
  if (GetItemImage(node, wxTreeItemIcon_Selected) != images.SelectedIndex)
    SetItemImage(node, images.SelectedIndex, wxTreeItemIcon_Selected);
}

void TChannelTreeCtrl::OnPaintMarks(wxPaintEvent& event) {
  event.Skip();
  if (!FHasShape || !FavouriteMarks) return;
  std::vector<std::size_t> numbers;
  std::vector<TDVBVChannel*> channels;
  // The native control's next visible node may lie below the window: stop at the first
  // not in sight.
  for (wxTreeItemId node = GetFirstVisibleItem(); node.IsOk() && IsVisible(node);
       node = GetNextVisible(node)) {
    const std::optional<TNodeKind> kind = KindOf(node);
    if (!kind || kind->Level != 2) continue;
    numbers.push_back(kind->Number);
    channels.push_back(&FShape.Channel(kind->Number));
  }
  // The rows are gathered first, asked about in one call and only then changed, so no picture is
  // set while the walk over the visible nodes is going on.
  FavouriteMarks->Know(channels);
  for (const std::size_t channel : numbers) ShowMark(channel);
  ShowMarksFailure(*this);
}

void TChannelTreeCtrl::OnIdleMarks(wxIdleEvent& event) {
  event.Skip();
  if (!FHasShape || !FavouriteMarks || FWantedMarks.Empty()) return;
  for (const std::uint32_t channel : FWantedMarks.AskNext(*FavouriteMarks, kIdleMarksBudget))
    ShowMark(channel);
  ShowMarksFailure(*this);
  // Without this the next turn would wait until some other event brings an idle event; with it the
  // queue empties in turns held to the budget.
  if (!FWantedMarks.Empty()) event.RequestMore();
}

void TChannelTreeCtrl::Reset() {
  FWantedMarks.Clear();
  FPending.clear();
  FRootNodes.clear();
  FCategoryNodes.clear();
  FChannelNodes.clear();
}

void TChannelTreeCtrl::ShowShape(TChannelTreeShape shape, TStateOf stateOf, TNodeMade made) {
  DeleteAllItems();
  FShape = std::move(shape);
  FStateOf = std::move(stateOf);
  FMade = std::move(made);
  FHasShape = true;
  FRootNodes.assign(FShape.RootCount(), wxTreeItemId());
  std::size_t categories = 0;
  // Categories are numbered across the roots, whose ranges follow one another, so the last End is
  // their count: roots holding [0, 3) and [3, 5) give 5 slots.
  if (FShape.RootCount() > 0) categories = FShape.Root(FShape.RootCount() - 1).End;
  FCategoryNodes.assign(categories, wxTreeItemId());
  FChannelNodes.assign(FShape.ChannelCount(), wxTreeItemId());
  const wxTreeItemId hidden = GetTreeRoot(*this);
  for (std::size_t r = 0; r < FShape.RootCount(); ++r) {
    const wxTreeItemId node = AppendItem(hidden, ToWx(FShape.Root(r).Name), kImageRoot, kImageRoot,
                                         new TBranchNodeData(true, static_cast<std::uint32_t>(r)));
    SetItemHasChildren(node, true);
    FPending.insert(node.GetID());
    FRootNodes[r] = node;
  }
}

void TChannelTreeCtrl::Fill(const wxTreeItemId& node) const {
  // Taking the node out of FPending before any child is added makes a second call do nothing, also
  // one that comes from the FMade callback while the children are being made.
  if (!FHasShape || !node.IsOk() || FPending.erase(node.GetID()) == 0) return;
  const TBranchNodeData* data = BranchData(*this, node);
  if (!data) return;
  // Filling changes no node the user sees: the branch is closed until it opens.
  auto& self = const_cast<TChannelTreeCtrl&>(*this);
  const TTreeGroup& group = data->IsRoot ? FShape.Root(data->Group) : FShape.Category(data->Group);
  if (data->IsRoot) {
    // End is not included: a root with Begin 3 and End 5 gets categories 3 and 4, each pending in
    // its turn.
    for (std::uint32_t c = group.Begin; c < group.End; ++c) {
      const wxTreeItemId category =
          self.AppendItem(node, ToWx(FShape.Category(c).Name), kImageCategory, kImageCategory,
                          new TBranchNodeData(false, c));
      self.SetItemHasChildren(category, true);
      FPending.insert(category.GetID());
      FCategoryNodes[c] = category;
    }
    return;
  }
  for (std::uint32_t p = group.Begin; p < group.End; ++p) {
    const std::size_t channel = FShape.ChannelAt(p);
    const TDVBVChannel& ch = FShape.Channel(channel);
    // A branch with children still to be made is closed.
    const wxTreeItemId made = AppendClosedChannelNode(self, node, ch, ToWx(ch.Name),
                                                      FStateOf ? FStateOf(channel) : kStateNone,
                                                      static_cast<std::uint32_t>(channel));
    // Recorded before FMade is told, since KindOf knows a channel node only once it stands in this
    // list.
    FChannelNodes[channel] = made;
    FWantedMarks.Want(FShape.Channel(channel), static_cast<std::uint32_t>(channel));
    if (FMade) FMade(made, channel);
  }
}

void TChannelTreeCtrl::FillBelow(const wxTreeItemId& node) const {
  Fill(node);
  wxTreeItemIdValue cookie;
  for (wxTreeItemId child = TTreeBase::GetFirstChild(node, cookie); child.IsOk();
       child = GetNextChild(node, cookie))
    if (BranchData(*this, child)) FillBelow(child);
}

wxTreeItemId TChannelTreeCtrl::NodeOfChannel(std::size_t channel) {
  if (!FHasShape) return wxTreeItemId();
  if (const wxTreeItemId made = MadeNodeOfChannel(channel); made.IsOk()) return made;
  const std::optional<TTreePlace> place = FShape.PlaceOf(channel);
  if (!place) return wxTreeItemId();
  // The root must be filled before its category, whose node exists only from then on. An entry
  // that Forget emptied makes Fill do nothing, and the result is then no node.
  Fill(FRootNodes[place->Root]);
  Fill(FCategoryNodes[place->Category]);
  return MadeNodeOfChannel(channel);
}

wxTreeItemId TChannelTreeCtrl::MadeNodeOfChannel(std::size_t channel) const {
  return channel < FChannelNodes.size() ? FChannelNodes[channel] : wxTreeItemId();
}

std::optional<TChannelTreeCtrl::TNodeKind> TChannelTreeCtrl::KindOf(
    const wxTreeItemId& node) const {
  if (!FHasShape || !node.IsOk()) return std::nullopt;
  if (const TBranchNodeData* branch = BranchData(*this, node))
    return TNodeKind{branch->IsRoot ? 0 : 1, branch->Group};
  // The number alone is not enough: the node must also be the one recorded for it, so a forgotten
  // node is no longer taken for part of the shape.
  if (const auto* channel = dynamic_cast<TChannelNodeData*>(GetItemData(node));
      channel && channel->Number != TChannelNodeData::kNoNumber &&
      channel->Number < FChannelNodes.size() && FChannelNodes[channel->Number] == node)
    return TNodeKind{2, channel->Number};
  return std::nullopt;
}

void TChannelTreeCtrl::CollapseMade() {
  const wxTreeItemId hidden = GetRootItem();
  if (!hidden.IsOk()) return;
  // Only open branches have children made; closed ones stay as they are. Leaves are not
  // asked about (each question to Windows' tree control costs).
  const int leafLevel = FHasShape ? LeafLevel() : std::numeric_limits<int>::max();
  std::vector<std::pair<wxTreeItemId, int>> open;
  wxTreeItemIdValue cookie;
  // Top-level nodes are taken even when closed, because an open category can lie below a closed
  // root. The base class's GetFirstChild is used so that looking makes no nodes.
  for (wxTreeItemId top = TTreeBase::GetFirstChild(hidden, cookie); top.IsOk();
       top = GetNextChild(hidden, cookie))
    open.emplace_back(top, 0);
  while (!open.empty()) {
    const auto [node, level] = open.back();
    open.pop_back();
    if (IsExpanded(node)) Collapse(node);
    // With leaf level 2, a root (0) has its categories looked at, while a category (1) stops here
    // because 1 + 1 reaches the channels. With leaves added by FMade the limit is 3.
    if (level + 1 >= leafLevel) continue;
    wxTreeItemIdValue childCookie;
    for (wxTreeItemId child = TTreeBase::GetFirstChild(node, childCookie); child.IsOk();
         child = GetNextChild(node, childCookie))
      if (IsExpanded(child)) open.emplace_back(child, level + 1);
  }
}

unsigned int TChannelTreeCtrl::GetCount() const {
  if (const wxTreeItemId hidden = GetRootItem(); hidden.IsOk()) FillBelow(hidden);
  return TTreeBase::GetCount();
}

size_t TChannelTreeCtrl::GetChildrenCount(const wxTreeItemId& item, bool recursively) const {
  if (recursively)
    FillBelow(item);
  else
    Fill(item);
  return TTreeBase::GetChildrenCount(item, recursively);
}

wxTreeItemId TChannelTreeCtrl::GetFirstChild(const wxTreeItemId& item,
                                             wxTreeItemIdValue& cookie) const {
  // Filling here serves the whole walk: GetNextChild is not overridden and goes on from the cookie
  // over children that now exist.
  Fill(item);
  return TTreeBase::GetFirstChild(item, cookie);
}

wxTreeItemId TChannelTreeCtrl::GetLastChild(const wxTreeItemId& item) const {
  Fill(item);
  return TTreeBase::GetLastChild(item);
}

void TChannelTreeCtrl::Expand(const wxTreeItemId& item) {
  // Must come before the base call, while the branch is still closed: AppendClosedChannelNode
  // relies on a closed parent.
  Fill(item);
  TTreeBase::Expand(item);
}

void TChannelTreeCtrl::Forget(const wxTreeItemId& node) {
  FPending.erase(node.GetID());
  // KindOf reads the node's data and its entry in the lists, so this must run while the node
  // exists and before the entry is emptied.
  if (const std::optional<TNodeKind> kind = KindOf(node)) {
    std::vector<wxTreeItemId>& nodes = kind->Level == 0   ? FRootNodes
                                       : kind->Level == 1 ? FCategoryNodes
                                                          : FChannelNodes;
    nodes[kind->Number] = wxTreeItemId();
  }
  wxTreeItemIdValue cookie;
  for (wxTreeItemId child = TTreeBase::GetFirstChild(node, cookie); child.IsOk();
       child = GetNextChild(node, cookie))
    Forget(child);
}

void TChannelTreeCtrl::Delete(const wxTreeItemId& item) {
  if (item == GetRootItem())
    Reset();
  else if (FHasShape)
    Forget(item);
  TTreeBase::Delete(item);
}

void TChannelTreeCtrl::DeleteChildren(const wxTreeItemId& item) {
  if (FHasShape) {
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = TTreeBase::GetFirstChild(item, cookie); child.IsOk();
         child = GetNextChild(item, cookie))
      Forget(child);
  }
  TTreeBase::DeleteChildren(item);
}

void TChannelTreeCtrl::DeleteAllItems() {
  Reset();
  // Cleared before the base class deletes, so that Fill and KindOf return at once if they are
  // called meanwhile.
  FHasShape = false;
  TTreeBase::DeleteAllItems();
}

}  // namespace zentrano
