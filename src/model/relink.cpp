/*
 * Proposes a present channel for each saved entry by its name path and turns the accepted
 * proposals into marks. The matcher keeps the channels of one path, or of one name, in chains of
 * numbers; a path gives candidates, and these give a proposal if an availability test lets them
 * pass. AssignByConfidence then settles entries that compete for one channel. The relinker runs
 * this over a manager's channels and remembers what Apply did, so that VisibleOrphans can hide
 * those entries. A channel number is a position in the list the matcher was built from, so that
 * order must not change.
 */
#include "model/relink.h"

#include <initializer_list>
#include <memory>
#include <unordered_set>
#include <utility>

#include "app/ini_document.h"
#include "model/channel_manager.h"
#include "model/channel_marks.h"
#include "model/channels_file.h"
#include "platform/translate.h"

namespace zentrano {

namespace {

// Ends a chain. As the largest 32-bit value it cannot collide with a channel number in any list
// shorter than that.
constexpr std::uint32_t kEnd = static_cast<std::uint32_t>(-1);

// A translated count text ("%s channels") with the grouped number put in.
std::string WithCount(const std::string& format, std::size_t count) {
  return FillIn(format, {GroupedNumber(count)});
}

// The role goes in front as a single character, so an ID listed under both sections gives two
// different map keys.
std::string RoleKey(TSourceOrTarget role, const std::string& key) {
  return static_cast<char>('0' + static_cast<int>(role)) + key;
}

}  // namespace

std::string RelinkFoundText(TRelinkFound found, std::size_t count) {
  switch (found) {
    case TRelinkFound::SamePath:
      return Tr("same name path");
    case TRelinkFound::Ambiguous:
      return WithCount(Tr("ambiguous (%s)"), count);
    case TRelinkFound::SameNameElsewhere:
      return Tr("same name elsewhere");
  }
  return std::string();
}

std::string RelinkChannelsDescription(std::size_t count) {
  return WithCount(TrN("Re-link: %s channel", "Re-link: %s channels", count), count);
}

std::string RelinkPairingsDescription(std::size_t count) {
  return WithCount(TrN("Re-link: %s pairing", "Re-link: %s pairings", count), count);
}

// ---------------------------------------------------------------------------------------

TRelinkMatcher::TRelinkMatcher(std::vector<const TDVBVChannel*> channels)
    : FChannels(std::move(channels)),
      FNextSamePath(FChannels.size(), kEnd),
      FNextSameName(FChannels.size(), kEnd) {
  // The keys of FByPath are views into these strings, so FPaths must be complete before the
  // chaining below and stay unchanged afterwards. FByName likewise views the channels' own names.
  FPaths.reserve(FChannels.size());
  for (const TDVBVChannel* channel : FChannels) FPaths.push_back(channel->GetNamePath());
  FByPath.reserve(FChannels.size());
  FByName.reserve(FChannels.size());
  // Backwards, so that each chain runs in tree order from its head.
  for (std::size_t i = FChannels.size(); i-- > 0;) {
    // If channels 2 and 5 share a path, 5 becomes the head first; then 2 takes its place and
    // points to 5, so the chain reads 2, 5.
    const auto number = static_cast<std::uint32_t>(i);
    Chain(FByPath, FNextSamePath, FPaths[i], number);
    Chain(FByName, FNextSameName, FChannels[i]->Name, number);
  }
}

void TRelinkMatcher::Chain(TIndex& index, std::vector<std::uint32_t>& next, std::string_view key,
                           std::uint32_t number) {
  // try_emplace leaves an existing head as it is, so the old head can be linked behind the new
  // number. For a new key nothing is linked: next[number] keeps the kEnd set by the constructor.
  auto [head, added] = index.try_emplace(key, number);
  if (!added) {
    next[number] = head->second;
    head->second = number;
  }
}

std::optional<TRelinkCandidates> TRelinkMatcher::Candidates(std::string_view namePath) const {
  // Stops an entry without a path from matching a channel whose own path is empty.
  if (namePath.empty()) return std::nullopt;
  if (const auto head = FByPath.find(namePath); head != FByPath.end()) {
    std::uint32_t count = 0;
    for (std::uint32_t i = head->second; i != kEnd; i = FNextSamePath[i]) ++count;
    return TRelinkCandidates{count == 1 ? TRelinkFound::SamePath : TRelinkFound::Ambiguous,
                             head->second, count};
  }
  // The name is what follows the category; a name holding a backslash itself is found
  // through the longest tail that names a channel.
  for (std::size_t slash = namePath.find('\\'); slash != std::string_view::npos;
       slash = namePath.find('\\', slash + 1)) {
    // For "Sat\News\A\B" the tails tried are "News\A\B", "A\B" and "B". A path without a backslash
    // never gets here, so it can match only as a whole path.
    const auto head = FByName.find(namePath.substr(slash + 1));
    if (head == FByName.end()) continue;
    // The first tail that names a channel decides: if several channels have that name, no shorter
    // tail is tried.
    if (FNextSameName[head->second] != kEnd) return std::nullopt;
    return TRelinkCandidates{TRelinkFound::SameNameElsewhere, head->second, 1};
  }
  return std::nullopt;
}

// The candidates must come from this matcher, with a Count of at least 1. The walk is bounded by
// Count, so the kEnd reached after the last channel is never used as an index.
std::optional<TRelinkProposal> TRelinkMatcher::Propose(const TRelinkCandidates& candidates,
                                                       const TAvailable& available) const {
  // Only the path's channels are chained; the one of the same name is alone.
  for (std::uint32_t i = candidates.First, left = candidates.Count; left > 0;
       i = FNextSamePath[i], --left)
    if (!available(i)) return std::nullopt;
  return TRelinkProposal{candidates.First, candidates.Found, candidates.Count,
                         candidates.Found == TRelinkFound::SamePath};
}

std::optional<TRelinkProposal> TRelinkMatcher::Find(std::string_view namePath,
                                                    const TAvailable& available) const {
  const std::optional<TRelinkCandidates> candidates = Candidates(namePath);
  return candidates ? Propose(*candidates, available) : std::nullopt;
}

// Works in two passes, because a surer entry may come later in the list than a weaker one for the
// same channel.
void AssignByConfidence(std::vector<std::optional<TRelinkProposal>>& proposals) {
  struct TBest {
    TRelinkFound Found;
    std::size_t Entry;  // the first that finds the channel so
    bool Contested;     // another finds it as surely
  };
  std::unordered_map<std::size_t, TBest> best;  // channel -> its surest entry
  best.reserve(proposals.size());
  for (std::size_t entry = 0; entry < proposals.size(); ++entry) {
    const std::optional<TRelinkProposal>& p = proposals[entry];
    if (!p) continue;
    const auto [at, added] = best.try_emplace(p->Channel, TBest{p->Found, entry, false});
    if (added) continue;
    // A smaller value is surer, and replacing the best also clears Contested, since the dispute
    // was between weaker finds. If entries 0 and 1 find channel 7 by name elsewhere and entry 2 by
    // its path, 0 and 1 contest it first, then 2 takes it uncontested and keeps its tick.
    if (p->Found < at->second.Found)
      at->second = TBest{p->Found, entry, false};
    else if (p->Found == at->second.Found)
      at->second.Contested = true;
  }
  for (std::size_t entry = 0; entry < proposals.size(); ++entry) {
    std::optional<TRelinkProposal>& p = proposals[entry];
    if (!p) continue;
    // at() finds the channel because the first pass recorded one for each proposal, and this pass
    // only drops proposals or unticks them.
    const TBest& b = best.at(p->Channel);
    if (b.Entry != entry)
      p.reset();
    else if (b.Contested)
      p->Ticked = false;
  }
}

// ---------------------------------------------------------------------------------------

std::vector<TOrphanEntry> ReadOrphanEntries(const TMemIniFile& orphans) {
  std::vector<TOrphanEntry> entries;
  for (const auto& [section, role] :
       {std::pair{SourcesSection, sotSource}, std::pair{TargetsSection, sotTarget}})
    for (std::string& key : orphans.ReadSection(section)) {
      // The value is read before the key is moved into the entry, as the lookup needs the key
      // intact.
      std::string value = orphans.ReadString(section, key, "");
      entries.push_back({role, std::move(key), std::move(value)});
    }
  return entries;
}

std::string OrphanEntryText(const TOrphanEntry& entry) {
  return entry.Key + "  " + entry.NamePath + "  (" +
         (entry.Role == sotSource ? Tr("Source") : Tr("Target")) + ")";
}

void WriteOrphanEntries(std::span<const TOrphanEntry> entries, TMemIniFile& document) {
  // Callers may pass the same document again, and entries that have since been re-linked must not
  // linger in it.
  document.Clear();
  // Sources before targets, as the orphans were collected.
  for (const TSourceOrTarget role : {sotSource, sotTarget})
    for (const TOrphanEntry& entry : entries)
      if (entry.Role == role)
        document.WriteString(role == sotSource ? SourcesSection : TargetsSection, entry.Key,
                             entry.NamePath);
}

TOrphanRelinker::TOrphanRelinker(const TChannelManager& channels) {
  FChannels.reserve(channels.ChannelCount());
  channels.ForEachChannel([this](TDVBVChannel& channel) { FChannels.push_back(&channel); });
}

// The pointers are copied in the order of FChannels, so a number from the matcher is also an index
// into FChannels.
const TRelinkMatcher& TOrphanRelinker::Matcher() const {
  if (!FMatcher)
    FMatcher.emplace(std::vector<const TDVBVChannel*>(FChannels.begin(), FChannels.end()));
  return *FMatcher;
}

std::vector<TOrphanRelink> TOrphanRelinker::Propose(std::span<const TOrphanEntry> entries) const {
  // Reads the role at the moment of asking, so the matcher need not be rebuilt when marks change.
  const auto unmarked = [this](std::size_t i) { return FChannels[i]->SourceOrTarget == sotNot; };
  std::vector<std::optional<TRelinkProposal>> proposals;
  proposals.reserve(entries.size());
  for (const TOrphanEntry& entry : entries)
    proposals.push_back(Matcher().Find(entry.NamePath, unmarked));
  // Needs the proposals of all entries at once, so it runs after the loop and before any are left
  // out.
  AssignByConfidence(proposals);
  std::vector<TOrphanRelink> relinks;
  for (std::size_t entry = 0; entry < entries.size(); ++entry)
    if (proposals[entry])
      relinks.push_back({entry, FChannels[proposals[entry]->Channel], *proposals[entry]});
  return relinks;
}

// AssignByConfidence is not needed here: it leaves one entry for each proposed channel, so a
// single find already means that Propose returns something.
bool TOrphanRelinker::AnyProposal(std::span<const TOrphanEntry> entries) const {
  const auto unmarked = [this](std::size_t i) { return FChannels[i]->SourceOrTarget == sotNot; };
  for (const TOrphanEntry& entry : entries)
    if (Matcher().Find(entry.NamePath, unmarked)) return true;
  return false;
}

const TMarkStep* TOrphanRelinker::Apply(TChannelMarks& marks, std::span<const TOrphanEntry> entries,
                                        std::span<const TOrphanRelink> ticked) {
  std::vector<std::pair<TDVBVChannel*, TSourceOrTarget>> roles;
  std::unordered_set<const TDVBVChannel*> taken;
  std::vector<const TOrphanRelink*> made;
  for (const TOrphanRelink& relink : ticked) {
    // Entry is an index, so the entries must be the same list that Propose was given.
    if (relink.Entry >= entries.size() || !relink.Channel) continue;
    // The role is tested first, so only channels without one enter the set; of two re-links to one
    // channel the first in the list wins.
    if (relink.Channel->SourceOrTarget != sotNot || !taken.insert(relink.Channel).second) continue;
    roles.emplace_back(relink.Channel, entries[relink.Entry].Role);
    made.push_back(&relink);
  }
  const TMarkStep* step = marks.SetEachRole(RelinkChannelsDescription(roles.size()), roles);
  // Without a step no role was given, so nothing may be remembered either.
  if (!step) return nullptr;
  for (const TOrphanRelink* relink : made) {
    const TOrphanEntry& entry = entries[relink->Entry];
    FRelinked.insert_or_assign(RoleKey(entry.Role, entry.Key), TDone{entry.Role, relink->Channel});
  }
  return step;
}

std::vector<TOrphanEntry> TOrphanRelinker::VisibleOrphans(std::span<const TOrphanEntry> all) const {
  std::vector<TOrphanEntry> visible;
  visible.reserve(all.size());
  for (const TOrphanEntry& entry : all) {
    const auto done = FRelinked.find(RoleKey(entry.Role, entry.Key));
    // Comparing with the channel's present role lets undo and redo work without touching
    // FRelinked: undoing brings the entry back, redoing hides it again, and a change to the other
    // role shows it too.
    if (done != FRelinked.end() && done->second.Channel->SourceOrTarget == done->second.Role)
      continue;
    visible.push_back(entry);
  }
  return visible;
}

}  // namespace zentrano
