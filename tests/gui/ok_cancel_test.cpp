/*
 * Drives two dialogs, one that asks before it discards changes and one that waits for DVBViewer,
 * and checks their visibility, return codes and questions. Modal boxes are answered by expectation
 * classes, which wxTEST_DIALOG installs for the length of one statement; the dialog under test is
 * shown with Show() or run modally through ShowModalWhile. The launch tests hand the prompt a
 * presence callback and mostly call its timer method directly, so they do not wait 4000 ms for a
 * tick.
 */
#include "gui_test_support.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "dialogs/ask_to_launch_dvbviewer.h"
#include "dialogs/ok_cancel.h"

namespace zentrano {
namespace {

using namespace zentrano::testing;

// Answers the discard question and checks its text and default.
class TExpectDiscardQuestion : public wxExpectModalBase<wxMessageDialog, TExpectDiscardQuestion> {
 public:
  explicit TExpectDiscardQuestion(int answer) : FAnswer(answer) {}

 protected:
  // The returned value becomes the result of ShowModal() in the code that asked. The checks are
  // EXPECT because ASSERT returns without a value and would not compile in a function returning
  // int.
  int OnInvoked(wxMessageDialog* box) const override {
    EXPECT_EQ(box->GetMessage(), "Changes not stored!!\nCancel Anyway??");
    EXPECT_TRUE(box->GetMessageDialogStyle() & wxNO_DEFAULT);
    return FAnswer;
  }

