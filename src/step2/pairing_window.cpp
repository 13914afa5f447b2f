#include "step2/pairing_window.h"

#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/utils.h>
#include <wx/wupdlock.h>

#include <algorithm>
#include <optional>

#include "app/dir_utils.h"
#include "app/form_ini.h"
#include "app/settings.h"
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
#include "step2/auto_pair_review.h"
#include "step2/matching_rules_window.h"
#include "step2/suggested_sources.h"
#include "trees/channel_tree.h"
#include "platform/translate.h"

namespace zentrano {

namespace {

constexpr std::uint8_t kModePair = 0;
constexpr std::uint8_t kModeUnpair = 1;
constexpr int kLeft = 0;
constexpr int kRight = 1;

// The channels a tree shows as level-2 nodes, in display order, with their roots and
// categories numbered as they come.
struct TCollected {
  std::vector<const TDVBVChannel*> Channels;
  std::vector<wxTreeItemId> Nodes;
};

template <typename Group>
TCollected CollectChannelNodes(const wxTreeCtrl& tree, std::vector<Group>& groups,
                               std::vector<wxString>& texts) {
  TCollected collected;
  const wxTreeItemId hidden = tree.GetRootItem();
  if (!hidden.IsOk()) return collected;
  wxTreeItemIdValue rootCookie;
  for (wxTreeItemId root = tree.GetFirstChild(hidden, rootCookie); root.IsOk();
       root = tree.GetNextChild(hidden, rootCookie)) {
    const int rootNo = static_cast<int>(texts.size());
    texts.push_back(tree.GetItemText(root));
    wxTreeItemIdValue categoryCookie;
    for (wxTreeItemId category = tree.GetFirstChild(root, categoryCookie); category.IsOk();
         category = tree.GetNextChild(root, categoryCookie)) {
      const int categoryNo = static_cast<int>(texts.size());
      texts.push_back(tree.GetItemText(category));
      wxTreeItemIdValue channelCookie;
      for (wxTreeItemId node = tree.GetFirstChild(category, channelCookie); node.IsOk();
           node = tree.GetNextChild(category, channelCookie)) {
        collected.Channels.push_back(GetNodeChannel(tree, node));
        collected.Nodes.push_back(node);
        groups.push_back({rootNo, categoryNo});
      }
    }
  }
  return collected;
}

std::vector<std::string> NamePaths(const std::vector<const TDVBVChannel*>& channels) {
  std::vector<std::string> paths;
  paths.reserve(channels.size());
  for (const TDVBVChannel* channel : channels) paths.push_back(channel->GetNamePath());
  return paths;
}

}  // namespace

TfrmPairing::TChangedFlag::operator bool() const {
  return Window->FSession && Window->FSession->Changed();
}

TfrmPairing::TfrmPairing()
    : Tfrm2ChannelTrees(_("Channel Pairing - Step 2"), "frmPairing"),
      actPairByTargetNode(
          alGeneral.Add(_("Pair..."), 0, 0, -1, [this] { actPairByTargetNodeExecute(); })),
      actUnpairByTargetNode(
          alGeneral.Add(_("Unpair..."), 0, 0, -1, [this] { actUnpairByTargetNodeExecute(); })),
      actUnpairBySourceNode(
          alGeneral.Add(_("Unpair..."), 0, 0, -1, [this] { actUnpairBySourceNodeExecute(); })),
      actSavePairings(
          alGeneral.Add(_("&Save Pairings"), 0, 0, -1, [this] { actSavePairingsExecute(); })),
      actRemoveAllPairings(alGeneral.Add(_("&Remove All Pairings"), 0, 0, -1,
                                         [this] { actRemoveAllPairingsExecute(); })),
      actUndo(alGeneral.Add(_("&Undo"), wxACCEL_CTRL, 'Z', -1, [this] { actUndoExecute(); })),
      actRedo(alGeneral.Add(_("&Redo"), wxACCEL_CTRL, 'Y', -1, [this] { actRedoExecute(); })),
      actFilter(alGeneral.Add(_("&Filter"), wxACCEL_CTRL, 'F', -1, [this] { actFilterExecute(); })),
      actInspectChanges(alGeneral.Add(_("C&hanges..."), wxACCEL_CTRL, 'D', -1,
                                      [this] { btnInspectChangesClick(); })),
      actRedoShift(alGeneral.Add(_("&Redo"), wxACCEL_CTRL | wxACCEL_SHIFT, 'Z', -1,
                                 [this] { actRedoExecute(); })),
      actGoToSuggestions(alGeneral.Add(_("Su&ggested sources"), wxACCEL_ALT, 'G', -1,
                                       [this] { pnlSuggested->lvSuggested->SetFocus(); })),
      actRelink(alGeneral.Add(_("Re-l&ink..."), 0, 0, -1, [this] { actRelinkExecute(); })) {
  for (TAction* action : {&actPairByTargetNode, &actUnpairByTargetNode, &actUnpairBySourceNode,
                          &actSavePairings, &actUndo, &actRedo, &actRedoShift, &actRelink})
    action->Enabled = false;
  alGeneral.OnUpdate = [this](TAction&) { UpdatePairingActions(); };

  const int gap = FromDIP(8);
  btnAutoPair = new wxButton(pnlLeft, wxID_ANY, _("&Auto Pair..."));
  btnRelink = alGeneral.CreateButton(pnlLeft, actRelink);
  btnRemoveAllPairings = alGeneral.CreateButton(pnlLeft, actRemoveAllPairings);
  btnSavePairings = alGeneral.CreateButton(pnlLeft, actSavePairings);
  auto* inspect = new wxStaticBoxSizer(wxVERTICAL, pnlLeft, _("Inspect"));
  gbInspect = inspect->GetStaticBox();
  btnInspectOriginal = new wxButton(gbInspect, wxID_ANY, _("&Original file..."));
  btnInspectCurrent = new wxButton(gbInspect, wxID_ANY, _("C&urrent file..."));
  btnInspectLoadErrors = new wxButton(gbInspect, wxID_ANY, _("&Load Report..."));
  btnInspectChanges = alGeneral.CreateButton(gbInspect, actInspectChanges);
  for (wxButton* button :
       {btnInspectOriginal, btnInspectCurrent, btnInspectLoadErrors, btnInspectChanges})
    inspect->Add(button, 0, wxEXPAND | wxALL, FromDIP(4));
  auto* left = new wxBoxSizer(wxVERTICAL);
  for (wxButton* button : {btnAutoPair, btnRelink, btnRemoveAllPairings, btnSavePairings})
    left->Add(button, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
  left->Add(inspect, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
  pnlLeft->SetSizer(left);

  btnClose = new wxButton(plnButtom, wxID_ANY, _("&Close"));
  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  bottom->AddStretchSpacer();
  bottom->Add(btnClose, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(32));
  plnButtom->SetSizer(bottom);

  pnlLeftTop->SetCaption(_("Source Channels"));
  pnlRightTop->SetCaption(_("Target Channels"));
  for (wxTreeCtrl* tree : {tvLeft, tvRight}) tree->SetBackgroundColour(*wxWHITE);
  CreateFilterControls();

  miUndoRight = alGeneral.InsertMenuEntry(pmRight, 0, actUndo);
  miRedoRight = alGeneral.InsertMenuEntry(pmRight, 1, actRedo);
  pmRight.InsertSeparator(2);
  miPair = alGeneral.InsertMenuEntry(pmRight, 3, actPairByTargetNode);
  miUnpairTarget = alGeneral.InsertMenuEntry(pmRight, 4, actUnpairByTargetNode);
  miUndoLeft = alGeneral.InsertMenuEntry(pmLeft, 0, actUndo);
  miRedoLeft = alGeneral.InsertMenuEntry(pmLeft, 1, actRedo);
  pmLeft.InsertSeparator(2);
  miUnpairSource = alGeneral.InsertMenuEntry(pmLeft, 3, actUnpairBySourceNode);

  btnAutoPair->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { btnAutoPairClick(); });
  btnInspectOriginal->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { btnInspectOriginalClick(); });
  btnInspectCurrent->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { btnInspectCurrentClick(); });
  btnInspectLoadErrors->Bind(wxEVT_BUTTON,
                             [this](wxCommandEvent&) { btnInspectLoadErrorsClick(); });
  btnClose->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { btnCloseClick(); });
  BindDragging();

  LayoutPanels();
  SetLeftBackWidth(FromDIP(350));
  CreateRulesCommands();
}

