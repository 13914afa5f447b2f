// Step 1 and the programme guide, by keys: the guide line under the channel tree follows
// the selection, Ctrl+G proposes roles by the guide in the "Mark by Guide" review, its
// progress window and the review cancel without a change, and a DVBViewer without a guide.

#include <wx/app.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <ctime>
#include <functional>
#include <memory>
#include <optional>

#include "dialogs/guide_progress.h"
#include "dialogs/review_window.h"
#include "main_window_fixture.h"
#include "model/fake_guide.h"
#include "pairing/guide_marks.h"
#include "trees/channel_node_images.h"
#include "trees/channel_tree.h"

namespace zentrano {
namespace {

using namespace zentrano::testing;

// The demo list with a second Sky Cinema that has a guide, and a guide in memory: the two
// ARD television channels, Sky News and Sky Cinema HD have events, the others none.
class Step1Guide : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    Fake->Rows.push_back(Row({.Root = std::string("Astra"),
                              .Name = std::string("Sky Cinema HD"),
                              .Category = std::string("Sky"),
                              .TID = std::int64_t{1},
                              .NID = std::int64_t{1},
                              .SID = std::int64_t{108}}));
    auto source = std::make_unique<TFakeGuide>();
    Guide = source.get();
    Now = std::time(nullptr);
    Guide->Table[DemoId(101)] = {GuideEvent(Now - 600, Now + 3000, "Tatort"),
                                 GuideEvent(Now + 3000, Now + 4800, "Tagesthemen")};
    Guide->Table[DemoId(102)] = {GuideEvent(Now - 60, Now + 840, "Nachrichten")};
    Guide->Table[DemoId(104)] = {GuideEvent(Now + 600, Now + 1200, "Headlines")};
    Guide->Table[DemoId(108)] = {GuideEvent(Now - 1200, Now + 3600, "Der Film")};
    ProgrammeGuide = std::make_unique<TProgrammeGuide>(std::move(source));
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    ProgrammeGuide.reset();
  }

  wxString LineOf(std::int64_t sid) const {
    return wxString::FromUTF8(GuideLineText(OnAirAndNext(Guide->Table[DemoId(sid)], Now)));
  }
  // The guide line as shown, its breaks where the tree is narrow taken out.
  wxString Line() const {
    wxString shown = Window->lblGuideLine->GetLabel();
    shown.Replace("\n", " ");
    return shown;
  }
  std::vector<TSourceOrTarget> Roles() const {
    std::vector<TSourceOrTarget> roles;
    AllChannels->ForEachChannel([&roles](TDVBVChannel& ch) { roles.push_back(ch.SourceOrTarget); });
    return roles;
  }
  // Ctrl+G on a node, where the focus is in the channel tree, as the user presses it.
  void PressCtrlG(const wxString& node) {
    ASSERT_TRUE(FocusAndWait(*Window->tvLeft));
    Window->tvLeft->SelectItem(Node(node));
    wxUIActionSimulator().Char('g', wxMOD_CONTROL);
    Pump(100);
  }

  // The channels asked for the whole day, in all calls.
  std::size_t DaysAsked() const {
    std::size_t n = 0;
    for (const auto& call : Guide->Calls)
      if (call.To - call.From == kGuideAhead) n += call.Channels.size();
    return n;
  }
  TFakeGuide* Guide = nullptr;
  TGuideTime Now = 0;
};

template <class T>
T* ShownWindow() {
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* found = dynamic_cast<T*>(window); found && found->IsShownOnScreen()) return found;
  return nullptr;
}

// What the review showed when it opened.
struct TSeenReview {
  wxString Title, Count, OkLabel;
  std::vector<std::string> Rows;
  bool OkIsDefault = false;
};

// Acts once `ready` answers true, checked on a timer: the act runs inside whichever
// event loop is running then, such as that of a window Ctrl+G opened.
class TWhenReady {
 public:
  TWhenReady(std::function<bool()> ready, std::function<void()> act)
      : FReady(std::move(ready)), FAct(std::move(act)) {
    FTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      if (FDone || !FReady()) return;
      FDone = true;
      FTimer.Stop();
      FAct();
    });
    FTimer.Start(20);
  }
  ~TWhenReady() { EXPECT_TRUE(FDone) << "what the test waited for never came"; }

 private:
  std::function<bool()> FReady;
  std::function<void()> FAct;
  wxTimer FTimer;
  bool FDone = false;
};

