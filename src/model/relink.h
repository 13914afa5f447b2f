#pragma once

// Finding channels again after a rescan. A broadcaster that moves a channel to another
// transponder changes its EPG ID, so marks and pairings saved under the old ID find no
// channel. What they kept is the channel's name path: the matcher proposes the channel
// that carries it now, and only the sure proposals start ticked.
//
// Step 1 uses it for the orphan entries of the channel-definition file; Step 2 for the
// items of pairing-list lines whose channel was not found (pairing/relink_pairings.h).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/channel.h"
#include "model/channel_marks.h"

namespace zentrano {

class TChannelManager;
class TMemIniFile;

// How a proposal was found; the values order them from sure to doubtful.
enum class TRelinkFound : std::uint8_t {
  SamePath = 0,           // the one channel with the same name path
  Ambiguous = 1,          // several channels have that name path: the first is proposed
  SameNameElsewhere = 2,  // no name path matches; the one channel with the same name
};

// "same name path", "ambiguous (3)", "same name elsewhere".
std::string RelinkFoundText(TRelinkFound found, std::size_t count);

struct TRelinkProposal {
  std::size_t Channel = 0;  // the candidate's number, in tree order
  TRelinkFound Found = TRelinkFound::SamePath;
  std::size_t Count = 1;  // channels sharing the name path (Ambiguous)
  bool Ticked = false;
  friend bool operator==(const TRelinkProposal&, const TRelinkProposal&) = default;
};

// The channels an entry's name path finds at the surest level that has any, whatever
// their state: all channels with that path, or else the one channel of that name.
struct TRelinkCandidates {
  TRelinkFound Found = TRelinkFound::SamePath;
  std::uint32_t First = 0;  // the first in tree order
  std::uint32_t Count = 0;
};

// Candidate channels in tree order, indexed by name path and by name.
class TRelinkMatcher {
 public:
  // The channels must outlive the matcher.
  explicit TRelinkMatcher(std::vector<const TDVBVChannel*> channels);

  std::size_t ChannelCount() const { return FChannels.size(); }
  const TDVBVChannel& Channel(std::size_t number) const { return *FChannels[number]; }

  // Whether a candidate may be proposed now (no role yet, not paired yet...).
  using TAvailable = std::function<bool(std::size_t channel)>;

  // The channels with that name path; with none, the one channel of the same name
  // anywhere; none when no channel has the name or several have it.
  std::optional<TRelinkCandidates> Candidates(std::string_view namePath) const;
  // The proposal among the candidates: one channel with the path is sure (ticked); of
  // several the first is proposed unticked; the one of the same name, unticked. A
  // candidate that is not available may be the entry's own, marked or paired already:
  // there is no proposal then, and none of a weaker kind either.
  std::optional<TRelinkProposal> Propose(const TRelinkCandidates& candidates,
                                         const TAvailable& available) const;
  // Both for an old entry's name path.
  std::optional<TRelinkProposal> Find(std::string_view namePath, const TAvailable& available) const;

 private:
  // Lists of channel numbers: the first of each key in a map, the rest chained in
  // tree order through FNext*.
  using TIndex = std::unordered_map<std::string_view, std::uint32_t>;
  void Chain(TIndex& index, std::vector<std::uint32_t>& next, std::string_view key,
             std::uint32_t number);

  std::vector<const TDVBVChannel*> FChannels;
  std::vector<std::string> FPaths;
  TIndex FByPath;
  TIndex FByName;
  std::vector<std::uint32_t> FNextSamePath;
  std::vector<std::uint32_t> FNextSameName;
};

// Gives each channel proposed to the entry that finds it surest (same path, then
// ambiguous, then the same name elsewhere), wherever that entry is in the list. Of the
// entries that find it alike the first keeps it, unticked; the others lose their
// proposals and get no other.
void AssignByConfidence(std::vector<std::optional<TRelinkProposal>>& proposals);

// ---------------------------------------------------------------------------------------
// Step 1: the orphan entries of the channel-definition file

struct TOrphanEntry {
  TSourceOrTarget Role = sotSource;  // by its section
  std::string Key;                   // the old EPG ID text
  std::string NamePath;              // the entry's value
  friend bool operator==(const TOrphanEntry&, const TOrphanEntry&) = default;
};

// The entries of an orphans document: "Sources" first, then "Targets", in file order.
std::vector<TOrphanEntry> ReadOrphanEntries(const TMemIniFile& orphans);

// One re-link the user may make: an orphan entry and the channel proposed for it.
struct TOrphanRelink {
  std::size_t Entry = 0;  // into the entries asked about
  TDVBVChannel* Channel = nullptr;
  TRelinkProposal Proposal;
};

// The channels of a manager in tree order, matched against orphan entries.
class TOrphanRelinker {
 public:
  // The manager's channels are fixed for the relinker's life.
  explicit TOrphanRelinker(const TChannelManager& channels);

  // The proposals for the entries among the channels that have no role, in entry order;
  // entries without a proposal are left out. An entry whose channel has a role already
  // gets none.
  std::vector<TOrphanRelink> Propose(std::span<const TOrphanEntry> entries) const;
  // Whether at least one entry has a proposal.
  bool AnyProposal(std::span<const TOrphanEntry> entries) const;

  // Gives each channel its entry's role as one undoable step ("Re-link: 12 channels");
  // a channel that has a role by now, or was given one earlier in the list, is left
  // alone. The re-linked entries are remembered, so that VisibleOrphans hides them
  // while their channel keeps that role. nullptr (and no step) when nothing changed.
  const TMarkStep* Apply(TChannelMarks& marks, std::span<const TOrphanEntry> entries,
                         std::span<const TOrphanRelink> ticked);

  // The entries of `all` still to show in the orphans tree: those not re-linked, or
  // re-linked to a channel that no longer has the entry's role (after an undo).
  std::vector<TOrphanEntry> VisibleOrphans(std::span<const TOrphanEntry> all) const;

 private:
  // The matcher, made at the first entry asked about: its index of every channel's name
  // path costs more than the rest of a large start, and most starts have no orphans.
  const TRelinkMatcher& Matcher() const;

  std::vector<TDVBVChannel*> FChannels;
  mutable std::optional<TRelinkMatcher> FMatcher;
  struct TDone {
    TSourceOrTarget Role;
    TDVBVChannel* Channel;
  };
  // Key + role of the entry -> its channel; later re-links of an entry replace earlier.
  std::unordered_map<std::string, TDone> FRelinked;
};

// The old entry as the review shows it: "562954320571850  Sat\News\ZDF  (Source)".
std::string OrphanEntryText(const TOrphanEntry& entry);

// Writes the entries into an orphans document, as the orphans tree shows them.
void WriteOrphanEntries(std::span<const TOrphanEntry> entries, TMemIniFile& document);

// "Re-link: 12 channels" / "Re-link: 37 pairings".
std::string RelinkChannelsDescription(std::size_t count);
std::string RelinkPairingsDescription(std::size_t count);

}  // namespace zentrano