TfrmPairing::~TfrmPairing() {
  for (wxTimer& timer : FFilterTimers) timer.Stop();
}

void TfrmPairing::CreateFilterControls() {
  const auto makeFilter = [this](wxWindow* panel, int side) {
    auto* box = new wxTextCtrl(panel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                               wxTE_PROCESS_ENTER);
    box->SetHint(_("Filter (Ctrl+F)"));
    FFilterTimers[side].SetOwner(this);
    // Typing restarts the pause; the tree is filled again only once it is over.
    box->Bind(wxEVT_TEXT,
              [this, side](wxCommandEvent&) { FFilterTimers[side].StartOnce(kFilterPauseMs); });
    box->Bind(wxEVT_TEXT_ENTER, [this, side](wxCommandEvent&) { ApplyFilter(side == kLeft); });
    box->Bind(wxEVT_KEY_DOWN, [this, box, side](wxKeyEvent& event) {
      if (event.GetKeyCode() != WXK_ESCAPE || event.GetModifiers() != wxMOD_NONE ||
          box->IsEmpty()) {
        event.Skip();
        return;
      }
      box->ChangeValue(wxString());
      ApplyFilter(side == kLeft);
    });
    Bind(
        wxEVT_TIMER, [this, side](wxTimerEvent&) { ApplyFilter(side == kLeft); },
        FFilterTimers[side].GetId());
    return box;
  };
  edtFilterLeft = makeFilter(pnlLeftBack, kLeft);
  pnlLeftBack->GetSizer()->Insert(1, edtFilterLeft, 0, wxEXPAND | wxALL, FromDIP(2));

  edtFilterRight = makeFilter(pnlRightBack, kRight);
  chbUnpairedOnly = new wxCheckBox(pnlRightBack, wxID_ANY, _("U&npaired only"));
  chbUnpairedOnly->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { chbUnpairedOnlyClick(); });
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(edtFilterRight, 1, wxALIGN_CENTER_VERTICAL);
  row->Add(chbUnpairedOnly, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, FromDIP(8));
  pnlRightBack->GetSizer()->Insert(1, row, 0, wxEXPAND | wxALL, FromDIP(2));
  pnlSuggested = new TpnlSuggestedSources(pnlRightBack);
  pnlSuggested->OnChosen = [this](const TSourceSuggestion& s) { SuggestionChosen(s); };
  pnlRightBack->GetSizer()->Add(pnlSuggested, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, FromDIP(4));
  tvRight->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& event) {
    event.Skip();
    UpdateSuggestions();
  });
  lblCounts = new wxStaticText(pnlRightBack, wxID_ANY, wxString());
  pnlRightBack->GetSizer()->Add(lblCounts, 0, wxEXPAND | wxALL, FromDIP(4));
  // Tab goes from a filter box on to its tree.
  edtFilterLeft->MoveBeforeInTabOrder(tvLeft);
  edtFilterRight->MoveBeforeInTabOrder(tvRight);
  chbUnpairedOnly->MoveBeforeInTabOrder(tvRight);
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
  TCollected sources = CollectChannelNodes(*tvLeft, FGroups[kLeft], FGroupTexts[kLeft]);
  TCollected targets = CollectChannelNodes(*tvRight, FGroups[kRight], FGroupTexts[kRight]);
  FFilters[kLeft] = std::make_unique<TTreeFilter>(NamePaths(sources.Channels));
  FFilters[kRight] = std::make_unique<TTreeFilter>(NamePaths(targets.Channels));
  FSourceChannelNodes = std::move(sources.Nodes);
  FTargetChannelNodes = std::move(targets.Nodes);
  FSession =
      std::make_unique<TPairingSession>(std::move(sources.Channels), std::move(targets.Channels));
  ErrorReport.clear();
  Original.clear();
  Current.clear();
  LoadPairingList();
  ShowCounts();
  // Before the first run the suggestions follow the criteria dialog's starting state.
  FLastCriteria = TAutoPairSettings();
  if (SettingsIni)
    FLastCriteria.IgnoreQualityTags = ReadAutoPairOptions(*SettingsIni).IgnoreQualityTags;
  FSuggester.reset();
  // The user may have edited the rules file since the last visit.
  MatchingRulesFile().Load();
  CallAfter([] { ShowMatchingRulesNotice(); });
  UpdateSuggestions();
}

