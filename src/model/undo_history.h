#pragma once

// The undo history of a model: every user operation is one step with a short description
// and the list of changes it made. The model makes and reverts the changes; the history
// keeps them in order and answers what can be undone or redone.
//
// It also answers whether the model is modified, with one meaning for every model: its
// state differs from the one last saved. The model tells, for each item a change
// touched, whether that item now differs from its saved state; undoing back to the saved
// state, or making a change and its opposite, leaves the model unmodified.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace zentrano {

template <typename TChange>
class TUndoHistory {
 public:
  struct TStep {
    std::string Description;
    std::vector<TChange> Changes;
  };

  // Records a step whose changes are made already; a step without changes is not
  // recorded (nullptr). A new step drops the steps that could be redone.
  const TStep* Record(std::string description, std::vector<TChange> changes) {
    if (changes.empty()) return nullptr;
    FSteps.resize(FDone);
    FSteps.push_back({std::move(description), std::move(changes)});
    FDone = FSteps.size();
    return &FSteps.back();
  }

  bool CanUndo() const { return FDone > 0; }
  bool CanRedo() const { return FDone < FSteps.size(); }
  // The description of the step Undo or Redo would take; empty when there is none.
  std::string UndoDescription() const {
    return CanUndo() ? FSteps[FDone - 1].Description : std::string();
  }
  std::string RedoDescription() const {
    return CanRedo() ? FSteps[FDone].Description : std::string();
  }
  // The step to take back (its changes to be reverted, last first) or to do again;
  // nullptr when there is none.
  const TStep* Undo() { return CanUndo() ? &FSteps[--FDone] : nullptr; }
  const TStep* Redo() { return CanRedo() ? &FSteps[FDone++] : nullptr; }

  // Whether an item (the model's own number for what a change touched) differs from
  // its saved state now.
  void SetDiffers(std::uint64_t item, bool differs) {
    if (differs)
      FDiffering.insert(item);
    else
      FDiffering.erase(item);
  }
  bool IsModified() const { return FUnsaved || !FDiffering.empty(); }
  // The state now is the saved one.
  void MarkSaved() {
    FDiffering.clear();
    FUnsaved = false;
  }
  // Counts as modified until the next save, whatever is undone or redone.
  void MarkUnsaved() { FUnsaved = true; }

 private:
  std::vector<TStep> FSteps;
  std::size_t FDone = 0;  // steps in effect: FSteps[0, FDone)
  std::unordered_set<std::uint64_t> FDiffering;
  bool FUnsaved = false;
};

}  // namespace zentrano
