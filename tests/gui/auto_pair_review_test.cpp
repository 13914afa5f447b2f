/*
 * Drives the auto-pairing windows with synthetic wx events and checks that widgets, review model
 * and stored options agree. The fixture builds a review model from fixed proposals and opens a
 * window over it, so a test can act on the window and then read both the list and the model. The
 * remaining tests cover the criteria dialog, whose options travel through the global settings
 * object from one dialog to the next, and the suggestion panel, which reports choices through a
 * callback. Tests that open dialogs start the form ini first and stop it only once their windows
 * are gone.
 */
#include "step2/auto_pair_review.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>

#include <initializer_list>
#include <memory>
#include <ostream>

#include "app/form_ini.h"
#include "app/ini_document.h"
#include "app/settings.h"
#include "gui_test_support.h"
#include "pairing/match_type.h"
#include "pairing/source_suggester.h"
#include "step2/auto_pair_dialog.h"
#include "step2/suggested_sources.h"
#include "test_support.h"

namespace zentrano {

// Lets a failed comparison name the pairing: the first proposal below prints as s1 t3, followed by
// its match type as a number. It stands outside the unnamed namespace because googletest finds it
// by argument-dependent lookup, which does not search there.
void PrintTo(const TAutoPairing& p, std::ostream* os) {
  *os << "{s" << p.Source << " t" << p.Target << " type " << static_cast<int>(p.MatchType) << "}";
}

namespace {

using namespace zentrano::testing;
using Pairings = std::vector<TAutoPairing>;
using enum TMatchType;

// Googletest builds a new fixture for each test, so ticks and sort order never carry over from one
// test to the next.
class AutoPairReviewWindow : public ::testing::Test {
 protected:
  void SetUp() override { StartFormIni(); }
  // Destroy on a top-level window defers the deletion to idle time. Pumping events lets it happen
  // while the form ini is still there. Window stays null in a test that makes its windows on the
  // stack.
  void TearDown() override {
    if (Window) Window->Destroy();
    Pump(20);
    StopFormIni();
  }

  // Six proposals in the run's order: types 0, 1, 3, 4, 4, 2.
  std::vector<std::string> Sources = {"Astra\\ARD\\Das Erste", "Astra\\ZDF\\ZDF",
                                      "Astra\\Private\\Sat One"};
  std::vector<std::string> Targets = {"Cable\\ARD\\Das Erste HD", "Cable\\ZDF\\ZDFinfo",
                                      "Cable\\Private\\Sat Two",  "Cable\\ZDF\\ZDF",
                                      "Cable\\ARD\\Erste",        "Cable\\Private\\One Sat"};
  // Each entry is source index, target index and match type, so {1, 3, ExactMatch} pairs
  // Astra\ZDF\ZDF with Cable\ZDF\ZDF. The entries are written by hand, not computed by a matcher.
  // Every source occurs twice and every target once, which gives sorting by target an order
  // without ties.
  Pairings Proposals = {{1, 3, ExactMatch}, {0, 0, SourceInTarget}, {2, 2, MatchFirst},
                        {1, 1, MatchAny},   {2, 5, MatchAny},       {0, 4, TargetInSource}};
  // Must stay below the three vectors: members are initialised in declaration order, and this one
  // is constructed from them.
  TAutoPairReview Review{Proposals, Sources, Targets, TAutoPairSettings{}};
  TfrmAutoPairReview* Window = nullptr;

