#pragma once

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/menuitem.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/treectrl.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/action_list.h"
#include "model/channel_tree_shape.h"
#include "pairing/match_type.h"
#include "pairing/matching_rules.h"
#include "pairing/pairing_document.h"
#include "pairing/pairing_guide.h"
#include "pairing/pairing_operations.h"
#include "pairing/pairing_session.h"
#include "pairing/source_suggester.h"
#include "pairing/step2_screen.h"
#include "pairing/ustrings.h"
#include "trees/channel_tree_ctrl.h"
#include "trees/channel_trees.h"

namespace zentrano {

class TfrmAutoPair;
class TpnlSuggestedSources;

// The Step 2 window: source channels on the left, target channels on the right. It is a
// view of a pairing session (which targets are paired under which source, the undo
// history, whether anything differs from the file): it shows each pairing as the
// target's node (level 3) under its source, turns the user's commands into operations of
// the session and redraws the nodes those touch. Made anew for every visit and shown
// modally.
class TfrmPairing : public Tfrm2ChannelTrees {
 public:
  TfrmPairing();
  ~TfrmPairing() override;

  wxButton* btnAutoPair;
  // The pairings of lines whose channels moved, found again by the paths in the lines'
  // comments and reviewed in the "Moved Channels" window.
  wxButton* btnRelink;
  wxButton* btnRemoveAllPairings;
  wxButton* btnSavePairings;
  wxStaticBox* gbInspect;
  wxButton* btnInspectOriginal;
  wxButton* btnInspectCurrent;
  wxButton* btnInspectLoadErrors;
  wxButton* btnClose;
  wxMenuItem* miPair;
  wxMenuItem* miUnpairTarget;
  wxMenuItem* miUnpairSource;
  wxButton* btnInspectChanges;
  // A filter box above each tree, the unpaired-only box and the counts on the right.
  wxTextCtrl* edtFilterLeft;
  wxTextCtrl* edtFilterRight;
  wxCheckBox* chbUnpairedOnly;
  wxWindow* lblCounts;  // the counts line
  wxMenuItem* miUndoLeft;
  wxMenuItem* miRedoLeft;
  wxMenuItem* miUndoRight;
  wxMenuItem* miRedoRight;
  // The likely sources of the selected target, under the target tree.
  TpnlSuggestedSources* pnlSuggested;

  TAction& actPairByTargetNode;
  TAction& actUnpairByTargetNode;
  TAction& actUnpairBySourceNode;
  TAction& actSavePairings;
  TAction& actRemoveAllPairings;
  TAction& actUndo;
  TAction& actRedo;
  TAction& actFilter;
  TAction& actInspectChanges;
  TAction& actRedoShift;  // the other key of Redo, in no menu
  TAction& actGoToSuggestions;
  TAction& actRelink;  // Alt+I, by its button

  std::vector<std::string> Current;
  // The file of this visit: its lines as read, the load report, how it is saved.
  TPairingDocument FDocument;
  const std::vector<std::string>& Original = FDocument.Original();
  const std::vector<std::string>& ErrorReport = FDocument.ErrorReport();
  // The pairings made since Auto Pair was last clicked (the result box tells them).
  std::int32_t FPairingsDone() const {
    return FScreen ? static_cast<std::int32_t>(FScreen->PairingsDone()) : 0;
  }
  // Whether the pairings differ from the file: the session answers.
  struct TChangedFlag {
    const TfrmPairing* Window;
    operator bool() const;  // NOLINT: reads like the flag it replaces
  };
  const TChangedFlag FChanged{this};
  // The channel nodes (level 2) by the session's numbers; a node the filter hides, or
  // one not made yet (its branch never opened), is none.
  std::vector<wxTreeItemId> FSourceChannelNodes;
  std::vector<wxTreeItemId> FTargetChannelNodes;

  // The screen of this visit and its pairings; none before the window is shown.
  TStep2Screen* Screen() const { return FScreen.get(); }
  TPairingSession* Session() const { return FScreen ? &FScreen->Session() : nullptr; }

  // Runs the show steps, the window's loop and the hide steps.
  int ShowModal();

