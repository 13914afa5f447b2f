// The pairing window's part in the user's matching rules: "Add as alias" in the target
// tree's menu, the rules window from both menus, and the never pairs the user gives
// while auto pair runs. A rule change is written at once; it is no step of the undo
// history and leaves the pairings as they are.

#include "step2/pairing_window.h"

#include <wx/menu.h>
#include <wx/translation.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/action_list.h"
#include "pairing/matching_rules.h"
#include "pairing/step2_screen.h"
#include "step2/matching_rules_window.h"
#include "trees/channel_tree.h"
#include "trees/channel_tree_ctrl.h"

namespace zentrano {

void TfrmPairing::CreateRulesCommands() {
  actAddAsAlias = &alGeneral.Add(_("Add as &alias"), 0, 0, -1, [this] { actAddAsAliasExecute(); });
  actMatchingRules =
      &alGeneral.Add(_("&Matching Rules..."), 0, 0, -1, [this] { actMatchingRulesExecute(); });
  actAddAsAlias->Enabled = false;
  // After the pairing commands of each menu, before the trees' own.
  const std::size_t right = 5, left = 4;
  pmRight.InsertSeparator(right);
  miAddAsAlias = alGeneral.InsertMenuEntry(pmRight, right + 1, *actAddAsAlias);
  miMatchingRulesRight = alGeneral.InsertMenuEntry(pmRight, right + 2, *actMatchingRules);
  pmRight.InsertSeparator(right + 3);
  pmLeft.InsertSeparator(left);
  miMatchingRulesLeft = alGeneral.InsertMenuEntry(pmLeft, left + 1, *actMatchingRules);
  pmLeft.InsertSeparator(left + 2);
  // The pairing commands' update comes first; the alias command follows the selections.
  std::function<void(TAction&)> pairing = alGeneral.OnUpdate;
  alGeneral.OnUpdate = [this, pairing](TAction& action) {
    if (pairing) pairing(action);
    if (actAddAsAlias) actAddAsAlias->Enabled = CanAddAsAlias();
  };
}

std::optional<std::pair<std::string, std::string>> TfrmPairing::AliasNames() const {
  if (!FScreen) return std::nullopt;
  return FScreen->AliasNames(DescribeNode(true, GetSelectedNode(*tvLeft)),
                             DescribeNode(false, GetSelectedNode(*tvRight)));
}

bool TfrmPairing::CanAddAsAlias() const {
  return AliasNames().has_value();
}

void TfrmPairing::actAddAsAliasExecute() {
  const auto names = AliasNames();
  if (!names) return;
  ShowMatchingRulesNotice();
  if (ChangeMatchingRules(
          [&](TMatchingRules& rules) { return rules.AddAlias(names->first, names->second); }))
    UpdateSuggestions();
}

void TfrmPairing::actMatchingRulesExecute() {
  if (OpenMatchingRulesWindow()) UpdateSuggestions();
  KeepKeysWorking();
}

std::shared_ptr<TPairingRules> TfrmPairing::MakePairingRules() const {
  if (!FScreen) return std::make_shared<TPairingRules>();
  return FScreen->PairingRules(MatchingRulesFile().Rules());
}

void TfrmPairing::AddNeverRules(const std::vector<std::pair<std::size_t, std::size_t>>& pairs) {
  if (!FScreen || pairs.empty()) return;
  const std::vector<TNeverPair> never = FScreen->NeverPairs(pairs);
  ShowMatchingRulesNotice();
  ChangeMatchingRules([&](TMatchingRules& rules) {
    bool changed = false;
    for (const TNeverPair& pair : never) changed |= rules.AddNever(pair);
    return changed;
  });
}

}  // namespace zentrano
