#pragma once

// The pairings of one visit of the pairing window, with their undo history. Sources and
// targets are numbered in the order of their trees; each target is paired with at most
// one source, and each source keeps its targets in the order they were paired.
//
// Every operation is one step of the history with a short description. A step is a
// list of elementary changes (a target put into or taken out of a source's list at a
// position), so undoing and redoing replay exactly those changes, and a window that
// mirrors the pairings redraws only what they touch.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/channel.h"
#include "model/undo_history.h"
#include "pairing/pairing_list.h"

namespace zentrano {

inline constexpr std::size_t kNoChannel = static_cast<std::size_t>(-1);

// One elementary change: Target put into (or taken out of) Source's list at Position.
struct TPairingChange {
  bool Insert = true;
  std::uint32_t Source = 0;
  std::uint32_t Target = 0;
  std::uint32_t Position = 0;
  friend bool operator==(const TPairingChange&, const TPairingChange&) = default;
};

// What a tree's selected node stands for, as far as the pairing actions care.
struct TSelectedNode {
  enum TKind : std::uint8_t {
    None,     // nothing selected
    Other,    // a root or a category
    Channel,  // a source channel (left) or a target channel (right)
    Pairing,  // a paired target under its source (left only)
  };
  TKind Kind = None;
  std::size_t Source = kNoChannel;  // the source channel, or the source of a pairing
  std::size_t Target = kNoChannel;  // the target channel, or the target of a pairing
};

// How the pairing list fared when the window opened.
enum class TListLoadState : std::uint8_t {
  NoFile,      // nothing at the path
  Unreadable,  // a file there could not be read: a save keeps its old bytes if it can
  Read,
};

class TPairingSession {
 public:
  // The channels in tree order; they must outlive the session.
  TPairingSession(std::vector<const TDVBVChannel*> sources,
                  std::vector<const TDVBVChannel*> targets);

  // ----- Loading and saving

  // Makes the pairings of a load (not undoable, they are the baseline). A load whose
  // report holds lines leaves the session changed until the next save, so the faulty
  // parts can be saved away at once.
  void ApplyLoad(const TPairingListLoad& load);
  // A file was there but could not be read: the session stays empty and unchanged.
  void LoadFailed();
  TListLoadState LoadState() const { return FLoadState; }
  // After a read with report lines the notice is due and the report is offered; after
  // a clean read the report button goes off; without a file it stays as designed (on).
  bool NoticeDue() const { return FLoadState == TListLoadState::Read && FReportHasLines; }
  bool LoadReportEnabled() const { return FLoadState != TListLoadState::Read || FReportHasLines; }

  // The lines to save: one written line per source with targets, in source order.
  std::vector<std::string> BuildCurrent() const;
  // The current pairings were written: they become the baseline.
  void Saved();
  // Whether a save has to keep the old file's bytes as a backup first: the file could
  // not be read, and no save has replaced it yet.
  bool KeepOldFileOnSave() const { return FKeepOldFile; }

  // Whether the pairings differ from the baseline (as loaded or last saved), or the
  // load had faulty lines and no save followed.
  bool Changed() const { return FHistory.IsModified(); }

  // ----- Questions

  std::size_t SourceCount() const { return FSources.size(); }
  std::size_t TargetCount() const { return FTargets.size(); }
  const TDVBVChannel& SourceChannel(std::size_t source) const { return *FSources[source]; }
  const TDVBVChannel& TargetChannel(std::size_t target) const { return *FTargets[target]; }
  // The number of a channel by its EPG ID, or kNoChannel.
  std::size_t SourceById(std::int64_t id) const;
  std::size_t TargetById(std::int64_t id) const;

