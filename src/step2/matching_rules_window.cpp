/*
 * Edits the matching rules in a window with two lists, aliases and never-pairs, and a read-only
 * list of faulty lines. FEditor holds the rules being edited, and the lists only mirror it: a
 * command first copies the list selections into the editor with TakeSelections, then changes the
 * editor, then redraws everything with FillLists. OK saves through the editor; Cancel closes
 * without saving. The free functions at the end work on the shared MatchingRulesFile(): one opens
 * this window, one changes the rules without it and one shows a pending notice.
 */
#include "step2/matching_rules_window.h"

#include <wx/sizer.h>
#include <wx/translation.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "app/form_ini.h"
#include "dialogs/ask_line.h"
#include "dialogs/form_placement_wx.h"
#include "dialogs/label_accelerator.h"
#include "dialogs/modal.h"
#include "dialogs/program_icon.h"
#include "dialogs/quick_box.h"
#include "dialogs/wx_text.h"
#include "platform/error.h"

namespace zentrano {

TfrmMatchingRules::TfrmMatchingRules(TMatchingRulesFile& file)
    : wxDialog(nullptr, wxID_ANY, _("Matching Rules"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "frmMatchingRules"),
      AskLine(AskLineOfText),
      FEditor(file) {
  SetProgramIcon(*this);
  SetEscapeId(wxID_NONE);
  lblFile = new wxStaticText(this, wxID_ANY, wxString::Format(_("File: %s"), ToWx(file.Path())));
  lblUnreadable = new wxStaticText(this, wxID_ANY, wxString());
  lblUnreadable->SetForegroundColour(*wxRED);
  ShowFileState();

  auto* lblAliases =
      new wxStaticText(this, wxID_ANY, _("A&liases: names that mean the same channel"));
  lbAliases = new wxListBox(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(520, 150)), 0,
                            nullptr, wxLB_SINGLE | wxLB_HSCROLL);
  btnAddAlias = new wxButton(this, wxID_ANY, _("&Add..."));
  btnEditAlias = new wxButton(this, wxID_ANY, _("&Edit..."));
  btnRemoveAlias = new wxButton(this, wxID_ANY, _("&Remove"));
  auto* lblNever =
      new wxStaticText(this, wxID_ANY, _("&Never pair: source name path -> target name path"));
  lbNever = new wxListBox(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(520, 150)), 0, nullptr,
                          wxLB_SINGLE | wxLB_HSCROLL);
  btnAddNever = new wxButton(this, wxID_ANY, _("A&dd..."));
  btnEditNever = new wxButton(this, wxID_ANY, _("Ed&it..."));
  btnRemoveNever = new wxButton(this, wxID_ANY, _("Re&move"));
  auto* lblFaulty =
      new wxStaticText(this, wxID_ANY, _("&Faulty lines: kept in the file, not used"));
  lvFaulty = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(520, 90)),
                            wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN);
  lvFaulty->AppendColumn(_("Line"), wxLIST_FORMAT_RIGHT, FromDIP(60));
  lvFaulty->AppendColumn(_("Text"), wxLIST_FORMAT_LEFT, FromDIP(440));
  // The program's own labels: GTK draws standard buttons in its own language.
  btnOK = new wxButton(this, wxID_ANY, _("&OK"));
  btnCancel = new wxButton(this, wxID_ANY, _("&Cancel"));
  btnOK->SetDefault();

  const int gap = FromDIP(8), border = FromDIP(12);
  // Puts a list beside its column of buttons. Only the list has a stretch factor, so a wider
  // window widens the list and leaves the buttons as they are.
  const auto listRow = [&](wxListBox* list, std::initializer_list<wxButton*> buttons) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    for (wxButton* b : buttons) column->Add(b, 0, wxEXPAND | wxBOTTOM, FromDIP(4));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(list, 1, wxEXPAND | wxRIGHT, gap);
    row->Add(column, 0);
    return row;
  };
  auto* main = new wxBoxSizer(wxVERTICAL);
  main->Add(lblFile, 0, wxLEFT | wxRIGHT | wxTOP, border);
  main->Add(lblUnreadable, 0, wxLEFT | wxRIGHT | wxTOP, border);
  main->Add(lblAliases, 0, wxLEFT | wxRIGHT | wxTOP, border);
  main->Add(listRow(lbAliases, {btnAddAlias, btnEditAlias, btnRemoveAlias}), 2,
            wxEXPAND | wxLEFT | wxRIGHT | wxTOP, border);
  main->Add(lblNever, 0, wxLEFT | wxRIGHT | wxTOP, border);
  main->Add(listRow(lbNever, {btnAddNever, btnEditNever, btnRemoveNever}), 2,
            wxEXPAND | wxLEFT | wxRIGHT | wxTOP, border);
  main->Add(lblFaulty, 0, wxLEFT | wxRIGHT | wxTOP, border);
  main->Add(lvFaulty, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, border);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  buttons->Add(btnOK, 0, wxRIGHT, gap);
  buttons->Add(btnCancel);
  main->Add(buttons, 0, wxEXPAND | wxALL, border);
  SetSizerAndFit(main);
  // The size just fitted becomes the smallest one, so the user cannot shrink the window until its
  // controls are cut off.
  SetMinSize(GetSize());
  CentreOnScreen();

  // In these handlers true stands for the alias list and false for the never list.
  btnAddAlias->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddRule(true); });
  btnEditAlias->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EditRule(true); });
  btnRemoveAlias->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RemoveRule(true); });
  btnAddNever->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddRule(false); });
  btnEditNever->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EditRule(false); });
  btnRemoveNever->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RemoveRule(false); });
  lbAliases->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { EditRule(true); });
  lbNever->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { EditRule(false); });
  for (wxListBox* list : {lbAliases, lbNever})
    list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
      // The editor must know the new selection first, because UpdateButtons asks the editor and
      // not the lists.
      TakeSelections();
      UpdateButtons();
    });
  // Back from a text editor: its change to the file shows unless the rules here were edited.
  Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
    // The active test comes first, so leaving the window does not trigger a reload. With any other
    // outcome than Reloaded, the lists and their selections stay untouched.
    if (event.GetActive() && FEditor.Reload() == TRulesReload::Reloaded) {
      ShowFileState();
      FillLists();
      // The notice about an unreadable file may have appeared or gone, which moves everything
      // below it.
      Layout();
    }
    event.Skip();
  });
  btnOK->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // A save that does not let the window close leaves it open with the edits still in it.
    if (btnOKClick()) CloseDialog(*this, wxID_OK);
  });
  btnCancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CloseDialog(*this, wxID_CANCEL); });
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { CloseDialog(*this, wxID_CANCEL); });
  // The labels are locals of the constructor, so their pointers are captured by value; the widgets
  // themselves live as long as the dialog that owns them.
  Bind(wxEVT_CHAR_HOOK, [this, lblAliases, lblNever, lblFaulty](wxKeyEvent& event) {
    if (IsPlainEscape(event)) {
      CloseDialog(*this, wxID_CANCEL);
      return;
    }
    if (FocusByLabelAccelerator(
            event, {{lblAliases, lbAliases}, {lblNever, lbNever}, {lblFaulty, lvFaulty}}))
      return;
    // In a list: Delete removes, Insert adds, F2 edits the selected rule.
    const wxWindow* focus = FindFocus();
    const bool aliases = focus == lbAliases, never = focus == lbNever;
    // With a modifier held, the keys keep their usual meaning. Past this test exactly one of the
    // two flags is set, so passing `aliases` alone names the list.
    if ((aliases || never) && event.GetModifiers() == wxMOD_NONE) {
      switch (event.GetKeyCode()) {
        case WXK_DELETE:
          RemoveRule(aliases);
          return;
        case WXK_INSERT:
          AddRule(aliases);
          return;
        case WXK_F2:
          EditRule(aliases);
          return;
      }
    }
    event.Skip();
  });
  // Needs all the lists and buttons to exist, as it ends in UpdateButtons.
  FillLists();
  if (SizesIni) RestoreFormPlacement(*this, *SizesIni);
  lbAliases->SetFocus();
}

