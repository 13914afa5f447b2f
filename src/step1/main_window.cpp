#include "step1/main_window.h"

#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/utils.h>
#include <wx/wupdlock.h>

#include <optional>
#include <span>

#include "app/dir_utils.h"
#include "app/form_ini.h"
#include "app/language.h"
#include "dialogs/quick_box.h"
#include "dialogs/text_viewer.h"
#include "dialogs/translations.h"
#include "dialogs/wx_text.h"
#include "dvbviewer/channel_import.h"
#include "model/channel_search.h"
#include "model/channels_file.h"
#include "model/load_channels.h"
#include "platform/exe_path.h"
#include "platform/file_io.h"
#include "platform/lines.h"
#include "platform/translate.h"
#include "platform/utf8.h"
#include "step1/import_progress.h"
#include "step1/search.h"
#include "trees/channel_node_images.h"
#include "trees/channel_tree.h"

namespace zentrano {

namespace {

constexpr const char* kNoteFileName = "Orphants.txt";

// A step panel: white, pressed in, its green heading above its buttons.
TBevelPanel* MakeStepPanel(wxWindow* parent, const wxString& heading, wxStaticText*& label) {
  auto* panel = new TBevelPanel(parent);
  panel->SetLowered(true);
  panel->SetBackgroundColour(*wxWHITE);
  label = new wxStaticText(panel, wxID_ANY, heading);
  label->SetForegroundColour(wxColour(0x00, 0x80, 0x00));
  label->SetFont(label->GetFont().Bold().Scaled(1.15f));
  // Its least size follows the new font.
  label->SetInitialSize();
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(label, 0, wxLEFT | wxTOP | wxBOTTOM, panel->FromDIP(8));
  panel->SetSizer(sizer);
  return panel;
}

void AddStepButton(TBevelPanel& panel, wxButton* button) {
  panel.GetSizer()->Add(button, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, panel.FromDIP(8));
}

wxTextCtrl* MakeCountBox(wxWindow* parent) {
  auto* box = new wxTextCtrl(parent, wxID_ANY, "0", wxDefaultPosition, wxDefaultSize,
                             wxTE_READONLY | wxTE_RIGHT);
  box->SetMinSize(wxSize(parent->FromDIP(90), -1));
  return box;
}

void ShowCount(wxTextCtrl& box, std::int32_t count) {
  // English writes the count without separators; German groups it ("1.204").
  const wxString text = ToWx(PlainNumberText(count));
  if (box.GetValue() != text) box.ChangeValue(text);
}

}  // namespace

void ShellOpen(const std::string& path) {
  wxLaunchDefaultApplication(ToWx(path));
}

TfrmMain::TfrmMain(std::string exeFolder)
    : Tfrm2ChannelTrees(_("Define EPG Source and Target Channels - Step 1"), "frmMain"),
      actSaveSourceOrTarget(
          alGeneral.Add(_("&Save Channels"), 0, 0, -1, [this] { actSaveSourceOrTargetExecute(); })),
      actClearAll(alGeneral.Add(_("Clear &All"), 0, 0, -1, [this] { actClearAllExecute(); })),
      actChannelPairing(
          alGeneral.Add(_("&Channel Pairing"), 0, 0, -1, [this] { actChannelPairingExecute(); })),
      actUndo(alGeneral.Add(_("&Undo"), wxACCEL_CTRL, 'Z', -1, [this] { actUndoExecute(); })),
      actRedo(alGeneral.Add(_("&Redo"), wxACCEL_CTRL, 'Y', -1, [this] { actRedoExecute(); })),
      actRelink(alGeneral.Add(_("Re-l&ink..."), 0, 0, -1, [this] { actRelinkExecute(); })),
      FExeFolder(std::move(exeFolder)) {
  for (TAction* action :
       {&actSaveSourceOrTarget, &actClearAll, &actChannelPairing, &actUndo, &actRedo, &actRelink})
    action->Enabled = false;
  alGeneral.OnUpdate = [this](TAction&) { UpdateVisuals(); };

  const int gap = FromDIP(8);

  pnlStep1 = MakeStepPanel(pnlLeft, _("Step 1"), lblStep1);
  btnSearch = new wxButton(pnlStep1, wxID_ANY, _("S&earch..."));
  btnPreview = new wxButton(pnlStep1, wxID_ANY, _("&Preview..."));
  btnClearAll = alGeneral.CreateButton(pnlStep1, actClearAll);
  btnSaveSourceOrTarget = alGeneral.CreateButton(pnlStep1, actSaveSourceOrTarget);
  for (wxButton* button : {btnSearch, btnPreview, btnClearAll, btnSaveSourceOrTarget})
    AddStepButton(*pnlStep1, button);

  pnlStep2 = MakeStepPanel(pnlLeft, _("Step 2"), lblStep2);
  btnChannelPairing = alGeneral.CreateButton(pnlStep2, actChannelPairing);
  AddStepButton(*pnlStep2, btnChannelPairing);

  auto* counts = new wxStaticBoxSizer(wxVERTICAL, pnlLeft, _("Souce/Target  Counts"));
  gbSouceTargetCounts = counts->GetStaticBox();
  const wxSize pictureSize = FromDIP(wxSize(16, 16));
  // Their pictures from the start: wxMSW cannot paint a picture box without one.
  imgSource = new wxStaticBitmap(gbSouceTargetCounts, wxID_ANY, ilStates[kStateSource],
                                 wxDefaultPosition, pictureSize);
  edtSourceCount = MakeCountBox(gbSouceTargetCounts);
  imgTarget = new wxStaticBitmap(gbSouceTargetCounts, wxID_ANY, ilStates[kStateTarget],
                                 wxDefaultPosition, pictureSize);
  edtTargetCount = MakeCountBox(gbSouceTargetCounts);
  for (auto [picture, box] :
       {std::pair{imgSource, edtSourceCount}, std::pair{imgTarget, edtTargetCount}}) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(picture, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    row->Add(box, 1, wxALIGN_CENTER_VERTICAL);
    counts->Add(row, 0, wxEXPAND | wxALL, FromDIP(4));
  }

  auto* left = new wxBoxSizer(wxVERTICAL);
  left->Add(pnlStep1, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
  left->Add(pnlStep2, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
  left->Add(counts, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
  pnlLeft->SetSizer(left);

  btnHelp = new wxButton(plnButtom, wxID_ANY, _("&Help"));
  btnExit = new wxButton(plnButtom, wxID_ANY, _("E&xit"));
  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  bottom->Add(btnExit, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, gap);
  bottom->AddStretchSpacer();
  bottom->Add(btnHelp, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(32));
  plnButtom->SetSizer(bottom);

  pnlLeftTop->SetCaption(_("DVBViewer Channels"));
  pnlRightTop->SetCaption(_("Orphants"));
  // Orphan entries are plain text.
  tvRight->SetImages(wxVector<wxBitmapBundle>());
  tvRight->AssignStateImageList(nullptr);
  meOrphants = new wxTextCtrl(pnlRightBack, wxID_ANY, wxString(), wxDefaultPosition,
                              wxSize(-1, FromDIP(160)),
                              wxTE_MULTILINE | wxTE_READONLY | wxVSCROLL | wxTE_WORDWRAP);
  btnRelink = alGeneral.CreateButton(pnlRightBack, actRelink);
  pnlRightBack->GetSizer()->Add(btnRelink, 0, wxALIGN_RIGHT | wxALL, FromDIP(4));
  pnlRightBack->GetSizer()->Add(meOrphants, 0, wxEXPAND);

  miFindAlike = pmLeft.Insert(0, wxID_ANY, _("Find alike..."));
  miUndo = alGeneral.InsertMenuEntry(pmLeft, 0, actUndo);
  miRedo = alGeneral.InsertMenuEntry(pmLeft, 1, actRedo);
  pmLeft.InsertSeparator(2);
  pmLeft.AppendSeparator();
  miMarkAllSource = pmLeft.Append(wxID_ANY, _("Mark all as &Source"));
  miMarkAllTarget = pmLeft.Append(wxID_ANY, _("Mark all as &Target"));
  miClearMarksBelow = pmLeft.Append(wxID_ANY, _("Clear marks below"));
  for (auto [item, role] :
       {std::pair{miMarkAllSource, sotSource}, std::pair{miMarkAllTarget, sotTarget},
        std::pair{miClearMarksBelow, sotNot}})
    Bind(
        wxEVT_MENU, [this, role = role](wxCommandEvent&) { MarkAllBelow(role); }, item->GetId());
  miTryToLocate = pmRight.Insert(0, wxID_ANY, _("Try To Locate..."));
  miRelink = pmRight.Insert(1, wxID_ANY, _("Re-link..."));
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { actRelink.Execute(); }, miRelink->GetId());
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { miFindAlikeClick(); }, miFindAlike->GetId());
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { miTryToLocateClick(); }, miTryToLocate->GetId());

  btnSearch->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { btnSearchClick(); });
  btnPreview->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { btnPreviewClick(); });
  btnHelp->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { btnHelpClick(); });
  btnExit->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { btnExitClick(); });
  tvLeft->Bind(wxEVT_TREE_STATE_IMAGE_CLICK,
               [this](wxTreeEvent& event) { tvLeftClick(event.GetItem()); });
  tvLeft->Bind(wxEVT_KEY_DOWN, &TfrmMain::tvLeftKeyDown, this);
  Bind(wxEVT_SHOW, &TfrmMain::OnShow, this);

  LayoutPanels();
  if (SizesIni) RestorePlacement(*SizesIni);
}

