// Auto Pair from the window: the criteria, the run with its questions or its review
// list, the result; and the suggested sources of the selected target.

#include "step2/pairing_window.h"

#include <wx/utils.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/action_list.h"
#include "dialogs/quick_box.h"
#include "model/channel.h"
#include "pairing/auto_pair.h"
#include "pairing/match_type.h"
#include "pairing/matching_rules.h"
#include "pairing/pairing_operations.h"
#include "pairing/pairing_session.h"
#include "pairing/source_suggester.h"
#include "pairing/step2_screen.h"
#include "pairing/ustrings.h"
#include "platform/translate.h"
#include "step2/auto_pair_dialog.h"
#include "step2/auto_pair_review.h"
#include "step2/suggested_sources.h"
#include "trees/channel_tree.h"
#include "trees/channel_tree_ctrl.h"

namespace zentrano {

void TfrmPairing::btnAutoPairClick() {
  if (FScreen) FScreen->ResetPairingsDone();
  {
    TfrmAutoPair criteria;
    if (criteria.ShowModal() == wxID_OK) {
      if (FScreen) FScreen->SetLastCriteria(criteria.Settings());
      UpdateSuggestions();
      try {
        if (criteria.ReviewInList())
          ReviewAutoPair(criteria);
        else
          RunAutoPair(criteria);
      } catch (...) {
        // The pairings made so far stay; no result and no expansion.
        ShowStandardError();
        return;
      }
    }
  }
  QuickInfo(WithCrLf(FillIn(Tr("Auto Pair Session Finished.\nPairings Done: %s"),
                            {PlainNumberText(FPairingsDone())})));
  actExpandLeft.Execute();
  actExpandRight.Execute();
  KeepKeysWorking();
}

void TfrmPairing::RunAutoPair(const TfrmAutoPair& criteria) {
  if (!Session()) return;
  struct TRunEnd {
    const TfrmAutoPair*& Criteria;
    ~TRunEnd() { Criteria = nullptr; }
  } end{FAutoPair};
  FAutoPair = &criteria;
  // The run takes the window's input away but keeps it painted whenever it asks.
  wxWindowDisabler noInput;
  wxBusyCursor busy;
  const auto ask = [this](std::size_t source, std::size_t target, TMatchType matchType) {
    wxEndBusyCursor();
    const TPairAnswer answer = AskAutoPair(Session()->SourceChannel(source).GetNamePath(),
                                           Session()->TargetChannel(target).GetNamePath(),
                                           matchType, AskGuideLines(source, target));
    if (answer == TPairAnswer::Never) AddNeverRules({{source, target}});
    wxBeginBusyCursor();
    return answer;
  };
  const std::shared_ptr<TPairingRules> rules = MakePairingRules();
  FScreen->RunAutoPair(
      criteria.Settings(), ask,
      [this](const std::vector<TPairingChange>& changes) { Apply(changes); }, rules.get());
}

void TfrmPairing::ReviewAutoPair(const TfrmAutoPair& criteria) {
  if (!Session()) return;
  const TAutoPairSettings settings = criteria.Settings();
  std::vector<TAutoPairing> proposals;
  {
    wxBusyCursor busy;
    proposals = ProposeAutoPairings(Session()->SourceNames(), Session()->TargetNames(),
                                    Session()->PairedTargets(), settings, MakePairingRules().get());
  }
  // The review's "On air" column: a cancel leaves it empty, the review opens all the same.
  std::vector<std::string> onAir;
  if (GuideAvailable() && !proposals.empty() &&
      AskGuideWithProgress(ProposalChannels(*Session(), proposals)))
    onAir = ProposalOnAirTexts(ProgrammeGuide.get(), *Session(), proposals);
  ShowGuideNotice();
  const std::vector<TAutoPairing> ticked = ReviewAutoPairProposals(
      proposals, settings,
      [this](std::size_t s) { return Session()->SourceChannel(s).GetNamePath(); },
      [this](std::size_t t) { return Session()->TargetChannel(t).GetNamePath(); },
      [this](const std::vector<TAutoPairing>& never) {
        std::vector<std::pair<std::size_t, std::size_t>> pairs;
        for (const TAutoPairing& p : never) pairs.emplace_back(p.Source, p.Target);
        AddNeverRules(pairs);
      },
      onAir);
  FScreen->CommitAutoPairings(
      ticked, [this](const std::vector<TPairingChange>& changes) { Apply(changes); });
}

void TfrmPairing::UpdateSuggestions() {
  const TSelectedNode R =
      Session() ? DescribeNode(false, GetSelectedNode(*tvRight)) : TSelectedNode();
  if (R.Kind != TSelectedNode::Channel || R.Target == kNoChannel) {
    pnlSuggested->Clear();
  } else {
    const TSourceSuggester& suggester =
        FScreen->Suggester(MatchingRulesFile().Rules(), MatchingRulesFile().Generation());
    pnlSuggested->ShowFor(
        suggester, Session()->TargetChannel(R.Target).Name,
        [this](std::size_t s) { return Session()->SourceChannel(s).GetNamePath(); }, R.Target);
  }
  // The target's guide line and the suggestions' column follow.
  GuideSelectionChanged();
}

void TfrmPairing::SuggestionChosen(const TSourceSuggestion& Suggestion) {
  const TSelectedNode R =
      Session() ? DescribeNode(false, GetSelectedNode(*tvRight)) : TSelectedNode();
  if (R.Kind != TSelectedNode::Channel || R.Target == kNoChannel) return;
  // A paired target moves to the source chosen; a free one is paired with it.
  PairOrMove(PlanPairOrMove(*Session(), Suggestion.Source, R.Target, true));
}

}  // namespace zentrano