void TfrmPairing::FormHide() {
  if (SizesIni) SavePlacement(*SizesIni);
  for (wxTimer& timer : FFilterTimers) timer.Stop();
  Current.clear();
  Original.clear();
  ErrorReport.clear();
  FTargetChannelNodes.clear();
  FSourceChannelNodes.clear();
  FSession.reset();
  FMovedLines.clear();
  FSuggester.reset();
  pnlSuggested->Clear();
  for (int side : {kLeft, kRight}) {
    FFilters[side].reset();
    FGroups[side].clear();
    FGroupTexts[side].clear();
  }
  // The nodes refer to the channels freed below: no node may outlive them.
  tvLeft->DeleteAllItems();
  tvRight->DeleteAllItems();
  SourceChannels->Clear();
  TargetChannels->Clear();
}

void TfrmPairing::LoadPairingList() {
  std::optional<TPairingListLoad> load;
  try {
    FSession->ListFile() = TGuardedFile(PairingListPath());
    load = zentrano::LoadPairingList(FSession->ListFile(), LookupIn(*SourceChannels),
                                     LookupIn(*TargetChannels));
  } catch (...) {
    // The window opens without pairings; the file stays as it is.
    FSession->LoadFailed();
    ShowStandardError();
    return;
  }
  if (!load) return;
  FSession->ApplyLoad(*load);
  // Only a load with faults can name channels that moved.
  if (!load->ErrorReport.empty())
    FMovedLines =
        CollectMovedLines(load->Original, LookupIn(*SourceChannels), LookupIn(*TargetChannels));
  FRelinkKnown = false;
  Original = std::move(load->Original);
  ErrorReport = std::move(load->ErrorReport);
  {
    wxWindowUpdateLocker noLeftUpdates(tvLeft);
    wxWindowUpdateLocker noRightUpdates(tvRight);
    for (std::size_t s = 0; s < FSession->SourceCount(); ++s)
      if (!FSession->TargetsOf(s).empty()) ShowPairingsOf(s);
    for (std::size_t t = 0; t < FSession->TargetCount(); ++t)
      if (FSession->IsPaired(t)) SetNodeStateIndex(*tvRight, FTargetChannelNodes[t], kStatePaired);
    actExpandLeft.Execute();
    actExpandRight.Execute();
  }
  btnInspectLoadErrors->Enable(FSession->LoadReportEnabled());
  // Shown once the window is on screen: after its first painting.
  if (FSession->NoticeDue()) plnButtom->Bind(wxEVT_PAINT, &TfrmPairing::OnFirstPaint, this);
}

void TfrmPairing::OnFirstPaint(wxPaintEvent& event) {
  event.Skip();
  plnButtom->Unbind(wxEVT_PAINT, &TfrmPairing::OnFirstPaint, this);
  CallAfter(&TfrmPairing::WMPairingListNotice);
}

