/*
 * Carries the decisions of the Step 1 window: the start sequence, role changes, the commands on
 * offer, the refill of the orphans tree and the guide line. Role operations go to the marks, and
 * the resulting step passes through RolesChanged, which drops the cached re-link answer and works
 * out the visible orphans anew. The window then picks up the results through Commands and
 * TakeOrphansToShow. Re-linking is possible only once Start has made the relinker.
 */
#include "model/step1_screen.h"

#include "app/language.h"
#include "model/channels_file.h"
#include "model/load_channels.h"
#include "platform/file_io.h"
#include "platform/lines.h"
#include "platform/translate.h"
#include "platform/utf8.h"

namespace zentrano {

TStep1NodeKind Step1NodeKindOfLevel(int level) {
  switch (level) {
    case 0:
      return TStep1NodeKind::Root;
    case 1:
      return TStep1NodeKind::Category;
    case 2:
      return TStep1NodeKind::Channel;
    default:
      return TStep1NodeKind::None;
  }
}

TOrphanNodeKind OrphanNodeKindOfLevel(int level) {
  switch (level) {
    case 0:
      return TOrphanNodeKind::Section;
    case 1:
      return TOrphanNodeKind::Entry;
    default:
      return TOrphanNodeKind::None;
  }
}

bool AppliesTo(TStep1NodeAction action, TStep1NodeKind kind) {
  switch (action) {
    case TStep1NodeAction::ToggleRole:
    case TStep1NodeAction::FindAlike:
      return kind == TStep1NodeKind::Channel;
    case TStep1NodeAction::MarkAllBelow:
      return kind == TStep1NodeKind::Root || kind == TStep1NodeKind::Category;
    case TStep1NodeAction::MarkByGuide:
      // A channel counts too, as it stands for its category; MarkByGuideLevelsUp gives the step up
      // to it.
      return kind != TStep1NodeKind::None;
  }
  return false;
}

int MarkByGuideLevelsUp(TStep1NodeKind kind) {
  switch (kind) {
    case TStep1NodeKind::Root:
    case TStep1NodeKind::Category:
      return 0;
    case TStep1NodeKind::Channel:
      return 1;
    case TStep1NodeKind::None:
      return -1;
  }
  return -1;
}

bool TStep1Screen::Start(TStep1StartView& view, const std::string& exeFolder,
                         const std::string& language) {
  try {
    {
      view.BeginBusy();
      // The destructor ends the busy state on every way out of this block, so it is over before
      // the commands are shown and, when a step throws, before the error box appears.
      struct TBusy {
        TStep1StartView& View;
        ~TBusy() { View.EndBusy(); }
      } busy{view};
      // Must come first, as the lines below dereference AllChannels.
      view.ImportChannels();
      view.ShowChannels(*AllChannels);
      CollectOrphans();
      view.ShowOrphans(*OrphansIni);
      FOrphans = ReadOrphanEntries(*OrphansIni);
      FShownOrphans = FOrphans;
      // The tree was filled with these same entries just above, so no refill is due.
      FOrphansChanged = false;
      // Keeps pointers to the imported channels, so it can be made only after the import.
      FRelinker = std::make_unique<TOrphanRelinker>(*AllChannels);
      FRelinkKnown = false;
      // A note edited with an old editor is shown as Windows-1252 rather than stopping
      // the program; the program never writes it back.
      const std::string note = utf8::DecodeEditedText(
          fileio::ReadFile(LocalizedFile(exeFolder, kNoteFileName, language)));
      view.ShowNote(SplitLines(note));
    }
    view.ShowCommands();
    view.FocusChannels();
    return true;
  } catch (...) {
    // Everything here runs inside the handler, while the exception is still current for ShowError
    // to present.
    FStartFailed = true;
    view.ShowError();
    view.EndProgram();
    return false;
  }
}

const TMarkStep* TStep1Screen::RolesChanged(const TMarkStep* step) {
  if (!step) return nullptr;
  // Only channels without a role can be proposed, so any role change may alter whether a re-link
  // is possible. Commands works it out when next asked.
  FRelinkKnown = false;
  if (!FRelinker) return step;
  std::vector<TOrphanEntry> visible = FRelinker->VisibleOrphans(FOrphans);
  // Spares the tree a refill after changes that touch no orphan. The flag is only set here, never
  // cleared: if an entry leaves and returns before the tree asks, the tree is simply refilled with
  // the same entries.
  if (visible == FShownOrphans) return step;
  FShownOrphans = std::move(visible);
  FOrphansChanged = true;
  return step;
}

const TMarkStep* TStep1Screen::Toggle(TDVBVChannel* channel) {
  if (!channel) {
    FMarks.MarkUnsaved();
    return nullptr;
  }
  // Toggle gives a reference, so with a channel there is always a step to pass on.
  return RolesChanged(&FMarks.Toggle(*channel));
}

const TMarkStep* TStep1Screen::SetRoles(std::span<TDVBVChannel* const> channels,
                                        TSourceOrTarget role) {
  return RolesChanged(FMarks.SetRoles(channels, role));
}

const TMarkStep* TStep1Screen::ClearAll() {
  return AllChannels ? RolesChanged(FMarks.ClearAll(*AllChannels)) : nullptr;
}

const TMarkStep* TStep1Screen::SetEachRole(
    std::string description, std::span<const std::pair<TDVBVChannel*, TSourceOrTarget>> roles) {
  return RolesChanged(FMarks.SetEachRole(std::move(description), roles));
}

const TMarkStep* TStep1Screen::Undo() {
  return RolesChanged(FMarks.Undo());
}

const TMarkStep* TStep1Screen::Redo() {
  return RolesChanged(FMarks.Redo());
}

TRoleCounts TStep1Screen::Counts() const {
  return AllChannels ? FMarks.Counts(*AllChannels) : TRoleCounts();
}

TStep1Commands TStep1Screen::Commands() {
  const TRoleCounts counts = Counts();
  // The search runs over the orphans shown and its answer is kept until roles change. Before the
  // relinker exists nothing is marked as known, and FCanRelink stays false.
  if (!FRelinkKnown && FRelinker) {
    FCanRelink = FRelinker->AnyProposal(FShownOrphans);
    FRelinkKnown = true;
  }
  return {.Save = CanSave(),
          .ClearAll = counts.CanClearAll(),
          .ChannelPairing = counts.CanPair(),
          .Undo = FMarks.CanUndo(),
          .Redo = FMarks.CanRedo(),
          .Relink = FCanRelink,
          .MarkByGuide = AllChannels && AllChannels->ChannelCount() > 0};
}

// The document belongs to the screen and is rewritten by the next call that finds a change, so the
// caller should use it at once.
const TMemIniFile* TStep1Screen::TakeOrphansToShow() {
  if (!FOrphansChanged) return nullptr;
  FOrphansChanged = false;
  WriteOrphanEntries(FShownOrphans, FOrphansToShow);
  return &FOrphansToShow;
}

std::vector<TOrphanRelink> TStep1Screen::ProposeRelinks() const {
  return FRelinker ? FRelinker->Propose(FShownOrphans) : std::vector<TOrphanRelink>();
}

// The ticked proposals index into FShownOrphans, so no role may change between ProposeRelinks and
// this call.
const TMarkStep* TStep1Screen::ApplyRelinks(std::span<const TOrphanRelink> ticked) {
  if (!FRelinker || ticked.empty()) return nullptr;
  // The entries the proposals were made for: those shown now.
  const std::vector<TOrphanEntry> shown = FShownOrphans;
  // Apply records the re-linked entries before RolesChanged asks for the visible ones, so they
  // leave the tree with this same step.
  return RolesChanged(FRelinker->Apply(FMarks, shown, ticked));
}

std::string TStep1Screen::CloseQuestion() {
  return Tr("Source and Target settings not saved");
}

std::string TStep1Screen::ClearAllQuestion() {
  return Tr("Do you want to clear all Source/Target definitions?");
}

}  // namespace zentrano

