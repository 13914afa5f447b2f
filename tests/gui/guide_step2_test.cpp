// The programme guide in the pairing window, played by keys: the guide lines under both
// trees, the suggestions' and the auto-pair review's On air columns, the PAIR? question,
// Check Guide, and a DVBViewer that gives no guide.

#include <wx/uiaction.h>

#include <memory>
#include <string>
#include <vector>

#include "app/form_ini.h"
#include "dialogs/guide_progress.h"
#include "gui_test_support.h"
#include "model/fake_guide.h"
#include "model/load_channels.h"
#include "model/model_fixtures.h"
#include "pairing/guide_marks.h"
#include "pairing_window_fixture.h"
#include "step2/ask_pair.h"
#include "step2/auto_pair_dialog.h"
#include "step2/auto_pair_review.h"
#include "step2/pairing_window.h"
#include "step2/suggested_sources.h"
#include "test_support.h"
#include "trees/channel_tree.h"

namespace zentrano {
namespace {

using namespace zentrano::testing;

const std::string kSame = " · same programme on air";
const std::string kDifferent = " · different programme on air";

// Sources 1..4 and targets 11..14 under one root, with a guide: the Alpha channels both
// show Tatort, Sat One and Sat Two the news at different times of day, World News and
// News World have no guide data at all.
class GuideStep2 : public TPairingWindowTest {
 protected:
  void SetUp() override {
    TPairingWindowTest::SetUp();
    AllChannels->SortChannels();
    ProgrammeGuide = MakeFakeGuide(Data);
    Data->Table[1] = {OnAirEvent("Tatort"), LaterEvent("Tagesthemen")};
    Data->Table[2] = {OnAirEvent("Tagesschau")};
    Data->Table[4] = {LaterEvent("Sportschau")};
    Data->Table[11] = {OnAirEvent("tatort")};
    Data->Table[12] = {OnAirEvent("Brisant")};
    Data->Table[13] = {OnAirEvent("Nachtmagazin")};
  }

  void TearDown() override {
    Close();
    ProgrammeGuide.reset();
    TPairingWindowTest::TearDown();
  }

  // The guide line a channel's events make.
  std::string LineOf(std::int64_t id) const {
    return GuideLineText(OnAirAndNext(Data->Table[id], kGuideNow));
  }
  static std::string Text(wxWindow* line) { return line->GetLabel().utf8_string(); }
  // The channel of a tree's selected node (-1 for none or another kind of node).
  static std::int64_t SelectedId(const wxTreeCtrlBase& tree) {
    const wxTreeItemId node = tree.GetSelection();
    return node.IsOk() && GetNodeLevel(tree, node) == 2
               ? GetNodeChannel(tree, node)->rEPGChannelID.ID
               : -1;
  }
  // Selects `name`'s node, then gives the tree the focus and presses `key` in it.
  void SelectThenPress(TChannelTreeCtrl& tree, const char* name, int key) {
    tree.SelectItem(FindNode(tree, name));
    ASSERT_TRUE(FocusAndWait(tree));
    wxUIActionSimulator().Char(key);
    Pump(30);
  }
  std::size_t Calls() const { return Data->Calls.size(); }

