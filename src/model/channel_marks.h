#pragma once

// The marks the user sets in Step 1, with undo and redo: every user operation that
// changes roles is one step with a short description, and the model knows whether the
// roles differ from what was last saved.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>

#include "model/channel.h"
#include "model/channel_manager.h"
#include "model/undo_history.h"

namespace zentrano {

struct TRoleChange {
  TDVBVChannel* Channel;  // not owned
  TSourceOrTarget Before;
  TSourceOrTarget After;
};

// Changes hold only channels whose role changed.
using TMarkStep = TUndoHistory<TRoleChange>::TStep;

struct TRoleCounts {
  std::size_t Sources = 0;
  std::size_t Targets = 0;
  // Clear All needs a mark; the pairing needs a source and a target.
  bool CanClearAll() const { return Sources > 0 || Targets > 0; }
  bool CanPair() const { return Sources > 0 && Targets > 0; }
};

class TChannelMarks {
 public:
  // Cycles the channel's role (none, source, target, none).
  const TMarkStep& Toggle(TDVBVChannel& channel);
  // Gives every channel the role; nullptr (and no step) when none changed.
  const TMarkStep* SetRoles(std::span<TDVBVChannel* const> channels, TSourceOrTarget role);
  // Gives each channel its own role, as one step with the description; channels that
  // have their role already are left out. nullptr (and no step) when none changed.
  const TMarkStep* SetEachRole(std::string description,
                               std::span<const std::pair<TDVBVChannel*, TSourceOrTarget>> roles);
  // Takes every role of the manager's channels away; nullptr (and no step) when no
  // channel had one.
  const TMarkStep* ClearAll(const TChannelManager& channels);

  bool CanUndo() const { return FHistory.CanUndo(); }
  bool CanRedo() const { return FHistory.CanRedo(); }
  // The description of the step Undo or Redo would take; empty when there is none.
  std::string UndoDescription() const { return FHistory.UndoDescription(); }
  std::string RedoDescription() const { return FHistory.RedoDescription(); }
  // Takes back the last step, or does again the last one taken back; the step whose
  // changes were reverted or reapplied, nullptr when there was none.
  const TMarkStep* Undo();
  const TMarkStep* Redo();

  // Whether the roles differ from those last saved (or loaded), or MarkUnsaved was
  // called since.
  bool IsModified() const { return FHistory.IsModified(); }
  void MarkSaved();
  // Counts as unsaved until the next save, whatever is undone or redone.
  void MarkUnsaved() { FHistory.MarkUnsaved(); }

  // How many sources and targets the channels have now.
  static TRoleCounts Count(const TChannelManager& channels);
  // The same, counted again only after the channels or a role changed.
  TRoleCounts Counts(const TChannelManager& channels) const;
  // Closing asks first while the marks are not saved.
  bool MustAskBeforeClosing() const { return IsModified(); }

  // The questions the window asks before marking many channels at once.
  static std::string SetRolesQuestion(std::size_t count, TSourceOrTarget role);
  static std::string SetRolesDescription(std::size_t count, TSourceOrTarget role);

 private:
  mutable const TChannelManager* FCountedManager = nullptr;
  mutable std::uint64_t FCountedGeneration = 0;
  mutable TRoleCounts FCounts;
  const TMarkStep& Push(TMarkStep step);
  void SetRole(TDVBVChannel& channel, TSourceOrTarget role);

  TUndoHistory<TRoleChange> FHistory;
  // The saved role of every channel changed since the last save.
  std::unordered_map<const TDVBVChannel*, TSourceOrTarget> FSavedRoles;
};

}  // namespace zentrano
