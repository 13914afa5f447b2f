#pragma once

// What the Step 1 window shows and decides, without the window: the marks and their
// counts, the orphan entries still shown with what can be re-linked, the start after the
// import, which tree nodes an action applies to, and when Save and the close question are
// due. The window performs the toolkit parts and mirrors the answers.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/ini_document.h"
#include "model/channel_marks.h"
#include "model/programme_guide.h"
#include "model/relink.h"

namespace zentrano {

class TChannelManager;

// The nodes of the Step 1 channel tree.
enum class TStep1NodeKind : std::uint8_t { None, Root, Category, Channel };

// The kind of a node at the tree's level (0 root, 1 category, 2 channel); None else.
TStep1NodeKind Step1NodeKindOfLevel(int level);

enum class TStep1NodeAction : std::uint8_t {
  ToggleRole,    // a click on the state picture, Space
  MarkAllBelow,  // Mark all as Source / Target, Clear marks below
  FindAlike,
  MarkByGuide,  // on a root or a category, and on a channel for its category
};

bool AppliesTo(TStep1NodeAction action, TStep1NodeKind kind);

// The node whose branch Mark by Guide works on, as a step up from the selected one: 1 on
// a channel (its category), 0 on a root or a category; -1 where it does not apply.
int MarkByGuideLevelsUp(TStep1NodeKind kind);

// The nodes of the orphans tree: the sections of the channel-definition file and their
// entries ("id=root\category\name"), which Try to Locate searches for.
enum class TOrphanNodeKind : std::uint8_t { None, Section, Entry };

// The kind of an orphans-tree node at the tree's level (0 section, 1 entry); None else.
TOrphanNodeKind OrphanNodeKindOfLevel(int level);

// What the commands of the window offer now.
struct TStep1Commands {
  bool Save = false;
  bool ClearAll = false;
  bool ChannelPairing = false;
  bool Undo = false;
  bool Redo = false;
  bool Relink = false;
  bool MarkByGuide = false;  // there are channels to mark
  friend bool operator==(const TStep1Commands&, const TStep1Commands&) = default;
};

// The toolkit parts of the start, performed by the window in the order the screen asks.
class TStep1StartView {
 public:
  virtual ~TStep1StartView() = default;
  virtual void BeginBusy() = 0;
  virtual void EndBusy() = 0;
  // Reads DVBViewer's channels into AllChannels, with its progress window.
  virtual void ImportChannels() = 0;
  virtual void ShowChannels(const TChannelManager& channels) = 0;
  virtual void ShowOrphans(const TMemIniFile& orphans) = 0;
  virtual void ShowNote(const std::vector<std::string>& lines) = 0;
  virtual void ShowCommands() = 0;
  virtual void FocusChannels() = 0;
  // Shows the error being handled in the standard error box.
  virtual void ShowError() = 0;
  // Asks the program to end once the start has returned.
  virtual void EndProgram() = 0;
};

class TStep1Screen {
 public:
  // The note file beside the program, shown under the orphans.
  static constexpr const char* kNoteFileName = "Orphants.txt";

  // The start after the window first shows: the import, the channels, the orphans of the
  // channel-definition file, the note from `exeFolder` in `language`, then the commands
  // and the focus. A failure anywhere shows the error and ends the program; false then.
  bool Start(TStep1StartView& view, const std::string& exeFolder, const std::string& language);
  bool StartFailed() const { return FStartFailed; }

  // The marks with their undo history. The operations below change them and keep what
  // depends on them in step; change roles through those.
  const TChannelMarks& Marks() const { return FMarks; }
  TChannelMarks& Marks() { return FMarks; }

  // The role operations; each answers the step taken, nullptr when nothing changed.
  // Toggling no channel (a root or a category) changes no role, yet the user asked for a
  // change: the marks count as unsaved.
  const TMarkStep* Toggle(TDVBVChannel* channel);
  const TMarkStep* SetRoles(std::span<TDVBVChannel* const> channels, TSourceOrTarget role);
  const TMarkStep* ClearAll();
  // Each channel its own role, as one step with the description (Mark by Guide).
  const TMarkStep* SetEachRole(std::string description,
                               std::span<const std::pair<TDVBVChannel*, TSourceOrTarget>> roles);
  const TMarkStep* Undo();
  const TMarkStep* Redo();

  // The sources and targets of AllChannels, counted again only after a channel or a role
  // changed (they are asked for on every idle moment).
  TRoleCounts Counts() const;
  std::int32_t SourceCount() const { return static_cast<std::int32_t>(Counts().Sources); }
  std::int32_t TargetCount() const { return static_cast<std::int32_t>(Counts().Targets); }

  // Whether anything can be re-linked is asked again only after roles changed.
  TStep1Commands Commands();

  // The orphan entries the orphans tree shows now.
  const std::vector<TOrphanEntry>& ShownOrphans() const { return FShownOrphans; }
  // The entries to refill the orphans tree with when they changed since last asked
  // (re-linked entries leave it, undone ones rejoin it); nullptr when the tree is right.
  const TMemIniFile* TakeOrphansToShow();
  // The proposals for the orphans shown; the re-link of the ticked ones as one step.
  std::vector<TOrphanRelink> ProposeRelinks() const;
  const TMarkStep* ApplyRelinks(std::span<const TOrphanRelink> ticked);

  // Save is offered exactly while the marks differ from the file, or a change was asked
  // for since the last save.
  bool CanSave() const { return FMarks.IsModified(); }
  void Saved() { FMarks.MarkSaved(); }
  // Closing asks first while the marks are not saved.
  bool MustAskBeforeClosing() const { return FMarks.MustAskBeforeClosing(); }
  static std::string CloseQuestion();
  static std::string ClearAllQuestion();

  // The guide line under the channel tree, from ProgrammeGuide: what is on air on the
  // channel and what comes next. Empty for no channel (a root or a category) and while
  // the guide is unavailable. KnownGuideLine answers without asking the guide, nullopt
  // when the channel's answer is not known; AskGuideLine asks when needed.
  std::optional<std::string> KnownGuideLine(const TDVBVChannel* channel) const;
  std::string AskGuideLine(const TDVBVChannel* channel);
  // Whether the guide can be asked at all (Mark by Guide says so otherwise).
  static bool GuideAvailable();
  // "DVBViewer gives no programme guide.", once, when the guide has become unavailable
  // since last asked; empty otherwise.
  static std::string TakeGuideNotice();
  static std::string NoGuideText();
  // The channels of a branch whose guide Mark by Guide asks: those without a role, which
  // it proposes roles for, then the marked ones, which may feed a target; in tree order.
  static std::vector<TEPGChannelID> GuideChannelsToAsk(std::span<TDVBVChannel* const> branch);
  // The message when the branch offers nothing to propose.
  static std::string NothingToMarkByGuideText();

 private:
  const TMarkStep* RolesChanged(const TMarkStep* step);

  TChannelMarks FMarks;
  std::unique_ptr<TOrphanRelinker> FRelinker;
  std::vector<TOrphanEntry> FOrphans;  // as collected
  std::vector<TOrphanEntry> FShownOrphans;
  TMemIniFile FOrphansToShow;
  bool FOrphansChanged = false;
  bool FRelinkKnown = false;
  bool FCanRelink = false;
  bool FStartFailed = false;
};

}  // namespace zentrano