 private:
  int FAnswer;
};

// The ways of cancelling a dialog.
enum class TCancelBy { Button, Escape, CloseBox };

// Each way starts from a different event (a button click, a key hook, a close request), yet the
// test expects the same question and the same wxID_CANCEL from all three.
void CancelBy(TfrmOK_Cancel& dialog, TCancelBy how) {
  switch (how) {
    case TCancelBy::Button:
      ClickButton(*dialog.btnCancel);
      break;
    case TCancelBy::Escape:
      SendCharHook(dialog, WXK_ESCAPE);
      break;
    case TCancelBy::CloseBox:
      dialog.Close();
      break;
  }
}

TEST(OKCancel, CancelAsksOnlyWhileOKIsEnabled) {
  for (TCancelBy how : {TCancelBy::Button, TCancelBy::Escape, TCancelBy::CloseBox}) {
    SCOPED_TRACE(static_cast<int>(how));
    {
      TfrmOK_Cancel dialog;
      dialog.btnOK->Disable();
      dialog.Show();
      CancelBy(dialog, how);  // no question expected: any dialog fails the test
      EXPECT_FALSE(dialog.IsShown());
      EXPECT_EQ(dialog.GetReturnCode(), wxID_CANCEL);
    }
    {
      TfrmOK_Cancel dialog;
      dialog.Show();
      // No must leave the dialog open and still usable, so the same dialog is cancelled a second
      // time with Yes. wxTEST_DIALOG also fails if the expected question does not come up.
      wxTEST_DIALOG(CancelBy(dialog, how), TExpectDiscardQuestion(wxID_NO));
      EXPECT_TRUE(dialog.IsShown());
      wxTEST_DIALOG(CancelBy(dialog, how), TExpectDiscardQuestion(wxID_YES));
      EXPECT_FALSE(dialog.IsShown());
      EXPECT_EQ(dialog.GetReturnCode(), wxID_CANCEL);
    }
  }
}

TEST(OKCancel, OKNeverAsksAndIsTheDefault) {
  TfrmOK_Cancel dialog;
  EXPECT_EQ(dialog.GetTitle(), "frmOK_Cancel");
  EXPECT_EQ(dialog.GetDefaultItem(), dialog.btnOK);
  // The design size is in DPI-independent pixels. Where windows are measured in physical pixels, a
  // scale of 200 % makes it 956 by 618, so a comparison with the raw numbers would fail there.
  EXPECT_EQ(dialog.GetClientSize(), dialog.FromDIP(wxSize(478, 309)));
  dialog.Show();
  SendCharHook(dialog, WXK_ESCAPE, wxMOD_SHIFT);  // with a modifier: nothing
  EXPECT_TRUE(dialog.IsShown());
  ClickButton(*dialog.btnOK);
  EXPECT_FALSE(dialog.IsShown());
  EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
}

TEST(OKCancel, RealEscapeGoesThroughTheQuestion) {
  TfrmOK_Cancel dialog;
  const int result = ShowModalWhile(dialog, [&] {
    // Simulated keys go to whatever window has the focus, so nothing is typed before the focus has
    // arrived. A failed ASSERT leaves only this lambda, not the whole test.
    ASSERT_TRUE(FocusAndWait(*dialog.btnCancel));
    // The key comes back as an event, so the pump has to stay inside the macro: once the statement
    // ends, the expectation is gone and a late question would find nobody to answer it.
    wxTEST_DIALOG(
        {
          wxUIActionSimulator().Char(WXK_ESCAPE);
          Pump(100);
        },
        TExpectDiscardQuestion(wxID_YES));
  });
  EXPECT_EQ(result, wxID_CANCEL);
}

// Launch prompt

struct TPresence {
  bool Running = false;
  int Checks = 0;
  // The callback keeps a pointer to this object, so the presence must outlive the prompt. The
  // tests declare it first, which makes it the last to be destroyed.
  std::function<bool()> Check() {
    return [this] {
      ++Checks;
      return Running;
    };
  }
};

TEST(LaunchPrompt, LooksAsDesigned) {
  TPresence presence;
  TfrmAskToLaunchDVBViewer prompt(presence.Check());
  EXPECT_EQ(prompt.GetTitle(), "Launch DVBViewer");
  EXPECT_EQ(prompt.lblDVBViewerNeedsToRun->GetLabel(),
            "This application needs that DVBViewer is Running.");
  EXPECT_EQ(prompt.lblPleaseLaunch->GetLabel(), "Please Launch DVBViewer.");
  EXPECT_GT(prompt.lblPleaseLaunch->GetFont().GetPointSize(),
            prompt.lblDVBViewerNeedsToRun->GetFont().GetPointSize());
  EXPECT_EQ(prompt.lblPleaseLaunch->GetForegroundColour().Red(), 0xD0);
  EXPECT_FALSE(prompt.btnOK->IsEnabled());
  EXPECT_NE(prompt.GetDefaultItem(), prompt.btnOK);
  EXPECT_FALSE(prompt.HasFlag(wxRESIZE_BORDER));
  // The timer runs from construction, but no event loop runs here, so no tick can arrive and the
  // presence has not been checked yet.
  EXPECT_TRUE(prompt.timerCheckDVBViewer.IsRunning());
  EXPECT_EQ(prompt.timerCheckDVBViewer.GetInterval(), 4000);
  EXPECT_EQ(presence.Checks, 0);
}

TEST(LaunchPrompt, TimerStatesFollowTheTicks) {
  // One tick and the state expected after it. In "started while waiting", tick 1 finds nothing and
  // stays at 4000, tick 2 finds the program and goes to 8000 with OK still disabled, and tick 3
  // finds it again, stops the timer and enables OK. The third case shows that the two finds need
  // not be consecutive.
  struct Step {
    bool running;  // DVBViewer found at this tick
    int interval;  // 0: timer stopped
    bool okEnabled;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"never started", {{false, 4000, false}, {false, 4000, false}, {false, 4000, false}}},
      {"started while waiting", {{false, 4000, false}, {true, 8000, false}, {true, 0, true}}},
      {"found once, then quit",
       {{true, 8000, false}, {false, 8000, false}, {false, 8000, false}, {true, 0, true}}},
  };
  for (const Case& c : cases) {
    TPresence presence;
    TfrmAskToLaunchDVBViewer prompt(presence.Check());
    int tick = 0;
    for (const Step& step : c.steps) {
      // The increment inside the trace text is also the tick count compared with presence.Checks
      // after the loop, so removing the trace would break that check.
      SCOPED_TRACE(std::string(c.what) + ", tick " + std::to_string(++tick));
      presence.Running = step.running;
      prompt.timerCheckDVBViewerTimer();
      EXPECT_EQ(prompt.timerCheckDVBViewer.IsRunning(), step.interval != 0);
      if (step.interval) {
        EXPECT_EQ(prompt.timerCheckDVBViewer.GetInterval(), step.interval);
      }
      EXPECT_EQ(prompt.btnOK->IsEnabled(), step.okEnabled);
    }
    EXPECT_EQ(presence.Checks, tick);
  }
}

TEST(LaunchPrompt, TimerEventsDriveTheTicks) {
  TPresence presence{true};
  TfrmAskToLaunchDVBViewer prompt(presence.Check());
  for (int i = 0; i < 2; ++i) {
    // An event built from the timer carries its id and object, so it reaches the handler bound to
    // the timer. This covers the binding, which direct calls of the timer method skip.
    wxTimerEvent tick(prompt.timerCheckDVBViewer);
    prompt.GetEventHandler()->ProcessEvent(tick);
  }
  EXPECT_EQ(presence.Checks, 2);
  EXPECT_TRUE(prompt.btnOK->IsEnabled());
  EXPECT_FALSE(prompt.timerCheckDVBViewer.IsRunning());
}

// The user of the prompt: the timer ticks `ticks` times, then the user presses OK if it
// is enabled, else Cancel.
class TExpectLaunchUser : public wxExpectModalBase<TfrmAskToLaunchDVBViewer, TExpectLaunchUser> {
 public:
  explicit TExpectLaunchUser(int ticks) : FTicks(ticks) {}

