#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>

#include <functional>
#include <optional>
#include <string>

#include "pairing/matching_rules.h"
#include "pairing/matching_rules_editor.h"

namespace zentrano {

// "Matching Rules": the user's alias groups and never pairs, to edit and remove, and the
// lines of the rules file that fit no form. It shows a TMatchingRulesEditor, which works
// on a copy: OK writes the file (and stays open, losing nothing, when that fails), Cancel
// and Escape change nothing. The position and size are kept under frmMatchingRules.
class TfrmMatchingRules : public wxDialog {
 public:
  explicit TfrmMatchingRules(TMatchingRulesFile& file);
  ~TfrmMatchingRules() override;

  wxStaticText* lblFile;
  wxStaticText* lblUnreadable;  // shown while the file cannot be read
  wxListBox* lbAliases;
  wxButton* btnAddAlias;
  wxButton* btnEditAlias;
  wxButton* btnRemoveAlias;
  wxListBox* lbNever;
  wxButton* btnAddNever;
  wxButton* btnEditNever;
  wxButton* btnRemoveNever;
  wxListCtrl* lvFaulty;
  wxButton* btnOK;
  wxButton* btnCancel;

  // The rules as the window holds them now.
  const TMatchingRules& Rules() const { return FEditor.Rules(); }

  // What the buttons and keys do; `aliases` picks the list.
  void AddRule(bool aliases);
  void EditRule(bool aliases);
  void RemoveRule(bool aliases);
  // Writes the rules when they changed; answers whether the window may close.
  bool btnOKClick();

  // Asks for a rule line (caption, prompt, the text to start from); nothing when the user
  // cancels. A TfrmAskLine unless a test puts something else here.
  std::function<std::optional<std::string>(const wxString&, const wxString&, const std::string&)>
      AskLine;

 private:
  // Shows the editor's lists, selections and button states.
  void FillLists();
  void UpdateButtons();
  // Tells the editor what the lists have selected.
  void TakeSelections();
  // Shows whether the file could be read.
  void ShowFileState();
  // Asks for a line until `apply` takes it (answers no error) or the user cancels;
  // answers whether it took one.
  bool AskRule(TRuleList list, const std::string& start,
               const std::function<std::optional<std::string>(const std::string&)>& apply);
  wxListBox* ListOf(TRuleList list) const;

  TMatchingRulesEditor FEditor;
};

// Opens the rules window on the program's rules file; answers whether OK wrote a change.
bool OpenMatchingRulesWindow();

// Makes one change to the program's rules and writes the file at once. A change the file
// cannot hold, or a file that cannot be written, is shown in the error box; the change
// stays in effect for this run. Answers whether anything changed.
bool ChangeMatchingRules(const std::function<bool(TMatchingRules&)>& change);

// Tells the user, once per reason, that the rules file could not be read.
void ShowMatchingRulesNotice();

}  // namespace zentrano
