// Auto Pair from the window: the criteria, the run with its questions or its review
// list, the result; and the suggested sources of the selected target.

#include "step2/pairing_window.h"
#include "step2/pairing_window_parts.h"

#include <wx/sizer.h>
#include <wx/utils.h>
#include <wx/wupdlock.h>

#include <algorithm>
#include <optional>

#include "app/dir_utils.h"
#include "app/form_ini.h"
#include "app/settings.h"
#include "dialogs/quick_box.h"
#include "dialogs/text_viewer.h"
#include "dialogs/wx_text.h"
#include "model/channels_file.h"
#include "model/load_channels.h"
#include "pairing/pairing_list.h"
#include "pairing/pairing_operations.h"
#include "platform/exe_path.h"
#include "platform/file_io.h"
#include "platform/translate.h"
#include "step2/ask_pair.h"
#include "step2/auto_pair_dialog.h"
#include "step2/auto_pair_review.h"
#include "step2/matching_rules_window.h"
#include "step2/suggested_sources.h"
#include "trees/channel_node_images.h"
#include "trees/channel_tree.h"

namespace zentrano {

using namespace pairing_window;

void TfrmPairing::btnAutoPairClick() {
  FPairingsDone = 0;
  {
    TfrmAutoPair criteria;
    if (criteria.ShowModal() == wxID_OK) {
      FLastCriteria = criteria.Settings();
      FSuggester.reset();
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
                            {PlainNumberText(FPairingsDone)})));
  actExpandLeft.Execute();
  actExpandRight.Execute();
  KeepKeysWorking();
}

void TfrmPairing::RunAutoPair(const TfrmAutoPair& criteria) {
  if (!FSession) return;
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
    const TPairAnswer answer =
        AskAutoPair(FSession->SourceChannel(source).GetNamePath(),
                    FSession->TargetChannel(target).GetNamePath(), matchType);
    if (answer == TPairAnswer::Never) AddNeverRules({{source, target}});
    wxBeginBusyCursor();
    return answer;
  };
  const std::shared_ptr<TPairingRules> rules = MakePairingRules();
  FPairingsDone += static_cast<std::int32_t>(RunAutoPairStep(
      *FSession, criteria.Settings(), ask,
      [this](const std::vector<TPairingChange>& changes) { Apply(changes); }, rules.get()));
}

void TfrmPairing::ReviewAutoPair(const TfrmAutoPair& criteria) {
  if (!FSession) return;
  const TAutoPairSettings settings = criteria.Settings();
  std::vector<TAutoPairing> proposals;
  {
    wxBusyCursor busy;
    proposals = ProposeAutoPairings(FSession->SourceNames(), FSession->TargetNames(),
                                    FSession->PairedTargets(), settings, MakePairingRules().get());
  }
  const std::vector<TAutoPairing> ticked = ReviewAutoPairProposals(
      proposals, settings,
      [this](std::size_t s) { return FSession->SourceChannel(s).GetNamePath(); },
      [this](std::size_t t) { return FSession->TargetChannel(t).GetNamePath(); },
      [this](const std::vector<TAutoPairing>& never) {
        std::vector<std::pair<std::size_t, std::size_t>> pairs;
        for (const TAutoPairing& p : never) pairs.emplace_back(p.Source, p.Target);
        AddNeverRules(pairs);
      });
  FPairingsDone += static_cast<std::int32_t>(CommitAutoPairings(
      *FSession, ticked, [this](const std::vector<TPairingChange>& changes) { Apply(changes); }));
}

void TfrmPairing::UpdateSuggestions() {
  const TSelectedNode R =
      FSession ? DescribeNode(false, GetSelectedNode(*tvRight)) : TSelectedNode();
  if (R.Kind != TSelectedNode::Channel || R.Target == kNoChannel) {
    pnlSuggested->Clear();
    return;
  }
  if (FSuggester && FSuggesterRules != MatchingRulesFile().Generation()) FSuggester.reset();
  if (!FSuggester) {
    FSuggesterRules = MatchingRulesFile().Generation();
    FSuggester = std::make_unique<TSourceSuggester>(FSession->SourceNames(), FLastCriteria,
                                                    MakePairingRules());
  }
  pnlSuggested->ShowFor(
      *FSuggester, FSession->TargetChannel(R.Target).Name,
      [this](std::size_t s) { return FSession->SourceChannel(s).GetNamePath(); }, R.Target);
}

void TfrmPairing::SuggestionChosen(const TSourceSuggestion& Suggestion) {
  const TSelectedNode R =
      FSession ? DescribeNode(false, GetSelectedNode(*tvRight)) : TSelectedNode();
  if (R.Kind != TSelectedNode::Channel || R.Target == kNoChannel) return;
  // A paired target moves to the source chosen; a free one is paired with it.
  PairOrMove(PlanPairOrMove(*FSession, Suggestion.Source, R.Target, true));
}

}  // namespace zentrano