TfrmMatchingRules::~TfrmMatchingRules() {
  if (SizesIni) SaveFormPlacement(*this, *SizesIni);
}

wxListBox* TfrmMatchingRules::ListOf(TRuleList list) const {
  return list == TRuleList::Aliases ? lbAliases : lbNever;
}

void TfrmMatchingRules::ShowFileState() {
  lblUnreadable->SetLabel(
      wxString::Format(_("The file could not be read (%s). Rules made now last until the "
                         "program ends; the file is left as it is."),
                       ToWx(FEditor.Reason())));
  // The text is set in either case but seen only while the editor cannot write the file.
  lblUnreadable->Show(!FEditor.Writable());
}

void TfrmMatchingRules::FillLists() {
  // Rebuilds each list in the editor's order, so a row's position is the rule's index in the
  // editor. TakeSelections and the editor's commands rely on that.
  for (const TRuleList kind : {TRuleList::Aliases, TRuleList::Never}) {
    wxArrayString lines;
    for (std::size_t i = 0; i < FEditor.Count(kind); ++i)
      lines.Add(ToWx(FEditor.LineText(kind, i)));
    wxListBox* list = ListOf(kind);
    list->Set(lines);
    // Replacing the lines drops the list's own selection, so it is set again from the editor. An
    // index that the editor no longer holds leaves nothing selected.
    if (const std::optional<std::size_t> selected = FEditor.Selection(kind))
      list->SetSelection(static_cast<int>(*selected));
  }
  lvFaulty->DeleteAllItems();
  for (const TFaultyRuleLine& f : FEditor.Rules().FaultyLines()) {
    const long item = lvFaulty->InsertItem(lvFaulty->GetItemCount(), wxString() << f.Line);
    lvFaulty->SetItem(item, 1, ToWx(f.Text));
  }
  UpdateButtons();
}

