// The programme guide in the pairing window: the guide lines under the trees, the
// suggestions' "On air" column, the guide of the PAIR? question and of the auto-pair review,
// and Check Guide. The guide is asked only for what the user looks at (once a selection
// rests) or with the progress window; opening the window asks nothing.

#include "step2/pairing_window.h"
#include "step2/pairing_window_parts.h"

#include <wx/sizer.h>

#include "dialogs/guide_progress.h"
#include "dialogs/line_text.h"
#include "dialogs/text_viewer.h"
#include "dialogs/wx_text.h"
#include "pairing/guide_marks.h"
#include "platform/translate.h"
#include "step2/suggested_sources.h"
#include "trees/channel_tree.h"

namespace zentrano {

using namespace pairing_window;

namespace {

// Splits at line feeds, keeping empty lines in between but adding none for a final line feed:
// "a\n\nb\n" gives "a", "" and "b", and an empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      if (start < text.size()) lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

// Callers ask this anew before each use, even after a sweep, because the guide can be absent or
// stop being available while the window is open.
bool TfrmPairing::GuideAvailable() {
  return ProgrammeGuide && ProgrammeGuide->Available();
}

// Has to run after CreateFilterControls: position 3 on the right panel falls between tree and
// suggestions only once the filter row and the suggestions are in the sizer.
void TfrmPairing::CreateGuideControls() {
  lblGuideLeft = NewLineText(pnlLeftBack);
  pnlLeftBack->GetSizer()->Add(lblGuideLeft, 0, wxEXPAND | wxALL, FromDIP(4));
  // Under the target tree, above the suggestions.
  lblGuideRight = NewLineText(pnlRightBack);
  pnlRightBack->GetSizer()->Insert(3, lblGuideRight, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP,
                                   FromDIP(4));
  FGuideTimer.SetOwner(this);
  Bind(
      wxEVT_TIMER, [this](wxTimerEvent&) { AskGuideForSelections(); }, FGuideTimer.GetId());
  // Only the left tree is bound here; a selection in the right one arrives at
  // GuideSelectionChanged through UpdateSuggestions.
  tvLeft->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& event) {
    event.Skip();
    GuideSelectionChanged();
  });
}

// The order is fixed: slot 0 is the source selected, slot 1 the target selected, and the
// suggestions shown follow from slot 2. The result is empty only without a screen. The pointers
// are borrowed from the session, so use them at once and do not keep them.
std::vector<const TDVBVChannel*> TfrmPairing::GuideChannels() const {
  std::vector<const TDVBVChannel*> channels;
  if (!FScreen) return channels;
  const TSelectedNode L = DescribeNode(true, GetSelectedNode(*tvLeft));
  const TSelectedNode R = DescribeNode(false, GetSelectedNode(*tvRight));
  // A selection that is no channel still takes its slot, as null; leaving it out would shift the
  // others and put a target's guide under the source tree.
  channels.push_back(L.Kind == TSelectedNode::Channel && L.Source < Session()->SourceCount()
                         ? &Session()->SourceChannel(L.Source)
                         : nullptr);
  channels.push_back(R.Kind == TSelectedNode::Channel && R.Target < Session()->TargetCount()
                         ? &Session()->TargetChannel(R.Target)
                         : nullptr);
  for (const TSourceSuggestion& s : pnlSuggested->Shown())
    channels.push_back(&Session()->SourceChannel(s.Source));
  return channels;
}

