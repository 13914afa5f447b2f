// The confirmation questions before a pairing is made or undone by hand.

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
#include "step2/suggested_sources.h"
#include "trees/channel_node_images.h"
#include "trees/channel_tree.h"

namespace zentrano {

using namespace pairing_window;

bool TfrmPairing::Ask(const TPairQuestion& Question) {
  TfrmAskPair ask;
  if (!Question.Caption.empty()) ask.SetTitle(ToWx(Question.Caption));
  ask.btnStop->Hide();
  ask.SetChannels(ToWx(Question.Source), ToWx(Question.Target));
  ask.SetDefaultAnswer(ask.btnYes);
  return ask.ShowModal() == wxID_YES;
}

void TfrmPairing::actPairByTargetNodeExecute() {
  const TSelectedNode L = DescribeNode(true, GetSelectedNode(*tvLeft));
  const TSelectedNode R = DescribeNode(false, GetSelectedNode(*tvRight));
  if (!FSession || !FSession->CanPair(L, R)) return;
  PairOrMove(PlanPairOrMove(*FSession, L.Source, R.Target, false));
}

void TfrmPairing::actUnpairBySourceNodeExecute() {
  const TSelectedNode L = DescribeNode(true, GetSelectedNode(*tvLeft));
  if (!FSession || !FSession->CanUnpairSource(L)) return;
  if (Ask(UnpairQuestion(*FSession, L.Target))) Apply(FSession->Unpair(L.Target));
}

void TfrmPairing::actUnpairByTargetNodeExecute() {
  const TSelectedNode R = DescribeNode(false, GetSelectedNode(*tvRight));
  if (!FSession || !FSession->CanUnpairTarget(R)) return;
  if (Ask(UnpairQuestion(*FSession, R.Target))) Apply(FSession->Unpair(R.Target));
}

std::string TfrmPairing::MatchTypeText(TMatchType MatchType) const {
  return zentrano::MatchTypeText(MatchType,
                                 FAutoPair ? FAutoPair->Settings() : TAutoPairSettings());
}

TPairAnswer TfrmPairing::AskAutoPair(const std::string& Source, const std::string& Target,
                                     TMatchType MatchType) {
  TfrmAskPair ask;
  ask.SetTitle(ask.GetTitle() +
               wxString::Format(_("    (Match type: %s)"), ToWx(MatchTypeText(MatchType))));
  ask.SetChannels(ToWx(Source), ToWx(Target));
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
      return TPairAnswer::Stop;
  }
}

void TfrmPairing::PairOrMove(const TPairOrMove& Plan) {
  if (Plan.Kind == TPairOrMove::Nothing || !Ask(Plan.Question)) return;
  const std::vector<TPairingChange> changes = Commit(*FSession, Plan);
  if (Plan.Kind == TPairOrMove::Pair && !changes.empty()) ++FPairingsDone;
  Apply(changes);
}

}  // namespace zentrano
