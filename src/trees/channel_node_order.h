#pragma once

// The channel nodes of a tree at one level, in display order (collapsed branches
// included), with where every node of the tree stands among them. A tree that shows a
// channel tree shape answers from the shape, without walking or making nodes; another
// tree is listed once by a walk. Searches and marks then work on the core's flat list.

#include <wx/treectrl.h>

#include <cstddef>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "model/channel.h"
#include "model/channel_order.h"
#include "model/flat_table.h"

namespace zentrano {

class TChannelTreeCtrl;

class TChannelNodeOrder {
 public:
  // Lists the nodes at `level` that carry a channel record.
  void Build(wxTreeCtrlBase& tree, int level);
  bool IsBuilt() const { return FBuilt; }

  const TChannelOrder& Channels() const { return FOrder; }
  // The node of the channel at `index`, made with its branch when needed.
  wxTreeItemId NodeAt(std::size_t index) const;
  // The node showing the channel (made when needed), or none.
  wxTreeItemId NodeOf(const TDVBVChannel& channel) const;
  // The node showing the channel if it is made already: one not made yet takes its
  // pictures from the channel when it is.
  wxTreeItemId MadeNodeOf(const TDVBVChannel& channel) const;
  // Where a search from the node starts; nullopt for a node not in the tree.
  std::optional<TSearchStart> StartOf(const wxTreeItemId& node) const;
  // The channels listed below a root or category node of a shape (for other nodes:
  // none), as the model that owns them gives them.
  std::span<TDVBVChannel* const> ChannelsBelow(const wxTreeItemId& node) const;

 private:
  struct TPlace {
    std::size_t Begin;  // first channel at or after the node
    std::size_t End;    // after the last channel below it
    bool OnChannel;
  };
  void List(const wxTreeCtrlBase& tree, const wxTreeItemId& parent, int depth, int level);
  std::optional<TPlace> PlaceOf(const wxTreeItemId& node) const;

  std::optional<std::size_t> IndexOf(const TDVBVChannel& channel) const;

  TChannelOrder FOrder;
  // Channel record -> its index, made at the first question (the start asks none); one
  // array, as a node for each of 200,000 channels cost a tenth of the start.
  mutable FlatTable FIndexOf;
  mutable bool FIndexed = false;
  bool FBuilt = false;
  // A tree that shows a shape: the shown channels in display order.
  TChannelTreeCtrl* FShapeTree = nullptr;
  std::vector<TDVBVChannel*> FShown;
  // Another tree: its nodes as walked.
  std::vector<wxTreeItemId> FNodes;
  std::unordered_map<void*, TPlace> FPlaces;
};

}  // namespace zentrano
