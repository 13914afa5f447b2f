#pragma once

#include <wx/button.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/bevel_panel.h"
#include "model/step1_screen.h"
#include "trees/channel_node_order.h"
#include "trees/channel_trees.h"

namespace zentrano {

// Asks the system to open a file with its default program; the outcome is not reported.
using TShellOpen = std::function<void(const std::string& path)>;
void ShellOpen(const std::string& path);

// The Step 1 window, the program's main window: DVBViewer's channels as a tree in which
// the user marks EPG sources and targets, the counts of both, the orphan entries of the
// channel-definition file beside a note, and the commands of Step 1 and Step 2.
class TfrmMain : public Tfrm2ChannelTrees {
 public:
  // `exeFolder` is where the note file and the help page are found (ends with a path
  // delimiter).
  explicit TfrmMain(std::string exeFolder);
  ~TfrmMain() override;

  TBevelPanel* pnlStep1;
  wxStaticText* lblStep1;
  wxButton* btnSearch;
  wxButton* btnPreview;
  wxButton* btnMarkByGuide;
  wxButton* btnClearAll;
  wxButton* btnSaveSourceOrTarget;
  TBevelPanel* pnlStep2;
  wxStaticText* lblStep2;
  wxButton* btnChannelPairing;
  wxStaticBox* gbSouceTargetCounts;
  wxStaticBitmap* imgSource;
  wxTextCtrl* edtSourceCount;
  wxStaticBitmap* imgTarget;
  wxTextCtrl* edtTargetCount;
  wxButton* btnExit;
  wxButton* btnHelp;
  // In the bottom bar: what the window has to say, such as that there is no guide.
  wxStaticText* lblStatus;
  // Under the channel tree: what is on air on the selected channel and what comes next.
  wxStaticText* lblGuideLine;
  wxTextCtrl* meOrphants;
  wxMenuItem* miFindAlike;
  wxMenuItem* miTryToLocate;
  // Under the orphans tree and in its menu: the orphan entries found again among the
  // channels after a rescan, reviewed in the "Moved Channels" window.
  wxButton* btnRelink;
  wxMenuItem* miRelink;
  // At the top of the channel tree's menu, naming the step they take.
  wxMenuItem* miUndo;
  wxMenuItem* miRedo;
  // Below the tree's own items: every channel under a root or a category at once.
  wxMenuItem* miMarkAllSource;
  wxMenuItem* miMarkAllTarget;
  wxMenuItem* miClearMarksBelow;
  wxMenuItem* miMarkByGuide;

  TAction& actSaveSourceOrTarget;
  TAction& actClearAll;
  TAction& actChannelPairing;
  TAction& actUndo;    // Ctrl+Z
  TAction& actRedo;    // Ctrl+Y
  TAction& actRelink;  // Alt+I, by its button
  // Ctrl+G: roles for the channels of the selected branch that have none, by their guide.
  TAction& actMarkByGuide;

  // What the window shows and decides: the marks, their counts, the orphans shown, the
  // start, the save and close rules.
  TStep1Screen Screen;
  // The marks with their undo history; the tree's state pictures follow them.
  const TChannelMarks& Marks = Screen.Marks();
  // The channel nodes of tvLeft in display order, listed after each filling.
  const TChannelNodeOrder& ChannelNodes() const { return FChannelNodes; }

  // How Help opens its page; tests put a recorder here.
  TShellOpen ShellOpenFile = ShellOpen;
  // What Channel Pairing does.
  std::function<void()> OnChannelPairing;

  // Whether the first showing failed; the window has then asked the program to end.
  bool FirstShowFailed() const { return Screen.StartFailed(); }

  // Cycles the role of a channel node: none, source, target, none. Any node given makes
  // the marks unsaved.
  void ToggleState(const wxTreeItemId& TN);
  // Recomputes the counts and the commands that depend on them.
  void UpdateVisuals();

  void FormShow();
  bool FormCloseQuery() override;
  void actSaveSourceOrTargetExecute();
  void actClearAllExecute();
  // What Clear All does once answered Yes: one step, when any channel had a role.
  void ClearAllMarks();
  void actChannelPairingExecute();
  void btnPreviewClick();
  void btnHelpClick();
  void btnExitClick();
  void btnSearchClick();
  void miFindAlikeClick();
  void miTryToLocateClick();
  void tvLeftClick(const wxTreeItemId& node);
  void tvLeftContextPopup(const wxPoint& mousePos) override;
  void tvRightContextPopup(const wxPoint& mousePos) override;
  // Asks, then gives every channel below the selected root or category the role.
  void MarkAllBelow(TSourceOrTarget role);
  // The same without asking, as one step.
  void MarkChannelsBelow(const wxTreeItemId& node, TSourceOrTarget role);
  void actUndoExecute();
  void actRedoExecute();
  // Reviews the proposals for the orphans shown and gives the ticked channels their
  // entries' roles as one step.
  void actRelinkExecute();
  void actMarkByGuideExecute();

  // How long the selection rests before the guide is asked for its line.
  static constexpr int kGuideLineDelayMs = 100;
  // Shows the selected channel's guide line: at once when its answer is known, else once
  // the selection has rested.
  void ShowGuideLine();
  // Asks the guide for the selected channel's line now.
  void AskGuideLine();
  void ShowStatus(const std::string& text);

  // Opens the search with its three texts filled, searching at once.
  void OpenSearchPrefilled(const std::string& root, const std::string& category,
                           const std::string& name);
  // Opens the search on what an orphan entry ("id=root\category\name") names.
  void TryToLocate(const std::string& entry);

 private:
  void tvLeftKeyDown(wxKeyEvent& event);
  void OnShow(wxShowEvent& event);
  // Shows the roles a step changed and what depends on them.
  void ShowStep(const TMarkStep& step);
  void ShowRole(const wxTreeItemId& node, const TDVBVChannel& channel);
  // Refills the orphans tree when the entries shown changed.
  void ShowOrphans();
  // The kind of a node of tvLeft.
  TStep1NodeKind KindOfNode(const wxTreeItemId& node) const;
  // The channel a node of tvLeft stands for; null for a root or a category.
  TDVBVChannel* ChannelOfNode(const wxTreeItemId& node) const;
  // Shows the guide's notice when it has become unavailable: the line stays empty.
  void ShowGuideNotice();

  TChannelNodeOrder FChannelNodes;
  wxTimer FGuideLineTimer;
  std::string FExeFolder;
  bool FFirstShowDone = false;
};

}  // namespace zentrano
