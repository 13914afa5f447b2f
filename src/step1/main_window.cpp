/*
 * Builds the main window and connects its controls to the screen model, which holds the marks,
 * their undo history and the rules for what is allowed. A user action finds the selected node,
 * checks that the action applies to its kind and asks the model for the change; the model answers
 * with a step, from which the state pictures, orphans, counts and commands are refreshed. The tree
 * is only a view: roles are read back from the model. The first showing fills the trees and then
 * lists the channel nodes, and the commands on whole branches depend on that list.
 */
#include "step1/main_window.h"

#include <wx/accel.h>
#include <wx/bmpbndl.h>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "app/dir_utils.h"
#include "app/form_ini.h"
#include "app/ini_document.h"
#include "app/language.h"
#include "dialogs/quick_box.h"
#include "dialogs/size_grip_panel.h"
#include "dialogs/text_viewer.h"
#include "dialogs/translations.h"
#include "dialogs/wx_text.h"
#include "dvbviewer/channel_import.h"
#include "model/channel_manager.h"
#include "model/channel_search.h"
#include "model/channel_tree_shape.h"
#include "model/channels_file.h"
#include "model/load_channels.h"
#include "platform/exe_path.h"
#include "platform/translate.h"
#include "step1/import_progress.h"
#include "step1/search.h"
#include "trees/channel_node_images.h"
#include "trees/channel_tree.h"
#include "trees/channel_tree_ctrl.h"

namespace zentrano {

namespace {

// A step panel: white, pressed in, its green heading above its buttons.
TBevelPanel* MakeStepPanel(wxWindow* parent, const wxString& heading, wxStaticText*& label) {
  // Hands back the heading through `label`. The panel gets its sizer here, so buttons can be added
  // only to a panel made by this function or given a sizer in another way.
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

// There is no border at the top: the heading or button above already leaves its own 8 DIP below
// it, so the gaps stay equal.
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
  // ChangeValue sends no text event, unlike SetValue. An unchanged count is left alone, so the
  // frequent refreshes do not repaint the box.
  if (box.GetValue() != text) box.ChangeValue(text);
}

}  // namespace

void ShellOpen(const std::string& path) {
  wxLaunchDefaultApplication(ToWx(path));
}

// The actions are references to what alGeneral hands back, so the base class, which owns
// alGeneral, has to be built first. Their handlers capture `this` but run only after construction.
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
      actMarkByGuide(alGeneral.Add(_("Mark by &Guide..."), wxACCEL_CTRL, 'G', -1,
                                   [this] { actMarkByGuideExecute(); })),
      FExeFolder(std::move(exeFolder)) {
  // No channels are loaded yet. The commands stay off until UpdateVisuals takes their state from
  // the screen model.
  for (TAction* action : {&actSaveSourceOrTarget, &actClearAll, &actChannelPairing, &actUndo,
                          &actRedo, &actRelink, &actMarkByGuide})
    action->Enabled = false;
  alGeneral.OnUpdate = [this](TAction&) { UpdateVisuals(); };

  const int gap = FromDIP(8);

  pnlStep1 = MakeStepPanel(pnlLeft, _("Step 1"), lblStep1);
  // Controls of one parent are reached by Tab in the order of their creation, so the buttons are
  // made in the order in which they are laid out below.
  btnSearch = new wxButton(pnlStep1, wxID_ANY, _("S&earch..."));
  btnPreview = new wxButton(pnlStep1, wxID_ANY, _("&Preview..."));
  btnMarkByGuide = alGeneral.CreateButton(pnlStep1, actMarkByGuide);
  btnClearAll = alGeneral.CreateButton(pnlStep1, actClearAll);
  btnSaveSourceOrTarget = alGeneral.CreateButton(pnlStep1, actSaveSourceOrTarget);
  for (wxButton* button :
       {btnSearch, btnPreview, btnMarkByGuide, btnClearAll, btnSaveSourceOrTarget})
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
  // The label takes the free width between Exit and Help. With no autoresize and an ellipsis, a
  // long notice is cut at the end and does not push Help aside; ShowStatus puts the full text in
  // the tooltip.
  lblStatus = new wxStaticText(plnButtom, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                               wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  bottom->Add(btnExit, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, gap);
  bottom->Add(lblStatus, 1, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 2 * gap);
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
  // Two lines high whatever it shows (on air, and next where the tree is narrow), so the
  // tree does not jump as the selection moves.
  lblGuideLine = new wxStaticText(pnlLeftBack, wxID_ANY, wxString(), wxDefaultPosition,
                                  wxDefaultSize, wxST_NO_AUTORESIZE);
  lblGuideLine->SetMinSize(wxSize(FromDIP(40), 2 * lblGuideLine->GetCharHeight()));
  pnlLeftBack->GetSizer()->Add(lblGuideLine, 0, wxEXPAND | wxALL, FromDIP(4));
  lblGuideLine->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    WrapGuideLine();
  });