 protected:
  // Hands back the code that the click left in the prompt, so the answer comes from the prompt's
  // own handlers. One tick leaves OK disabled and leads to Cancel; two ticks lead to OK.
  int OnInvoked(TfrmAskToLaunchDVBViewer* prompt) const override {
    for (int i = 0; i < FTicks; ++i) prompt->timerCheckDVBViewerTimer();
    ClickButton(prompt->btnOK->IsEnabled() ? *prompt->btnOK : *prompt->btnCancel);
    return prompt->GetReturnCode();
  }

 private:
  int FTicks;
};

TEST(LaunchPrompt, AnswerIsTrueOnlyForOK) {
  TPresence presence{true};
  bool answer = false;
  wxTEST_DIALOG(answer = AskToLaunchDVBViewer(presence.Check()), TExpectLaunchUser(2));
  EXPECT_TRUE(answer);
  // The variable still holds true from the first run, so false here shows that the call really
  // returned it.
  wxTEST_DIALOG(answer = AskToLaunchDVBViewer(presence.Check()), TExpectLaunchUser(1));
  EXPECT_FALSE(answer);
}

TEST(LaunchPrompt, RealPromptCancelsAtOnceWhileWaiting) {
  TPresence presence;
  TfrmAskToLaunchDVBViewer prompt(presence.Check());
  // No question may come up.
  EXPECT_EQ(ShowModalWhile(prompt, [&] { ClickButton(*prompt.btnCancel); }), wxID_CANCEL);
}

TEST(LaunchPrompt, TabGoesOnlyToTheButtonsThatCanAct) {
  TPresence presence{true};
  TfrmAskToLaunchDVBViewer prompt(presence.Check());
  ShowModalWhile(prompt, [&] {
    ASSERT_TRUE(FocusAndWait(*prompt.btnCancel));
    // The fixed pump comes before the wait because the first call expects Cancel, which already
    // has the focus: without it the condition would hold before the Tab key was handled.
    const auto tabTo = [&](wxWindow* expected, const char* what) {
      wxUIActionSimulator().Char(WXK_TAB);
      Pump(50);
      EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == expected; }, 1000)) << what;
    };
    tabTo(prompt.btnCancel, "OK disabled: Cancel is the only stop");
    prompt.timerCheckDVBViewerTimer();
    prompt.timerCheckDVBViewerTimer();
    ASSERT_TRUE(prompt.btnOK->IsEnabled());
    tabTo(prompt.btnOK, "then OK");
    tabTo(prompt.btnCancel, "then Cancel again");
    // Ends the modal loop directly. OK is enabled by now, so closing the prompt as a user would
    // bring up the discard question.
    prompt.EndModal(wxID_CANCEL);
  });
}

TEST(LaunchPrompt, RealPromptAsksOnceOKIsAvailable) {
  TPresence presence{true};
  TfrmAskToLaunchDVBViewer prompt(presence.Check());
  const int result = ShowModalWhile(prompt, [&] {
    prompt.timerCheckDVBViewerTimer();
    prompt.timerCheckDVBViewerTimer();
    ASSERT_TRUE(prompt.btnOK->IsEnabled());
    // Two finds have enabled OK, so closing now asks. The answer No has to keep the modal loop
    // running, or the click on OK below could not supply the result.
    wxTEST_DIALOG(prompt.Close(), TExpectDiscardQuestion(wxID_NO));
    ASSERT_TRUE(prompt.IsModal());
    ClickButton(*prompt.btnOK);
  });
  EXPECT_EQ(result, wxID_OK);
}

}  // namespace
}  // namespace zentrano
