// The pairing window's part in the user's matching rules: "Add as alias" in the target
// tree's menu, the rules window from both menus, and the never pairs the user gives
// while auto pair runs. A rule change is written at once; it is no step of the undo
// history and leaves the pairings as they are.

#include <wx/translation.h>

#include "dialogs/wx_text.h"
#include "step2/matching_rules_window.h"
#include "step2/pairing_window.h"
#include "trees/channel_tree.h"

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

bool TfrmPairing::CanAddAsAlias() const {
  if (!FSession) return false;
  const TSelectedNode L = DescribeNode(true, GetSelectedNode(*tvLeft));
  const TSelectedNode R = DescribeNode(false, GetSelectedNode(*tvRight));
  return L.Kind == TSelectedNode::Channel && L.Source != kNoChannel &&
         R.Kind == TSelectedNode::Channel && R.Target != kNoChannel &&
         FSession->SourceChannel(L.Source).Name != FSession->TargetChannel(R.Target).Name;
}

void TfrmPairing::actAddAsAliasExecute() {
  if (!CanAddAsAlias()) return;
  const TSelectedNode L = DescribeNode(true, GetSelectedNode(*tvLeft));
  const TSelectedNode R = DescribeNode(false, GetSelectedNode(*tvRight));
  const std::string source = FSession->SourceChannel(L.Source).Name;
  const std::string target = FSession->TargetChannel(R.Target).Name;
  ShowMatchingRulesNotice();
  if (ChangeMatchingRules([&](TMatchingRules& rules) { return rules.AddAlias(source, target); }))
    UpdateSuggestions();
}

void TfrmPairing::actMatchingRulesExecute() {
  if (OpenMatchingRulesWindow()) UpdateSuggestions();
  KeepKeysWorking();
}

std::shared_ptr<TPairingRules> TfrmPairing::MakePairingRules() const {
  if (!FSession) return std::make_shared<TPairingRules>();
  std::vector<std::string> sources, targets;
  sources.reserve(FSession->SourceCount());
  targets.reserve(FSession->TargetCount());
  for (std::size_t s = 0; s < FSession->SourceCount(); ++s)
    sources.push_back(FSession->SourceChannel(s).GetNamePath());
  for (std::size_t t = 0; t < FSession->TargetCount(); ++t)
    targets.push_back(FSession->TargetChannel(t).GetNamePath());
  return std::make_shared<TPairingRules>(MatchingRulesFile().Rules(), sources, targets);
}

void TfrmPairing::AddNeverRules(const std::vector<std::pair<std::size_t, std::size_t>>& pairs) {
  if (!FSession || pairs.empty()) return;
  ShowMatchingRulesNotice();
  ChangeMatchingRules([&](TMatchingRules& rules) {
    bool changed = false;
    for (const auto& [source, target] : pairs)
      changed |= rules.AddNever({FSession->SourceChannel(source).GetNamePath(),
                                 FSession->TargetChannel(target).GetNamePath()});
    return changed;
  });
}

}  // namespace zentrano
