/*
 * Flattens a manager's tree into numbered channels and builds views of it as index ranges.
 * FromManager walks the manager once and stores the result in a shared TAll; Filtered builds each
 * view from that, and the accessors read the view's ranges. A shape holds raw pointers to the
 * manager's records, so its channels must not be used once the manager has freed them.
 */
#include "model/channel_tree_shape.h"

#include <utility>

namespace zentrano {

TChannelTreeShape TChannelTreeShape::FromManager(const TChannelManager& manager) {
  auto all = std::make_shared<TAll>();
  all->Channels.reserve(manager.ChannelCount());
  for (const TRootEntry& root : manager.Roots()) {
    const auto rootNo = static_cast<std::uint32_t>(all->RootNames.size());
    all->RootNames.push_back(root.Name);
    for (const TCategoryEntry& category : root.Categories) {
      // Categories are numbered across all roots, not from 0 in each.
      const auto categoryNo = static_cast<std::uint32_t>(all->CategoryNames.size());
      all->CategoryNames.push_back(category.Name);
      all->CategoryRoot.push_back(rootNo);
      for (const TChannelEntry& entry : category.Channels) {
        all->Channels.push_back(entry.Channel.get());
        all->RootOf.push_back(rootNo);
        all->CategoryOf.push_back(categoryNo);
      }
    }
  }
  TChannelTreeShape shape;
  shape.FAll = std::move(all);
  return shape.Filtered({});
}

TChannelTreeShape TChannelTreeShape::Filtered(
    const std::function<bool(std::size_t channel)>& shown) const {
  TChannelTreeShape view;
  // The new view starts from all channels, not from those this one shows, so filtering a filtered
  // view can bring channels back.
  view.FAll = FAll;
  if (!FAll) return view;
  const TAll& all = *FAll;
  const std::size_t count = all.Channels.size();
  view.FPositionOf.assign(count, kHidden);
  view.FCategoryOf.assign(count, kHidden);
  std::uint32_t root = kHidden;
  std::uint32_t category = kHidden;
  for (std::size_t channel = 0; channel < count; ++channel) {
    if (shown && !shown(channel)) continue;
    // Channels of one group come one after another in walk order.
    if (all.RootOf[channel] != root) {
      root = all.RootOf[channel];
      category = kHidden;
      const auto first = static_cast<std::uint32_t>(view.FCategories.size());
      view.FRoots.push_back({all.RootNames[root], first, first, 0});
    }
    // The numbers compared here are the manager's, while the view numbers only its own groups.
    // With categories holding channels 0-1, 2 and 3-4, and channel 2 hidden, FShown is 0, 1, 3, 4,
    // the categories cover [0, 2) and [2, 4), and channel 3 gets position 2 and category 1, not 2.
    if (all.CategoryOf[channel] != category) {
      category = all.CategoryOf[channel];
      const auto first = static_cast<std::uint32_t>(view.FShown.size());
      view.FCategories.push_back({all.CategoryNames[category], first, first,
                                  static_cast<std::uint32_t>(view.FRoots.size() - 1)});
      view.FRoots.back().End = static_cast<std::uint32_t>(view.FCategories.size());
    }
    view.FPositionOf[channel] = static_cast<std::uint32_t>(view.FShown.size());
    view.FCategoryOf[channel] = static_cast<std::uint32_t>(view.FCategories.size() - 1);
    view.FShown.push_back(static_cast<std::uint32_t>(channel));
    view.FCategories.back().End = static_cast<std::uint32_t>(view.FShown.size());
  }
  return view;
}

const std::vector<TDVBVChannel*>& TChannelTreeShape::Channels() const {
  static const std::vector<TDVBVChannel*> none;
  return FAll ? FAll->Channels : none;
}

std::optional<TTreePlace> TChannelTreeShape::PlaceOf(std::size_t channel) const {
  if (channel >= FPositionOf.size() || FPositionOf[channel] == kHidden) return std::nullopt;
  const std::uint32_t category = FCategoryOf[channel];
  return TTreePlace{FCategories[category].Parent, category, FPositionOf[channel]};
}

std::span<const std::uint32_t> TChannelTreeShape::ChannelsOfRoot(std::size_t root) const {
  const TTreeGroup& group = FRoots[root];
  // Without a category, End - 1 below would not name one of this root's categories.
  if (group.Begin == group.End) return {};
  // A root's categories are consecutive and so are their shown channels, so one range from the
  // first category's Begin to the last one's End covers the root.
  const std::uint32_t begin = FCategories[group.Begin].Begin;
  const std::uint32_t end = FCategories[group.End - 1].End;
  return std::span<const std::uint32_t>(FShown).subspan(begin, end - begin);
}

std::span<const std::uint32_t> TChannelTreeShape::ChannelsOfCategory(std::size_t category) const {
  const TTreeGroup& group = FCategories[category];
  return std::span<const std::uint32_t>(FShown).subspan(group.Begin, group.End - group.Begin);
}

}  // namespace zentrano
