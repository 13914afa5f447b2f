#include "model/channel_marks.h"

namespace zentrano {

namespace {

const char* RoleName(TSourceOrTarget role) {
  return role == sotSource ? "Source" : "Target";
}

}  // namespace

std::string GroupedNumber(std::size_t count) {
  const std::string digits = std::to_string(count);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

std::string CountText(std::size_t count, const std::string& noun) {
  return GroupedNumber(count) + " " + noun + (count == 1 ? "" : "s");
}

std::string TChannelMarks::SetRolesQuestion(std::size_t count, TSourceOrTarget role) {
  if (role == sotNot) return "Clear the marks of " + CountText(count, "channel") + "?";
  return "Mark " + CountText(count, "channel") + " as " + RoleName(role) + "?";
}

std::string TChannelMarks::SetRolesDescription(std::size_t count, TSourceOrTarget role) {
  if (role == sotNot) return "Clear the marks of " + CountText(count, "channel");
  return "Mark " + CountText(count, "channel") + " as " + RoleName(role);
}

const TMarkStep& TChannelMarks::Push(TMarkStep step) {
  for (const TRoleChange& change : step.Changes) change.Channel->SourceOrTarget = change.After;
  // A new step drops what was undone; a save made there cannot be reached again.
  if (FSavedAt > FDone && FSavedAt != kNever) FSavedAt = kNever;
  FSteps.resize(FDone);
  FSteps.push_back(std::move(step));
  FDone = FSteps.size();
  return FSteps.back();
}

const TMarkStep& TChannelMarks::Toggle(TDVBVChannel& channel) {
  const TSourceOrTarget before = channel.SourceOrTarget;
  const TSourceOrTarget after = NextSourceOrTarget(before);
  std::string description = after == sotNot ? "Clear the mark of " + channel.Name
                                            : "Mark " + channel.Name + " as " + RoleName(after);
  return Push({std::move(description), {{&channel, before, after}}});
}

const TMarkStep* TChannelMarks::SetRoles(std::span<TDVBVChannel* const> channels,
                                         TSourceOrTarget role) {
  TMarkStep step{SetRolesDescription(channels.size(), role), {}};
  for (TDVBVChannel* channel : channels)
    if (channel->SourceOrTarget != role)
      step.Changes.push_back({channel, channel->SourceOrTarget, role});
  if (step.Changes.empty()) return nullptr;
  return &Push(std::move(step));
}

const TMarkStep* TChannelMarks::SetEachRole(
    std::string description, std::span<const std::pair<TDVBVChannel*, TSourceOrTarget>> roles) {
  TMarkStep step{std::move(description), {}};
  for (const auto& [channel, role] : roles)
    if (channel->SourceOrTarget != role)
      step.Changes.push_back({channel, channel->SourceOrTarget, role});
  if (step.Changes.empty()) return nullptr;
  return &Push(std::move(step));
}

const TMarkStep* TChannelMarks::ClearAll(const TChannelManager& channels) {
  TMarkStep step;
  channels.ForEachChannel([&step](TDVBVChannel& channel) {
    if (channel.SourceOrTarget != sotNot)
      step.Changes.push_back({&channel, channel.SourceOrTarget, sotNot});
  });
  if (step.Changes.empty()) return nullptr;
  step.Description = "Clear All: " + CountText(step.Changes.size(), "mark");
  return &Push(std::move(step));
}

std::string TChannelMarks::UndoDescription() const {
  return CanUndo() ? FSteps[FDone - 1].Description : std::string();
}

std::string TChannelMarks::RedoDescription() const {
  return CanRedo() ? FSteps[FDone].Description : std::string();
}

const TMarkStep* TChannelMarks::Undo() {
  if (!CanUndo()) return nullptr;
  const TMarkStep& step = FSteps[--FDone];
  // Backwards, so a channel changed twice in one step ends where it began.
  for (auto change = step.Changes.rbegin(); change != step.Changes.rend(); ++change)
    change->Channel->SourceOrTarget = change->Before;
  return &step;
}

const TMarkStep* TChannelMarks::Redo() {
  if (!CanRedo()) return nullptr;
  const TMarkStep& step = FSteps[FDone++];
  for (const TRoleChange& change : step.Changes) change.Channel->SourceOrTarget = change.After;
  return &step;
}

}  // namespace zentrano