  void FormShow();
  void FormHide();
  bool FormCloseQuery() override;

  // Nodes are asked about with the tree they belong to.
  static bool IsChannelNode(const wxTreeCtrlBase& Tree, const wxTreeItemId& Node);
  static std::string GetNodeNamePath(const wxTreeCtrlBase& Tree, const wxTreeItemId& Node);
  static std::int64_t GetNodeEPGID(const wxTreeCtrlBase& Tree, const wxTreeItemId& Node);
  // The source channel node of a source's ID, the pairing node (level 3) of a paired
  // target's ID, or none.
  wxTreeItemId GetLeftNodeByEPGID(std::int64_t ID) const;
  wxTreeItemId GetTargetNodeByEPGID(std::int64_t ID) const;
  void PairNodes(const wxTreeItemId& Source, const wxTreeItemId& Target);
  void UnpairNodes(const wxTreeItemId& LeftNode, const wxTreeItemId& Target);
  void UpdatePairingActions();

  void LoadPairingList();
  void BuildCurrent();

  void actPairByTargetNodeExecute();
  void actUnpairByTargetNodeExecute();
  void actUnpairBySourceNodeExecute();
  void actSavePairingsExecute();
  void actRemoveAllPairingsExecute();
  void btnCloseClick();
  void btnInspectOriginalClick();
  void btnInspectCurrentClick();
  void btnInspectLoadErrorsClick();
  void btnAutoPairClick();
  void WMPairingListNotice();
  // Reviews the pairings the moved lines propose and makes the ticked ones as one step.
  void actRelinkExecute();
  void actUndoExecute();
  void actRedoExecute();
  void actFilterExecute();
  void btnInspectChangesClick();
  // Applies the filter box's text to its tree now (typing applies it after a pause).
  void ApplyFilter(bool Left);
  void chbUnpairedOnlyClick();
  // A drop of a dragged node on a node of the source tree: a target channel (from the
  // right tree) is paired after the question, a pairing node moves.
  // The menus name the steps to undo and redo.
  void tvLeftContextPopup(const wxPoint& mousePos) override;
  void tvRightContextPopup(const wxPoint& mousePos) override;

  void DropOnSource(const wxTreeItemId& Dragged, bool FromLeft, const wxTreeItemId& Source);
  std::string MatchTypeText(TMatchType MatchType) const;

  // Auto pair with the criteria of a dialog closed with OK: what Auto Pair does between
  // the dialog and the result box (benchmarks run it with the questions switched off).
  void RunAutoPair(const TfrmAutoPair& criteria);
  // The same run without questions: its proposals in the review window, the ticked ones
  // paired as one step.
  void ReviewAutoPair(const TfrmAutoPair& criteria);

  // The suggestions follow the target selected, with the criteria of the last run.
  void UpdateSuggestions();

  // ----- The user's matching rules (pairing_window_rules.cpp)
  TAction* actAddAsAlias = nullptr;
  TAction* actMatchingRules = nullptr;
  wxMenuItem* miAddAsAlias = nullptr;
  wxMenuItem* miMatchingRulesLeft = nullptr;
  wxMenuItem* miMatchingRulesRight = nullptr;
  // The rules as they meet this window's channels.
  std::shared_ptr<TPairingRules> MakePairingRules() const;
  // Never answers and "Never propose": written to the rules file at once.
  void AddNeverRules(const std::vector<std::pair<std::size_t, std::size_t>>& pairs);
  // The names of the selected source channel and target channel as aliases.
  void actAddAsAliasExecute();
  void actMatchingRulesExecute();
  // Enter or a double-click on a suggestion: "PAIR?", and the pairing on Yes.
  void SuggestionChosen(const TSourceSuggestion& Suggestion);

 private:
  std::string PairingListPath() const;
  void OnFirstPaint(wxPaintEvent& event);
  void CreateFilterControls();
  void BindDragging();