void TfrmPairing::WMPairingListNotice() {
  // What is still to be painted is painted before the notice covers it.
  Update();
  ShowMessageInfo(
      PairingListNoticeHeading(paths::FileNameOf(GetChannelsFileName(), kPathDelimiter)),
      PairingListNoticeBody());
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

std::size_t TfrmPairing::SourceNumber(const wxTreeItemId& Node) const {
  const TDVBVChannel* channel = GetNodeChannel(*tvLeft, Node);
  return FSession && channel ? FSession->SourceById(channel->rEPGChannelID.ID) : kNoChannel;
}

std::size_t TfrmPairing::TargetNumber(const wxTreeCtrl& Tree, const wxTreeItemId& Node) const {
  // Pairing nodes (left) carry the target's channel as well.
  const TDVBVChannel* channel = GetNodeChannel(Tree, Node);
  return FSession && channel ? FSession->TargetById(channel->rEPGChannelID.ID) : kNoChannel;
}

TSelectedNode TfrmPairing::DescribeNode(bool Left, const wxTreeItemId& Node) const {
  if (!Node.IsOk() || !FSession) return {};
  const wxTreeCtrl& tree = Left ? *tvLeft : *tvRight;
  const int level = GetNodeLevel(tree, Node);
  const TDVBVChannel* channel = GetNodeChannel(tree, Node);
  if ((level != 2 && level != 3) || !channel) return {TSelectedNode::Other};
  const std::int64_t id = channel->rEPGChannelID.ID;
  if (!Left)
    return {level == 2 ? TSelectedNode::Channel : TSelectedNode::Other, kNoChannel,
            FSession->TargetById(id)};
  if (level == 2) return {TSelectedNode::Channel, FSession->SourceById(id)};
  return {TSelectedNode::Pairing, SourceNumber(tree.GetItemParent(Node)), FSession->TargetById(id)};
}

wxTreeItemId TfrmPairing::PairingNodeOf(std::size_t Target) const {
  if (!FSession || Target >= FSession->TargetCount() || !FSession->IsPaired(Target))
    return wxTreeItemId();
  const std::size_t source = FSession->SourceOf(Target);
  const wxTreeItemId node = FSourceChannelNodes[source];
  if (!node.IsOk()) return wxTreeItemId();
  const TDVBVChannel* channel = &FSession->TargetChannel(Target);
  wxTreeItemIdValue cookie;
  for (wxTreeItemId child = tvLeft->GetFirstChild(node, cookie); child.IsOk();
       child = tvLeft->GetNextChild(node, cookie))
    if (GetNodeChannel(*tvLeft, child) == channel) return child;
  return wxTreeItemId();
}

wxTreeItemId TfrmPairing::NodeOf(bool Left, const TSelectedNode& What) const {
  switch (What.Kind) {
    case TSelectedNode::Channel:
      if (Left)
        return What.Source < FSourceChannelNodes.size() ? FSourceChannelNodes[What.Source]
                                                        : wxTreeItemId();
      return What.Target < FTargetChannelNodes.size() ? FTargetChannelNodes[What.Target]
                                                      : wxTreeItemId();
    case TSelectedNode::Pairing:
      if (const wxTreeItemId node = PairingNodeOf(What.Target); node.IsOk()) return node;
      // Unpaired since: its source instead.
      return What.Source < FSourceChannelNodes.size() ? FSourceChannelNodes[What.Source]
                                                      : wxTreeItemId();
    default:
      return wxTreeItemId();
  }
}

wxTreeItemId TfrmPairing::GetLeftNodeByEPGID(std::int64_t ID) const {
  if (!FSession) return wxTreeItemId();
  if (const std::size_t source = FSession->SourceById(ID); source != kNoChannel)
    return FSourceChannelNodes[source];
  return PairingNodeOf(FSession->TargetById(ID));
}

wxTreeItemId TfrmPairing::GetTargetNodeByEPGID(std::int64_t ID) const {
  if (!FSession) return wxTreeItemId();
  const std::size_t target = FSession->TargetById(ID);
  return target != kNoChannel ? FTargetChannelNodes[target] : wxTreeItemId();
}

wxTreeItemId TfrmPairing::AppendPairingNode(const wxTreeItemId& Source, std::size_t Target) {
  const TDVBVChannel& target = FSession->TargetChannel(Target);
  return AppendChannelNode(*tvLeft, Source, target, ToWx(target.GetNamePath()), kStatePaired);
}

void TfrmPairing::ShowPairingsOf(std::size_t Source) {
  const wxTreeItemId node = FSourceChannelNodes[Source];
  if (!node.IsOk()) return;
  const std::vector<std::uint32_t>& targets = FSession->TargetsOf(Source);
  // The nodes that still show the session's first targets stay.
  std::size_t kept = 0;
  wxTreeItemIdValue cookie;
  for (wxTreeItemId child = tvLeft->GetFirstChild(node, cookie);
       child.IsOk() && kept < targets.size() &&
       GetNodeChannel(*tvLeft, child) == &FSession->TargetChannel(targets[kept]);
       child = tvLeft->GetNextChild(node, cookie))
    ++kept;
  if (kept == 0) {
    tvLeft->DeleteChildren(node);
  } else {
    while (tvLeft->GetChildrenCount(node, false) > kept) tvLeft->Delete(tvLeft->GetLastChild(node));
  }
  for (std::size_t i = kept; i < targets.size(); ++i) AppendPairingNode(node, targets[i]);
}

void TfrmPairing::ShowChanges(const std::vector<TPairingChange>& Changes) {
  if (Changes.empty()) return;
  FRelinkKnown = false;
  std::vector<std::size_t> sources;
  std::vector<std::size_t> targets;
  sources.reserve(Changes.size());
  targets.reserve(Changes.size());
  for (const TPairingChange& change : Changes) {
    sources.push_back(change.Source);
    targets.push_back(change.Target);
  }
  std::sort(sources.begin(), sources.end());
  sources.erase(std::unique(sources.begin(), sources.end()), sources.end());

  const TSelectedNode selected = DescribeNode(true, GetSelectedNode(*tvLeft));
  {
    wxWindowUpdateLocker noLeftUpdates(tvLeft);
    for (const std::size_t source : sources) ShowPairingsOf(source);
    if (selected.Kind == TSelectedNode::Pairing &&
        DescribeNode(true, GetSelectedNode(*tvLeft)).Target != selected.Target)
      if (const wxTreeItemId node = NodeOf(true, selected); node.IsOk()) tvLeft->SelectItem(node);
  }
  if (chbUnpairedOnly->IsChecked()) {
    // Targets come and go from the view.
    FillTree(false);
  } else {
    wxWindowUpdateLocker noRightUpdates(tvRight);
    for (const std::size_t target : targets)
      if (const wxTreeItemId node = FTargetChannelNodes[target]; node.IsOk())
        SetNodeStateIndex(*tvRight, node, FSession->IsPaired(target) ? kStatePaired : kStateNoRole);
  }
  ShowCounts();
}

void TfrmPairing::Apply(const std::vector<TPairingChange>& Changes) {
  ShowChanges(Changes);
  UpdateUndoLabels();
}

void TfrmPairing::ShowCounts() {
  lblCounts->SetLabel(FSession ? ToWx(FSession->CountsText()) : wxString());
}

void TfrmPairing::FillTree(bool Left) {
  const int side = Left ? kLeft : kRight;
  wxTreeCtrl& tree = Left ? *tvLeft : *tvRight;
  std::vector<wxTreeItemId>& nodes = Left ? FSourceChannelNodes : FTargetChannelNodes;
  const TTreeFilter& filter = *FFilters[side];
  const bool unpairedOnly = !Left && chbUnpairedOnly->IsChecked();

  // A selection the filter hid comes back when its node is shown again.
  if (const TSelectedNode now = DescribeNode(Left, GetSelectedNode(tree));
      now.Kind == TSelectedNode::Channel || now.Kind == TSelectedNode::Pairing)
    FKeptSelection[side] = now;
  {
    wxWindowUpdateLocker noUpdates(&tree);
    tree.DeleteAllItems();
    const wxTreeItemId hidden = GetTreeRoot(tree);
    const std::vector<wxString>& texts = FGroupTexts[side];
    int rootNo = -1;
    int categoryNo = -1;
    wxTreeItemId root;
    wxTreeItemId category;
    const std::size_t count = Left ? FSession->SourceCount() : FSession->TargetCount();
    for (std::size_t i = 0; i < count; ++i) {
      nodes[i] = wxTreeItemId();
      if (!filter.Matches(i) || (unpairedOnly && FSession->IsPaired(i))) continue;
      const TGroup group = FGroups[side][i];
      if (group.Root != rootNo) {
        rootNo = group.Root;
        categoryNo = -1;
        root = tree.AppendItem(hidden, texts[rootNo], kImageRoot, kImageRoot);
      }
      if (group.Category != categoryNo) {
        categoryNo = group.Category;
        category = tree.AppendItem(root, texts[categoryNo], kImageCategory, kImageCategory);
      }
      const TDVBVChannel& channel = Left ? FSession->SourceChannel(i) : FSession->TargetChannel(i);
      const int state = Left ? kStateNone : FSession->IsPaired(i) ? kStatePaired : kStateNoRole;
      nodes[i] = AppendChannelNode(tree, category, channel, ToWx(channel.Name), state);
      if (Left)
        for (const std::uint32_t target : FSession->TargetsOf(i))
          AppendPairingNode(nodes[i], target);
    }
    // Whatever the view holds is in sight, as after the list was loaded.
    wxTreeItemIdValue cookie;
    for (wxTreeItemId top = tree.GetFirstChild(hidden, cookie); top.IsOk();
         top = tree.GetNextChild(hidden, cookie))
      tree.ExpandAllChildren(top);
    if (const wxTreeItemId node = NodeOf(Left, FKeptSelection[side]); node.IsOk())
      tree.SelectItem(node);
  }
  if (const wxTreeItemId node = GetSelectedNode(tree); node.IsOk()) tree.EnsureVisible(node);
}

void TfrmPairing::ApplyFilter(bool Left) {
  const int side = Left ? kLeft : kRight;
  FFilterTimers[side].Stop();
  if (!FSession) return;
  FFilters[side]->SetText(FromWx((Left ? edtFilterLeft : edtFilterRight)->GetValue()));
  FillTree(Left);
}

void TfrmPairing::chbUnpairedOnlyClick() {
  if (FSession) FillTree(false);
}

void TfrmPairing::actFilterExecute() {
  // The box of the tree that has the focus; the source tree's otherwise.
  const wxWindow* focus = FindFocus();
  wxTextCtrl* box = focus == tvRight || focus == edtFilterRight || focus == chbUnpairedOnly
                        ? edtFilterRight
                        : edtFilterLeft;
  box->SetFocus();
  box->SelectAll();
}

void TfrmPairing::PairNodes(const wxTreeItemId& Source, const wxTreeItemId& Target) {
  if (!Source.IsOk() || !Target.IsOk() || !FSession) return;
  const std::vector<TPairingChange> changes =
      FSession->Pair(SourceNumber(Source), TargetNumber(*tvRight, Target));
  if (changes.empty()) return;
  ++FPairingsDone;
  Apply(changes);
}

void TfrmPairing::UnpairNodes(const wxTreeItemId& LeftNode, const wxTreeItemId& Target) {
  if (!FSession) return;
  std::size_t target = TargetNumber(*tvLeft, LeftNode);
  if (target == kNoChannel) target = TargetNumber(*tvRight, Target);
  Apply(FSession->Unpair(target));
}

void TfrmPairing::MovePairingNode(const wxTreeItemId& LeftNode, const wxTreeItemId& Source) {
  if (!FSession) return;
  Apply(FSession->Move(TargetNumber(*tvLeft, LeftNode), SourceNumber(Source)));
}

void TfrmPairing::UpdatePairingActions() {
  const TSelectedNode L = DescribeNode(true, GetSelectedNode(*tvLeft));
  const TSelectedNode R = DescribeNode(false, GetSelectedNode(*tvRight));
  const bool open = FSession != nullptr;
  actSavePairings.Enabled = FChanged;
  actPairByTargetNode.Enabled = open && FSession->CanPair(L, R);
  actUnpairByTargetNode.Enabled = open && FSession->CanUnpairTarget(R);
  actUnpairBySourceNode.Enabled = open && FSession->CanUnpairSource(L);
  actUndo.Enabled = open && FSession->CanUndo();
  actRedo.Enabled = open && FSession->CanRedo();
  actRedoShift.Enabled = actRedo.Enabled;
  actInspectChanges.Enabled = open;
  if (!FRelinkKnown) {
    actRelink.Enabled = open && AnyPairingRelink(FMovedLines, *FSession);
    FRelinkKnown = open;
  }
}

void TfrmPairing::UpdateUndoLabels() {
  const std::string undo = FSession ? FSession->UndoDescription() : std::string();
  const std::string redo = FSession ? FSession->RedoDescription() : std::string();
  for (wxMenuItem* item : {miUndoLeft, miUndoRight}) item->SetItemLabel(actUndo.MenuLabel(undo));
  for (wxMenuItem* item : {miRedoLeft, miRedoRight}) item->SetItemLabel(actRedo.MenuLabel(redo));
}

void TfrmPairing::tvLeftContextPopup(const wxPoint& mousePos) {
  Tfrm2ChannelTrees::tvLeftContextPopup(mousePos);
  UpdateUndoLabels();
}

void TfrmPairing::tvRightContextPopup(const wxPoint& mousePos) {
  Tfrm2ChannelTrees::tvRightContextPopup(mousePos);
  UpdateUndoLabels();
}

void TfrmPairing::actUndoExecute() {
  if (FSession) Apply(FSession->Undo());
}

void TfrmPairing::actRedoExecute() {
  if (FSession) Apply(FSession->Redo());
}

void TfrmPairing::BuildCurrent() {
  Current = FSession ? FSession->BuildCurrent() : std::vector<std::string>();
}

bool TfrmPairing::ConfirmPairOrUnpair(const wxTreeItemId& Source, const wxTreeItemId& Target,
                                      std::uint8_t Mode) {
  return ConfirmPairOrUnpair(SourceNumber(Source), TargetNumber(*tvRight, Target), Mode);
}

bool TfrmPairing::ConfirmPairOrUnpair(std::size_t Source, std::size_t Target, std::uint8_t Mode) {
  TfrmAskPair ask;
  if (Mode == kModePair)
    ask.SetTitle(_("PAIR?"));
  else if (Mode == kModeUnpair)
    ask.SetTitle(_("UNPAIR?"));
  ask.btnStop->Hide();
  const auto path = [](const TDVBVChannel* channel) {
    return channel ? ToWx(channel->GetNamePath()) : wxString();
  };
  ask.SetChannels(path(Source != kNoChannel ? &FSession->SourceChannel(Source) : nullptr),
                  path(Target != kNoChannel ? &FSession->TargetChannel(Target) : nullptr));
  ask.SetDefaultAnswer(ask.btnYes);
  return ask.ShowModal() == wxID_YES;
}

void TfrmPairing::actPairByTargetNodeExecute() {
  const TSelectedNode L = DescribeNode(true, GetSelectedNode(*tvLeft));
  const TSelectedNode R = DescribeNode(false, GetSelectedNode(*tvRight));
  if (!FSession || !FSession->CanPair(L, R)) return;
  if (ConfirmPairOrUnpair(L.Source, R.Target, kModePair)) {
    const std::vector<TPairingChange> changes = FSession->Pair(L.Source, R.Target);
    if (!changes.empty()) ++FPairingsDone;
    Apply(changes);
  }
}

void TfrmPairing::actUnpairBySourceNodeExecute() {
  const TSelectedNode L = DescribeNode(true, GetSelectedNode(*tvLeft));
  if (!FSession || !FSession->CanUnpairSource(L)) return;
  if (ConfirmPairOrUnpair(FSession->SourceOf(L.Target), L.Target, kModeUnpair))
    Apply(FSession->Unpair(L.Target));
}

void TfrmPairing::actUnpairByTargetNodeExecute() {
  const TSelectedNode R = DescribeNode(false, GetSelectedNode(*tvRight));
  if (!FSession || !FSession->CanUnpairTarget(R)) return;
  if (ConfirmPairOrUnpair(FSession->SourceOf(R.Target), R.Target, kModeUnpair))
    Apply(FSession->Unpair(R.Target));
}

void TfrmPairing::actRemoveAllPairingsExecute() {
  if (!QuickYesNo(Tr("Remove all pairings\xC2\xB4?"), mbNo)) return;
  if (FSession) Apply(FSession->RemoveAll());
}

void TfrmPairing::actSavePairingsExecute() {
  BuildCurrent();
  try {
    // On No nothing is written and the pairings stay unsaved.
    if (FSession && !SavePairingList(FSession->ListFile(), Current, AskOverwrite,
                                     FSession->KeepOldFileOnSave()))
      return;
    if (!FSession) WritePairingList(PairingListPath(), Current);
  } catch (...) {
    ShowStandardError();
    return;
  }
  if (FSession) FSession->Saved();
  // The button goes off now; the keys need a focus that stays on.
  const wxWindow* focus = FindFocus();
  btnSavePairings->Disable();
  if (focus == btnSavePairings) tvLeft->SetFocus();
  KeepKeysWorking();
}

void TfrmPairing::KeepKeysWorking() {
  // With the focus nowhere (a disabled button had it, or the window was disabled while
  // a run asked its questions) the window's shortcut keys would go nowhere either.
  if (!FindFocus()) tvLeft->SetFocus();
}

void TfrmPairing::btnCloseClick() {
  Close();
}

bool TfrmPairing::FormCloseQuery() {
  UpdatePairingActions();
  if (!actSavePairings.Enabled) return true;
  return QuickCloseAnyway(Tr("Pairings not saved."), "");
}

void TfrmPairing::btnInspectOriginalClick() {
  ShowInTextViewer(Tr("Original File"), Original);
}

void TfrmPairing::btnInspectCurrentClick() {
  BuildCurrent();
  ShowInTextViewer(Tr("Current File"), Current);
}

void TfrmPairing::btnInspectLoadErrorsClick() {
  ShowInTextViewer(Tr("Load Report"), ErrorReport);
}

void TfrmPairing::btnInspectChangesClick() {
  BuildCurrent();
  ShowInTextViewer(Tr("Changes"), PairingListChanges(Original, Current));
}

std::string TfrmPairing::MatchTypeText(std::uint8_t MatchType) const {
  return zentrano::MatchTypeText(MatchType,
                                 FAutoPair ? FAutoPair->Settings() : TAutoPairSettings());
}

TPairAnswer TfrmPairing::AskAutoPair(const wxTreeItemId& Source, const wxTreeItemId& Target,
                                     std::uint8_t MatchType) {
  return AskAutoPair(GetNodeNamePath(*tvLeft, Source), GetNodeNamePath(*tvRight, Target),
                     MatchType);
}

TPairAnswer TfrmPairing::AskAutoPair(const std::string& Source, const std::string& Target,
                                     std::uint8_t MatchType) {
  TfrmAskPair ask;
  ask.SetTitle(ask.GetTitle() +
               wxString::Format(_("    (Match type: %s)"), ToWx(MatchTypeText(MatchType))));
  ask.SetChannels(ToWx(Source), ToWx(Target));
  ask.SetDefaultAnswer(ask.btnNo);
  ask.ShowNever();
  switch (ask.ShowModal()) {
    case wxID_YES:
      return TPairAnswer::Yes;
    case wxID_NO:
      return TPairAnswer::No;
    case kIdNever:
      return TPairAnswer::Never;
    default:
      return TPairAnswer::Stop;
  }
}

void TfrmPairing::btnAutoPairClick() {
  FPairingsDone = 0;
  {
    TfrmAutoPair criteria;
    if (criteria.ShowModal() == wxID_OK) {
      FLastCriteria = criteria.Settings();
      FSuggester.reset();
      UpdateSuggestions();
      try {
        if (criteria.ReviewInList())
          ReviewAutoPair(criteria);
        else
          RunAutoPair(criteria);
      } catch (...) {
        // The pairings made so far stay; no result and no expansion.
        ShowStandardError();
        return;
      }
    }
  }
  QuickInfo(WithCrLf(FillIn(Tr("Auto Pair Session Finished.\nPairings Done: %s"),
                            {PlainNumberText(FPairingsDone)})));
  actExpandLeft.Execute();
  actExpandRight.Execute();
  KeepKeysWorking();
}

void TfrmPairing::RunAutoPair(const TfrmAutoPair& criteria) {
  if (!FSession) return;
  const std::vector<std::string> sourceNames = FSession->SourceNames();
  const std::vector<std::string> targetNames = FSession->TargetNames();
  const std::vector<bool> targetPaired = FSession->PairedTargets();

  // The run's pairings become one step at its end, also when it ends with an error.
  std::vector<std::pair<std::size_t, std::size_t>> made;
  struct TRunEnd {
    TfrmPairing& Window;
    std::vector<std::pair<std::size_t, std::size_t>>& Made;
    ~TRunEnd() {
      Window.FAutoPair = nullptr;
      const std::vector<TPairingChange> changes = Window.FSession->AutoPair(Made);
      Window.FPairingsDone += static_cast<std::int32_t>(changes.size());
      Window.Apply(changes);
    }
  };
  FAutoPair = &criteria;
  TRunEnd end{*this, made};
  // The run takes the window's input away but keeps it painted whenever it asks.
  wxWindowDisabler noInput;
  wxBusyCursor busy;
  const auto ask = [this](std::size_t source, std::size_t target, int matchType) {
    wxEndBusyCursor();
    const TPairAnswer answer = AskAutoPair(FSession->SourceChannel(source).GetNamePath(),
                                           FSession->TargetChannel(target).GetNamePath(),
                                           static_cast<std::uint8_t>(matchType));
    if (answer == TPairAnswer::Never) AddNeverRules({{source, target}});
    wxBeginBusyCursor();
    return answer;
  };
  const auto collect = [&made](const TAutoPairing& pairing) {
    made.emplace_back(pairing.Source, pairing.Target);
  };
  const std::shared_ptr<TPairingRules> rules = MakePairingRules();
  zentrano::RunAutoPair(sourceNames, targetNames, targetPaired, criteria.Settings(), ask, collect,
                        *rules);
}

void TfrmPairing::ReviewAutoPair(const TfrmAutoPair& criteria) {
  if (!FSession) return;
  const std::vector<std::string> sourceNames = FSession->SourceNames();
  const std::vector<std::string> targetNames = FSession->TargetNames();
  const std::vector<bool> targetPaired = FSession->PairedTargets();
  const TAutoPairSettings settings = criteria.Settings();
  std::vector<TAutoPairing> proposals;
  {
    wxBusyCursor busy;
    proposals = ProposeAutoPairings(sourceNames, targetNames, targetPaired, settings,
                                    MakePairingRules().get());
  }
  const std::vector<TAutoPairing> ticked = ReviewAutoPairProposals(
      proposals, settings,
      [this](std::size_t s) { return FSession->SourceChannel(s).GetNamePath(); },
      [this](std::size_t t) { return FSession->TargetChannel(t).GetNamePath(); },
      [this](const std::vector<TAutoPairing>& never) {
        std::vector<std::pair<std::size_t, std::size_t>> pairs;
        for (const TAutoPairing& p : never) pairs.emplace_back(p.Source, p.Target);
        AddNeverRules(pairs);
      });
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  pairs.reserve(ticked.size());
  for (const TAutoPairing& p : ticked) pairs.emplace_back(p.Source, p.Target);
  const std::vector<TPairingChange> changes = FSession->AutoPair(pairs);
  FPairingsDone += static_cast<std::int32_t>(changes.size());
  Apply(changes);
}

void TfrmPairing::UpdateSuggestions() {
  const TSelectedNode R =
      FSession ? DescribeNode(false, GetSelectedNode(*tvRight)) : TSelectedNode();
  if (R.Kind != TSelectedNode::Channel || R.Target == kNoChannel) {
    pnlSuggested->Clear();
    return;
  }
  if (FSuggester && FSuggesterRules != MatchingRulesFile().Generation()) FSuggester.reset();
  if (!FSuggester) {
    FSuggesterRules = MatchingRulesFile().Generation();
    FSuggester = std::make_unique<TSourceSuggester>(FSession->SourceNames(), FLastCriteria,
                                                    MakePairingRules());
  }
  pnlSuggested->ShowFor(
      *FSuggester, FSession->TargetChannel(R.Target).Name,
      [this](std::size_t s) { return FSession->SourceChannel(s).GetNamePath(); }, R.Target);
}

void TfrmPairing::SuggestionChosen(const TSourceSuggestion& Suggestion) {
  const TSelectedNode R =
      FSession ? DescribeNode(false, GetSelectedNode(*tvRight)) : TSelectedNode();
  if (R.Kind != TSelectedNode::Channel || R.Target == kNoChannel) return;
  const std::size_t source = Suggestion.Source, target = R.Target;
  // A paired target moves to the source chosen; a free one is paired with it.
  if (FSession->IsPaired(target)) {
    if (!FSession->CanMove(target, source)) return;
    if (ConfirmPairOrUnpair(source, target, kModePair)) Apply(FSession->Move(target, source));
    return;
  }
  const TSelectedNode left{TSelectedNode::Channel, source};
  if (!FSession->CanPair(left, R)) return;
  if (ConfirmPairOrUnpair(source, target, kModePair)) {
    const std::vector<TPairingChange> changes = FSession->Pair(source, target);
    if (!changes.empty()) ++FPairingsDone;
    Apply(changes);
  }
}

void TfrmPairing::BindDragging() {
  // A target channel dragged from the right tree, or a pairing node from the left one.
  tvRight->Bind(wxEVT_TREE_BEGIN_DRAG, [this](wxTreeEvent& event) {
    if (!IsChannelNode(*tvRight, event.GetItem())) return;
    FDragged = event.GetItem();
    FDraggedFromLeft = false;
    event.Allow();
  });
  tvLeft->Bind(wxEVT_TREE_BEGIN_DRAG, [this](wxTreeEvent& event) {
    if (GetNodeLevel(*tvLeft, event.GetItem()) != 3) return;
    FDragged = event.GetItem();
    FDraggedFromLeft = true;
    event.Allow();
  });
  // The drop: the source tree's node under the mouse, wherever the drag began.
  const auto drop = [this](wxTreeEvent&) {
    const wxTreeItemId dragged = FDragged;
    FDragged = wxTreeItemId();
    if (!dragged.IsOk()) return;
    const wxPoint at = tvLeft->ScreenToClient(wxGetMousePosition());
    int flags = 0;
    const wxTreeItemId node = tvLeft->HitTest(at, flags);
    if (!tvLeft->GetClientRect().Contains(at) || !node.IsOk() ||
        !(flags & (wxTREE_HITTEST_ONITEMLABEL | wxTREE_HITTEST_ONITEMICON |
                   wxTREE_HITTEST_ONITEMSTATEICON)))
      return;
    // Asked once the drag has let go of the mouse.
    CallAfter([this, dragged, node, fromLeft = FDraggedFromLeft] {
      DropOnSource(dragged, fromLeft, node);
    });
  };
  tvRight->Bind(wxEVT_TREE_END_DRAG, drop);
  tvLeft->Bind(wxEVT_TREE_END_DRAG, drop);
}

void TfrmPairing::DropOnSource(const wxTreeItemId& Dragged, bool FromLeft,
                               const wxTreeItemId& Source) {
  if (!FSession || !IsChannelNode(*tvLeft, Source)) return;
  const std::size_t source = SourceNumber(Source);
  const std::size_t target = TargetNumber(FromLeft ? *tvLeft : *tvRight, Dragged);
  if (FromLeft) {
    if (!FSession->CanMove(target, source)) return;
    if (ConfirmPairOrUnpair(source, target, kModePair)) Apply(FSession->Move(target, source));
    return;
  }
  const TSelectedNode left{TSelectedNode::Channel, source};
  const TSelectedNode right{TSelectedNode::Channel, kNoChannel, target};
  if (!FSession->CanPair(left, right)) return;
  if (ConfirmPairOrUnpair(source, target, kModePair)) {
    const std::vector<TPairingChange> changes = FSession->Pair(source, target);
    if (!changes.empty()) ++FPairingsDone;
    Apply(changes);
  }
}

void OpenPairingWindow() {
  auto* window = new TfrmPairing;
  window->ShowModal();
  window->Destroy();
}

}  // namespace zentrano
