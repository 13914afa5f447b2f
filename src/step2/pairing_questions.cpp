// The confirmation questions before a pairing is made or undone by hand.

#include "step2/pairing_window.h"

#include <wx/button.h>
#include <wx/intl.h>

#include <memory>
#include <string>

#include "dialogs/wx_text.h"
#include "pairing/auto_pair.h"
#include "pairing/match_type.h"
#include "pairing/pairing_operations.h"
#include "pairing/pairing_session.h"
#include "pairing/step2_screen.h"
#include "pairing/ustrings.h"
#include "step2/ask_pair.h"
#include "step2/auto_pair_dialog.h"
#include "trees/channel_tree.h"
#include "trees/channel_tree_ctrl.h"

namespace zentrano {

// Any way of closing the box other than Yes counts as a no. Stop is hidden because a single
// question has no run to end, and an empty caption keeps the box's own title.
bool TfrmPairing::Ask(const TPairQuestion& Question, const TGuideLines& Guide) {
  TfrmAskPair ask;
  if (!Question.Caption.empty()) ask.SetTitle(ToWx(Question.Caption));
  ask.btnStop->Hide();
  ask.SetChannels(ToWx(Question.Source), ToWx(Question.Target));
  ask.SetGuide(ToWx(Guide.Source), ToWx(Guide.Target));
  ask.SetDefaultAnswer(ask.btnYes);
  return ask.ShowModal() == wxID_YES;
}

void TfrmPairing::actPairByTargetNodeExecute() {
  const TSelectedNode L = DescribeNode(true, GetSelectedNode(*tvLeft));
  const TSelectedNode R = DescribeNode(false, GetSelectedNode(*tvRight));
  // The nodes are described first, but their numbers are used only after CanPair has accepted
  // both.
  if (!Session() || !Session()->CanPair(L, R)) return;
  PairOrMove(PlanPairOrMove(*Session(), L.Source, R.Target, false));
}

void TfrmPairing::actUnpairBySourceNodeExecute() {
  const TSelectedNode L = DescribeNode(true, GetSelectedNode(*tvLeft));
  if (!Session() || !Session()->CanUnpairSource(L)) return;
  // A pairing is undone by its target's number, also from the source tree, where the selected
  // pairing node supplies it as L.Target.
  if (Ask(UnpairQuestion(*Session(), L.Target))) Apply(Session()->Unpair(L.Target));
}

void TfrmPairing::actUnpairByTargetNodeExecute() {
  const TSelectedNode R = DescribeNode(false, GetSelectedNode(*tvRight));
  if (!Session() || !Session()->CanUnpairTarget(R)) return;
  if (Ask(UnpairQuestion(*Session(), R.Target))) Apply(Session()->Unpair(R.Target));
}

// FAutoPair is set only while RunAutoPair is at work; outside a run the text is made with default
// settings.
std::string TfrmPairing::MatchTypeText(TMatchType MatchType) const {
  // The qualifier is needed: inside the class the plain name finds this method, which hides the
  // free function.
  return zentrano::MatchTypeText(MatchType,
                                 FAutoPair ? FAutoPair->Settings() : TAutoPairSettings());
}

// Puts one question of an auto-pair run. Unlike Ask, it makes No the default and offers Never,
// which the caller turns into a rule.
TPairAnswer TfrmPairing::AskAutoPair(const std::string& Source, const std::string& Target,
                                     TMatchType MatchType, const TGuideLines& Guide) {
  TfrmAskPair ask;
  ask.SetTitle(ask.GetTitle() +
               wxString::Format(_("    (Match type: %s)"), ToWx(MatchTypeText(MatchType))));
  ask.SetChannels(ToWx(Source), ToWx(Target));
  ask.SetGuide(ToWx(Guide.Source), ToWx(Guide.Target));
  ask.SetDefaultAnswer(ask.btnNo);
  ask.ShowNever();
  switch (ask.ShowModal()) {
    case wxID_YES:
      return TPairAnswer::Yes;
    case wxID_NO:
      return TPairAnswer::No;
    case kIdNever:
      return TPairAnswer::Never;
    default:
      // Closing the box without choosing an answer ends the run instead of passing over this one
      // pair.
      return TPairAnswer::Stop;
  }
}

// The common last step of pairing by hand, by drag or from a suggestion. The test for Nothing
// stands first, so an empty plan neither asks the guide nor opens a question.
void TfrmPairing::PairOrMove(const TPairOrMove& Plan) {
  if (Plan.Kind == TPairOrMove::Nothing ||
      !Ask(Plan.Question, AskGuideLines(Plan.Source, Plan.Target)))
    return;
  // Commit turns the agreed plan into changes, and Apply carries them into the window; nothing has
  // been altered before the Yes.
  Apply(FScreen->Commit(Plan));
}

}  // namespace zentrano