TfrmMain::~TfrmMain() {
  if (SizesIni) SavePlacement(*SizesIni);
}

void TfrmMain::OnShow(wxShowEvent& event) {
  event.Skip();
  // Shown again after being hidden or restored: the channels are here already.
  if (!event.IsShown() || FFirstShowDone) return;
  FFirstShowDone = true;
  FormShow();
}

void TfrmMain::FormShow() {
  try {
    {
      wxBusyCursor busy;
      {
        TfrmImportProgress progress(this);
        ImportDVBViewerChannels(&progress);
      }
      DisplayTreeView(*AllChannels, *tvLeft);
      FChannelNodes.Build(*tvLeft, 2);
      CollectOrphans();
      IniToTreeView(*tvRight, *OrphansIni);
      FOrphans = ReadOrphanEntries(*OrphansIni);
      FShownOrphans = FOrphans;
      FRelinker = std::make_unique<TOrphanRelinker>(*AllChannels);
      FRelinkKnown = false;
      const std::string notePath = LocalizedFile(FExeFolder, kNoteFileName, CurrentLanguage());
      // A note edited with an old editor is shown as Windows-1252 rather than stopping
      // the program; the program never writes it back.
      const std::string note = utf8::DecodeEditedText(fileio::ReadFile(notePath));
      meOrphants->ChangeValue(JoinLinesWx(SplitLines(note)));
    }
    UpdateVisuals();
    tvLeft->SetFocus();
  } catch (...) {
    FFirstShowFailed = true;
    ShowStandardError();
    // The program ends; closing from here would destroy the window inside its own
    // show handler.
    CallAfter([this] { Close(true); });
  }
}

