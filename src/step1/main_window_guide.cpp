// Step 1 and DVBViewer's programme guide: the selected channel's guide line, and Mark by
// Guide, which proposes roles for a branch's unmarked channels by what the guide has of
// them.

#include <wx/intl.h>
#include <wx/utils.h>

#include <utility>
#include <vector>

#include "dialogs/guide_progress.h"
#include "dialogs/quick_box.h"
#include "dialogs/review_window.h"
#include "dialogs/wx_text.h"
#include "pairing/guide_marks.h"
#include "pairing/matching_rules.h"
#include "step1/main_window.h"
#include "trees/channel_tree.h"

namespace zentrano {

void TfrmMain::ShowStatus(const std::string& text) {
  const wxString shown = ToWx(text);
  if (lblStatus->GetLabel() == shown) return;
  lblStatus->SetLabel(shown);
  lblStatus->SetToolTip(shown);
}

void TfrmMain::ShowGuideNotice() {
  const std::string notice = TStep1Screen::TakeGuideNotice();
  if (!notice.empty()) ShowStatus(notice);
}

void TfrmMain::ShowGuideLine() {
  FGuideLineTimer.Stop();
  const TDVBVChannel* channel = ChannelOfNode(GetSelectedNode(*tvLeft));
  const std::optional<std::string> known = Screen.KnownGuideLine(channel);
  // An unknown answer is asked only once the selection rests: holding an arrow key
  // passes many channels without asking for each.
  if (!known) FGuideLineTimer.StartOnce(kGuideLineDelayMs);
  const wxString line = ToWx(known.value_or(std::string()));
  if (lblGuideLine->GetLabel() != line) lblGuideLine->SetLabel(line);
}

void TfrmMain::AskGuideLine() {
  FGuideLineTimer.Stop();
  const std::string line = Screen.AskGuideLine(ChannelOfNode(GetSelectedNode(*tvLeft)));
  if (lblGuideLine->GetLabel() != ToWx(line)) lblGuideLine->SetLabel(ToWx(line));
  ShowGuideNotice();
}

void TfrmMain::actMarkByGuideExecute() {
  wxTreeItemId node = GetSelectedNode(*tvLeft);
  const int up = MarkByGuideLevelsUp(KindOfNode(node));
  if (up < 0) return;
  for (int i = 0; i < up; ++i) node = tvLeft->GetItemParent(node);
  if (!TStep1Screen::GuideAvailable()) {
    // Said once: the notice is the same text.
    TStep1Screen::TakeGuideNotice();
    ShowStatus(TStep1Screen::NoGuideText());
    return;
  }
  const std::span<TDVBVChannel* const> branch = FChannelNodes.ChannelsBelow(node);
  if (branch.empty()) return;
  TGuideSweep sweep(*ProgrammeGuide, TStep1Screen::GuideChannelsToAsk(branch));
  const bool asked = RunGuideSweep(this, sweep);
  // The guide may have gone on the way; then nothing is proposed.
  ShowGuideNotice();
  if (!asked || !TStep1Screen::GuideAvailable()) return;

  std::vector<TGuideMarkProposal> proposals;
  {
    wxBusyCursor busy;
    proposals = ProposeMarksByGuide(std::vector<TDVBVChannel*>(branch.begin(), branch.end()),
                                    *ProgrammeGuide, MatchingRulesFile().Rules());
  }
  if (proposals.empty()) {
    QuickInfo(TStep1Screen::NothingToMarkByGuideText());
    return;
  }
  TReviewModel review(MarkByGuideSpec(), MarkByGuideItems(proposals));
  std::vector<std::pair<TDVBVChannel*, TSourceOrTarget>> roles;
  std::size_t sources = 0, targets = 0;
  for (const std::size_t item : ShowReview(review)) {
    const TGuideMarkProposal& p = proposals[item];
    roles.emplace_back(p.Channel, p.Role);
    ++(p.Role == sotSource ? sources : targets);
  }
  if (roles.empty()) return;
  if (const TMarkStep* step = Screen.SetEachRole(MarkByGuideStepText(sources, targets), roles))
    ShowStep(*step);
  // The selected channel may have a new role, its line is the same; the guide's answers
  // for the branch are known now.
  ShowGuideLine();
}

}  // namespace zentrano