  TFakeGuide* Data = nullptr;  // owned by ProgrammeGuide
};

TEST_F(GuideStep2, TheLinesFollowTheSelectionByKeysInBothTrees) {
  TfrmPairing& window = Open();
  // Opening the window asks nothing.
  EXPECT_EQ(Calls(), 0u);
  EXPECT_EQ(Text(window.lblGuideLeft), "");
  EXPECT_EQ(Text(window.lblGuideRight), "");

  // Down from Alpha-TV HD: the next source, asked once the selection rests.
  SelectThenPress(*window.tvLeft, "Alpha-TV HD", WXK_DOWN);
  const std::int64_t left = SelectedId(*window.tvLeft);
  ASSERT_GT(left, 0);
  ASSERT_NE(left, 1);
  EXPECT_TRUE(PumpUntil([&] { return Text(window.lblGuideLeft) == LineOf(left); }))
      << Text(window.lblGuideLeft);
  // Up: back to Alpha-TV HD.
  ASSERT_TRUE(FocusAndWait(*window.tvLeft));
  wxUIActionSimulator().Char(WXK_UP);
  EXPECT_TRUE(PumpUntil([&] { return Text(window.lblGuideLeft) == LineOf(1); }))
      << Text(window.lblGuideLeft);
  EXPECT_NE(Text(window.lblGuideLeft).find("Tatort"), std::string::npos);

  // On the right the same programme as the source's, then another one, then none.
  SelectThenPress(*window.tvRight, "das erste HD", WXK_UP);
  ASSERT_EQ(SelectedId(*window.tvRight), 11);
  EXPECT_TRUE(PumpUntil([&] { return Text(window.lblGuideRight) == LineOf(11) + kSame; }))
      << Text(window.lblGuideRight);
  wxUIActionSimulator().Char(WXK_DOWN);
  EXPECT_TRUE(PumpUntil([&] { return Text(window.lblGuideRight) == LineOf(12) + kDifferent; }))
      << Text(window.lblGuideRight);
  // The source line stays with the source tree's selection.
  EXPECT_EQ(Text(window.lblGuideLeft), LineOf(1));

  // Known answers come at once: back up asks nothing.
  const std::size_t calls = Calls();
  wxUIActionSimulator().Char(WXK_UP);
  Pump(30);
  EXPECT_EQ(Text(window.lblGuideRight), LineOf(11) + kSame);
  Pump(150);
  EXPECT_EQ(Calls(), calls);

  // A category node shows nothing and asks nothing.
  window.tvRight->SelectItem(FindNode(*window.tvRight, "Private"));
  Pump(150);
  EXPECT_EQ(Text(window.lblGuideRight), "");
  EXPECT_EQ(Calls(), calls);
  // A source with nothing on air: no comparison with the target.
  SelectThenPress(*window.tvRight, "das erste HD", WXK_UP);
  window.tvLeft->SelectItem(FindNode(*window.tvLeft, "Das Erste"));
  EXPECT_TRUE(PumpUntil([&] { return Text(window.lblGuideLeft) == LineOf(4); }));
  EXPECT_EQ(Text(window.lblGuideRight), LineOf(11));
  EXPECT_EQ(Text(window.lblStatus), "");
}

TEST_F(GuideStep2, SuggestionsShowTheirSourcesProgrammeOnAir) {
  TfrmPairing& window = Open();
  wxListCtrl& list = *window.pnlSuggested->lvSuggested;
  ASSERT_EQ(list.GetColumnCount(), 3);
  const auto onAir = [&] {
    std::vector<std::string> rows;
    for (long row = 0; row < list.GetItemCount(); ++row)
      rows.push_back(list.GetItemText(row, 1).utf8_string() + ": " +
                     list.GetItemText(row, 2).utf8_string());
    return rows;
  };
  SelectThenPress(*window.tvRight, "AlphaTV HD", WXK_DOWN);  // das erste HD
  const std::vector<std::string> erste = {"Astra\\Public\\Das Erste: no guide data"};
  EXPECT_TRUE(PumpUntil([&] { return onAir() == erste; })) << ::testing::PrintToString(onAir());
  window.tvRight->SelectItem(FindNode(*window.tvRight, "Sat Two"));
  const std::vector<std::string> sat = {"Astra\\Public\\Sat One: Tagesschau"};
  EXPECT_TRUE(PumpUntil([&] { return onAir() == sat; })) << ::testing::PrintToString(onAir());
  EXPECT_TRUE(Data->Asked(2));
}

// The review window: remembers its On air column, then Pair ticked.
class TExpectOnAir : public wxExpectModalBase<TfrmAutoPairReview, TExpectOnAir> {
 public:
  explicit TExpectOnAir(std::vector<std::string>& rows) : FRows(&rows) {}

 protected:
  int OnInvoked(TfrmAutoPairReview* window) const override {
    const int onAir = static_cast<int>(TReviewColumn::OnAir);
    EXPECT_EQ(window->lvProposals->GetColumnCount(), onAir + 1);
    for (long row = 0; row < window->lvProposals->GetItemCount(); ++row)
      FRows->push_back(window->lvProposals->GetItemText(row, 2).utf8_string() + ": " +
                       window->lvProposals->GetItemText(row, onAir).utf8_string());
    return wxID_CANCEL;
  }

