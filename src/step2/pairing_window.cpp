/*
 * Runs one visit to the pairing window, from building its controls to loading, saving and closing.
 * ShowModal puts FormShow before the window's loop and FormHide after it: the first reads the
 * channels, makes the screen with its session, fills both trees and loads the pairing list, and
 * the second takes this down again. Commands such as undo, redo and removing all pairings change
 * the session and hand the resulting changes to Apply, which makes the trees follow. Between
 * visits there is no session, so code that can run then has to test for it.
 */
#include <algorithm>
#include <functional>
#include <initializer_list>

#include "step2/pairing_window.h"
#include "step2/pairing_window_parts.h"

#include <wx/accel.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "app/dir_utils.h"
#include "app/form_ini.h"
#include "app/settings.h"
#include "dialogs/bevel_panel.h"
#include "dialogs/line_text.h"
#include "dialogs/quick_box.h"
#include "dialogs/size_grip_panel.h"
#include "dialogs/text_viewer.h"
#include "model/channel.h"
#include "model/channel_manager.h"
#include "model/channels_file.h"
#include "model/load_channels.h"
#include "pairing/auto_pair.h"
#include "pairing/pairing_list.h"
#include "platform/exe_path.h"
#include "platform/translate.h"
#include "step2/matching_rules_window.h"
#include "step2/suggested_sources.h"
#include "trees/channel_node_images.h"
#include "trees/channel_tree.h"

namespace zentrano {

using namespace pairing_window;

namespace {

// Copies the pointers, not the channels: the list is valid only as long as the managers keep their
// channels.
std::vector<const TDVBVChannel*> ReadOnly(const std::vector<TDVBVChannel*>& channels) {
  return {channels.begin(), channels.end()};
}

}  // namespace

// Asked anew at each reading, so there is no stored flag to keep in step. Without a screen the
// answer is false.
TfrmPairing::TChangedFlag::operator bool() const {
  return Window->FScreen && Window->FScreen->Session().Changed();
}

// Builds controls, menus and actions only; the session comes with FormShow. The actions are
// references and so have to be bound in the initializer list.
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
  // These stay off until UpdatePairingActions finds a session and selections that allow them.
  for (TAction* action : {&actPairByTargetNode, &actUnpairByTargetNode, &actUnpairBySourceNode,
                          &actSavePairings, &actUndo, &actRedo, &actRedoShift, &actRelink})
    action->Enabled = false;
  // Whichever action asks, the state of the whole group is worked out again.
  alGeneral.OnUpdate = [this](TAction&) { UpdatePairingActions(); };