  // The positions count on this order of calls. Find alike goes to 0, Undo then takes 0 and Redo
  // 1, and the separator goes to 2, which gives Undo, Redo, separator, Find alike, followed by the
  // items that were there before.
  miFindAlike = pmLeft.Insert(0, wxID_ANY, _("Find alike..."));
  miUndo = alGeneral.InsertMenuEntry(pmLeft, 0, actUndo);
  miRedo = alGeneral.InsertMenuEntry(pmLeft, 1, actRedo);
  pmLeft.InsertSeparator(2);
  pmLeft.AppendSeparator();
  miMarkAllSource = pmLeft.Append(wxID_ANY, _("Mark all as &Source"));
  miMarkAllTarget = pmLeft.Append(wxID_ANY, _("Mark all as &Target"));
  miClearMarksBelow = pmLeft.Append(wxID_ANY, _("Clear marks below"));
  miMarkByGuide = alGeneral.AppendMenuEntry(pmLeft, actMarkByGuide);
  // Each handler keeps its own copy of the role, because the loop's variables are gone when a menu
  // item is chosen. Clearing is the same operation with the role sotNot.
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
  // Skip lets other handlers of the selection event run as well. The guide line follows each
  // change of the selection, whether by mouse, keyboard or code.
  tvLeft->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& event) {
    event.Skip();
    ShowGuideLine();
  });
  // A timer made without an owner sends its events to itself, so the handler is bound to the timer
  // and not to the window. ShowGuideLine starts it for one shot.
  FGuideLineTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { AskGuideLine(); });
  Bind(wxEVT_SHOW, &TfrmMain::OnShow, this);

  LayoutPanels();
  // The placement comes last, when all panels exist and are laid out. Without SizesIni the window
  // keeps its default placement, and the destructor saves none.
  if (SizesIni) RestorePlacement(*SizesIni);
}

// Saved in this destructor's body, while the base class and its controls still exist.
TfrmMain::~TfrmMain() {
  if (SizesIni) SavePlacement(*SizesIni);
}

void TfrmMain::OnShow(wxShowEvent& event) {
  event.Skip();
  // Shown again after being hidden or restored: the channels are here already.
  if (!event.IsShown() || FFirstShowDone) return;
  // Set before the work starts: the import lets window events through, and another show event
  // during it must not start a second filling.
  FFirstShowDone = true;
  FormShow();
}