// Asks the guide for nothing, it only shows what is known by now, which is why it can run at every
// change of selection.
void TfrmPairing::ShowGuide() {
  const std::vector<const TDVBVChannel*> channels = GuideChannels();
  const TProgrammeGuide* guide = FScreen ? ProgrammeGuide.get() : nullptr;
  const TGuideLines lines =
      channels.empty() ? TGuideLines() : GuideLinesOf(guide, channels[0], channels[1]);
  // A line wider than its tree shows in full in its tip.
  for (auto [line, text] : {std::pair{lblGuideLeft, ToWx(lines.Source)},
                            std::pair{lblGuideRight, ToWx(lines.Target)}}) {
    line->SetLabel(text);
    line->SetToolTip(text);
  }
  pnlSuggested->ShowGuideColumn(FScreen && GuideAvailable());
  std::vector<std::string> onAir;
  // Starts at 2 to pass the two selections, so onAir[0] belongs to the first suggestion shown,
  // channels[2].
  for (std::size_t i = 2; i < channels.size(); ++i)
    onAir.push_back(SuggestionOnAirText(guide, *channels[i]));
  pnlSuggested->SetOnAirTexts(onAir);
}

// Shows what is known straight away and puts off asking. Each new selection stops the pause before
// it, so running through a tree with the arrow keys asks only about the node where it rests.
void TfrmPairing::GuideSelectionChanged() {
  FGuideTimer.Stop();
  ShowGuide();
  // With everything already known the timer stays off and no request follows.
  if (FScreen && !GuideNotKnown(ProgrammeGuide.get(), GuideChannels()).empty())
    FGuideTimer.StartOnce(kGuidePauseMs);
}

void TfrmPairing::AskGuideForSelections() {
  FGuideTimer.Stop();
  if (!FScreen || !ProgrammeGuide) return;
  // The list is worked out again now, for what is selected when the pause ends. The ShowGuide
  // after it brings the answers into the lines and the column.
  ProgrammeGuide->Glance(GuideNotKnown(ProgrammeGuide.get(), GuideChannels()));
  ShowGuide();
  ShowGuideNotice();
}

void TfrmPairing::ShowGuideNotice() {
  const std::string notice = TakeGuideNotice(ProgrammeGuide.get());
  // Without a notice the status line keeps the text it has.
  if (!notice.empty()) lblStatus->SetLabel(ToWx(notice));
}

// Gets the guide lines for a pair before its question opens, asking only about channels not yet
// known. No session, no guide or a number out of range gives empty lines, and the question can
// still be put without them.
TGuideLines TfrmPairing::AskGuideLines(std::size_t Source, std::size_t Target) {
  if (!Session() || !GuideAvailable() || Source >= Session()->SourceCount() ||
      Target >= Session()->TargetCount())
    return {};
  const TDVBVChannel* source = &Session()->SourceChannel(Source);
  const TDVBVChannel* target = &Session()->TargetChannel(Target);
  ProgrammeGuide->Glance(GuideNotKnown(ProgrammeGuide.get(), {source, target}));
  ShowGuideNotice();
  return GuideLinesOf(ProgrammeGuide.get(), source, target);
}

// False means there is no complete answer to work with. Any notice is left to the caller, and both
// callers show it right afterwards.
bool TfrmPairing::AskGuideWithProgress(std::vector<TEPGChannelID> Channels) {
  if (!GuideAvailable()) return false;
  TGuideSweep sweep(*ProgrammeGuide, std::move(Channels));
  return RunGuideSweep(this, sweep);
}

void TfrmPairing::actCheckGuideExecute() {
  if (!Session() || !GuideAvailable()) return;
  const bool asked = AskGuideWithProgress(PairedSourceChannels(*Session()));
  // Comes before the early return, so that the reason is also seen when the check ends without a
  // report.
  ShowGuideNotice();
  // Cancelled, or the guide went away meanwhile: nothing to report.
  if (!asked || !GuideAvailable()) return;
  const std::vector<TGuideGap> gaps = FindGuideGaps(SessionPairs(*Session()), *ProgrammeGuide);
  // The screen has to hold the new number of gaps before ShowCounts writes the counts, and both
  // are done before the viewer opens.
  FScreen->GuideChecked(GapTargetCount(gaps));
  ShowCounts();
  ShowInTextViewer(Tr("Check Guide"), Lines(GuideGapsText(gaps)));
  KeepKeysWorking();
}

}  // namespace zentrano
