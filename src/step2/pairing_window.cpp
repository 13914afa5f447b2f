#include "step2/pairing_window.h"

#include <wx/sizer.h>
#include <wx/utils.h>
#include <wx/wupdlock.h>

#include <optional>

#include "app/dir_utils.h"
#include "app/form_ini.h"
#include "dialogs/quick_box.h"
#include "dialogs/text_viewer.h"
#include "dialogs/wx_text.h"
#include "model/channel_node_images.h"
#include "model/channels_file.h"
#include "model/load_channels.h"
#include "pairing/pairing_list.h"
#include "platform/exe_path.h"
#include "platform/file_io.h"
#include "step2/ask_pair.h"
#include "step2/auto_pair_dialog.h"
#include "trees/channel_tree.h"

namespace zentrano {

namespace {

constexpr std::uint8_t kModePair = 0;
constexpr std::uint8_t kModeUnpair = 1;

// Every channel node (level 2) of a tree in display order, by the channel's ID too.
void CollectChannelNodes(const wxTreeCtrl& tree, std::vector<wxTreeItemId>& list,
                         std::unordered_map<std::int64_t, wxTreeItemId>& byId) {
  const wxTreeItemId hidden = tree.GetRootItem();
  if (!hidden.IsOk()) return;
  wxTreeItemIdValue rootCookie;
  for (wxTreeItemId root = tree.GetFirstChild(hidden, rootCookie); root.IsOk();
       root = tree.GetNextChild(hidden, rootCookie)) {
    wxTreeItemIdValue categoryCookie;
    for (wxTreeItemId category = tree.GetFirstChild(root, categoryCookie); category.IsOk();
         category = tree.GetNextChild(root, categoryCookie)) {
      wxTreeItemIdValue channelCookie;
      for (wxTreeItemId node = tree.GetFirstChild(category, channelCookie); node.IsOk();
           node = tree.GetNextChild(category, channelCookie)) {
        list.push_back(node);
        if (const TDVBVChannel* channel = GetNodeChannel(tree, node))
          byId.emplace(channel->rEPGChannelID.ID, node);
      }
    }
  }
}

std::vector<std::string> NoticeBody() {
  return {"This is OK if:",
          "",
          "You have fixed or ignored one or more Orphants.",
          "You have deliberatly changed the Source/Target definition in Step 1.",
          "You have created VORUzozingList.txt in a text editor.",
          "",
          "I those cases just complete your channel pairing.",
          "",
          "Otherwise: Go back to Step 1.",
          "",
          "Click \"Load Report...\" button for details."};
}

}  // namespace

TfrmPairing::TfrmPairing()
    : Tfrm2ChannelTrees("Channel Pairing - Step 2", "frmPairing"),
      actPairByTargetNode(
          alGeneral.Add("Pair...", 0, 0, -1, [this] { actPairByTargetNodeExecute(); })),
      actUnpairByTargetNode(
          alGeneral.Add("Unpair...", 0, 0, -1, [this] { actUnpairByTargetNodeExecute(); })),
      actUnpairBySourceNode(
          alGeneral.Add("Unpair...", 0, 0, -1, [this] { actUnpairBySourceNodeExecute(); })),
      actSavePairings(
          alGeneral.Add("&Save Pairings", 0, 0, -1, [this] { actSavePairingsExecute(); })),
      actRemoveAllPairings(alGeneral.Add("&Remove All Pairings", 0, 0, -1,
                                         [this] { actRemoveAllPairingsExecute(); })) {
  for (TAction* action :
       {&actPairByTargetNode, &actUnpairByTargetNode, &actUnpairBySourceNode, &actSavePairings})
    action->Enabled = false;
  alGeneral.OnUpdate = [this](TAction&) { UpdatePairingActions(); };

  const int gap = FromDIP(8);
  btnAutoPair = new wxButton(pnlLeft, wxID_ANY, "&Auto Pair...");
  btnRemoveAllPairings = alGeneral.CreateButton(pnlLeft, actRemoveAllPairings);
  btnSavePairings = alGeneral.CreateButton(pnlLeft, actSavePairings);
  auto* inspect = new wxStaticBoxSizer(wxVERTICAL, pnlLeft, "Inspect");
  gbInspect = inspect->GetStaticBox();
  btnInspectOriginal = new wxButton(gbInspect, wxID_ANY, "&Original file...");
  btnInspectCurrent = new wxButton(gbInspect, wxID_ANY, "C&urrent file...");
  btnInspectLoadErrors = new wxButton(gbInspect, wxID_ANY, "&Load Report...");
  for (wxButton* button : {btnInspectOriginal, btnInspectCurrent, btnInspectLoadErrors})
    inspect->Add(button, 0, wxEXPAND | wxALL, FromDIP(4));
  auto* left = new wxBoxSizer(wxVERTICAL);
  for (wxButton* button : {btnAutoPair, btnRemoveAllPairings, btnSavePairings})
    left->Add(button, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
  left->Add(inspect, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
  pnlLeft->SetSizer(left);

  btnClose = new wxButton(plnButtom, wxID_ANY, "&Close");
  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  bottom->AddStretchSpacer();
  bottom->Add(btnClose, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(32));
  plnButtom->SetSizer(bottom);

  pnlLeftTop->SetCaption("Source Channels");
  pnlRightTop->SetCaption("Target Channels");
  for (wxTreeCtrl* tree : {tvLeft, tvRight}) tree->SetBackgroundColour(*wxWHITE);

  miPair = alGeneral.InsertMenuEntry(pmRight, 0, actPairByTargetNode);
  miUnpairTarget = alGeneral.InsertMenuEntry(pmRight, 1, actUnpairByTargetNode);
  miUnpairSource = alGeneral.InsertMenuEntry(pmLeft, 0, actUnpairBySourceNode);

  btnAutoPair->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { btnAutoPairClick(); });
  btnInspectOriginal->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { btnInspectOriginalClick(); });
  btnInspectCurrent->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { btnInspectCurrentClick(); });
  btnInspectLoadErrors->Bind(wxEVT_BUTTON,
                             [this](wxCommandEvent&) { btnInspectLoadErrorsClick(); });
  btnClose->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { btnCloseClick(); });

  LayoutPanels();
  SetLeftBackWidth(FromDIP(350));
}