void TfrmMain::ShowRole(const wxTreeItemId& node, const TDVBVChannel& channel) {
  // Each change makes the tree measure the node again: change only what differs.
  const int state = AllChannels->GetStateIndex(channel);
  if (node.IsOk() && GetNodeStateIndex(*tvLeft, node) != state)
    SetNodeStateIndex(*tvLeft, node, state);
}

void TfrmMain::ShowStep(const TMarkStep& step) {
  {
    std::optional<wxWindowUpdateLocker> noUpdates;
    if (step.Changes.size() > 1) noUpdates.emplace(tvLeft);
    for (const TRoleChange& change : step.Changes)
      ShowRole(FChannelNodes.MadeNodeOf(*change.Channel), *change.Channel);
  }
  ShowSaveState();
  RelinkMarksChanged();
  UpdateVisuals();
}

void TfrmMain::ToggleState(const wxTreeItemId& TN) {
  if (!TN.IsOk()) return;
  // The tree shows the channels; the marks change them in the model that owns them.
  const auto kind = tvLeft->KindOf(TN);
  TDVBVChannel* channel =
      kind && kind->Level == 2 ? &tvLeft->Shape().Channel(kind->Number) : nullptr;
  if (!channel) {
    // No role changes, yet the user asked for one: the marks count as unsaved.
    Marks.MarkUnsaved();
    ShowSaveState();
    return;
  }
  Marks.Toggle(*channel);
  ShowRole(TN, *channel);
  ShowSaveState();
  RelinkMarksChanged();
  UpdateVisuals();
}

void TfrmMain::UpdateVisuals() {
  const TRoleCounts counts = AllChannels ? Marks.Counts(*AllChannels) : TRoleCounts();
  FSourceCount = static_cast<std::int32_t>(counts.Sources);
  FTargetCount = static_cast<std::int32_t>(counts.Targets);
  actClearAll.Enabled = counts.CanClearAll();
  actChannelPairing.Enabled = counts.CanPair();
  actUndo.Enabled = Marks.CanUndo();
  actRedo.Enabled = Marks.CanRedo();
  if (!FRelinkKnown && FRelinker) {
    actRelink.Enabled = FRelinker->AnyProposal(FShownOrphans);
    FRelinkKnown = true;
  }
  ShowCount(*edtSourceCount, FSourceCount);
  ShowCount(*edtTargetCount, FTargetCount);
}

void TfrmMain::tvLeftClick(const wxTreeItemId& node) {
  // The click was on the node's state picture; it selects the node too.
  if (!node.IsOk()) return;
  tvLeft->SelectItem(node);
  ToggleState(node);
}

void TfrmMain::tvLeftKeyDown(wxKeyEvent& event) {
  const int modifiers = event.GetModifiers();
  if (event.GetKeyCode() != WXK_SPACE || (modifiers != wxMOD_NONE && modifiers != wxMOD_SHIFT)) {
    event.Skip();
    return;
  }
  // The tree does not see the space.
  ToggleState(GetSelectedNode(*tvLeft));
}