 private:
  std::vector<std::string>* FRows;
};

class TExpectReviewCriteria : public wxExpectModalBase<TfrmAutoPair, TExpectReviewCriteria> {
 protected:
  int OnInvoked(TfrmAutoPair* dialog) const override {
    dialog->cbReviewInList->SetValue(true);
    return wxID_OK;
  }
};

TEST_F(GuideStep2, TheReviewTellsForEachProposalWhetherBothShowTheSame) {
  TfrmPairing& window = Open();
  std::vector<std::string> rows;
  TSeenBox result;
  wxTEST_DIALOG(window.btnAutoPairClick(), TExpectReviewCriteria(), TExpectOnAir(rows),
                TExpectBox(wxID_OK, result));
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows,
            (std::vector<std::string>{
                "Astra\\News\\World News: no guide data", "Astra\\Public\\Alpha-TV HD: same",
                "Astra\\Public\\Das Erste: no guide data", "Astra\\Public\\Sat One: different"}));

  // Without a guide the column stays empty and nothing is asked.
  ProgrammeGuide.reset();
  rows.clear();
  wxTEST_DIALOG(window.btnAutoPairClick(), TExpectReviewCriteria(), TExpectOnAir(rows),
                TExpectBox(wxID_OK, result));
  ASSERT_EQ(rows.size(), 4u);
  for (const std::string& row : rows) EXPECT_EQ(row.substr(row.size() - 2), ": ") << row;
}

TEST_F(GuideStep2, ACancelledQuestionLeavesTheColumnEmptyAndTheReviewOpens) {
  // Enough proposals for the guide to be asked in more than one slice.
  for (int i = 0; i < 60; ++i) {
    const std::string name = "Extra " + std::to_string(i);
    AllChannels->Add(MakeChannel(100 + i, "Astra", "Extra", name, sotSource));
    AllChannels->Add(MakeChannel(200 + i, "Astra", "Extra", name, sotTarget));
  }
  AllChannels->SortChannels();
  TfrmPairing& window = Open();
  // Every call takes its time, so the progress window comes; the user cancels as soon as it
  // is there.
  bool cancelled = false;
  Data->OnCall = [&] {
    for (wxWindow* top : wxTopLevelWindows)
      if (auto* progress = dynamic_cast<TfrmGuideProgress*>(top); progress && progress->IsShown()) {
        progress->Cancel();
        cancelled = true;
        return;
      }
    if (!cancelled) wxMilliSleep(100);
  };
  std::vector<std::string> rows;
  TSeenBox result;
  wxTEST_DIALOG(window.btnAutoPairClick(), TExpectReviewCriteria(), TExpectOnAir(rows),
                TExpectBox(wxID_OK, result));
  ASSERT_TRUE(cancelled) << "the progress window came";
  ASSERT_EQ(rows.size(), 64u);
  for (const std::string& row : rows) EXPECT_EQ(row.substr(row.size() - 2), ": ") << row;
}

// The PAIR? question: remembers the guide lines under the names, then No.
class TExpectAskGuide : public wxExpectModalBase<TfrmAskPair, TExpectAskGuide> {
 public:
  explicit TExpectAskGuide(std::vector<std::string>& seen) : FSeen(&seen) {}

 protected:
  int OnInvoked(TfrmAskPair* ask) const override {
    for (wxStaticText* line : {ask->lblSourceGuide, ask->lblTargetGuide})
      FSeen->push_back(line->IsShown() ? line->GetLabelText().utf8_string() : "(hidden)");
    return wxID_NO;
  }

