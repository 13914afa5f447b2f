#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/channel.h"

namespace zentrano {

class TMemIniFile;
class TSourceChannelManager;
class TTargetChannelManager;

// One channel of a category: its name and the record, owned by the entry.
struct TChannelEntry {
  std::string Name;
  std::unique_ptr<TDVBVChannel> Channel;
};

struct TCategoryEntry {
  std::string Name;  // the form that arrived first
  std::vector<TChannelEntry> Channels;
};

struct TRootEntry {
  std::string Name;  // the form that arrived first
  std::vector<TCategoryEntry> Categories;
  std::unordered_map<std::string, std::size_t> CategoryIndex;  // fold of name -> position
};

// The program's channel collection: owns its records, grouped by root and category in
// arrival order (names compared ignoring letter case), indexed by EPG ID.
// Grows with every change of any manager's channels and of any channel's role, so that what
// is counted from them can be kept until they change. Managers and the marks call
// ChannelsChanged; code that sets a managed channel's role past the marks must too.
std::uint64_t ChannelsGeneration();
void ChannelsChanged();

class TChannelManager {
 public:
  TChannelManager() = default;
  virtual ~TChannelManager() = default;
  TChannelManager(const TChannelManager&) = delete;
  TChannelManager& operator=(const TChannelManager&) = delete;

  // Frees every record and empties the index.
  void Clear();
  // Takes ownership of `ch` (null is ignored). The index stays unsorted.
  void Add(std::unique_ptr<TDVBVChannel> ch);
  // Sorts the index; call after the last Add and before the first lookup.
  void SortChannels();
  TDVBVChannel* GetChannelByEPGID(std::int64_t EPGID) const;
  void GetSourceAndTargetCounts(int& SourceCount, int& TargetCount) const;
  // The state image of the channel's tree node: 1 dot, 2 letter S, 3 letter T, -1 none.
  virtual int GetStateIndex(const TDVBVChannel& ch) const;
  // Rewrites the document: sections "Sources" and "Targets" from the roles, in walk order.
  void SourceAndTargetToMemIniFile(TMemIniFile& MemIniFile) const;
  // Fills the two role managers with copies of the sources and the targets.
  void GetSourceTargetChannels(TSourceChannelManager& SChannels,
                               TTargetChannelManager& TChannels) const;

  // Roots in order, each with its categories and channels (the walk order).
  const std::vector<TRootEntry>& Roots() const { return FRoots; }
  // Visits every channel in walk order.
  void ForEachChannel(const std::function<void(TDVBVChannel&)>& visit) const;
  std::size_t ChannelCount() const { return FSearcher.Count(); }

 private:
  std::vector<TRootEntry> FRoots;
  std::unordered_map<std::string, std::size_t> FRootIndex;  // fold of name -> position
  TSearcher FSearcher;
};

// Copies of the source channels for Step 2: their nodes show no state image.
class TSourceChannelManager : public TChannelManager {
 public:
  int GetStateIndex(const TDVBVChannel& ch) const override;
};

// Copies of the target channels for Step 2: their nodes start as "not paired" (dot).
class TTargetChannelManager : public TChannelManager {
 public:
  int GetStateIndex(const TDVBVChannel& ch) const override;
};

}  // namespace zentrano