// Plays the user in the review once it is on screen: `keys` go to its list.
std::unique_ptr<TWhenReady> PlayReview(TSeenReview& seen, std::vector<std::pair<int, int>> keys) {
  return std::make_unique<TWhenReady>(
      [] { return ShownWindow<TfrmReview>() != nullptr; },
      [&seen, keys] {
        TfrmReview* window = ShownWindow<TfrmReview>();
        seen.Title = window->GetTitle();
        seen.OkLabel = window->btnPairTicked->GetLabel();
        seen.OkIsDefault = window->GetDefaultItem() == window->btnPairTicked;
        for (long row = 0; row < window->lvProposals->GetItemCount(); ++row) {
          std::string text = window->lvProposals->ShowsTicked(row) ? "[x]" : "[ ]";
          for (int column = 1; column < window->lvProposals->GetColumnCount(); ++column)
            text += " | " + window->lvProposals->GetItemText(row, column).utf8_string();
          seen.Rows.push_back(text);
        }
        seen.Count = window->lblCount->GetLabel();
        EXPECT_TRUE(FocusAndWait(*window->lvProposals));
        for (const auto& [key, modifiers] : keys) SendCharHook(*window, key, modifiers);
      });
}

TEST_F(Step1Guide, TheGuideLineFollowsTheSelectionByKeysAskingOnlyWhereItRests) {
  TfrmMain& window = Open();
  ASSERT_TRUE(FocusAndWait(*window.tvLeft));
  window.tvLeft->SelectItem(Node("ARD"));
  Pump(150);
  EXPECT_EQ(Line(), "");  // a category has no line
  EXPECT_TRUE(Guide->Calls.empty());
  ASSERT_NE(LineOf(101).Find("Tatort"), wxNOT_FOUND);

  wxUIActionSimulator keys;
  const struct {
    const char* name;
    std::vector<int> keys;
    wxString line;
    std::vector<std::int64_t> asked;  // the guide's calls since the step before
  } steps[] = {
      {"down to Das Erste", {WXK_DOWN}, LineOf(101), {DemoId(101)}},
      {"down to tagesschau24", {WXK_DOWN}, LineOf(102), {DemoId(102)}},
      {"down to Radio NEWS", {WXK_DOWN}, "No guide data for the next 24 hours", {DemoId(103)}},
      // Passed without resting: only where the selection stops is asked.
      {"three down at once, to Sky Cinema",
       {WXK_DOWN, WXK_DOWN, WXK_DOWN},
       LineOf(105),
       {DemoId(105)}},
      // Known answers show at once, without asking.
      {"up to Sky News, known? no: asked", {WXK_UP}, LineOf(104), {DemoId(104)}},
      {"up twice, over Sky to Radio NEWS",
       {WXK_UP, WXK_UP},
       "No guide data for the next 24 hours",
       {}},
      {"up to tagesschau24", {WXK_UP}, LineOf(102), {}},
      {"up to Das Erste", {WXK_UP}, LineOf(101), {}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    const std::size_t callsBefore = Guide->Calls.size();
    for (const int key : step.keys) keys.Char(key);
    if (step.asked.empty()) {
      // Shown as soon as the keys are handled, before the selection could rest.
      PumpUntil([&] { return Line() == step.line; }, 1000);
      EXPECT_EQ(Line(), step.line);
      Pump(150);
      EXPECT_EQ(Guide->Calls.size(), callsBefore);
    } else {
      EXPECT_TRUE(PumpUntil([&] { return Guide->Calls.size() > callsBefore; }));
      Pump(150);
      EXPECT_EQ(Line(), step.line);
      // A glance, and the day where nothing comes in the glance's hours: of that channel only.
      ASSERT_GE(Guide->Calls.size(), callsBefore + 1);
      ASSERT_LE(Guide->Calls.size(), callsBefore + 2);
      for (std::size_t i = callsBefore; i < Guide->Calls.size(); ++i)
        EXPECT_EQ(Guide->Calls[i].Channels, step.asked);
    }
  }
  EXPECT_EQ(window.lblStatus->GetLabel(), "");
}

TEST_F(Step1Guide, CtrlGReviewsTheBranchAndEnterMarksTheTickedAsOneStep) {
  TfrmMain& window = Open();
  UpdateActions();
  EXPECT_EQ(window.btnMarkByGuide->GetLabel(), "Mark by &Guide...");
  window.tvLeft->SelectItem(Node("Astra"));
  window.tvLeftContextPopup(wxDefaultPosition);
  EXPECT_TRUE(window.miMarkByGuide->IsEnabled());
  EXPECT_EQ(window.miMarkByGuide->GetItemLabel(), "Mark by &Guide...\tCtrl+G");
  const std::vector<TSourceOrTarget> before = Roles();

  TSeenReview seen;
  {
    TRealDialogs real;
    const auto player = PlayReview(seen, {{WXK_RETURN, wxMOD_NONE}});
    PressCtrlG("Astra");
  }
  EXPECT_EQ(seen.Title, "Mark by Guide");
  EXPECT_EQ(seen.OkLabel, "&Mark ticked");
  EXPECT_TRUE(seen.OkIsDefault);
  // Every channel of the root without a role, in tree order; Das Erste has its role.
  EXPECT_EQ(seen.Count, "4 of 5 ticked");
  EXPECT_EQ(seen.Rows,
            (std::vector<std::string>{
                "[x] | Source | Astra\\ARD\\tagesschau24 | 1 event, on air: Nachrichten | ",
                "[ ] | Target | Astra\\ARD\\Radio NEWS | no guide data | no source found",
                "[x] | Source | Astra\\Sky\\Sky News | 1 event | ",
                "[x] | Target | Astra\\Sky\\Sky Cinema | no guide data | Astra\\Sky\\Sky Cinema HD",
                "[x] | Source | Astra\\Sky\\Sky Cinema HD | 1 event, on air: Der Film | "}));
  // Every channel of the root was asked, each once.
  EXPECT_EQ(Guide->AskedCount(), 6u);

  // Enter marked the ticked four: the roles, the pictures, the counts, Save, one step.
  EXPECT_EQ(Channel(102).SourceOrTarget, sotSource);
  EXPECT_EQ(Channel(103).SourceOrTarget, sotNot);
  EXPECT_EQ(Channel(104).SourceOrTarget, sotSource);
  EXPECT_EQ(Channel(105).SourceOrTarget, sotTarget);
  EXPECT_EQ(AllChannels->GetChannelByEPGID(DemoId(108))->SourceOrTarget, sotSource);
  EXPECT_EQ(GetNodeStateIndex(*window.tvLeft, Node("Sky Cinema")), kStateTarget);
  EXPECT_EQ(GetNodeStateIndex(*window.tvLeft, Node("Sky News")), kStateSource);
  UpdateActions();
  EXPECT_EQ(window.edtSourceCount->GetValue(), "4");
  EXPECT_EQ(window.edtTargetCount->GetValue(), "1");
  EXPECT_TRUE(window.btnSaveSourceOrTarget->IsEnabled());
  EXPECT_EQ(window.Marks.UndoDescription(), MarkByGuideStepText(3, 1));

  // One undo takes all of it back; nothing older is left to undo.
  window.actUndo.Execute();
  EXPECT_EQ(Roles(), before);
  EXPECT_FALSE(window.Marks.CanUndo());
  EXPECT_EQ(GetNodeStateIndex(*window.tvLeft, Node("Sky Cinema")), kStateNoRole);
  UpdateActions();
  EXPECT_FALSE(window.btnSaveSourceOrTarget->IsEnabled());
  EXPECT_EQ(window.edtSourceCount->GetValue(), "1");
}

TEST_F(Step1Guide, OnAChannelCtrlGTakesItsCategoryAndEscapeInTheReviewChangesNothing) {
  TfrmMain& window = Open();
  const std::vector<TSourceOrTarget> before = Roles();
  TSeenReview seen;
  {
    TRealDialogs real;
    const auto player =
        PlayReview(seen, {{'A', wxMOD_CONTROL}, {WXK_SPACE, wxMOD_NONE}, {WXK_ESCAPE, wxMOD_NONE}});
    PressCtrlG("Sky News");
  }
  // The Sky category only, every row ticked: Ctrl+A, Space unticked them all.
  EXPECT_EQ(seen.Rows.size(), 3u);
  EXPECT_EQ(seen.Count, "3 of 3 ticked");
  // The day of the category's three, each once (the guide line may have glanced at Sky News
  // before, as the selection rested).
  EXPECT_EQ(DaysAsked(), 3u);
  EXPECT_EQ(Roles(), before);
  EXPECT_FALSE(window.Marks.CanUndo());
  UpdateActions();
  EXPECT_FALSE(window.btnSaveSourceOrTarget->IsEnabled());

  // Enter with nothing ticked marks nothing.
  {
    TRealDialogs real;
    const auto player =
        PlayReview(seen, {{'A', wxMOD_CONTROL}, {WXK_SPACE, wxMOD_NONE}, {WXK_RETURN, wxMOD_NONE}});
    PressCtrlG("Sky News");
  }
  EXPECT_EQ(Roles(), before);
  EXPECT_FALSE(window.Marks.CanUndo());

  // Enter as proposed marks all three.
  {
    TRealDialogs real;
    const auto player = PlayReview(seen, {{WXK_RETURN, wxMOD_NONE}});
    PressCtrlG("Sky Cinema");
  }
  EXPECT_EQ(Channel(104).SourceOrTarget, sotSource);
  EXPECT_EQ(Channel(105).SourceOrTarget, sotTarget);
  EXPECT_EQ(window.Marks.UndoDescription(), MarkByGuideStepText(2, 1));
  // The answers of the first time were kept: nothing was asked again.
  EXPECT_EQ(DaysAsked(), 3u);

  // Nothing without a role is left there: a message rather than an empty review.
  TSeenBox box;
  wxTEST_DIALOG(PressCtrlG("Sky"), TExpectBox(wxID_OK, box));
  EXPECT_EQ(box.Message,
            "Every channel here has a role already: Mark by Guide has nothing to propose.");
  EXPECT_EQ(window.Marks.UndoDescription(), MarkByGuideStepText(2, 1));
}

// A category of 450 channels over a guide that takes its time for each call of 100.
class Step1SlowGuide : public Step1Guide {
 protected:
  void SetUp() override {
    Step1Guide::SetUp();
    for (std::int64_t i = 0; i < 450; ++i)
      Fake->Rows.push_back(Row({.Root = std::string("Kabel"),
                                .Name = "Kanal " + std::to_string(1000 + i),
                                .Category = std::string("Viele"),
                                .TID = std::int64_t{1},
                                .NID = std::int64_t{1},
                                .SID = 1000 + i}));
  }
};

TEST_F(Step1SlowGuide, TheProgressWindowShowsAndEscapeOrCancelEndItWithoutAChange) {
  TfrmMain& window = Open();
  const std::vector<TSourceOrTarget> before = Roles();
  for (const bool byEscape : {true, false}) {
    SCOPED_TRACE(byEscape ? "Escape" : "Cancel");
    // A guide that knows nothing yet.
    auto source = std::make_unique<TFakeGuide>();
    source->PausePerCall = std::chrono::milliseconds(150);
    Guide = source.get();
    ProgrammeGuide = std::make_unique<TProgrammeGuide>(std::move(source));
    wxString asking, count;
    std::optional<TWhenReady> player;
    player.emplace([] { return ShownWindow<TfrmGuideProgress>() != nullptr; },
                   [&] {
                     TfrmGuideProgress* progress = ShownWindow<TfrmGuideProgress>();
                     asking = progress->lblAsking->GetLabel();
                     count = progress->lblCount->GetLabel();
                     if (byEscape)
                       SendCharHook(*progress, WXK_ESCAPE);
                     else
                       ClickButton(*progress->btnCancel);
                   });
    // No review comes: a dialog would fail the test.
    PressCtrlG("Viele");
    player.reset();
    EXPECT_EQ(asking, wxString::FromUTF8("Asking the programme guide…"));
    EXPECT_TRUE(count.EndsWith(" of 450")) << count;
    // Ended before every slice was asked.
    EXPECT_GE(Guide->Calls.size(), 2u);
    EXPECT_LT(Guide->Calls.size(), 5u);
    EXPECT_EQ(ShownWindow<TfrmGuideProgress>(), nullptr);
    EXPECT_EQ(Roles(), before);
    EXPECT_FALSE(window.Marks.CanUndo());
  }
}

TEST_F(Step1Guide, WithoutAGuideTheStatusSaysSoOnceTheLineStaysEmptyAndCtrlGDoesNothing) {
  Guide->NoGuide = true;
  TfrmMain& window = Open();
  ASSERT_TRUE(FocusAndWait(*window.tvLeft));
  window.tvLeft->SelectItem(Node("Das Erste"));
  EXPECT_TRUE(PumpUntil([&] { return !Guide->Calls.empty(); }));
  Pump(50);
  EXPECT_EQ(window.lblStatus->GetLabel(), "DVBViewer gives no programme guide.");
  EXPECT_EQ(Line(), "");
  EXPECT_FALSE(ProgrammeGuide->TakeUnavailableNotice());  // the window took it

  // Nothing is asked any more, the line stays empty; the status says it no second time.
  window.lblStatus->SetLabel("");
  wxUIActionSimulator keys;
  keys.Char(WXK_DOWN);
  Pump(200);
  keys.Char(WXK_DOWN);
  Pump(200);
  EXPECT_EQ(Guide->Calls.size(), 1u);
  EXPECT_EQ(Line(), "");
  EXPECT_EQ(window.lblStatus->GetLabel(), "");

  // Ctrl+G asks nothing, opens nothing (a dialog would fail the test) and changes nothing,
  // and says why in the status text.
  const std::vector<TSourceOrTarget> before = Roles();
  PressCtrlG("Astra");
  EXPECT_EQ(Guide->Calls.size(), 1u);
  EXPECT_EQ(Roles(), before);
  EXPECT_FALSE(window.Marks.CanUndo());
  EXPECT_EQ(window.lblStatus->GetLabel(), "DVBViewer gives no programme guide.");
}

}  // namespace
}  // namespace zentrano