void TfrmMain::actSaveSourceOrTargetExecute() {
  // On No, or on a failure, the marks stay unsaved: Save remains available.
  try {
    if (!SaveChannelsFile(AskOverwrite)) return;
  } catch (...) {
    ShowStandardError();
    return;
  }
  Marks.MarkSaved();
  ShowSaveState();
}

void TfrmMain::ShowSaveState() {
  actSaveSourceOrTarget.Enabled = Marks.IsModified();
}

void TfrmMain::actClearAllExecute() {
  if (!QuickYesNo(Tr("Do you want to clear all Source/Target definitions?"), mbNo)) return;
  ClearAllMarks();
}

void TfrmMain::ClearAllMarks() {
  if (const TMarkStep* step = Marks.ClearAll(*AllChannels)) ShowStep(*step);
}

void TfrmMain::MarkAllBelow(TSourceOrTarget role) {
  const wxTreeItemId node = GetSelectedNode(*tvLeft);
  const int level = GetNodeLevel(*tvLeft, node);
  if (level != 0 && level != 1) return;
  const std::span<TDVBVChannel* const> channels = FChannelNodes.ChannelsBelow(node);
  if (channels.empty()) return;
  if (!QuickYesNo(TChannelMarks::SetRolesQuestion(channels.size(), role), mbNo)) return;
  MarkChannelsBelow(node, role);
}

void TfrmMain::MarkChannelsBelow(const wxTreeItemId& node, TSourceOrTarget role) {
  if (const TMarkStep* step = Marks.SetRoles(FChannelNodes.ChannelsBelow(node), role))
    ShowStep(*step);
}

void TfrmMain::actUndoExecute() {
  if (const TMarkStep* step = Marks.Undo()) ShowStep(*step);
}

void TfrmMain::actRedoExecute() {
  if (const TMarkStep* step = Marks.Redo()) ShowStep(*step);
}

void TfrmMain::actChannelPairingExecute() {
  if (OnChannelPairing) OnChannelPairing();
}

void TfrmMain::btnPreviewClick() {
  AllChannels->SourceAndTargetToMemIniFile(*ChannelsIni);
  ShowInTextViewer(paths::FileNameOf(GetChannelsFileName(), kPathDelimiter),
                   ChannelsIni->GetStrings());
}

void TfrmMain::btnHelpClick() {
  if (ShellOpenFile)
    ShellOpenFile(LocalizedFile(FExeFolder, std::string("Help") + kPathDelimiter + "Zentrano.html",
                                CurrentLanguage()));
}

void TfrmMain::btnExitClick() {
  Close();
}

bool TfrmMain::FormCloseQuery() {
  if (!Marks.MustAskBeforeClosing()) return true;
  return QuickExitAnyway(Tr("Source and Target settings not saved"), "");
}

void TfrmMain::btnSearchClick() {
  TfrmSearch search(*this);
  search.ShowModal();
}

void TfrmMain::OpenSearchPrefilled(const std::string& root, const std::string& category,
                                   const std::string& name) {
  TfrmSearch search(*this);
  search.Prefill(root, category, name);
  search.ShowModal();
}

void TfrmMain::miFindAlikeClick() {
  const wxTreeItemId node = GetSelectedNode(*tvLeft);
  if (GetNodeLevel(*tvLeft, node) == 2)
    OpenSearchPrefilled("", "", FromWx(tvLeft->GetItemText(node)));
}

void TfrmMain::TryToLocate(const std::string& entry) {
  const TLocateParts parts = SplitOrphanEntry(entry);
  OpenSearchPrefilled(parts.Root, parts.Category, parts.Name);
}

void TfrmMain::miTryToLocateClick() {
  const wxTreeItemId node = GetSelectedNode(*tvRight);
  if (GetNodeLevel(*tvRight, node) == 1) TryToLocate(FromWx(tvRight->GetItemText(node)));
}

void TfrmMain::tvLeftContextPopup(const wxPoint& mousePos) {
  Tfrm2ChannelTrees::tvLeftContextPopup(mousePos);
  miUndo->SetItemLabel(actUndo.MenuLabel(Marks.UndoDescription()));
  miRedo->SetItemLabel(actRedo.MenuLabel(Marks.RedoDescription()));
  const int level = GetNodeLevel(*tvLeft, GetSelectedNode(*tvLeft));
  for (wxMenuItem* item : {miMarkAllSource, miMarkAllTarget, miClearMarksBelow})
    item->Enable(level == 0 || level == 1);
}

void TfrmMain::tvRightContextPopup(const wxPoint& mousePos) {
  Tfrm2ChannelTrees::tvRightContextPopup(mousePos);
  const wxTreeItemId node = GetSelectedNode(*tvRight);
  if (node.IsOk()) miTryToLocate->Enable(GetNodeLevel(*tvRight, node) == 1);
  miRelink->Enable(actRelink.Enabled);
}

}  // namespace zentrano
