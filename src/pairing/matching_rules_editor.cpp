/*
 * Edits a private copy of the matching rules and hands it back to the rules file only on Save. A
 * typed line is first parsed into a rule of its list, and only a line that parses reaches the
 * copy. Whether there is something to save comes from comparing the copy with the file object's
 * rules, so no separate flag has to be kept. Selections are positions and not rules, so whatever
 * shortens a list must bring them back into range.
 */
#include "pairing/matching_rules_editor.h"

#include <exception>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/error.h"
#include "platform/translate.h"

namespace zentrano {

// Loading before the copy is taken makes the copy equal to the file's rules, so Changed starts out
// false. A list that holds rules starts with its first one selected.
TMatchingRulesEditor::TMatchingRulesEditor(TMatchingRulesFile& file) : FFile(file) {
  if (FFile.ChangedOnDisk()) FFile.Load();
  FRules = FFile.Rules();
  for (const TRuleList list : {TRuleList::Aliases, TRuleList::Never})
    if (Count(list) > 0) FSelection[Index(list)] = 0;
}

std::size_t TMatchingRulesEditor::Count(TRuleList list) const {
  return list == TRuleList::Aliases ? FRules.AliasCount() : FRules.NeverCount();
}

std::string TMatchingRulesEditor::LineText(TRuleList list, std::size_t i) const {
  return list == TRuleList::Aliases ? FormatAliasLine(FRules.Alias(i))
                                    : FormatNeverLine(FRules.Never(i));
}

void TMatchingRulesEditor::Select(TRuleList list, std::optional<std::size_t> i) {
  // With three rules, 2 is kept while 3 clears the selection.
  FSelection[Index(list)] = i && *i < Count(list) ? i : std::nullopt;
}

std::string TMatchingRulesEditor::EditText(TRuleList list) const {
  const std::optional<std::size_t> i = Selection(list);
  return i ? LineText(list, *i) : std::string();
}

namespace {

// The rule a line gives for a list; why not, where it gives none.
struct TLineRule {
  std::vector<std::string> Names;  // aliases
  TNeverPair Pair;                 // never
  // Empty when the line parsed; callers test this before they use Names or Pair.
  std::string Error;
};

TLineRule ParseRuleLine(TRuleList list, std::string_view line) {
  TLineRule rule;
  if (list == TRuleList::Aliases) {
    if (std::optional<std::vector<std::string>> names = ParseAliasLine(line))
      rule.Names = std::move(*names);
    else
      rule.Error = Tr("An alias group needs two or more names, separated by \" = \".");
  } else {
    if (std::optional<TNeverPair> pair = ParseNeverLine(line))
      rule.Pair = std::move(*pair);
    else
      rule.Error = Tr("A never pair needs a source and a target, separated by \" -> \".");
  }
  return rule;
}

}  // namespace

std::optional<std::string> TMatchingRulesEditor::Add(TRuleList list, std::string_view line) {
  TLineRule rule = ParseRuleLine(list, line);
  if (!rule.Error.empty()) return rule.Error;
  try {
    if (list == TRuleList::Aliases) {
      FRules.AddAliasGroup(std::move(rule.Names));
      FSelection[Index(list)] = FRules.AliasCount() - 1;  // a new group goes last
    } else {
      FRules.AddNever(rule.Pair);
      // Looked up by value, because a pair that was already there may stand anywhere in the list.
      // The loop runs on after a match, so of several equal pairs the last is selected.
      for (std::size_t i = 0; i < FRules.NeverCount(); ++i)
        if (FRules.Never(i) == rule.Pair) FSelection[Index(list)] = i;
    }
  } catch (const Error& e) {
    return e.what();  // a name the file cannot hold
  }
  return std::nullopt;
}

std::optional<std::string> TMatchingRulesEditor::Edit(TRuleList list, std::string_view line) {
  const std::optional<std::size_t> i = Selection(list);
  if (!i) return std::nullopt;
  TLineRule rule = ParseRuleLine(list, line);
  if (!rule.Error.empty()) return rule.Error;
  try {
    if (list == TRuleList::Aliases)
      FRules.SetAlias(*i, std::move(rule.Names));
    else
      FRules.SetNever(*i, rule.Pair);
  } catch (const Error& e) {
    return e.what();
  }
  return std::nullopt;
}

void TMatchingRulesEditor::Remove(TRuleList list) {
  const std::optional<std::size_t> i = Selection(list);
  if (!i) return;
  if (list == TRuleList::Aliases)
    FRules.RemoveAlias(*i);
  else
    FRules.RemoveNever(*i);
  // The following rule has moved into the removed one's position, so the number mostly stays
  // right. Removing number 2 of three rules leaves two, and the selection drops to 1; removing the
  // only rule clears it.
  ClampSelections();
}

void TMatchingRulesEditor::ClampSelections() {
  for (const TRuleList list : {TRuleList::Aliases, TRuleList::Never}) {
    std::optional<std::size_t>& selected = FSelection[Index(list)];
    const std::size_t count = Count(list);
    if (selected && *selected >= count)
      selected = count > 0 ? std::optional<std::size_t>(count - 1) : std::nullopt;
  }
}

TRulesReload TMatchingRulesEditor::Reload() {
  if (!FFile.ChangedOnDisk()) return TRulesReload::Unchanged;
  // Must come before Load, which replaces the very rules Changed compares with.
  if (Changed()) return TRulesReload::KeptEdits;
  FFile.Load();
  FRules = FFile.Rules();
  ClampSelections();
  return TRulesReload::Reloaded;
}

TRulesSave TMatchingRulesEditor::Save(const TGuardedFile::TConfirm& confirm) {
  using enum TRulesSave::TOutcome;
  if (!Changed()) return {Unchanged, {}};
  try {
    // False from Replace means the overwrite question was answered No.
    return {FFile.Replace(FRules, confirm) ? Written : Declined, {}};
  } catch (const std::exception& e) {
    return {Failed, e.what()};
  } catch (...) {
    return {Failed, Tr("An unknown error occurred.")};
  }
}

}  // namespace zentrano
