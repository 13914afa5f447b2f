#pragma once

// Pairings whose channels moved: a pairing-list line names its channels by EPG ID, and
// a rescan that moved a channel to another transponder gave it a new one. The comment of
// every line we write still names the channels' paths, in the order of the IDs, so the
// pairings can be found again (model/relink.h finds the channels).

#include <cstddef>
#include <cstdint>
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

// The pairings the moved lines propose, in line and item order. A moved source is looked
// up among all source channels, a moved target among the targets not paired yet; a
// target named directly that is paired already is left alone. A pairing starts ticked
// when each of its proposals is sure and uncontested.
std::vector<TPairingRelink> ProposePairingRelinks(std::span<const TMovedLine> lines,
                                                  const TPairingSession& session);
// Whether ProposePairingRelinks would propose anything.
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

// The texts of a review row: the old pairing (paths and IDs as the line gives them) and
// the proposed one (paths and IDs of the channels found), "source → target  (ID → ID)".
std::string OldPairingText(const TMovedLine& line, std::size_t item);
std::string ProposedPairingText(const TPairingRelink& relink, const TPairingSession& session);

}  // namespace zentrano
