/*
 * Turns user operations on channel roles into undoable steps. The operations collect their role
 * changes without applying them, and Push applies and records them; Undo and Redo replay a
 * recorded step. All of these set roles through SetRole, which raises the shared channel
 * generation and tells the history whether the channel differs from its saved role. Counts relies
 * on that generation to reuse its last result.
 */
#include "model/channel_marks.h"

#include <vector>

#include "platform/translate.h"

namespace zentrano {

namespace {

std::string Channels(std::size_t count) {
  return FillIn(TrN("%s channel", "%s channels", count), {GroupedNumber(count)});
}

}  // namespace

std::string TChannelMarks::SetRolesQuestion(std::size_t count, TSourceOrTarget role) {
  if (role == sotNot) return FillIn(Tr("Clear the marks of %s?"), {Channels(count)});
  return FillIn(role == sotSource ? Tr("Mark %s as Source?") : Tr("Mark %s as Target?"),
                {Channels(count)});
}

std::string TChannelMarks::SetRolesDescription(std::size_t count, TSourceOrTarget role) {
  if (role == sotNot) return FillIn(Tr("Clear the marks of %s"), {Channels(count)});
  return FillIn(role == sotSource ? Tr("Mark %s as Source") : Tr("Mark %s as Target"),
                {Channels(count)});
}

TRoleCounts TChannelMarks::Counts(const TChannelManager& channels) const {
  // Asked for on every idle moment of the window; with many thousand channels, counting
  // them each time was most of the window's work while the user paired in Step 2.
  const std::uint64_t generation = ChannelsGeneration();
  // The manager is compared too, since the generation is shared by all managers and does not tell
  // which one was counted. FCountedManager starts as null, so the first call counts.
  if (&channels != FCountedManager || generation != FCountedGeneration) {
    FCounts = Count(channels);
    FCountedManager = &channels;
    FCountedGeneration = generation;
  }
  return FCounts;
}

TRoleCounts TChannelMarks::Count(const TChannelManager& channels) {
  TRoleCounts counts;
  channels.ForEachChannel([&counts](const TDVBVChannel& channel) {
    counts.Sources += channel.SourceOrTarget == sotSource;
    counts.Targets += channel.SourceOrTarget == sotTarget;
  });
  return counts;
}

void TChannelMarks::SetRole(TDVBVChannel& channel, TSourceOrTarget role) {
  // try_emplace stores the current role only at the first change since the last save; later calls
  // get that stored role back. A channel saved as sotNot and set to sotSource differs; set back to
  // sotNot, it compares equal again and is reported as not differing.
  const TSourceOrTarget saved =
      FSavedRoles.try_emplace(&channel, channel.SourceOrTarget).first->second;
  channel.SourceOrTarget = role;
  ChannelsChanged();
  FHistory.SetDiffers(reinterpret_cast<std::uintptr_t>(&channel), role != saved);
}

void TChannelMarks::MarkSaved() {
  // With no entries left, the next SetRole takes the channel's role at that moment as the saved
  // one.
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
  // Names of channels are never translated.
  std::string description = FillIn(after == sotNot      ? Tr("Clear the mark of %s")
                                   : after == sotSource ? Tr("Mark %s as Source")
                                                        : Tr("Mark %s as Target"),
                                   {channel.Name});
  return Push({std::move(description), {{&channel, before, after}}});
}

const TMarkStep* TChannelMarks::SetRoles(std::span<TDVBVChannel* const> channels,
                                         TSourceOrTarget role) {
  // The description counts the channels passed in, not the changes: with 5 channels of which 2
  // have the role already, it says 5 and the step holds 3 changes.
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
  // Roles are compared with those before the step, as nothing is applied until Push.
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
  // Here the text counts real changes, so channels without a mark are not in the number.
  const std::size_t marks = step.Changes.size();
  step.Description =
      FillIn(TrN("Clear All: %s mark", "Clear All: %s marks", marks), {GroupedNumber(marks)});
  return &Push(std::move(step));
}

const TMarkStep* TChannelMarks::Undo() {
  // The history hands back the step and the roles are restored here through SetRole; going through
  // Push would record a new step.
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