 private:
  std::vector<std::string>* FSeen;
};

TEST_F(GuideStep2, ThePairQuestionShowsBothProgrammesOnAir) {
  TfrmPairing& window = Open();
  window.tvLeft->SelectItem(FindNode(*window.tvLeft, "Sat One"));
  window.tvRight->SelectItem(FindNode(*window.tvRight, "Sat Two"));
  window.UpdateWindowUI(wxUPDATE_UI_RECURSE);
  std::vector<std::string> seen;
  wxTEST_DIALOG(window.actPairByTargetNodeExecute(), TExpectAskGuide(seen));
  EXPECT_EQ(seen, (std::vector<std::string>{LineOf(2), LineOf(13) + kDifferent}));

  seen.clear();
  ProgrammeGuide.reset();
  wxTEST_DIALOG(window.actPairByTargetNodeExecute(), TExpectAskGuide(seen));
  EXPECT_EQ(seen, (std::vector<std::string>{"(hidden)", "(hidden)"}));
}

TEST_F(GuideStep2, CheckGuideListsThePairingsWithoutGuideDataAndTheCountsTellThem) {
  WriteBytes(ListFile(), "1,11\r\n3,14,13\r\n");
  TfrmPairing& window = Open();
  const std::string counts = Text(window.lblCounts);
  window.UpdateWindowUI(wxUPDATE_UI_RECURSE);
  ASSERT_TRUE(window.btnCheckGuide->IsEnabled());
  wxString title, text;
  ASSERT_TRUE(FocusAndWait(*window.tvLeft));
  wxTEST_DIALOG(
      {
        wxUIActionSimulator().Char('k', wxMOD_ALT);
        PumpUntil([&title] { return !title.empty(); });
      },
      TExpectViewerText(title, text));
  EXPECT_EQ(title, "Check Guide");
  // Only the paired sources were asked.
  EXPECT_TRUE(Data->Asked(1));
  EXPECT_TRUE(Data->Asked(3));
  EXPECT_FALSE(Data->Asked(2));
  const std::string report = text.utf8_string();
  EXPECT_NE(report.find("Astra\\News\\World News"), std::string::npos) << report;
  EXPECT_NE(report.find("Astra\\News\\News World"), std::string::npos) << report;
  EXPECT_NE(report.find("Astra\\Private\\Sat Two"), std::string::npos) << report;
  EXPECT_EQ(report.find("Alpha"), std::string::npos) << report;
  EXPECT_EQ(Text(window.lblCounts), counts + ", " + GuideGapsCountText(2));

  // A change of the pairings: the counts are the session's again.
  window.PairNodes(FindNode(*window.tvLeft, "Sat One"), FindNode(*window.tvRight, "das erste HD"));
  EXPECT_EQ(Text(window.lblCounts).find(GuideGapsCountText(2)), std::string::npos);
}

TEST_F(GuideStep2, WithoutAGuideEverythingIsAsBeforeAndTheStatusTellsItOnce) {
  Data->NoGuide = true;
  TfrmPairing& window = Open();
  SelectThenPress(*window.tvLeft, "Alpha-TV HD", WXK_DOWN);
  const std::string notice = "DVBViewer gives no programme guide.";
  EXPECT_TRUE(PumpUntil([&] { return Text(window.lblStatus) == notice; }));
  EXPECT_EQ(Text(window.lblGuideLeft), "");
  const std::size_t calls = Calls();
  window.tvRight->SelectItem(FindNode(*window.tvRight, "Sat Two"));
  Pump(200);
  EXPECT_EQ(Calls(), calls);  // nothing more is asked
  EXPECT_EQ(Text(window.lblGuideRight), "");
  EXPECT_EQ(window.pnlSuggested->lvSuggested->GetColumnCount(), 2);
  window.UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_FALSE(window.btnCheckGuide->IsEnabled());

  // The next visit: told already.
  Open();
  SelectThenPress(*Window->tvLeft, "Alpha-TV HD", WXK_DOWN);
  Pump(200);
  EXPECT_EQ(Text(Window->lblStatus), "");

  // No guide at all: no column, no line, no button.
  ProgrammeGuide.reset();
  Open();
  SelectThenPress(*Window->tvRight, "AlphaTV HD", WXK_DOWN);
  Pump(200);
  EXPECT_EQ(Text(Window->lblGuideRight), "");
  EXPECT_EQ(Window->pnlSuggested->lvSuggested->GetColumnCount(), 2);
  Window->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_FALSE(Window->btnCheckGuide->IsEnabled());
}

}  // namespace
}  // namespace zentrano