int TfrmPairing::ShowModal() {
  FormShow();
  const int result = Tfrm2ChannelTrees::ShowModal();
  FormHide();
  return result;
}

std::string TfrmPairing::PairingListPath() const {
  return GetPairingListPath(DVBViewerDataFolder);
}

void TfrmPairing::FormShow() {
  if (SizesIni) RestorePlacement(*SizesIni);
  AllChannels->GetSourceTargetChannels(*SourceChannels, *TargetChannels);
  DisplayTreeView(*SourceChannels, *tvLeft);
  DisplayTreeView(*TargetChannels, *tvRight);
  CollectChannelNodes(*tvLeft, FSourceChannelNodes, FSourceNodeById);
  CollectChannelNodes(*tvRight, FTargetChannelNodes, FTargetNodeById);
  ErrorReport.clear();
  Original.clear();
  Current.clear();
  LoadPairingList();
}

void TfrmPairing::FormHide() {
  if (SizesIni) SavePlacement(*SizesIni);
  Current.clear();
  Original.clear();
  ErrorReport.clear();
  FTargetChannelNodes.clear();
  FSourceChannelNodes.clear();
  FSourceNodeById.clear();
  FTargetNodeById.clear();
  FPairingNodeById.clear();
  // The nodes refer to the channels freed below: no node may outlive them.
  tvLeft->DeleteAllItems();
  tvRight->DeleteAllItems();
  SourceChannels->Clear();
  TargetChannels->Clear();
}

void TfrmPairing::LoadPairingList() {
  std::optional<TPairingListLoad> load;
  try {
    load = zentrano::LoadPairingList(PairingListPath(), LookupIn(*SourceChannels),
                                     LookupIn(*TargetChannels));
  } catch (...) {
    // The window opens without pairings; the file stays as it is.
    FKeepUnreadList = true;
    ShowStandardError();
    return;
  }
  if (!load) return;
  Original = std::move(load->Original);
  ErrorReport = std::move(load->ErrorReport);
  {
    wxWindowUpdateLocker noLeftUpdates(tvLeft);
    wxWindowUpdateLocker noRightUpdates(tvRight);
    for (const TPairingsOfSource& pairings : load->Pairings) {
      const wxTreeItemId source = GetLeftNodeByEPGID(pairings.SourceEpgId);
      for (const std::int64_t target : pairings.TargetEpgIds)
        PairNodes(source, GetTargetNodeByEPGID(target));
    }
    actExpandLeft.Execute();
    actExpandRight.Execute();
  }
  FChanged = false;
  if (ErrorReport.empty()) {
    btnInspectLoadErrors->Disable();
    return;
  }
  // Shown once the window is on screen: after its first painting.
  plnButtom->Bind(wxEVT_PAINT, &TfrmPairing::OnFirstPaint, this);
  btnInspectLoadErrors->Enable();
  SetChanged();
}

