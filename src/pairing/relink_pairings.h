#pragma once

// Pairings whose channels moved: a pairing-list line names its channels by EPG ID, and
// a rescan that moved a channel to another transponder gave it a new one. The comment of
// every line we write still names the channels' paths, in the order of the IDs, so the
// pairings can be found again (model/relink.h finds the channels).

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/relink.h"
#include "pairing/pairing_list.h"
#include "pairing/pairing_session.h"

namespace zentrano {

// The name paths a written line's comment gives: the source's before " -> ", the
// targets' after it as comma text.
struct TCommentPaths {
  std::string Source;
  std::vector<std::string> Targets;
  friend bool operator==(const TCommentPaths&, const TCommentPaths&) = default;
};

// The paths of a comment (the text after the line's first "//") naming one source and
// `targetCount` targets; none when the comment does not give one path per ID. A source
// path holding " -> " itself is read at the arrow that leaves the right number of
// target paths.
std::optional<TCommentPaths> ParseCommentPaths(std::string_view comment, std::size_t targetCount);

// A line of the list that names a channel the load did not find (eeNotFoundInSource or
// eeNotFoundInTarget), with the paths its comment gives.
struct TMovedLine {
  TFileLineRec Rec;
  TCommentPaths Paths;
};

// Reads the lines as the load read them (same lookups, same codes) and keeps the lines
// with a channel not found whose comment gives one path per ID.
std::vector<TMovedLine> CollectMovedLines(std::span<const std::string> original,
                                          const TEPGIDLookup& sourceExists,
                                          const TEPGIDLookup& targetExists);

// One pairing a re-link would make: target item `Item` of line `Line`, its source and
// target as the session numbers them. At least one of the two was found by its path.
struct TPairingRelink {
  std::size_t Line = 0;
  std::size_t Item = 0;
  std::size_t Source = kNoChannel;
  std::size_t Target = kNoChannel;
  bool SourceMoved = false;
  bool TargetMoved = false;
  // The more doubtful of the two proposals, and its count.
  TRelinkFound Found = TRelinkFound::SamePath;
  std::size_t Count = 1;
  bool Ticked = false;
  friend bool operator==(const TPairingRelink&, const TPairingRelink&) = default;
};

// The moved lines of a list matched once against the session's channels: what they
// propose is asked again as the pairings change, without matching anew.
class TPairingRelinker {
 public:
  // The session must outlive the relinker; its channels are fixed for the relinker's
  // life, its pairings are read as they are when asked. The proposals number the lines
  // as given.
  TPairingRelinker(std::span<const TMovedLine> lines, const TPairingSession& session);

  // The pairings the moved lines propose, in line and item order. A moved source is
  // found among all source channels, a moved target among the targets while no target
  // with its path (or its name, found by that) is paired; a target named directly that
  // is paired already is left alone. A pairing starts ticked when each of its proposals
  // is sure and uncontested.
  std::vector<TPairingRelink> Propose() const;
  // Whether Propose would propose anything; asks only the pairings of the lines' targets.
  bool AnyProposal() const;

 private:
  struct TItem {
    std::size_t Target = kNoChannel;              // named directly and found
    std::optional<TRelinkCandidates> Candidates;  // moved, and found by its path
  };
  struct TLine {
    std::size_t Source = kNoChannel;  // named directly or found by its path
    std::optional<TRelinkProposal> SourceProposal;
    std::vector<TItem> Items;
  };
  // The proposal for a moved item while none of its candidates is paired.
  std::optional<TRelinkProposal> TargetProposal(const TItem& item) const;
  // Whether an item of a line proposes a pairing, before the targets are given out.
  bool Proposes(const TLine& line, const TItem& item) const;

  const TPairingSession& FSession;
  TRelinkMatcher FTargets;
  std::vector<TLine> FResolved;
};

// The pairings the moved lines propose, and whether there are any (TPairingRelinker,
// once).
std::vector<TPairingRelink> ProposePairingRelinks(std::span<const TMovedLine> lines,
                                                  const TPairingSession& session);
bool AnyPairingRelink(std::span<const TMovedLine> lines, const TPairingSession& session);

// The insertions that make the ticked pairings (in line and item order). A re-linked
// line keeps its order; a target re-linked into a line that loaded takes the place the
// line gives it among its source's targets. A target paired already, or earlier in the
// list, is left alone.
std::vector<TPairingChange> RelinkInsertions(std::span<const TMovedLine> lines,
                                             std::span<const TPairingRelink> ticked,
                                             const TPairingSession& session);

// Makes the ticked pairings as one undoable step ("Re-link: 37 pairings"); the changes
// made (none, and no step, when there was nothing to make).
std::vector<TPairingChange> ApplyPairingRelinks(std::span<const TMovedLine> lines,
                                                std::span<const TPairingRelink> ticked,
                                                TPairingSession& session);

// The texts of a review row: the pairing the re-link makes, "source → target" by the
// paths of the channels found; and what moved, each channel's IDs as the line gives them
// and as found, with the line's path where the channel was found under another:
// "source 2 → 102, target 13 → 113 (was Sat\Old\ZDF HD)".
std::string RelinkPairingText(const TPairingRelink& relink, const TPairingSession& session);
std::string RelinkMovedText(const TMovedLine& line, const TPairingRelink& relink,
                            const TPairingSession& session);

}  // namespace zentrano
