#pragma once

// The channel nodes of a tree at one level, in display order (collapsed branches
// included), with where every node of the tree stands among them. Made once after the
// tree is filled; searches and marks then work on the core's flat list.

#include <wx/treectrl.h>

#include <cstddef>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "model/channel_order.h"

namespace zentrano {

class TChannelNodeOrder {
 public:
  // Lists the nodes at `level` that carry a channel record.
  void Build(const wxTreeCtrl& tree, int level);
  bool IsBuilt() const { return FBuilt; }

  const TChannelOrder& Channels() const { return FOrder; }
  wxTreeItemId NodeAt(std::size_t index) const { return FNodes[index]; }
  // The node showing the channel, or none.
  wxTreeItemId NodeOf(const TDVBVChannel& channel) const;
  // Where a search from the node starts; nullopt for a node not in the tree.
  std::optional<TSearchStart> StartOf(const wxTreeItemId& node) const;
  // The channels listed below the node (for a listed channel node: none).
  std::span<TDVBVChannel* const> ChannelsBelow(const wxTreeItemId& node) const;

 private:
  struct TPlace {
    std::size_t Begin;  // first channel at or after the node
    std::size_t End;    // after the last channel below it
    bool OnChannel;
  };
  void List(const wxTreeCtrl& tree, const wxTreeItemId& parent, int depth, int level);

  TChannelOrder FOrder;
  std::vector<wxTreeItemId> FNodes;
  std::vector<TDVBVChannel*> FChannels;
  std::unordered_map<void*, TPlace> FPlaces;
  std::unordered_map<const TDVBVChannel*, std::size_t> FIndexOf;
  bool FBuilt = false;
};

}  // namespace zentrano