void TfrmMain::FormShow() {
  // The screen says what the start does and in which order; the window does its parts.
  class TView : public TStep1StartView {
   public:
    // The view lives on the stack of FormShow, so it is valid only during Screen.Start. Anything
    // that runs later has to hold the window itself.
    explicit TView(TfrmMain& window) : W(window) {}
    void BeginBusy() override { wxBeginBusyCursor(); }
    void EndBusy() override { wxEndBusyCursor(); }
    void ImportChannels() override {
      // The delay before the progress window appears counts from here. The object ends with this
      // function, also when an exception passes through, so the other windows are enabled again
      // before the start goes on.
      TfrmImportProgress progress(&W);
      ImportDVBViewerChannels(&progress);
    }
    void ShowChannels(const TChannelManager& channels) override {
      // The list is built from the nodes just made, so the filling must come first; after any
      // later filling it would have to be built again. Level 2 is that of the channels, below root
      // (0) and category (1).
      DisplayTreeView(channels, *W.tvLeft);
      W.FChannelNodes.Build(*W.tvLeft, 2);
    }
    void ShowOrphans(const TMemIniFile& orphans) override { IniToTreeView(*W.tvRight, orphans); }
    void ShowNote(const std::vector<std::string>& lines) override {
      W.meOrphants->ChangeValue(JoinLinesWx(lines));
    }
    void ShowCommands() override { W.UpdateVisuals(); }
    void FocusChannels() override { W.tvLeft->SetFocus(); }
    void ShowError() override { ShowStandardError(); }
    // Closing from here would destroy the window inside its own show handler.
    void EndProgram() override {
      // The call waits until the show handler has returned. The window pointer is copied because
      // the view no longer exists by then, and Close(true) does not let a handler refuse, so no
      // question can keep a failed start open.
      W.CallAfter([window = &W] { window->Close(true); });
    }

   private:
    TfrmMain& W;
  } view(*this);
  Screen.Start(view, FExeFolder, CurrentLanguage());
}

void TfrmMain::ShowRole(const wxTreeItemId& node, const TDVBVChannel& channel) {
  // Each change makes the tree measure the node again: change only what differs.
  const int state = AllChannels->GetStateIndex(channel);
  // ShowStep passes on whatever MadeNodeOf returns, so an id that is not valid is skipped here.
  // The role itself is already in the model and loses nothing by that.
  if (node.IsOk() && GetNodeStateIndex(*tvLeft, node) != state)
    SetNodeStateIndex(*tvLeft, node, state);
}

void TfrmMain::ShowStep(const TMarkStep& step) {
  {
    // A step with one change is shown directly; one with two or more is wrapped in a bulk change
    // of the tree. The inner block ends the bulk change before the orphans and counts are
    // refreshed.
    std::optional<TTreeBulkChange> bulk;
    if (step.Changes.size() > 1) bulk.emplace(*tvLeft);
    for (const TRoleChange& change : step.Changes)
      ShowRole(FChannelNodes.MadeNodeOf(*change.Channel), *change.Channel);
  }
  ShowOrphans();
  UpdateVisuals();
}

TStep1NodeKind TfrmMain::KindOfNode(const wxTreeItemId& node) const {
  return Step1NodeKindOfLevel(GetNodeLevel(*tvLeft, node));
}

// Gives null for an invalid id, for a node without a kind and for any level other than that of the
// channels. Otherwise the node's number picks the channel from the tree's shape, and the caller
// gets a pointer it does not own.
TDVBVChannel* TfrmMain::ChannelOfNode(const wxTreeItemId& node) const {
  if (!node.IsOk()) return nullptr;
  const auto kind = tvLeft->KindOf(node);
  return kind && Step1NodeKindOfLevel(kind->Level) == TStep1NodeKind::Channel
             ? &tvLeft->Shape().Channel(kind->Number)
             : nullptr;
}

void TfrmMain::ToggleState(const wxTreeItemId& TN) {
  if (!TN.IsOk()) return;
  // The tree shows the channels; the screen changes them in the model that owns them.
  const auto kind = tvLeft->KindOf(TN);
  // For a root or a category this stays null, and Toggle is called all the same, because the
  // screen model also keeps track of unsaved marks. Reading *channel afterwards relies on Toggle
  // answering false for null.
  TDVBVChannel* channel =
      kind && AppliesTo(TStep1NodeAction::ToggleRole, Step1NodeKindOfLevel(kind->Level))
          ? &tvLeft->Shape().Channel(kind->Number)
          : nullptr;
  if (Screen.Toggle(channel)) ShowRole(TN, *channel);
  ShowOrphans();
  UpdateVisuals();
}