// The answers come from the editor's selection, so TakeSelections must have run after a click in a
// list. The Add buttons need no selection and are left out.
void TfrmMatchingRules::UpdateButtons() {
  btnEditAlias->Enable(FEditor.CanEdit(TRuleList::Aliases));
  btnRemoveAlias->Enable(FEditor.CanRemove(TRuleList::Aliases));
  btnEditNever->Enable(FEditor.CanEdit(TRuleList::Never));
  btnRemoveNever->Enable(FEditor.CanRemove(TRuleList::Never));
}

void TfrmMatchingRules::TakeSelections() {
  for (const TRuleList kind : {TRuleList::Aliases, TRuleList::Never}) {
    const int selected = ListOf(kind)->GetSelection();
    // wxNOT_FOUND is -1 and would turn into a huge index if it were converted directly, so it
    // becomes an empty selection instead.
    FEditor.Select(kind,
                   selected == wxNOT_FOUND ? std::nullopt : std::optional<std::size_t>(selected));
  }
}

// Asks for a rule line until `apply` accepts it or the user gives up. `apply` makes the change
// itself and answers an error text, or nothing on success. The result is true only when the change
// was made, and the callers then refill the lists.
bool TfrmMatchingRules::AskRule(
    TRuleList list, const std::string& start,
    const std::function<std::optional<std::string>(const std::string&)>& apply) {
  const bool aliases = list == TRuleList::Aliases;
  const wxString caption = aliases ? _("Alias Group") : _("Never Pair");
  const wxString prompt =
      aliases ? _("Two or more channel names, separated by \" = \".\nA name holding \" = \" "
                  "or \" -> \" goes in double quotes.")
              : _("A source name path and a target name path, separated by \" -> \".\nA path "
                  "holding \" = \" or \" -> \" goes in double quotes.");
  std::string text = start;
  while (const std::optional<std::string> line = AskLine(caption, prompt, text)) {
    // The refused line becomes the next start text, so the user corrects it rather than typing it
    // again.
    text = *line;
    const std::optional<std::string> error = apply(text);
    if (!error) return true;
    QuickError(*error);
  }
  return false;
}

void TfrmMatchingRules::AddRule(bool aliases) {
  const TRuleList list = aliases ? TRuleList::Aliases : TRuleList::Never;
  TakeSelections();
  if (AskRule(list, std::string(),
              [&](const std::string& line) { return FEditor.Add(list, line); }))
    FillLists();
}

void TfrmMatchingRules::EditRule(bool aliases) {
  const TRuleList list = aliases ? TRuleList::Aliases : TRuleList::Never;
  TakeSelections();
  // A double click and F2 arrive here without passing the Edit button, so its disabled state does
  // not protect this call.
  if (!FEditor.CanEdit(list)) return;
  if (AskRule(list, FEditor.EditText(list),
              [&](const std::string& line) { return FEditor.Edit(list, line); }))
    FillLists();
}

void TfrmMatchingRules::RemoveRule(bool aliases) {
  const TRuleList list = aliases ? TRuleList::Aliases : TRuleList::Never;
  TakeSelections();
  // Delete in an empty list also comes this way, with nothing to remove.
  if (!FEditor.CanRemove(list)) return;
  FEditor.Remove(list);
  FillLists();
  // After a click on Remove the focus would stay on the button, which may just have been disabled.
  // Back in the list, the arrow keys and Delete work on.
  ListOf(list)->SetFocus();
}

// Answers whether the window may close. The editor decides when to put the question and gets the
// answer through the callback, with No as the preset button; an error is shown before the outcome
// is returned.
bool TfrmMatchingRules::btnOKClick() {
  // Another program's change since: asked, No keeping the window open.
  const TRulesSave save =
      FEditor.Save([](const std::string& question) { return QuickYesNo(question, mbNo); });
  if (save.Outcome == TRulesSave::TOutcome::Failed) QuickError(save.Error);
  return save.Closes();
}

bool OpenMatchingRulesWindow() {
  ShowMatchingRulesNotice();
  TfrmMatchingRules window(MatchingRulesFile());
  const std::uint64_t before = MatchingRulesFile().Generation();
  window.ShowModal();
  // Compares generations instead of the window's result, so a change to the shared rules counts
  // however the window was closed.
  return MatchingRulesFile().Generation() != before;
}

bool ChangeMatchingRules(const std::function<bool(TMatchingRules&)>& change) {
  TMatchingRulesFile& file = MatchingRulesFile();
  // A text editor's change since the file was read is kept: the rule joins it.
  if (file.ChangedOnDisk()) file.Load();
  // A copy, so that a `change` that fails or answers false halfway leaves the shared rules as they
  // were.
  TMatchingRules rules = file.Rules();
  try {
    // False from `change` means there is nothing to keep, so Replace is not called.
    if (!change(rules)) return false;
  } catch (const Error&) {
    ShowStandardError();
    return false;
  }
  try {
    file.Replace(std::move(rules));
  } catch (...) {
    // The failure is shown, but the answer is still true: it tells that `change` accepted the
    // rules, not that Replace went through.
    ShowStandardError();
  }
  return true;
}

void ShowMatchingRulesNotice() {
  const std::string notice = MatchingRulesFile().TakeNotice();
  // An empty notice means there is nothing to tell, so no box appears.
  if (!notice.empty()) QuickError(notice);
}

}  // namespace zentrano
