#include "trees/channel_node_order.h"

#include "trees/channel_tree.h"

namespace zentrano {

void TChannelNodeOrder::Build(const wxTreeCtrl& tree, int level) {
  FOrder.Clear();
  FNodes.clear();
  FChannels.clear();
  FPlaces.clear();
  FIndexOf.clear();
  if (tree.GetRootItem().IsOk()) List(tree, tree.GetRootItem(), 0, level);
  FBuilt = true;
}

// Children are walked with the tree's cookies: asking a node for its next sibling costs a
// search among its siblings in some tree implementations.
void TChannelNodeOrder::List(const wxTreeCtrl& tree, const wxTreeItemId& parent, int depth,
                             int level) {
  wxTreeItemIdValue cookie;
  for (wxTreeItemId child = tree.GetFirstChild(parent, cookie); child.IsOk();
       child = tree.GetNextChild(parent, cookie)) {
    TDVBVChannel* channel = depth == level ? GetNodeChannel(tree, child) : nullptr;
    const std::size_t begin = FNodes.size();
    if (channel) {
      FIndexOf.emplace(channel, begin);
      FOrder.Add(*channel);
      FNodes.push_back(child);
      FChannels.push_back(channel);
    }
    if (tree.ItemHasChildren(child)) List(tree, child, depth + 1, level);
    FPlaces.emplace(child.GetID(), TPlace{begin, FNodes.size(), channel != nullptr});
  }
}

wxTreeItemId TChannelNodeOrder::NodeOf(const TDVBVChannel& channel) const {
  const auto at = FIndexOf.find(&channel);
  return at == FIndexOf.end() ? wxTreeItemId() : FNodes[at->second];
}

std::optional<TSearchStart> TChannelNodeOrder::StartOf(const wxTreeItemId& node) const {
  const auto at = FPlaces.find(node.GetID());
  if (at == FPlaces.end()) return std::nullopt;
  return TSearchStart{at->second.Begin, at->second.OnChannel};
}

std::span<TDVBVChannel* const> TChannelNodeOrder::ChannelsBelow(const wxTreeItemId& node) const {
  const auto at = FPlaces.find(node.GetID());
  if (at == FPlaces.end() || at->second.OnChannel) return {};
  return std::span<TDVBVChannel* const>(FChannels).subspan(at->second.Begin,
                                                           at->second.End - at->second.Begin);
}

}  // namespace zentrano