void TfrmPairing::OnFirstPaint(wxPaintEvent& event) {
  event.Skip();
  plnButtom->Unbind(wxEVT_PAINT, &TfrmPairing::OnFirstPaint, this);
  CallAfter(&TfrmPairing::WMPairingListNotice);
}

void TfrmPairing::WMPairingListNotice() {
  // What is still to be painted is painted before the notice covers it.
  Update();
  ShowMessageInfo(paths::FileNameOf(GetChannelsFileName(), kPathDelimiter) + " and " +
                      std::string(PairingListFileName) + " are not compatible.",
                  [] {
                    std::string body;
                    for (const std::string& line : NoticeBody()) {
                      if (!body.empty()) body += "\r\n";
                      body += line;
                    }
                    return body;
                  }());
}

bool TfrmPairing::IsChannelNode(const wxTreeCtrl& Tree, const wxTreeItemId& Node) {
  return GetNodeLevel(Tree, Node) == 2;
}

std::string TfrmPairing::GetNodeNamePath(const wxTreeCtrl& Tree, const wxTreeItemId& Node) {
  const int level = GetNodeLevel(Tree, Node);
  const TDVBVChannel* channel = GetNodeChannel(Tree, Node);
  return (level == 2 || level == 3) && channel ? channel->GetNamePath() : std::string();
}

std::int64_t TfrmPairing::GetNodeEPGID(const wxTreeCtrl& Tree, const wxTreeItemId& Node) {
  const int level = GetNodeLevel(Tree, Node);
  const TDVBVChannel* channel = GetNodeChannel(Tree, Node);
  return (level == 2 || level == 3) && channel ? channel->rEPGChannelID.ID : -1;
}

wxTreeItemId TfrmPairing::GetLeftNodeByEPGID(std::int64_t ID) const {
  // Sources and targets are disjoint, and a target is paired under one source at most.
  if (const auto source = FSourceNodeById.find(ID); source != FSourceNodeById.end())
    return source->second;
  if (const auto pairing = FPairingNodeById.find(ID); pairing != FPairingNodeById.end())
    return pairing->second;
  return wxTreeItemId();
}

wxTreeItemId TfrmPairing::GetTargetNodeByEPGID(std::int64_t ID) const {
  const auto target = FTargetNodeById.find(ID);
  return target != FTargetNodeById.end() ? target->second : wxTreeItemId();
}

void TfrmPairing::PairNodes(const wxTreeItemId& Source, const wxTreeItemId& Target) {
  if (!Source.IsOk() || !Target.IsOk()) return;
  if (GetNodeStateIndex(*tvRight, Target) == kStatePaired) return;
  TDVBVChannel* target = GetNodeChannel(*tvRight, Target);
  if (!target) return;
  // The pictures given as the node is made: each change afterwards makes the tree
  // measure the node again.
  const TChannelNodeImages images = GetChannelNodeImages(*target);
  const wxTreeItemId node =
      tvLeft->AppendItem(Source, ToWx(target->GetNamePath()), images.ImageIndex,
                         images.SelectedIndex, new TChannelNodeData(target));
  SetNodeStateIndex(*tvLeft, node, kStatePaired);
  SetNodeStateIndex(*tvRight, Target, kStatePaired);
  FPairingNodeById.emplace(target->rEPGChannelID.ID, node);
  ++FPairingsDone;
  SetChanged();
}

void TfrmPairing::UnpairNodes(const wxTreeItemId& LeftNode, const wxTreeItemId& Target) {
  if (const TDVBVChannel* target = GetNodeChannel(*tvLeft, LeftNode))
    FPairingNodeById.erase(target->rEPGChannelID.ID);
  tvLeft->Delete(LeftNode);
  SetNodeStateIndex(*tvRight, Target, kStateNoRole);
  SetChanged();
}

