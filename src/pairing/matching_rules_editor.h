#pragma once

// What the "Matching Rules" window edits, without the window: a working copy of the rules
// file's rules, the selected rule of each list, whether the copy differs from the file,
// and what OK and another program's change of the file do with it. The window shows the
// lists and answers as they are here.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/guarded_file.h"
#include "pairing/matching_rules.h"

namespace zentrano {

// The two lists of rules.
enum class TRuleList : std::uint8_t { Aliases, Never };

// What OK came to.
struct TRulesSave {
  enum class TOutcome : std::uint8_t {
    Unchanged,  // nothing to write
    Written,    // written; or kept for this run where the file could not be read
    Declined,   // the user would not overwrite another program's change
    Failed,     // the file could not be written: Error says why; the edits stay
  };
  TOutcome Outcome = TOutcome::Unchanged;
  std::string Error;
  // Whether the window may close.
  bool Closes() const { return Outcome == TOutcome::Unchanged || Outcome == TOutcome::Written; }
};

// What a look at the file on disk came to.
enum class TRulesReload : std::uint8_t {
  Unchanged,  // the file is as it was read or written here
  Reloaded,   // another program changed it and nothing was edited here: its rules are shown
  KeptEdits,  // another program changed it, but the rules here were edited: they stay, and
              // OK asks before it overwrites the other version
};

class TMatchingRulesEditor {
 public:
  // Reads the file again first where another program changed it.
  explicit TMatchingRulesEditor(TMatchingRulesFile& file);

  // The working copy.
  const TMatchingRules& Rules() const { return FRules; }
  // Whether the working copy would write a file other than the one read (or last written).
  bool Changed() const { return FRules != FFile.Rules(); }
  // Whether OK keeps the rules in the file, and if not, why.
  bool Writable() const { return FFile.Writable(); }
  const std::string& Reason() const { return FFile.Reason(); }

  std::size_t Count(TRuleList list) const;
  // A rule as its list shows it: the line the file holds for it.
  std::string LineText(TRuleList list, std::size_t i) const;

  // The selected rule of a list; nothing when none is.
  std::optional<std::size_t> Selection(TRuleList list) const { return FSelection[Index(list)]; }
  // Selects a rule; a number past the end selects none.
  void Select(TRuleList list, std::optional<std::size_t> i);
  // Edit and Remove work on the selected rule.
  bool CanEdit(TRuleList list) const { return Selection(list).has_value(); }
  bool CanRemove(TRuleList list) const { return Selection(list).has_value(); }
  // The line an edit of the selected rule starts from.
  std::string EditText(TRuleList list) const;

  // Each of these takes a line as the user typed it. A line that is no rule of the list
  // changes nothing and answers why; otherwise the answer is empty.
  // Adds the rule and selects it (an equal never pair already there: that one).
  std::optional<std::string> Add(TRuleList list, std::string_view line);
  // Replaces the selected rule; the selection stays.
  std::optional<std::string> Edit(TRuleList list, std::string_view line);
  // Removes the selected rule; the one after it (or the new last) is selected.
  void Remove(TRuleList list);

  // Looks at the file on disk: another program's change is read in unless the rules here
  // were edited. A file that can no longer be read is then shown as unreadable (Writable).
  TRulesReload Reload();

  // OK: writes the working copy when it changed. Another program's change since is first
  // put to `confirm` (the file's overwrite question; no `confirm`: yes).
  TRulesSave Save(const TGuardedFile::TConfirm& confirm);

 private:
  static std::size_t Index(TRuleList list) { return static_cast<std::size_t>(list); }
  // Keeps each selection on a rule: past the end, the last one.
  void ClampSelections();

  TMatchingRulesFile& FFile;
  TMatchingRules FRules;
  std::optional<std::size_t> FSelection[2];
};

}  // namespace zentrano