// Takes everything from Screen and keeps no state of its own, so it can run after any change and
// as often as needed. Code that changes marks without ShowStep or ToggleState has to call it.
void TfrmMain::UpdateVisuals() {
  const TStep1Commands commands = Screen.Commands();
  actSaveSourceOrTarget.Enabled = commands.Save;
  actClearAll.Enabled = commands.ClearAll;
  actChannelPairing.Enabled = commands.ChannelPairing;
  actUndo.Enabled = commands.Undo;
  actRedo.Enabled = commands.Redo;
  actRelink.Enabled = commands.Relink;
  actMarkByGuide.Enabled = commands.MarkByGuide;
  ShowCount(*edtSourceCount, Screen.SourceCount());
  ShowCount(*edtTargetCount, Screen.TargetCount());
}

void TfrmMain::tvLeftClick(const wxTreeItemId& node) {
  // The click was on the node's state picture; it selects the node too.
  if (!node.IsOk()) return;
  // Without this, the menu commands and the space key, which work on the selected node, would act
  // on a different node from the one just clicked.
  tvLeft->SelectItem(node);
  ToggleState(node);
}

void TfrmMain::tvLeftKeyDown(wxKeyEvent& event) {
  const int modifiers = event.GetModifiers();
  // Space alone and Shift+Space toggle the role. Other keys, and space with another modifier such
  // as Ctrl, are skipped on to the tree for its own handling.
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
  // Reached only when SaveChannelsFile returned true without throwing. Called earlier, it would
  // mark the roles as saved although the user said No or the writing failed.
  Screen.Saved();
  UpdateVisuals();
}

void TfrmMain::actClearAllExecute() {
  if (!QuickYesNo(TStep1Screen::ClearAllQuestion(), mbNo)) return;
  ClearAllMarks();
}

void TfrmMain::ClearAllMarks() {
  // A null step means there is nothing to show, so the tree and the counts are left as they are.
  // The same holds for the other commands that return a step.
  if (const TMarkStep* step = Screen.ClearAll()) ShowStep(*step);
}

void TfrmMain::MarkAllBelow(TSourceOrTarget role) {
  const wxTreeItemId node = GetSelectedNode(*tvLeft);
  if (!AppliesTo(TStep1NodeAction::MarkAllBelow, KindOfNode(node))) return;
  // The span owns nothing, and only its size is used here, for the empty check and the number in
  // the question. MarkChannelsBelow fetches the channels again from the node after the answer.
  const std::span<TDVBVChannel* const> channels = FChannelNodes.ChannelsBelow(node);
  if (channels.empty()) return;
  if (!QuickYesNo(TChannelMarks::SetRolesQuestion(channels.size(), role), mbNo)) return;
  MarkChannelsBelow(node, role);
}

void TfrmMain::MarkChannelsBelow(const wxTreeItemId& node, TSourceOrTarget role) {
  if (const TMarkStep* step = Screen.SetRoles(FChannelNodes.ChannelsBelow(node), role))
    ShowStep(*step);
}

void TfrmMain::actUndoExecute() {
  // ShowStep serves undo and redo as well as new marks, because ShowRole reads each channel's
  // present role from the model. The step only says which channels to look at.
  if (const TMarkStep* step = Screen.Undo()) ShowStep(*step);
}

void TfrmMain::actRedoExecute() {
  if (const TMarkStep* step = Screen.Redo()) ShowStep(*step);
}

void TfrmMain::actChannelPairingExecute() {
  // Calling an empty std::function would throw, so the command does nothing until a handler is
  // set.
  if (OnChannelPairing) OnChannelPairing();
}

void TfrmMain::btnPreviewClick() {
  // Fills the shared ChannelsIni from the roles as they are now, so the preview includes marks
  // that are not saved yet. It does not call Screen.Saved, so they still count as unsaved.
  AllChannels->SourceAndTargetToMemIniFile(*ChannelsIni);
  ShowInTextViewer(paths::FileNameOf(GetChannelsFileName(), kPathDelimiter),
                   ChannelsIni->GetStrings());
}