void TfrmPairing::UpdatePairingActions() {
  const wxTreeItemId L = GetSelectedNode(*tvLeft);
  const wxTreeItemId R = GetSelectedNode(*tvRight);
  actSavePairings.Enabled = FChanged;
  actPairByTargetNode.Enabled = L.IsOk() && R.IsOk() && IsChannelNode(*tvRight, R) &&
                                GetNodeStateIndex(*tvRight, R) == kStateNoRole &&
                                IsChannelNode(*tvLeft, L);
  actUnpairByTargetNode.Enabled =
      R.IsOk() && IsChannelNode(*tvRight, R) && GetNodeStateIndex(*tvRight, R) == kStatePaired;
  actUnpairBySourceNode.Enabled = L.IsOk() && GetNodeLevel(*tvLeft, L) == 3;
}

void TfrmPairing::BuildCurrent() {
  std::vector<TSourceWithTargets> sources;
  for (const wxTreeItemId& node : FSourceChannelNodes) {
    if (!tvLeft->ItemHasChildren(node)) continue;
    TSourceWithTargets& entry = sources.emplace_back();
    entry.Source = GetNodeChannel(*tvLeft, node);
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tvLeft->GetFirstChild(node, cookie); child.IsOk();
         child = tvLeft->GetNextChild(node, cookie))
      entry.Targets.push_back(GetNodeChannel(*tvLeft, child));
  }
  Current = BuildPairingLines(sources);
}

bool TfrmPairing::ConfirmPairOrUnpair(const wxTreeItemId& Source, const wxTreeItemId& Target,
                                      std::uint8_t Mode) {
  TfrmAskPair ask;
  if (Mode == kModePair)
    ask.SetTitle("PAIR?");
  else if (Mode == kModeUnpair)
    ask.SetTitle("UNPAIR?");
  ask.btnStop->Hide();
  ask.SetChannels(ToWx(GetNodeNamePath(*tvLeft, Source)), ToWx(GetNodeNamePath(*tvRight, Target)));
  ask.SetDefaultAnswer(ask.btnYes);
  return ask.ShowModal() == wxID_YES;
}

void TfrmPairing::actPairByTargetNodeExecute() {
  const wxTreeItemId L = GetSelectedNode(*tvLeft);
  const wxTreeItemId R = GetSelectedNode(*tvRight);
  if (ConfirmPairOrUnpair(L, R, kModePair)) PairNodes(L, R);
}

void TfrmPairing::actUnpairBySourceNodeExecute() {
  const wxTreeItemId L = GetSelectedNode(*tvLeft);
  const wxTreeItemId T = GetTargetNodeByEPGID(GetNodeEPGID(*tvLeft, L));
  if (ConfirmPairOrUnpair(tvLeft->GetItemParent(L), T, kModeUnpair)) UnpairNodes(L, T);
}

void TfrmPairing::actUnpairByTargetNodeExecute() {
  const wxTreeItemId R = GetSelectedNode(*tvRight);
  const wxTreeItemId N = GetLeftNodeByEPGID(GetNodeEPGID(*tvRight, R));
  if (ConfirmPairOrUnpair(tvLeft->GetItemParent(N), R, kModeUnpair)) UnpairNodes(N, R);
}

void TfrmPairing::actRemoveAllPairingsExecute() {
  if (!QuickYesNo("Remove all pairings\xC2\xB4?", mbNo)) return;
  bool removed = false;
  {
    wxWindowUpdateLocker noUpdates(tvLeft);
    for (const wxTreeItemId& node : FSourceChannelNodes) {
      if (!tvLeft->ItemHasChildren(node)) continue;
      tvLeft->DeleteChildren(node);
      removed = true;
    }
  }
  {
    wxWindowUpdateLocker noUpdates(tvRight);
    for (const wxTreeItemId& node : FTargetChannelNodes)
      if (GetNodeStateIndex(*tvRight, node) != kStateNoRole)
        SetNodeStateIndex(*tvRight, node, kStateNoRole);
  }
  FPairingNodeById.clear();
  // The emptied list differs from the file: it can be saved, and closing asks.
  if (removed) SetChanged();
}

void TfrmPairing::actSavePairingsExecute() {
  BuildCurrent();
  const std::string path = PairingListPath();
  try {
    if (FKeepUnreadList) {
      // A list the window could not read (another encoding, say) is kept beside the new.
      std::string old;
      if (fileio::ReadFileIfExists(path, old)) fileio::WriteFileAtomically(path + ".bak", old);
    }
    WritePairingList(path, Current);
  } catch (...) {
    ShowStandardError();
    return;
  }
  FKeepUnreadList = false;
  FChanged = false;
}