namespace zentrano {

std::optional<std::string> TStep1Screen::KnownGuideLine(const TDVBVChannel* channel) const {
  // An empty text means there is nothing to show, whereas nullopt below tells the caller that
  // asking the guide could still give an answer.
  if (!channel || !GuideAvailable()) return std::string();
  const std::optional<TOnAirAndNext> known = ProgrammeGuide->KnownOnAir(channel->rEPGChannelID);
  if (!known) return std::nullopt;
  return GuideLineText(*known);
}

std::string TStep1Screen::AskGuideLine(const TDVBVChannel* channel) {
  if (!channel || !GuideAvailable()) return std::string();
  const std::optional<TOnAirAndNext> guide = ProgrammeGuide->OnAir(channel->rEPGChannelID);
  // Here a missing answer becomes an empty line, since the guide has already been asked.
  return guide ? GuideLineText(*guide) : std::string();
}

bool TStep1Screen::GuideAvailable() {
  return ProgrammeGuide && ProgrammeGuide->Available();
}

std::string TStep1Screen::TakeGuideNotice() {
  return ProgrammeGuide && ProgrammeGuide->TakeUnavailableNotice() ? NoGuideText() : std::string();
}

std::string TStep1Screen::NoGuideText() {
  return Tr("DVBViewer gives no programme guide.");
}

std::vector<TEPGChannelID> TStep1Screen::GuideChannelsToAsk(std::span<TDVBVChannel* const> branch) {
  std::vector<TEPGChannelID> channels;
  channels.reserve(branch.size());
  // Each channel fits exactly one of the two passes, so none is lost or doubled. A branch of A
  // without a role, B as a source and C without a role gives A, C, B.
  for (const bool marked : {false, true})
    for (const TDVBVChannel* channel : branch)
      if ((channel->SourceOrTarget != sotNot) == marked) channels.push_back(channel->rEPGChannelID);
  return channels;
}

std::string TStep1Screen::NothingToMarkByGuideText() {
  return Tr("Every channel here has a role already: Mark by Guide has nothing to propose.");
}

}  // namespace zentrano
