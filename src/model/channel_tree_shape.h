#pragma once

// The shape of a channel tree, decided in one place for every tree of the program: roots,
// their categories and the channels of each, in the manager's order (roots and
// categories in order of first appearance, channels in arrival order). A view of it may
// show only some channels (a filter, "unpaired only"): roots and categories left without
// a channel are then not shown.
//
// Channels are known by their number: their place in the manager's walk order (which is
// also the order of the pairing session's sources and targets). Trees fill their nodes
// from the shape when a branch first opens, and find where a channel's node belongs
// without walking any tree.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/channel.h"
#include "model/channel_manager.h"

namespace zentrano {

// A root (its categories) or a category (its channels): a name and a range of children.
struct TTreeGroup {
  std::string Name;
  std::uint32_t Begin = 0;   // the first child
  std::uint32_t End = 0;     // after the last child
  std::uint32_t Parent = 0;  // a category's root; 0 for a root
};

// Where a shown channel sits: its root, its category (numbers of the shape) and its
// position among all shown channels in display order.
struct TTreePlace {
  std::uint32_t Root = 0;
  std::uint32_t Category = 0;
  std::uint32_t Position = 0;
  friend bool operator==(const TTreePlace&, const TTreePlace&) = default;
};

class TChannelTreeShape {
 public:
  TChannelTreeShape() = default;
  // Every channel of the manager.
  static TChannelTreeShape FromManager(const TChannelManager& manager);
  // The same tree showing only the channels `shown` lets through.
  TChannelTreeShape Filtered(const std::function<bool(std::size_t channel)>& shown) const;

  std::size_t RootCount() const { return FRoots.size(); }
  const TTreeGroup& Root(std::size_t root) const { return FRoots[root]; }
  const TTreeGroup& Category(std::size_t category) const { return FCategories[category]; }

  // The channels shown, in display order, by number.
  std::size_t ShownCount() const { return FShown.size(); }
  std::size_t ChannelAt(std::size_t position) const { return FShown[position]; }
  std::span<const std::uint32_t> Shown() const { return FShown; }
  // All channels of the manager, shown or not.
  std::size_t ChannelCount() const { return FAll ? FAll->Channels.size() : 0; }
  TDVBVChannel& Channel(std::size_t channel) const { return *FAll->Channels[channel]; }
  const std::vector<TDVBVChannel*>& Channels() const;

  // Where the channel is shown; nullopt when this view does not show it.
  std::optional<TTreePlace> PlaceOf(std::size_t channel) const;
  // The channels below a root or a category, by number, in display order.
  std::span<const std::uint32_t> ChannelsOfRoot(std::size_t root) const;
  std::span<const std::uint32_t> ChannelsOfCategory(std::size_t category) const;

 private:
  // What every view of one manager shares: the channels in walk order and the groups of
  // each.
  struct TAll {
    std::vector<TDVBVChannel*> Channels;
    std::vector<std::uint32_t> RootOf;      // by channel: index into Roots()
    std::vector<std::uint32_t> CategoryOf;  // by channel: index into the manager's categories
    std::vector<std::string> RootNames;
    std::vector<std::string> CategoryNames;
    std::vector<std::uint32_t> CategoryRoot;
  };

  std::shared_ptr<const TAll> FAll;
  std::vector<TTreeGroup> FRoots;
  std::vector<TTreeGroup> FCategories;
  std::vector<std::uint32_t> FShown;
  // By channel: its position among the shown ones and its category in this view;
  // kHidden when not shown.
  static constexpr std::uint32_t kHidden = static_cast<std::uint32_t>(-1);
  std::vector<std::uint32_t> FPositionOf;
  std::vector<std::uint32_t> FCategoryOf;
};

}  // namespace zentrano