  // What a node of a tree stands for in the session.
  TNodeKind NodeKind(bool Left, const wxTreeItemId& Node) const;
  TSelectedNode DescribeNode(bool Left, const wxTreeItemId& Node) const;
  std::size_t SourceNumber(const wxTreeItemId& Node) const;
  std::size_t TargetNumber(const wxTreeCtrlBase& Tree, const wxTreeItemId& Node) const;
  // The node of a described selection, if it is shown.
  wxTreeItemId NodeOf(bool Left, const TSelectedNode& What) const;
  wxTreeItemId PairingNodeOf(std::size_t Target) const;
  wxTreeItemId AppendPairingNode(const wxTreeItemId& Source, std::size_t Target);
  // Makes a source channel node's children show its targets in the session.
  void ShowPairingsOf(std::size_t Source);
  // The confirmation dialog, with the guide lines under the names: true on Yes.
  bool Ask(const TPairQuestion& Question, const TGuideLines& Guide = {});
  // Asks, then pairs or moves as planned.
  void PairOrMove(const TPairOrMove& Plan);
  // Asks about one pairing auto pair proposes: Yes, No or Stop.
  TPairAnswer AskAutoPair(const std::string& Source, const std::string& Target,
                          TMatchType MatchType, const TGuideLines& Guide = {});
  void UpdateUndoLabels();
  void KeepKeysWorking();

  // Fills a tree from the session, showing what its filter (and, on the right, the
  // unpaired-only box) lets through; keeps the selection where it can.
  void FillTree(bool Left);
  // How a tree's channel nodes are drawn and followed as they are made.
  TChannelTreeCtrl::TStateOf StateOfChannel(bool Left) const;
  TChannelTreeCtrl::TNodeMade ChannelNodeMade(bool Left);
  // Mirrors changes of the session in the trees: only the nodes they touch are redrawn.
  void ShowChanges(const std::vector<TPairingChange>& Changes);
  void ShowCounts();
  // Pairs, undoes or redoes: the session's changes, then the trees follow.
  void Apply(const std::vector<TPairingChange>& Changes);

  std::unique_ptr<TStep2Screen> FScreen;
  // The shape of each tree, in the session's numbering; filters show views of it.
  TChannelTreeShape FShapes[2];
  wxTimer FFilterTimers[2];
  // The criteria dialog of the auto pair under way, read by MatchTypeText.
  const TfrmAutoPair* FAutoPair = nullptr;
  void CreateRulesCommands();
  // The names "Add as alias" would join, from the selections.
  std::optional<std::pair<std::string, std::string>> AliasNames() const;
  bool CanAddAsAlias() const;

 public:
  // ----- The programme guide (pairing_guide.cpp)
  TAction* actCheckGuide = nullptr;
  wxButton* btnCheckGuide = nullptr;
  // The selected channel's on air and next, under each tree.
  wxWindow* lblGuideLeft = nullptr;
  wxWindow* lblGuideRight = nullptr;
  // The bottom bar's status text.
  wxWindow* lblStatus = nullptr;
  // Whether there is a guide to ask.
  static bool GuideAvailable();
  // A selection changed: the guide lines and the suggestions' column show what the guide
  // knows at once and ask the rest once the selection rests.
  void GuideSelectionChanged();
  // What the rest does: asks what the selections need and shows it.
  void AskGuideForSelections();
  // "Check Guide...": the paired sources asked with the progress window, their gaps in the
  // text viewer and in the counts line.
  void actCheckGuideExecute();

 private:
  void CreateGuideControls();
  // Draws the lines and the column from what the guide knows.
  void ShowGuide();
  // The status text, once, when the guide went away.
  void ShowGuideNotice();
  // The channels of the selections and the suggestions.
  std::vector<const TDVBVChannel*> GuideChannels() const;
  // The guide lines of a source and a target, asked now (the PAIR? question).
  TGuideLines AskGuideLines(std::size_t Source, std::size_t Target);
  // Asks the guide of many channels with the progress window; false when cancelled.
  bool AskGuideWithProgress(std::vector<TEPGChannelID> Channels);
  wxTimer FGuideTimer;
};

// How long a selection rests before the guide is asked for it.
inline constexpr int kGuidePauseMs = 100;

// How long typing in a filter box rests before the filter applies.
inline constexpr int kFilterPauseMs = 250;

// Opens a new pairing window modally and frees it when it closes.
void OpenPairingWindow();

}  // namespace zentrano