  // Allocates the window on the heap and records it in Window, where Checks, Cell, Select and
  // TearDown find it. Call it before any of those helpers, and once per test, since a second call
  // would overwrite the only pointer to the first window.
  TfrmAutoPairReview& Open() {
    Window = new TfrmAutoPairReview(Review);
    Window->Show();
    Pump(50);
    return *Window;
  }
  // Reads the boxes from the control in display order, not from the model, so it also shows
  // whether the list was refreshed.
  std::vector<bool> Checks() const {
    std::vector<bool> checks;
    for (long row = 0; row < Window->lvProposals->GetItemCount(); ++row)
      checks.push_back(Window->lvProposals->ShowsTicked(row));
    return checks;
  }
  wxString Cell(long row, int column) const {
    return Window->lvProposals->GetItemText(row, column);
  }
  // Replaces the selection: index -1 addresses all rows, so the old selection is cleared before
  // the given rows are added.
  void Select(std::initializer_list<long> rows) {
    Window->lvProposals->SetItemState(-1, 0, wxLIST_STATE_SELECTED);
    for (const long row : rows)
      Window->lvProposals->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  }
};

TEST_F(AutoPairReviewWindow, ShowsEveryProposalTickedByItsType) {
  TfrmAutoPairReview& window = Open();
  ASSERT_EQ(window.lvProposals->GetItemCount(), 6);
  EXPECT_TRUE(window.lvProposals->HasCheckBoxes());
  // Exact, source-in-target and target-in-source proposals start ticked, while first-characters
  // and any-characters ones do not. That makes rows 0, 1 and 5, hence the count of 3.
  EXPECT_EQ(Checks(), (std::vector<bool>{true, true, false, false, false, true}));
  EXPECT_EQ(Cell(0, 1), "Exact");
  EXPECT_EQ(Cell(2, 1), "First 3 Characters");
  EXPECT_EQ(Cell(3, 1), "Any 5 Characters");
  EXPECT_EQ(Cell(5, 1), "Target name in Source name");
  EXPECT_EQ(Cell(1, 2), "Astra\\ARD\\Das Erste");
  EXPECT_EQ(Cell(1, 3), "Cable\\ARD\\Das Erste HD");
  EXPECT_EQ(window.lblCount->GetLabel(), "3 of 6 ticked");
  EXPECT_EQ(window.btnPairTicked->GetLabel(), "&Pair ticked");
  EXPECT_EQ(window.GetDefaultItem(), window.btnPairTicked);
}

// What Space, Ctrl+A and the type command tick is the review model's (its table of
// steps); here each reaches it from the window, and the boxes and the count show it.
TEST_F(AutoPairReviewWindow, ClicksSpaceCtrlAAndTheContextMenuTick) {
  TfrmAutoPairReview& window = Open();
  ASSERT_TRUE(FocusAndWait(*window.lvProposals));
  // A click on a box ticks that row: the list says so as the control does for a click.
  wxListEvent click(wxEVT_LIST_ITEM_CHECKED, window.lvProposals->GetId());
  click.SetEventObject(window.lvProposals);
  click.SetIndex(2);
  // ProcessEvent runs the handlers before it returns, so the model and label can be checked at
  // once without pumping.
  window.lvProposals->GetEventHandler()->ProcessEvent(click);
  EXPECT_TRUE(Review.IsTicked(2));
  EXPECT_EQ(window.lblCount->GetLabel(), "4 of 6 ticked");
  // Space on the selected rows.
  Select({3, 4});
  SendCharHook(window, WXK_SPACE);
  // Row 2 was ticked by the click and rows 3 and 4 by Space, which completes the six.
  EXPECT_EQ(Checks(), (std::vector<bool>{true, true, true, true, true, true}));
  EXPECT_EQ(window.lblCount->GetLabel(), "6 of 6 ticked");
  // Ctrl+A selects every row; Space then toggles them all.
  SendCharHook(window, 'A', wxMOD_CONTROL);
  EXPECT_EQ(window.lvProposals->SelectedRows().size(), 6u);
  SendCharHook(window, WXK_SPACE);
  EXPECT_EQ(Review.TickedCount(), 0u);
  EXPECT_EQ(Checks(), std::vector<bool>(6, false));
  // The context menu's command ticks every row of the row's type.
  window.TickAllOfTypeOfRow(4);
  // Row 4 is a MatchAny proposal and row 3 is the only other one. Everything was unticked just
  // before, so exactly these two are ticked now.
  EXPECT_EQ(Checks(), (std::vector<bool>{false, false, false, true, true, false}));
  EXPECT_EQ(Review.TickedProposals(), (Pairings{{1, 1, MatchAny}, {2, 5, MatchAny}}));
}

// How each column sorts (texts, types by number, ticked first) and that the selection and
// the ticks stay with their rows is the review model's (its table of steps); here a header
// click reaches it and the list shows the rows, boxes and selection in the new order.
TEST_F(AutoPairReviewWindow, SortingByAHeaderKeepsSelectionAndTicksWithTheirRows) {
  TfrmAutoPairReview& window = Open();
  Select({0});  // the Exact proposal, ZDF -> ZDF
  // Sends the event a header click would raise. Two calls with the same column sort first
  // ascending, then descending.
  const auto clickHeader = [&](int column) {
    wxListEvent event(wxEVT_LIST_COL_CLICK, window.lvProposals->GetId());
    event.SetEventObject(window.lvProposals);
    event.m_col = column;
    window.lvProposals->GetEventHandler()->ProcessEvent(event);
  };
  clickHeader(3);  // target
  std::vector<wxString> targets;
  for (long row = 0; row < 6; ++row) targets.push_back(Cell(row, 3));
  EXPECT_EQ(targets, (std::vector<wxString>{"Cable\\ARD\\Das Erste HD", "Cable\\ARD\\Erste",
                                            "Cable\\Private\\One Sat", "Cable\\Private\\Sat Two",
                                            "Cable\\ZDF\\ZDF", "Cable\\ZDF\\ZDFinfo"}));
  // In target order the rows are proposals 1, 5, 4, 2, 0 and 3. Of these 1, 5 and 0 are ticked,
  // which gives rows 0, 1 and 4.
  EXPECT_EQ(Checks(), (std::vector<bool>{true, true, false, false, true, false}));
  // Proposal 0, selected at row 0 before the sort, now stands at row 4; reversing six rows then
  // moves it to 5 - 4 = 1.
  EXPECT_EQ(window.lvProposals->SelectedRows(), (std::vector<std::size_t>{4}));
  clickHeader(3);  // reversed
  EXPECT_EQ(Cell(0, 3), "Cable\\ZDF\\ZDFinfo");
  EXPECT_EQ(window.lvProposals->SelectedRows(), (std::vector<std::size_t>{1}));
  EXPECT_EQ(Checks(), (std::vector<bool>{false, true, false, false, true, true}));
  // Ticked in any order, paired in the run's order.
  EXPECT_EQ(Review.TickedProposals(),
            (Pairings{{1, 3, ExactMatch}, {0, 0, SourceInTarget}, {0, 4, TargetInSource}}));
}

// The four windows are made in turn over the same Review, so a tick changed in one would show in
// the next. The first three change none, and the last still starts from 3 ticked.
TEST_F(AutoPairReviewWindow, PairTickedAndCancelEndTheWindow) {
  {
    TfrmAutoPairReview window(Review);
    EXPECT_EQ(ShowModalWhile(window, [&] { ClickButton(*window.btnPairTicked); }), wxID_OK);
  }
  {
    TfrmAutoPairReview window(Review);
    EXPECT_EQ(ShowModalWhile(window, [&] { ClickButton(*window.btnCancel); }), wxID_CANCEL);
  }
  {
    TfrmAutoPairReview window(Review);
    EXPECT_EQ(ShowModalWhile(window, [&] { SendCharHook(window, WXK_ESCAPE); }), wxID_CANCEL);
  }
  {
    // Enter in the list is the default button's; a double-click on a row toggles it.
    TfrmAutoPairReview window(Review);
    EXPECT_EQ(ShowModalWhile(window,
                             [&] {
                               // A failed ASSERT here returns from the lambda only, not from the
                               // test.
                               ASSERT_TRUE(FocusAndWait(*window.lvProposals));
                               wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED,
                                                     window.lvProposals->GetId());
                               activated.SetEventObject(window.lvProposals);
                               // A new window is unsorted, so row 2 is proposal 2. It starts
                               // unticked, and activating it raises the count from 3 to 4.
                               activated.m_itemIndex = 2;
                               window.lvProposals->GetEventHandler()->ProcessEvent(activated);
                               EXPECT_EQ(window.lblCount->GetLabel(), "4 of 6 ticked");
                               SendCharHook(window, WXK_RETURN);
                             }),
              wxID_OK);
    EXPECT_TRUE(Review.IsTicked(2));
  }
  // The window keeps its place and size for the next one.
  EXPECT_TRUE(SizesIni->ValueExists(SizesSection, "frmAutoPairReview.Width"));
}

// Three dialogs in turn share one settings object: the first is dropped without Go, the second
// presses Go, and the third must start with what the second stored.
TEST(AutoPairCriteriaBoxes, StartFromTheSettingsFileAndGoKeepsThem) {
  StartFormIni();
  TempDir dir;
  SettingsIni = std::make_unique<TMemIniFile>(dir.File("Zentrano.ini"));
  {
    TfrmAutoPair dialog;
    EXPECT_EQ(dialog.cbIgnoreQualityTags->GetLabel(),
              "Ignore &quality tags (HD, SD, UHD, FHD, 4K, HEVC)");
    EXPECT_EQ(dialog.cbReviewInList->GetLabel(), "Re&view proposals in a list");
    EXPECT_FALSE(dialog.cbIgnoreQualityTags->GetValue());
    EXPECT_FALSE(dialog.ReviewInList());
    EXPECT_FALSE(dialog.Settings().IgnoreQualityTags);
    // Below the normalisation boxes, before Go! in the tab order.
    const wxWindowList& order = dialog.GetChildren();
    EXPECT_LT(order.IndexOf(dialog.cbIgnoreCase), order.IndexOf(dialog.cbIgnoreQualityTags));
    EXPECT_LT(order.IndexOf(dialog.cbIgnoreQualityTags), order.IndexOf(dialog.cbReviewInList));
    EXPECT_LT(order.IndexOf(dialog.cbReviewInList), order.IndexOf(dialog.btnGo));
    EXPECT_GT(dialog.cbReviewInList->GetPosition().y, dialog.cbIgnoreCase->GetPosition().y);
    dialog.cbIgnoreQualityTags->SetValue(true);
    dialog.cbReviewInList->SetValue(true);
    // Cancel keeps nothing.
  }
  // Setting the boxes alone must not reach the settings, so the options still read as their
  // defaults.
  EXPECT_EQ(ReadAutoPairOptions(*SettingsIni), TAutoPairOptions{});
  {
    TfrmAutoPair dialog;
    dialog.cbIgnoreQualityTags->SetValue(true);
    dialog.cbReviewInList->SetValue(true);
    dialog.Show();
    dialog.btnGoClick();
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
    EXPECT_TRUE(dialog.Settings().IgnoreQualityTags);
  }
  EXPECT_EQ(ReadAutoPairOptions(*SettingsIni), (TAutoPairOptions{true, true}));
  {
    const TfrmAutoPair dialog;
    EXPECT_TRUE(dialog.cbIgnoreQualityTags->GetValue());
    EXPECT_TRUE(dialog.ReviewInList());
    // The design's own boxes still start from the design.
    EXPECT_TRUE(dialog.cbAskF->GetValue());
    EXPECT_FALSE(dialog.cbAskE->GetValue());
  }
  // The global outlives the test, so it is released here, while the temporary folder its path
  // points into still exists.
  SettingsIni.reset();
  StopFormIni();
}

TEST(SuggestedSourcesList, ShowsTheRankedSourcesAndEnterOrDoubleClickChoose) {
  // The frame owns the panel as its child, so neither pointer is deleted here; destroying the
  // frame takes the panel with it.
  auto* frame = new wxFrame(nullptr, wxID_ANY, "suggestions");
  auto* panel = new TpnlSuggestedSources(frame);
  std::vector<TSourceSuggestion> chosen;
  panel->OnChosen = [&](const TSourceSuggestion& s) { chosen.push_back(s); };
  frame->Show();
  const std::vector<std::string> sources = {"ZDFneo", "Sat One", "ZDF"};
  const TSourceSuggester suggester(sources, TAutoPairSettings{});
  // The callback turns a source index into the path to display. For target "ZDF HD", source 2
  // "ZDF" is contained in the name and ranks first, source 0 "ZDFneo" shares only the first three
  // characters, and "Sat One" does not match, which leaves two rows.
  panel->ShowFor(suggester, "ZDF HD",
                 [&](std::size_t s) { return "Astra\\Public\\" + sources[s]; });
  EXPECT_EQ(panel->lblSuggested->GetLabel(), "Su&ggested sources");
  ASSERT_EQ(panel->lvSuggested->GetItemCount(), 2);
  EXPECT_EQ(panel->lvSuggested->GetItemText(0, 0), "Source name in Target name");
  EXPECT_EQ(panel->lvSuggested->GetItemText(0, 1), "Astra\\Public\\ZDF");
  EXPECT_EQ(panel->lvSuggested->GetItemText(1, 0), "First 3 Characters");
  EXPECT_EQ(panel->lvSuggested->GetItemText(1, 1), "Astra\\Public\\ZDFneo");
  EXPECT_EQ(panel->CurrentRow(), 0);
  // Enter carries no row of its own, so row 1 is selected and focused first. The activation event
  // further down names its row itself.
  panel->lvSuggested->SetItemState(1, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                   wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  wxKeyEvent enter(wxEVT_KEY_DOWN);
  enter.m_keyCode = WXK_RETURN;
  enter.SetEventObject(panel->lvSuggested);
  panel->lvSuggested->GetEventHandler()->ProcessEvent(enter);
  wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, panel->lvSuggested->GetId());
  activated.SetEventObject(panel->lvSuggested);
  activated.m_itemIndex = 0;
  panel->lvSuggested->GetEventHandler()->ProcessEvent(activated);
  // Choices carry the index into sources, not the list row: row 1 yields source 0 and row 0 yields
  // source 2.
  EXPECT_EQ(chosen, (std::vector<TSourceSuggestion>{{0, MatchFirst}, {2, SourceInTarget}}));
  // No target: nothing to choose.
  panel->Clear();
  EXPECT_EQ(panel->lvSuggested->GetItemCount(), 0);
  // Row 0 no longer exists after Clear, so the call must leave the callback uncalled and the
  // number of choices at 2.
  panel->ChooseRow(0);
  EXPECT_EQ(chosen.size(), 2u);
  frame->Destroy();
  Pump(20);
}

}  // namespace
}  // namespace zentrano
