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

void TChannelMarks::SetRole(TDVBVChannel& channel, TSourceOrTarget role) {
  const TSourceOrTarget saved =
      FSavedRoles.try_emplace(&channel, channel.SourceOrTarget).first->second;
  channel.SourceOrTarget = role;
  FHistory.SetDiffers(reinterpret_cast<std::uintptr_t>(&channel), role != saved);
}

void TChannelMarks::MarkSaved() {
  FSavedRoles.clear();
  FHistory.MarkSaved();
}

const TMarkStep& TChannelMarks::Push(TMarkStep step) {
  for (const TRoleChange& change : step.Changes) SetRole(*change.Channel, change.After);
  return *FHistory.Record(std::move(step.Description), std::move(step.Changes));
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

const TMarkStep* TChannelMarks::Undo() {
  const TMarkStep* step = FHistory.Undo();
  if (!step) return nullptr;
  // Backwards, so a channel changed twice in one step ends where it began.
  for (auto change = step->Changes.rbegin(); change != step->Changes.rend(); ++change)
    SetRole(*change->Channel, change->Before);
  return step;
}

const TMarkStep* TChannelMarks::Redo() {
  const TMarkStep* step = FHistory.Redo();
  if (!step) return nullptr;
  for (const TRoleChange& change : step->Changes) SetRole(*change.Channel, change.After);
  return step;
}

}  // namespace zentrano
