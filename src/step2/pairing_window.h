#pragma once

#include <wx/button.h>
#include <wx/statbox.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "pairing/ustrings.h"
#include "trees/channel_trees.h"

namespace zentrano {

class TfrmAutoPair;

// The Step 2 window: source channels on the left, target channels on the right. It loads
// the pairing list when shown, shows each pairing as the target's node (level 3) under
// its source, lets the user pair and unpair by hand or by Auto Pair, and saves the list
// into DVBViewer's data folder. Made anew for every visit and shown modally.
class TfrmPairing : public Tfrm2ChannelTrees {
 public:
  TfrmPairing();

  wxButton* btnAutoPair;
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

  TAction& actPairByTargetNode;
  TAction& actUnpairByTargetNode;
  TAction& actUnpairBySourceNode;
  TAction& actSavePairings;
  TAction& actRemoveAllPairings;

  std::vector<std::string> Current;
  std::vector<std::string> Original;
  std::vector<std::string> ErrorReport;
  std::int32_t FPairingsDone = 0;
  bool FChanged = false;
  std::vector<wxTreeItemId> FSourceChannelNodes;
  std::vector<wxTreeItemId> FTargetChannelNodes;

  // Runs the show steps, the window's loop and the hide steps.
  int ShowModal();

  void FormShow();
  void FormHide();
  bool FormCloseQuery() override;

  // Nodes are asked about with the tree they belong to.
  static bool IsChannelNode(const wxTreeCtrl& Tree, const wxTreeItemId& Node);
  static std::string GetNodeNamePath(const wxTreeCtrl& Tree, const wxTreeItemId& Node);
  static std::int64_t GetNodeEPGID(const wxTreeCtrl& Tree, const wxTreeItemId& Node);
  // The source channel node of a source's ID, the pairing node (level 3) of a paired
  // target's ID, or none.
  wxTreeItemId GetLeftNodeByEPGID(std::int64_t ID) const;
  wxTreeItemId GetTargetNodeByEPGID(std::int64_t ID) const;
  void PairNodes(const wxTreeItemId& Source, const wxTreeItemId& Target);
  void UnpairNodes(const wxTreeItemId& LeftNode, const wxTreeItemId& Target);
  void SetChanged() { FChanged = true; }
  void UpdatePairingActions();

  void LoadPairingList();
  void BuildCurrent();
  bool ConfirmPairOrUnpair(const wxTreeItemId& Source, const wxTreeItemId& Target,
                           std::uint8_t Mode);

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

  // Asks about one pairing auto pair proposes: Yes, No or Stop.
  TPairAnswer AskAutoPair(const wxTreeItemId& Source, const wxTreeItemId& Target,
                          std::uint8_t MatchType);
  std::string MatchTypeText(std::uint8_t MatchType) const;

  // Auto pair with the criteria of a dialog closed with OK: what Auto Pair does between
  // the dialog and the result box (benchmarks run it with the questions switched off).
  void RunAutoPair(const TfrmAutoPair& criteria);

 private:
  std::string PairingListPath() const;
  void OnFirstPaint(wxPaintEvent& event);

  // Source channel nodes and target channel nodes by ID, and the pairing node of each
  // paired target: the answers of the lookups above without walking the trees.
  std::unordered_map<std::int64_t, wxTreeItemId> FSourceNodeById;
  std::unordered_map<std::int64_t, wxTreeItemId> FTargetNodeById;
  std::unordered_map<std::int64_t, wxTreeItemId> FPairingNodeById;
  // The criteria dialog of the auto pair under way, read by MatchTypeText.
  const TfrmAutoPair* FAutoPair = nullptr;
  // A pairing list was there but could not be read: a save keeps its old bytes first.
  bool FKeepUnreadList = false;
};

// Opens a new pairing window modally and frees it when it closes.
void OpenPairingWindow();

}  // namespace zentrano