void TfrmPairing::btnCloseClick() {
  Close();
}

bool TfrmPairing::FormCloseQuery() {
  UpdatePairingActions();
  if (!actSavePairings.Enabled) return true;
  return QuickCloseAnyway("Pairings not saved.", "");
}

void TfrmPairing::btnInspectOriginalClick() {
  ShowInTextViewer("Original File", Original);
}

void TfrmPairing::btnInspectCurrentClick() {
  BuildCurrent();
  ShowInTextViewer("Current File", Current);
}

void TfrmPairing::btnInspectLoadErrorsClick() {
  ShowInTextViewer("Load Report", ErrorReport);
}

std::string TfrmPairing::MatchTypeText(std::uint8_t MatchType) const {
  return zentrano::MatchTypeText(MatchType,
                                 FAutoPair ? FAutoPair->Settings() : TAutoPairSettings());
}

TPairAnswer TfrmPairing::AskAutoPair(const wxTreeItemId& Source, const wxTreeItemId& Target,
                                     std::uint8_t MatchType) {
  TfrmAskPair ask;
  ask.SetTitle(ask.GetTitle() + "    (Match type: " + ToWx(MatchTypeText(MatchType)) + ")");
  ask.SetChannels(ToWx(GetNodeNamePath(*tvLeft, Source)), ToWx(GetNodeNamePath(*tvRight, Target)));
  ask.SetDefaultAnswer(ask.btnNo);
  switch (ask.ShowModal()) {
    case wxID_YES:
      return TPairAnswer::Yes;
    case wxID_NO:
      return TPairAnswer::No;
    default:
      return TPairAnswer::Stop;
  }
}

void TfrmPairing::btnAutoPairClick() {
  FPairingsDone = 0;
  {
    TfrmAutoPair criteria;
    if (criteria.ShowModal() == wxID_OK) {
      try {
        RunAutoPair(criteria);
      } catch (...) {
        // The pairings made so far stay; no result and no expansion.
        ShowStandardError();
        return;
      }
    }
  }
  QuickInfo("Auto Pair Session Finished.\r\nPairings Done: " + std::to_string(FPairingsDone));
  actExpandLeft.Execute();
  actExpandRight.Execute();
}

void TfrmPairing::RunAutoPair(const TfrmAutoPair& criteria) {
  std::vector<std::string> sourceNames;
  sourceNames.reserve(FSourceChannelNodes.size());
  for (const wxTreeItemId& node : FSourceChannelNodes)
    sourceNames.push_back(GetNodeChannel(*tvLeft, node)->Name);
  std::vector<std::string> targetNames;
  std::vector<bool> targetPaired;
  targetNames.reserve(FTargetChannelNodes.size());
  for (const wxTreeItemId& node : FTargetChannelNodes) {
    targetNames.push_back(GetNodeChannel(*tvRight, node)->Name);
    targetPaired.push_back(GetNodeStateIndex(*tvRight, node) == kStatePaired);
  }

  // The run takes the window's input away (it walks the window's nodes) but keeps it
  // painted whenever it asks.
  FAutoPair = &criteria;
  struct TRunGuard {
    TfrmPairing& Window;
    ~TRunGuard() { Window.FAutoPair = nullptr; }
  } guard{*this};
  wxWindowDisabler noInput;
  wxBusyCursor busy;
  wxWindowUpdateLocker noLeftUpdates(tvLeft);
  wxWindowUpdateLocker noRightUpdates(tvRight);
  const auto ask = [this](std::size_t source, std::size_t target, int matchType) {
    tvLeft->Thaw();
    tvRight->Thaw();
    wxEndBusyCursor();
    const TPairAnswer answer = AskAutoPair(FSourceChannelNodes[source], FTargetChannelNodes[target],
                                           static_cast<std::uint8_t>(matchType));
    wxBeginBusyCursor();
    tvRight->Freeze();
    tvLeft->Freeze();
    return answer;
  };
  const auto made = [this](const TAutoPairing& pairing) {
    PairNodes(FSourceChannelNodes[pairing.Source], FTargetChannelNodes[pairing.Target]);
  };
  zentrano::RunAutoPair(sourceNames, targetNames, targetPaired, criteria.Settings(), ask, made);
}

void OpenPairingWindow() {
  auto* window = new TfrmPairing;
  window->ShowModal();
  window->Destroy();
}

}  // namespace zentrano
