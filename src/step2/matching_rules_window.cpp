/*
 * Edits the matching rules in a window, and lets other callers make a single change without it or
 * show the rules file's notice. The window works on FRules, taken from the file on opening;
 * AddRule, EditRule and RemoveRule change it and then call FillLists, which rebuilds the lists
 * from it. The window's edits reach the file only when btnOKClick hands them to Replace, so Cancel
 * drops them. The flag `aliases` runs through these methods: true means the alias list, false the
 * never list. A list's row number is also the rule's index in FRules.
 */
#include "step2/matching_rules_window.h"

#include <wx/sizer.h>
#include <wx/translation.h>

#include <system_error>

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
      FFile(file),
      FRules(file.Rules()) {
  SetProgramIcon(*this);
  SetEscapeId(wxID_NONE);
  lblFile = new wxStaticText(this, wxID_ANY, wxString::Format(_("File: %s"), ToWx(file.Path())));
  lblUnreadable = new wxStaticText(
      this, wxID_ANY,
      wxString::Format(_("The file could not be read (%s). Rules made now last until the "
                         "program ends; the file is left as it is."),
                       ToWx(file.Reason())));
  lblUnreadable->SetForegroundColour(*wxRED);
  // The label is made in any case and hidden while the file can be written. This comes before the
  // fit, so that a hidden label takes up no room.
  lblUnreadable->Show(!file.Writable());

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
  // The fitted size becomes the least one, so that resizing can't push the buttons out of view.
  SetMinSize(GetSize());
  CentreOnScreen();

  btnAddAlias->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddRule(true); });
  btnEditAlias->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EditRule(true); });
  btnRemoveAlias->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RemoveRule(true); });
  btnAddNever->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddRule(false); });
  btnEditNever->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EditRule(false); });
  btnRemoveNever->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RemoveRule(false); });
  lbAliases->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { EditRule(true); });
  lbNever->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { EditRule(false); });
  // wxEVT_LISTBOX comes from the user's choice, not from SetSelection; FillLists therefore calls
  // UpdateButtons itself.
  for (wxListBox* list : {lbAliases, lbNever})
    list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { UpdateButtons(); });
  btnOK->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // False keeps the window open with its edits, to be tried again or cancelled.
    if (btnOKClick()) CloseDialog(*this, wxID_OK);
  });
  btnCancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CloseDialog(*this, wxID_CANCEL); });
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { CloseDialog(*this, wxID_CANCEL); });
  Bind(wxEVT_CHAR_HOOK, [this, lblAliases, lblNever, lblFaulty](wxKeyEvent& event) {
    if (IsPlainEscape(event)) {
      CloseDialog(*this, wxID_CANCEL);
      return;
    }
    // Static texts can't take the focus, so their access keys are sent to the lists below them.
    if (FocusByLabelAccelerator(
            event, {{lblAliases, lbAliases}, {lblNever, lbNever}, {lblFaulty, lvFaulty}}))
      return;
    // In a list: Delete removes, Insert adds, F2 edits the selected rule.
    const wxWindow* focus = FindFocus();
    const bool aliases = focus == lbAliases, never = focus == lbNever;
    // The keys work only without a modifier and only in the two rule lists; the faulty lines can't
    // be changed here.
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
  FillLists(FRules.AliasCount() > 0 ? 0 : -1, FRules.NeverCount() > 0 ? 0 : -1);
  if (SizesIni) RestoreFormPlacement(*this, *SizesIni);
  lbAliases->SetFocus();
}

TfrmMatchingRules::~TfrmMatchingRules() {
  if (SizesIni) SaveFormPlacement(*this, *SizesIni);
}

// Set drops the selection, so the callers pass the one wanted afterwards, -1 for none. A selection
// past the end moves to the last row: 2 with two rules left becomes 1, and 0 with no rule left
// becomes -1, which selects nothing. UpdateButtons must come last, as it reads the new selections.
void TfrmMatchingRules::FillLists(int aliasSelection, int neverSelection) {
  wxArrayString aliases, never;
  for (std::size_t i = 0; i < FRules.AliasCount(); ++i)
    aliases.Add(ToWx(FormatAliasLine(FRules.Alias(i))));
  for (std::size_t i = 0; i < FRules.NeverCount(); ++i)
    never.Add(ToWx(FormatNeverLine(FRules.Never(i))));
  lbAliases->Set(aliases);
  lbNever->Set(never);
  if (aliasSelection >= static_cast<int>(aliases.size()))
    aliasSelection = static_cast<int>(aliases.size()) - 1;
  if (neverSelection >= static_cast<int>(never.size()))
    neverSelection = static_cast<int>(never.size()) - 1;
  if (aliasSelection >= 0) lbAliases->SetSelection(aliasSelection);
  if (neverSelection >= 0) lbNever->SetSelection(neverSelection);
  lvFaulty->DeleteAllItems();
  for (const TFaultyRuleLine& f : FRules.FaultyLines()) {
    const long item = lvFaulty->InsertItem(lvFaulty->GetItemCount(), wxString() << f.Line);
    lvFaulty->SetItem(item, 1, ToWx(f.Text));
  }
  UpdateButtons();
}

void TfrmMatchingRules::UpdateButtons() {
  btnEditAlias->Enable(lbAliases->GetSelection() != wxNOT_FOUND);
  btnRemoveAlias->Enable(lbAliases->GetSelection() != wxNOT_FOUND);
  btnEditNever->Enable(lbNever->GetSelection() != wxNOT_FOUND);
  btnRemoveNever->Enable(lbNever->GetSelection() != wxNOT_FOUND);
}

// Asks until the line parses or the user gives up. False means cancelled, with names and pair
// untouched; on true only the one chosen by `aliases` is filled. A line that doesn't parse is
// reported and offered again as it was typed, since text carries it into the next round.
bool TfrmMatchingRules::AskRule(bool aliases, const std::string& start,
                                std::vector<std::string>& names, TNeverPair& pair) {
  const wxString caption = aliases ? _("Alias Group") : _("Never Pair");
  const wxString prompt =
      aliases ? _("Two or more channel names, separated by \" = \".\nA name holding \" = \" "
                  "or \" -> \" goes in double quotes.")
              : _("A source name path and a target name path, separated by \" -> \".\nA path "
                  "holding \" = \" or \" -> \" goes in double quotes.");
  std::string text = start;
  while (true) {
    const std::optional<std::string> line = AskLine(caption, prompt, text);
    if (!line) return false;
    text = *line;
    if (aliases) {
      if (std::optional<std::vector<std::string>> parsed = ParseAliasLine(text)) {
        names = std::move(*parsed);
        return true;
      }
      QuickError(FromWx(_("An alias group needs two or more names, separated by \" = \".")));
    } else {
      if (std::optional<TNeverPair> parsed = ParseNeverLine(text)) {
        pair = std::move(*parsed);
        return true;
      }
      QuickError(FromWx(_("A never pair needs a source and a target, separated by \" -> \".")));
    }
  }
}

void TfrmMatchingRules::AddRule(bool aliases) {
  std::vector<std::string> names;
  TNeverPair pair;
  if (!AskRule(aliases, std::string(), names, pair)) return;
  if (aliases) {
    FRules.AddAliasGroup(std::move(names));
    FillLists(static_cast<int>(FRules.AliasCount()) - 1, lbNever->GetSelection());
  } else {
    FRules.AddNever(pair);
    int at = lbNever->GetSelection();
    // The pair is looked up by value, so the selection doesn't depend on where AddNever put it. If
    // no pair equals it, the earlier selection stays.
    for (std::size_t i = 0; i < FRules.NeverCount(); ++i)
      if (FRules.Never(i) == pair) at = static_cast<int>(i);
    FillLists(lbAliases->GetSelection(), at);
  }
}

void TfrmMatchingRules::EditRule(bool aliases) {
  wxListBox* list = aliases ? lbAliases : lbNever;
  const int selected = list->GetSelection();
  if (selected == wxNOT_FOUND) return;
  const std::size_t i = static_cast<std::size_t>(selected);
  std::vector<std::string> names;
  TNeverPair pair;
  // The rule is formatted as a line and parsed again after editing, so the two functions must
  // agree on separators and quotes.
  const std::string start =
      aliases ? FormatAliasLine(FRules.Alias(i)) : FormatNeverLine(FRules.Never(i));
  if (!AskRule(aliases, start, names, pair)) return;
  if (aliases)
    FRules.SetAlias(i, std::move(names));
  else
    FRules.SetNever(i, pair);
  FillLists(lbAliases->GetSelection(), lbNever->GetSelection());
}

void TfrmMatchingRules::RemoveRule(bool aliases) {
  wxListBox* list = aliases ? lbAliases : lbNever;
  const int selected = list->GetSelection();
  if (selected == wxNOT_FOUND) return;
  if (aliases)
    FRules.RemoveAlias(static_cast<std::size_t>(selected));
  else
    FRules.RemoveNever(static_cast<std::size_t>(selected));
  // The removed row's number is passed on, so the next rule moves up under the selection: after
  // removing row 1 of three, the old row 2 is selected. FillLists handles the case where the last
  // row went.
  FillLists(aliases ? selected : lbAliases->GetSelection(),
            aliases ? lbNever->GetSelection() : selected);
  // Removing the only rule disables the Remove button, which may hold the focus; the list takes it
  // so that the keys go on working.
  list->SetFocus();
}

bool TfrmMatchingRules::btnOKClick() {
  // Compares the written forms, so edits that cancel each other out count as no change: the window
  // closes and Replace isn't called.
  if (FRules.Write() == FFile.Rules().Write()) return true;
  try {
    // Another program's change since: asked, No keeping the window open.
    return FFile.Replace(FRules,
                         [](const std::string& question) { return QuickYesNo(question, mbNo); });
  } catch (...) {
    // A failure is shown and answered with false, so the window stays open with the edits in it.
    ShowStandardError();
    return false;
  }
}

// Tells whether the file's rules changed while the window was open, by comparing Generation before
// and after and not by the button: OK also closes when nothing was changed. The notice is shown
// first, ahead of the window.
bool OpenMatchingRulesWindow() {
  ShowMatchingRulesNotice();
  TfrmMatchingRules window(MatchingRulesFile());
  const std::uint64_t before = MatchingRulesFile().Generation();
  window.ShowModal();
  return MatchingRulesFile().Generation() != before;
}

// Applies one change without the window. `change` works on a copy, so if it answers false or
// throws an Error, the file's rules stay as they were and the answer is false. True means the
// change was made to the copy, not that it was saved: a failing Replace is shown and still gives
// true.
bool ChangeMatchingRules(const std::function<bool(TMatchingRules&)>& change) {
  TMatchingRulesFile& file = MatchingRulesFile();
  // A text editor's change since the file was read is kept: the rule joins it.
  if (file.ChangedOnDisk()) file.Load();
  TMatchingRules rules = file.Rules();
  try {
    if (!change(rules)) return false;
  } catch (const Error&) {
    ShowStandardError();
    return false;
  }
  try {
    // No question is passed on here, unlike in btnOKClick: a change found on disk has just been
    // loaded above.
    file.Replace(std::move(rules));
  } catch (...) {
    ShowStandardError();
  }
  return true;
}

void ShowMatchingRulesNotice() {
  const std::string notice = MatchingRulesFile().TakeNotice();
  // An empty notice means there is nothing to tell, and no box opens.
  if (!notice.empty()) QuickError(notice);
}

}  // namespace zentrano
