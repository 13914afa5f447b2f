#pragma once

#include <wx/button.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/bevel_panel.h"
#include "model/channel_marks.h"
#include "model/relink.h"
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

  std::int32_t FSourceCount = 0;
  std::int32_t FTargetCount = 0;

  TBevelPanel* pnlStep1;
  wxStaticText* lblStep1;
  wxButton* btnSearch;
  wxButton* btnPreview;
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

  TAction& actSaveSourceOrTarget;
  TAction& actClearAll;
  TAction& actChannelPairing;
  TAction& actUndo;    // Ctrl+Z
  TAction& actRedo;    // Ctrl+Y
  TAction& actRelink;  // Alt+I, by its button

  // The marks with their undo history; the tree's state pictures follow it.
  TChannelMarks Marks;
  // The channel nodes of tvLeft in display order, listed after each filling.
  const TChannelNodeOrder& ChannelNodes() const { return FChannelNodes; }

  // How Help opens its page; tests put a recorder here.
  TShellOpen ShellOpenFile = ShellOpen;
  // What Channel Pairing does.
  std::function<void()> OnChannelPairing;

  // Whether the first showing failed; the window has then asked the program to end.
  bool FirstShowFailed() const { return FFirstShowFailed; }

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
  // Save is offered exactly while the marks differ from the file.
  void ShowSaveState();

  // After every change of roles: re-linked entries leave or rejoin the orphans tree, and
  // whether anything can be re-linked is asked again.
  void RelinkMarksChanged();
  void ShowOrphans();

  TChannelNodeOrder FChannelNodes;
  std::unique_ptr<TOrphanRelinker> FRelinker;
  std::vector<TOrphanEntry> FOrphans;  // as collected
  std::vector<TOrphanEntry> FShownOrphans;
  bool FRelinkKnown = false;

  std::string FExeFolder;
  bool FFirstShowDone = false;
  bool FFirstShowFailed = false;
};

}  // namespace zentrano