void TfrmMain::btnHelpClick() {
  // FExeFolder already ends with a delimiter, so the relative path starts with "Help" directly. An
  // empty ShellOpenFile makes the button do nothing.
  if (ShellOpenFile)
    ShellOpenFile(LocalizedFile(FExeFolder, std::string("Help") + kPathDelimiter + "Zentrano.html",
                                CurrentLanguage()));
}

void TfrmMain::btnExitClick() {
  // Unlike the forced close after a failed start, this one can be refused.
  Close();
}

// True lets the window close. The question is put only when the screen model asks for it;
// otherwise closing goes ahead at once.
bool TfrmMain::FormCloseQuery() {
  if (!Screen.MustAskBeforeClosing()) return true;
  return QuickExitAnyway(TStep1Screen::CloseQuestion(), "");
}

void TfrmMain::btnSearchClick() {
  TfrmSearch search(*this);
  search.ShowModal();
}

void TfrmMain::OpenSearchPrefilled(const std::string& root, const std::string& category,
                                   const std::string& name) {
  TfrmSearch search(*this);
  // Has to come before ShowModal, which returns only when the dialog has been closed.
  search.Prefill(root, category, name);
  search.ShowModal();
}

void TfrmMain::miFindAlikeClick() {
  const wxTreeItemId node = GetSelectedNode(*tvLeft);
  // Only the node's text is handed over, as the name; root and category stay empty. Nodes of a
  // kind to which the action does not apply open no dialog.
  if (AppliesTo(TStep1NodeAction::FindAlike, KindOfNode(node)))
    OpenSearchPrefilled("", "", FromWx(tvLeft->GetItemText(node)));
}

void TfrmMain::TryToLocate(const std::string& entry) {
  // An entry "7=Cable\News\First" is searched with root "Cable", category "News" and name "First".
  const TLocateParts parts = SplitOrphanEntry(entry);
  OpenSearchPrefilled(parts.Root, parts.Category, parts.Name);
}

void TfrmMain::miTryToLocateClick() {
  const wxTreeItemId node = GetSelectedNode(*tvRight);
  if (OrphanNodeKindOfLevel(GetNodeLevel(*tvRight, node)) == TOrphanNodeKind::Entry)
    TryToLocate(FromWx(tvRight->GetItemText(node)));
}

void TfrmMain::tvLeftContextPopup(const wxPoint& mousePos) {
  Tfrm2ChannelTrees::tvLeftContextPopup(mousePos);
  // The labels are made anew for each popup, because the step that Undo or Redo would take changes
  // with every mark.
  miUndo->SetItemLabel(actUndo.MenuLabel(Marks.UndoDescription()));
  miRedo->SetItemLabel(actRedo.MenuLabel(Marks.RedoDescription()));
  const bool below =
      AppliesTo(TStep1NodeAction::MarkAllBelow, KindOfNode(GetSelectedNode(*tvLeft)));
  for (wxMenuItem* item : {miMarkAllSource, miMarkAllTarget, miClearMarksBelow})
    item->Enable(below);
  // Two conditions must hold: the command is available at all, and it applies to the selected
  // node's kind. The action alone knows nothing of the node.
  miMarkByGuide->Enable(actMarkByGuide.Enabled && AppliesTo(TStep1NodeAction::MarkByGuide,
                                                            KindOfNode(GetSelectedNode(*tvLeft))));
}

void TfrmMain::tvRightContextPopup(const wxPoint& mousePos) {
  Tfrm2ChannelTrees::tvRightContextPopup(mousePos);
  const wxTreeItemId node = GetSelectedNode(*tvRight);
  if (node.IsOk())
    miTryToLocate->Enable(OrphanNodeKindOfLevel(GetNodeLevel(*tvRight, node)) ==
                          TOrphanNodeKind::Entry);
  // Re-link works on the orphans as a whole, so it follows its action alone and is set whether or
  // not a node is selected.
  miRelink->Enable(actRelink.Enabled);
}

}  // namespace zentrano
