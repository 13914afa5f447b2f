/*
 * Keeps channel records grouped by root and category, with a searcher over raw pointers to the
 * same records for lookup by EPG ID. Add files each record into both, SortChannels readies the
 * searcher, and the walk in ForEachChannel feeds the counts, the saved document and the copies for
 * the two role managers. One generation counter, shared by all managers and raised by Clear and
 * Add, lets callers notice that cached results are out of date.
 */
#include "model/channel_manager.h"

#include <atomic>
#include <utility>

#include "app/ini_document.h"
#include "model/channels_file.h"
#include "platform/text.h"

namespace zentrano {

namespace {
std::atomic<std::uint64_t> GChannelsGeneration{0};
}  // namespace

std::uint64_t ChannelsGeneration() {
  return GChannelsGeneration.load();
}

void ChannelsChanged() {
  ++GChannelsGeneration;
}

void TChannelManager::Clear() {
  ChannelsChanged();
  FRoots.clear();
  FRootIndex.clear();
  FSearcher.Clear();
}

void TChannelManager::Add(std::unique_ptr<TDVBVChannel> ch) {
  if (!ch) return;
  ChannelsChanged();
  // The index value is the position the next push_back will fill, so the size is read before the
  // vector grows. With "News" stored at 0, a later "NEWS" folds to the same key, finds 0 and adds
  // no root.
  auto [rootIt, newRoot] = FRootIndex.try_emplace(text::FoldKey(ch->Root), FRoots.size());
  if (newRoot) FRoots.push_back(TRootEntry{ch->Root, {}, {}});
  TRootEntry& root = FRoots[rootIt->second];

  auto [catIt, newCat] =
      root.CategoryIndex.try_emplace(text::FoldKey(ch->Category), root.Categories.size());
  if (newCat) root.Categories.push_back(TCategoryEntry{ch->Category, {}});
  TCategoryEntry& category = root.Categories[catIt->second];

  // The searcher takes the raw pointer before ownership moves into the entry. It stays valid when
  // the vectors grow, because only the unique_ptr moves, not the record.
  FSearcher.AddChannel(TChannelEPGIDSearch{ch->rEPGChannelID.ID, ch.get()});
  std::string name = ch->Name;
  category.Channels.push_back(TChannelEntry{std::move(name), std::move(ch)});
}

void TChannelManager::SortChannels() {
  FSearcher.SortChannels();
}

TDVBVChannel* TChannelManager::GetChannelByEPGID(std::int64_t EPGID) const {
  return FSearcher.GetChannel(EPGID);
}

void TChannelManager::ForEachChannel(const std::function<void(TDVBVChannel&)>& visit) const {
  for (const TRootEntry& root : FRoots)
    for (const TCategoryEntry& category : root.Categories)
      for (const TChannelEntry& entry : category.Channels) visit(*entry.Channel);
}

void TChannelManager::GetSourceAndTargetCounts(int& SourceCount, int& TargetCount) const {
  SourceCount = 0;
  TargetCount = 0;
  ForEachChannel([&](const TDVBVChannel& ch) {
    if (ch.SourceOrTarget == sotSource) ++SourceCount;
    if (ch.SourceOrTarget == sotTarget) ++TargetCount;
  });
}

int TChannelManager::GetStateIndex(const TDVBVChannel& ch) const {
  return static_cast<int>(ch.SourceOrTarget) + 1;
}

int TSourceChannelManager::GetStateIndex(const TDVBVChannel&) const {
  return -1;
}

int TTargetChannelManager::GetStateIndex(const TDVBVChannel&) const {
  return 1;
}

void TChannelManager::SourceAndTargetToMemIniFile(TMemIniFile& MemIniFile) const {
  MemIniFile.Clear();
  ForEachChannel([&](const TDVBVChannel& ch) {
    if (ch.SourceOrTarget == sotSource)
      MemIniFile.WriteString(SourcesSection, ch.GetEPGIDStr(), ch.GetNamePath());
    else if (ch.SourceOrTarget == sotTarget)
      MemIniFile.WriteString(TargetsSection, ch.GetEPGIDStr(), ch.GetNamePath());
  });
}

void TChannelManager::GetSourceTargetChannels(TSourceChannelManager& SChannels,
                                              TTargetChannelManager& TChannels) const {
  // Neither output may be this manager: it would be emptied before the walk reads it.
  SChannels.Clear();
  TChannels.Clear();
  ForEachChannel([&](const TDVBVChannel& ch) {
    if (ch.SourceOrTarget == sotNot) return;
    auto copy = std::make_unique<TDVBVChannel>();
    copy->CopyFrom(ch);
    if (ch.SourceOrTarget == sotSource)
      SChannels.Add(std::move(copy));
    else
      TChannels.Add(std::move(copy));
  });
  SChannels.SortChannels();
  TChannels.SortChannels();
}

}  // namespace zentrano