  const int gap = FromDIP(8);
  btnAutoPair = new wxButton(pnlLeft, wxID_ANY, _("&Auto Pair..."));
  btnRelink = alGeneral.CreateButton(pnlLeft, actRelink);
  btnRemoveAllPairings = alGeneral.CreateButton(pnlLeft, actRemoveAllPairings);
  btnSavePairings = alGeneral.CreateButton(pnlLeft, actSavePairings);
  auto* inspect = new wxStaticBoxSizer(wxVERTICAL, pnlLeft, _("Inspect"));
  // The buttons below take the box as their parent rather than pnlLeft, as wxWidgets advises for
  // the contents of a static box.
  gbInspect = inspect->GetStaticBox();
  btnInspectOriginal = new wxButton(gbInspect, wxID_ANY, _("&Original file..."));
  btnInspectCurrent = new wxButton(gbInspect, wxID_ANY, _("C&urrent file..."));
  btnInspectLoadErrors = new wxButton(gbInspect, wxID_ANY, _("&Load Report..."));
  btnInspectChanges = alGeneral.CreateButton(gbInspect, actInspectChanges);
  // A pointer, unlike the reference members, so it can be set in the body; it must be set before
  // CreateButton dereferences it.
  actCheckGuide =
      &alGeneral.Add(_("Chec&k Guide..."), 0, 0, -1, [this] { actCheckGuideExecute(); });
  actCheckGuide->Enabled = false;
  btnCheckGuide = alGeneral.CreateButton(gbInspect, *actCheckGuide);
  for (wxButton* button : {btnInspectOriginal, btnInspectCurrent, btnInspectLoadErrors,
                           btnInspectChanges, btnCheckGuide})
    inspect->Add(button, 0, wxEXPAND | wxALL, FromDIP(4));
  auto* left = new wxBoxSizer(wxVERTICAL);
  for (wxButton* button : {btnAutoPair, btnRelink, btnRemoveAllPairings, btnSavePairings})
    left->Add(button, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
  left->Add(inspect, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
  pnlLeft->SetSizer(left);

  btnClose = new wxButton(plnButtom, wxID_ANY, _("&Close"));
  lblStatus = NewLineText(plnButtom);
  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  // Proportion 1 gives the status text all the spare width, which keeps the Close button at the
  // right edge.
  bottom->Add(lblStatus, 1, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, gap);
  bottom->Add(btnClose, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(32));
  plnButtom->SetSizer(bottom);

  pnlLeftTop->SetCaption(_("Source Channels"));
  pnlRightTop->SetCaption(_("Target Channels"));
  for (wxTreeCtrlBase* tree : {tvLeft, tvRight}) tree->SetBackgroundColour(*wxWHITE);
  CreateFilterControls();
  CreateGuideControls();

  // The numbers are positions in the menu, so the order of these calls counts: undo and redo take
  // 0 and 1, the separator 2, and the pairing commands follow.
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

// FormHide stops the timers as well; this covers a window that is destroyed without having gone
// through it.
TfrmPairing::~TfrmPairing() {
  for (wxTimer& timer : FFilterTimers) timer.Stop();
  FGuideTimer.Stop();
}

// The trees are filled before the window's loop starts and emptied while the window still exists.
int TfrmPairing::ShowModal() {
  FormShow();
  const int result = Tfrm2ChannelTrees::ShowModal();
  FormHide();
  return result;
}

std::string TfrmPairing::PairingListPath() const {
  return GetPairingListPath(DVBViewerDataFolder);
}

// Each step needs the one before: the shapes give the channel order, the screen is made from that
// order, the trees ask the session while their nodes are made, and the pairing list is loaded into
// that session.
void TfrmPairing::FormShow() {
  if (SizesIni) RestorePlacement(*SizesIni);
  AllChannels->GetSourceTargetChannels(*SourceChannels, *TargetChannels);
  // The trees' shapes number the channels as the session does: in the managers' order.
  FShapes[kLeft] = TChannelTreeShape::FromManager(*SourceChannels);
  FShapes[kRight] = TChannelTreeShape::FromManager(*TargetChannels);
  // Both sides get the channels in the order of the shapes, so that number i means the same
  // channel in a shape, in the session and in the node lists.
  FScreen = std::make_unique<TStep2Screen>(ReadOnly(FShapes[kLeft].Channels()),
                                           ReadOnly(FShapes[kRight].Channels()));
  // DisplayTreeView of both role managers, following the nodes as they are made.
  for (const bool left : {true, false}) {
    std::vector<wxTreeItemId>& nodes = left ? FSourceChannelNodes : FTargetChannelNodes;
    // Sized before the tree is filled, since ChannelNodeMade writes to the list by channel number
    // without making it longer.
    nodes.assign(FShapes[left ? kLeft : kRight].ChannelCount(), wxTreeItemId());
    DisplayShape(left ? *tvLeft : *tvRight, FShapes[left ? kLeft : kRight], StateOfChannel(left),
                 ChannelNodeMade(left));
  }
  // Names the file for this visit; LoadPairingList then loads without giving a path.
  FDocument.Reset(PairingListPath());
  Current.clear();
  LoadPairingList();
  ShowCounts();
  // Before the first run the suggestions follow the criteria dialog's starting state.
  TAutoPairSettings criteria;
  // Only the choice about quality tags is taken from the settings; the other criteria keep their
  // defaults.
  if (SettingsIni) criteria.IgnoreQualityTags = ReadAutoPairOptions(*SettingsIni).IgnoreQualityTags;
  FScreen->SetLastCriteria(criteria);
  // The user may have edited the rules file since the last visit.
  MatchingRulesFile().Load();
  // Put off until the event loop runs, so the notice does not hold up FormShow.
  CallAfter([] { ShowMatchingRulesNotice(); });
  // Comes last because the suggestions depend on the criteria and the rules set just above.
  UpdateSuggestions();
}

// Takes the visit down in an order that leaves nothing pointing at freed channels: timers first,
// then the screen, the shapes and the tree nodes, and the channels at the very end.
void TfrmPairing::FormHide() {
  if (SizesIni) SavePlacement(*SizesIni);
  for (wxTimer& timer : FFilterTimers) timer.Stop();
  FGuideTimer.Stop();
  for (wxWindow* line : {lblGuideLeft, lblGuideRight, lblStatus}) line->SetLabel(wxString());
  Current.clear();
  FDocument.Reset(std::string());
  FTargetChannelNodes.clear();
  FSourceChannelNodes.clear();
  // From here on Session() is null and DescribeNode gives an empty description, so handlers that
  // run while the nodes are deleted find no visit open.
  FScreen.reset();
  pnlSuggested->Clear();
  for (int side : {kLeft, kRight}) FShapes[side] = TChannelTreeShape();
  // The nodes refer to the channels freed below: no node may outlive them.
  tvLeft->DeleteAllItems();
  tvRight->DeleteAllItems();
  SourceChannels->Clear();
  TargetChannels->Clear();
}

// Reads the file into the session and then brings the trees up to date. The channel nodes were
// made while the session was still empty, so the pairings have to be added to them here.
void TfrmPairing::LoadPairingList() {
  try {
    FDocument.Load(*Session(), LookupIn(*SourceChannels), LookupIn(*TargetChannels));
  } catch (...) {
    // The window opens without pairings; the file stays as it is.
    ShowStandardError();
    return;
  }
  // In any other state there are no pairings to mirror, and the trees stay as FormShow made them.
  if (Session()->LoadState() != TListLoadState::Read) return;
  FScreen->CollectMoved(FDocument.Original(), !FDocument.ErrorReport().empty(),
                        LookupIn(*SourceChannels), LookupIn(*TargetChannels));
  {
    // Both trees stay in bulk change until the block ends, so that adding the pairings and
    // expanding the branches counts as one change for each.
    TTreeBulkChange leftChange(*tvLeft);
    TTreeBulkChange rightChange(*tvRight);
    // Sources without targets are passed over, as their nodes have no children to bring up to
    // date.
    for (std::size_t s = 0; s < Session()->SourceCount(); ++s)
      if (!Session()->TargetsOf(s).empty()) ShowPairingsOf(s);
    // Target nodes not made yet take their state when they are.
    for (std::size_t t = 0; t < Session()->TargetCount(); ++t)
      if (Session()->IsPaired(t) && FTargetChannelNodes[t].IsOk())
        SetNodeStateIndex(*tvRight, FTargetChannelNodes[t], kStatePaired);
    actExpandLeft.Execute();
    actExpandRight.Execute();
  }
  btnInspectLoadErrors->Enable(Session()->LoadReportEnabled());
  // Shown once the window is on screen: after its first painting.
  if (Session()->NoticeDue()) plnButtom->Bind(wxEVT_PAINT, &TfrmPairing::OnFirstPaint, this);
}

// Works once: it unbinds itself at the first painting. The notice is queued rather than opened
// here, because a message box inside a paint handler would run its own event loop in the middle of
// painting. Skip lets the normal painting go on.
void TfrmPairing::OnFirstPaint(wxPaintEvent& event) {
  event.Skip();
  plnButtom->Unbind(wxEVT_PAINT, &TfrmPairing::OnFirstPaint, this);
  CallAfter(&TfrmPairing::WMPairingListNotice);
}

void TfrmPairing::WMPairingListNotice() {
  // What is still to be painted is painted before the notice covers it.
  Update();
  ShowMessageInfo(
      TPairingDocument::NoticeHeading(paths::FileNameOf(GetChannelsFileName(), kPathDelimiter)),
      TPairingDocument::NoticeBody());
}

// Works out every state from the session and the two selections, so it can be called at any time.
// Testing open first keeps the null session from being used when no visit is open.
void TfrmPairing::UpdatePairingActions() {
  const TSelectedNode L = DescribeNode(true, GetSelectedNode(*tvLeft));
  const TSelectedNode R = DescribeNode(false, GetSelectedNode(*tvRight));
  const bool open = FScreen != nullptr;
  // Needs no test of open, since FChanged is false without a screen.
  actSavePairings.Enabled = FChanged;
  actPairByTargetNode.Enabled = open && Session()->CanPair(L, R);
  actUnpairByTargetNode.Enabled = open && Session()->CanUnpairTarget(R);
  actUnpairBySourceNode.Enabled = open && Session()->CanUnpairSource(L);
  actUndo.Enabled = open && Session()->CanUndo();
  actRedo.Enabled = open && Session()->CanRedo();
  // The second shortcut for redo is an action of its own and has to follow the first.
  actRedoShift.Enabled = actRedo.Enabled;
  actInspectChanges.Enabled = open;
  actRelink.Enabled = open && FScreen->RelinkOffered();
  actCheckGuide->Enabled = open && GuideAvailable();
}

// Each command has an item in both context menus, so both are renamed. Without a session the
// descriptions are empty.
void TfrmPairing::UpdateUndoLabels() {
  const std::string undo = Session() ? Session()->UndoDescription() : std::string();
  const std::string redo = Session() ? Session()->RedoDescription() : std::string();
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

// Undo returns the changes it made, and Apply draws them like those of any other command.
void TfrmPairing::actUndoExecute() {
  if (Session()) Apply(Session()->Undo());
}

void TfrmPairing::actRedoExecute() {
  if (Session()) Apply(Session()->Redo());
}

// Replaces the earlier lines rather than adding to them, and leaves the list empty when there is
// no session.
void TfrmPairing::BuildCurrent() {
  Current = Session() ? Session()->BuildCurrent() : std::vector<std::string>();
}

void TfrmPairing::actRemoveAllPairingsExecute() {
  if (!QuickYesNo(Tr("Remove all pairings\xC2\xB4?"), mbNo)) return;
  // All removals arrive as one list, so with more than 64 changes ShowChanges takes its bulk path.
  if (Session()) Apply(Session()->RemoveAll());
}

// Current is renewed for the text viewer; the saving itself works from the session. A save that is
// declined or throws leaves the button and the focus as they were.
void TfrmPairing::actSavePairingsExecute() {
  if (!Session()) return;
  BuildCurrent();
  try {
    // On No nothing is written and the pairings stay unsaved.
    if (!FDocument.Save(*Session(), AskOverwrite)) return;
  } catch (...) {
    ShowStandardError();
    return;
  }
  // The button goes off now; the keys need a focus that stays on.
  const wxWindow* focus = FindFocus();
  // The focus was read beforehand because disabling a button can take the focus away from it. If
  // the button had it, the source tree gets it now.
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

// True lets the window close. The actions are brought up to date first, because the save action's
// state may date from before the last change and is what decides whether the question is asked.
bool TfrmPairing::FormCloseQuery() {
  UpdatePairingActions();
  if (!actSavePairings.Enabled) return true;
  return QuickCloseAnyway(Tr("Pairings not saved."), "");
}

void TfrmPairing::btnInspectOriginalClick() {
  ShowInTextViewer(Tr("Original File"), Original);
}

// Built again at each click, so the text includes pairings that are not saved yet.
void TfrmPairing::btnInspectCurrentClick() {
  BuildCurrent();
  ShowInTextViewer(Tr("Current File"), Current);
}

void TfrmPairing::btnInspectLoadErrorsClick() {
  ShowInTextViewer(Tr("Load Report"), ErrorReport);
}

void TfrmPairing::btnInspectChangesClick() {
  if (Session()) ShowInTextViewer(Tr("Changes"), FDocument.Changes(*Session()));
}

// Waits until the modal loop has ended. Destroy is used instead of delete because wxWidgets may
// still have events queued for the window, such as those from CallAfter.
void OpenPairingWindow() {
  auto* window = new TfrmPairing;
  window->ShowModal();
  window->Destroy();
}

}  // namespace zentrano