  bool IsPaired(std::size_t target) const { return FSourceOf[target] != kNoChannel; }
  // What an auto-pair run starts from: the names in session order and which targets are
  // paired already.
  std::vector<std::string> SourceNames() const;
  std::vector<std::string> TargetNames() const;
  std::vector<bool> PairedTargets() const;
  // The source a target is paired with, or kNoChannel.
  std::size_t SourceOf(std::size_t target) const { return FSourceOf[target]; }
  const std::vector<std::uint32_t>& TargetsOf(std::size_t source) const {
    return FTargetsOf[source];
  }
  std::size_t PairedCount() const { return FPairedCount; }

  // The enabling rules of the pair and unpair actions for the nodes selected in the
  // source tree (left) and the target tree (right).
  bool CanPair(const TSelectedNode& left, const TSelectedNode& right) const;
  bool CanUnpairTarget(const TSelectedNode& right) const;
  bool CanUnpairSource(const TSelectedNode& left) const;
  // A dragged pairing may move to another source channel.
  bool CanMove(std::size_t target, std::size_t source) const;

  // ----- Operations: each is one undoable step; each answers the changes it made
  // (none when it did nothing, and then no step is recorded).

  std::vector<TPairingChange> Pair(std::size_t source, std::size_t target);
  std::vector<TPairingChange> Unpair(std::size_t target);
  // Takes a paired target off its source and appends it to another.
  std::vector<TPairingChange> Move(std::size_t target, std::size_t source);
  std::vector<TPairingChange> RemoveAll();
  // The pairings of one auto-pair run, made in this order; already paired targets are
  // left alone.
  std::vector<TPairingChange> AutoPair(std::span<const std::pair<std::size_t, std::size_t>> pairs);

  // Puts targets into sources' lists at the given places, in this order, as one step
  // with the description; an insertion of a target paired by then, or at a place past
  // its list's end, is left out.
  std::vector<TPairingChange> InsertPairings(std::string description,
                                             std::span<const TPairingChange> inserts);

  // ----- History

  bool CanUndo() const { return FHistory.CanUndo(); }
  bool CanRedo() const { return FHistory.CanRedo(); }
  // The descriptions of the steps an undo or a redo would take ("" when none).
  std::string UndoDescription() const { return FHistory.UndoDescription(); }
  std::string RedoDescription() const { return FHistory.RedoDescription(); }
  // The changes made by undoing (redoing) one step, in the order they were made.
  std::vector<TPairingChange> Undo();
  std::vector<TPairingChange> Redo();

  // "Paired: 1,204 of 10,000 targets"
  std::string CountsText() const;

 private:
  void Apply(const TPairingChange& change);
  // Records the changes as a new step (dropping the steps that could be redone).
  std::vector<TPairingChange> Record(std::string description, std::vector<TPairingChange> changes);
  void UpdateDiffering(std::size_t source);
  std::string PairText(std::size_t source, std::size_t target) const;

  std::vector<const TDVBVChannel*> FSources;
  std::vector<const TDVBVChannel*> FTargets;
  std::unordered_map<std::int64_t, std::uint32_t> FSourceById;
  std::unordered_map<std::int64_t, std::uint32_t> FTargetById;

  std::vector<std::vector<std::uint32_t>> FTargetsOf;
  std::vector<std::size_t> FSourceOf;
  std::size_t FPairedCount = 0;

  // The pairings as loaded or last saved; the history knows which sources differ.
  std::vector<std::vector<std::uint32_t>> FBaseline;
  bool FReportHasLines = false;
  bool FKeepOldFile = false;
  TListLoadState FLoadState = TListLoadState::NoFile;

  TUndoHistory<TPairingChange> FHistory;
};

// What a save would change in the file: each line it removes, marked "- ", then each
// line it adds, marked "+ " (a line counts as kept when the file has it as often);
// "No changes." alone when the file would stay as it is.
std::vector<std::string> PairingListChanges(std::span<const std::string> original,
                                            std::span<const std::string> current);

// The notice after a load with faulty lines.
std::string PairingListNoticeHeading(const std::string& channelsFileName);
std::string PairingListNoticeBody();

}  // namespace zentrano
