/*
 * Numbers a tree's channels in display order and translates between those numbers, the channel
 * records and the tree's nodes. Build comes first and settles the source of the answers: the
 * tree's shape, or lists filled by a walk. In both cases position i in FOrder is the same channel
 * as position i in FShown or FNodes, and the other methods depend on that. IndexOf fills its
 * lookup table at the first question, while PlaceOf gives the range of positions a node covers,
 * from which StartOf and ChannelsBelow take their answers.
 */
#include "trees/channel_node_order.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "model/channel_tree_shape.h"
#include "trees/channel_tree.h"
#include "trees/channel_tree_ctrl.h"

namespace zentrano {

void TChannelNodeOrder::Build(wxTreeCtrlBase& tree, int level) {
  FOrder.Clear();
  FIndexOf.Clear();
  FIndexed = false;
  FShown.clear();
  FNodes.clear();
  FPlaces.clear();
  FShapeTree = dynamic_cast<TChannelTreeCtrl*>(&tree);
  // The shape has its channels at level 2, so a question about another level is answered by the
  // walk even in a tree with a shape.
  if (FShapeTree && (!FShapeTree->HasShape() || level != 2)) FShapeTree = nullptr;
  if (FShapeTree) {
    const TChannelTreeShape& shape = FShapeTree->Shape();
    FShown.reserve(shape.ShownCount());
    for (const std::uint32_t channel : shape.Shown()) {
      TDVBVChannel& ch = shape.Channel(channel);
      FOrder.Add(ch);
      FShown.push_back(&ch);
    }
  } else if (tree.GetRootItem().IsOk()) {
    // The hidden root's children are depth 0, which makes `level` count from the visible top
    // nodes.
    List(tree, tree.GetRootItem(), 0, level);
  }
  FBuilt = true;
}

// Children are walked with the tree's cookies: asking a node for its next sibling costs a
// search among its siblings in some tree implementations.
void TChannelNodeOrder::List(const wxTreeCtrlBase& tree, const wxTreeItemId& parent, int depth,
                             int level) {
  wxTreeItemIdValue cookie;
  for (wxTreeItemId child = tree.GetFirstChild(parent, cookie); child.IsOk();
       child = tree.GetNextChild(parent, cookie)) {
    const TDVBVChannel* channel = depth == level ? GetNodeChannel(tree, child) : nullptr;
    // Taken before the node's own channel is added, so a channel node begins at itself and a
    // branch at its first channel. With five channels listed before it, a category of three gets 5
    // to 8 and its first channel 5 to 6. An empty category after it gets 8 to 8, and a search from
    // there starts at the next channel.
    const std::size_t begin = FNodes.size();
    if (channel) {
      FOrder.Add(*channel);
      FNodes.push_back(child);
    }
    if (tree.ItemHasChildren(child)) List(tree, child, depth + 1, level);
    FPlaces.emplace(child.GetID(), TPlace{begin, FNodes.size(), channel != nullptr});
  }
}

namespace {

// The address is the key: two records with equal contents stay distinct, and a copy of a record is
// not found.
std::uint64_t KeyOf(const TDVBVChannel& channel) {
  return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&channel));
}

constexpr auto kAny = [](FlatTable::Value) { return true; };

}  // namespace

// Although const, the first call after a Build fills the table; Build resets FIndexed because the
// old indexes no longer hold.
std::optional<std::size_t> TChannelNodeOrder::IndexOf(const TDVBVChannel& channel) const {
  if (!FIndexed) {
    // The channels' indexes are those of the order; a channel listed twice keeps its first.
    FIndexOf.Reserve(FOrder.Count());
    for (std::size_t i = 0; i < FOrder.Count(); ++i)
      if (FIndexOf.Find(KeyOf(FOrder.At(i)), kAny) == FlatTable::kEmpty)
        FIndexOf.Insert(KeyOf(FOrder.At(i)), static_cast<FlatTable::Value>(i));
    FIndexed = true;
  }
  const FlatTable::Value index = FIndexOf.Find(KeyOf(channel), kAny);
  if (index == FlatTable::kEmpty) return std::nullopt;
  return index;
}

// The index is not checked and must be below Channels().Count().
wxTreeItemId TChannelNodeOrder::NodeAt(std::size_t index) const {
  if (!FShapeTree) return FNodes[index];
  return FShapeTree->NodeOfChannel(FShapeTree->Shape().ChannelAt(index));
}

wxTreeItemId TChannelNodeOrder::NodeOf(const TDVBVChannel& channel) const {
  const std::optional<std::size_t> index = IndexOf(channel);
  return index ? NodeAt(*index) : wxTreeItemId();
}

wxTreeItemId TChannelNodeOrder::MadeNodeOf(const TDVBVChannel& channel) const {
  const std::optional<std::size_t> index = IndexOf(channel);
  if (!index) return wxTreeItemId();
  if (!FShapeTree) return FNodes[*index];
  return FShapeTree->MadeNodeOfChannel(FShapeTree->Shape().ChannelAt(*index));
}

std::optional<TChannelNodeOrder::TPlace> TChannelNodeOrder::PlaceOf(
    const wxTreeItemId& node) const {
  if (!FShapeTree) {
    const auto at = FPlaces.find(node.GetID());
    if (at == FPlaces.end()) return std::nullopt;
    return at->second;
  }
  const std::optional<TChannelTreeCtrl::TNodeKind> kind = FShapeTree->KindOf(node);
  if (!kind) return std::nullopt;
  const TChannelTreeShape& shape = FShapeTree->Shape();
  if (kind->Level == 2) {
    // Begin and End are equal here, unlike in the walk. Nothing reads End for a channel node:
    // StartOf uses Begin, and ChannelsBelow returns early.
    const std::size_t position = shape.PlaceOf(kind->Number)->Position;
    return TPlace{position, position, true};
  }
  // A category's Begin and End are channel positions, but a root's are category numbers and have
  // to be translated through its first and last category. A root with categories 2 to 4 (4
  // excluded), where category 2 begins at 10 and category 3 ends at 25, covers channels 10 to 25.
  const TTreeGroup& group =
      kind->Level == 0 ? shape.Root(kind->Number) : shape.Category(kind->Number);
  if (kind->Level == 1) return TPlace{group.Begin, group.End, false};
  // A root without categories has no channels: it starts where the next one would.
  std::size_t begin = shape.ShownCount();
  // ShownCount stands for "not found yet". The loop starts at the root itself and goes on only
  // while roots have no categories; if none follows with any, the place is the end of the list.
  for (std::size_t r = kind->Number; r < shape.RootCount() && begin == shape.ShownCount(); ++r)
    if (shape.Root(r).Begin < shape.Root(r).End) begin = shape.Category(shape.Root(r).Begin).Begin;
  const std::size_t end = group.Begin < group.End ? shape.Category(group.End - 1).End : begin;
  return TPlace{begin, end, false};
}

std::optional<TSearchStart> TChannelNodeOrder::StartOf(const wxTreeItemId& node) const {
  const std::optional<TPlace> place = PlaceOf(node);
  if (!place) return std::nullopt;
  return TSearchStart{place->Begin, place->OnChannel};
}

std::span<TDVBVChannel* const> TChannelNodeOrder::ChannelsBelow(const wxTreeItemId& node) const {
  const std::optional<TPlace> place = PlaceOf(node);
  // The result is a view into FShown and holds only until the next Build.
  if (!FShapeTree || !place || place->OnChannel) return {};
  return std::span<TDVBVChannel* const>(FShown).subspan(place->Begin, place->End - place->Begin);
}

}  // namespace zentrano
