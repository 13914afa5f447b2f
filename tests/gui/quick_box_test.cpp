/*
 * Opens the message boxes, the information dialog and the text viewer and checks what they show,
 * return and store. Where a call blocks on a modal dialog, wxTEST_DIALOG passes that dialog to an
 * expectation object, which answers for the user and copies what it saw into variables of the
 * test. Other tests own the dialog themselves and send it keys and clicks, either shown modelessly
 * or inside ShowModalWhile. The viewer tests also need the form ini running, because the viewer's
 * placement is kept in SizesIni.
 */
#include "gui_test_support.h"

#include <gtest/gtest-spi.h>

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/uiaction.h>

#include "app/form_ini.h"
#include "dialogs/message.h"
#include "dialogs/quick_box.h"
#include "dialogs/text_viewer.h"

namespace zentrano {
namespace {

using namespace zentrano::testing;

// What a message box showed.
wxString ClipboardText() {
  wxTextDataObject data;
  // If the clipboard can't be opened, `data` stays empty and the caller gets an empty string.
  // Close() belongs only to a successful Open().
  if (wxTheClipboard->Open()) {
    wxTheClipboard->GetData(data);
    wxTheClipboard->Close();
  }
  return data.GetText();
}

TEST(QuickBox, InformAndWarnWithTheKindsBox) {
  TSeenBox seen;
  wxTEST_DIALOG(QuickInfo("Auto Pair Session Finished.\r\nPairings Done: 3"),
                TExpectBox(wxID_OK, seen));
  EXPECT_EQ(seen.Message, "Auto Pair Session Finished.\nPairings Done: 3");
  EXPECT_EQ(seen.Caption, "Information");
  EXPECT_TRUE(seen.Style & wxICON_INFORMATION);
  EXPECT_TRUE(seen.Style & wxOK);
  // wxYES_NO is two bits, wxYES and wxNO, so this holds only if both are absent.
  EXPECT_FALSE(seen.Style & wxYES_NO);

  wxTEST_DIALOG(QuickError("Not a legal number"), TExpectBox(wxID_OK, seen));
  EXPECT_EQ(seen.Message, "Not a legal number");
  EXPECT_EQ(seen.Caption, "Error");
  EXPECT_TRUE(seen.Style & wxICON_ERROR);
}

TEST(QuickBox, OnlyYesConfirms) {
  struct Case {
    TMsgDlgBtn defaultButton;
    int answer;
    bool result;
  };
  // The default button and the answer vary independently: with mbYes as the default a No still
  // gives false, and Cancel counts as No.
  for (const Case& c :
       {Case{mbNo, wxID_YES, true}, Case{mbNo, wxID_NO, false}, Case{mbNo, wxID_CANCEL, false},
        Case{mbYes, wxID_NO, false}, Case{mbYes, wxID_YES, true}}) {
    TSeenBox seen;
    // Starts as the opposite of the expected value, so the comparison fails if the call never
    // assigns it.
    bool result = !c.result;
    // Not ASCII: the text must reach the box intact.
    wxTEST_DIALOG(result = QuickYesNo("Remove all pairings\xC2\xB4?", c.defaultButton),
                  TExpectBox(c.answer, seen));
    EXPECT_EQ(result, c.result) << c.answer;
    EXPECT_EQ(seen.Message, wxString::FromUTF8("Remove all pairings\xC2\xB4?"));
    EXPECT_EQ(seen.Caption, "Confirm");
    EXPECT_TRUE(seen.Style & wxYES_NO);
    EXPECT_TRUE(seen.Style & wxICON_QUESTION);
    // The comparison with 0 turns the masked bit into a bool; the flag must be set for mbNo and
    // clear for mbYes.
    EXPECT_EQ((seen.Style & wxNO_DEFAULT) != 0, c.defaultButton == mbNo);
  }
}

TEST(QuickBox, UnexpectedBoxFailsInsteadOfWaiting) {
  // The macro swallows the failure raised inside it and passes only if there is exactly one, with
  // this text in its message.
  EXPECT_NONFATAL_FAILURE(QuickInfo("nobody expects this"), "unexpected modal dialog");
}

TEST(QuickBox, AnywayQuestionsHaveThreeLinesAndDefaultToNo) {
  TSeenBox seen;
  bool result = true;
  wxTEST_DIALOG(result = QuickExitAnyway("Source and Target settings not saved", ""),
                TExpectBox(wxID_NO, seen));
  EXPECT_FALSE(result);
  // The empty second argument becomes the blank middle line, hence two line feeds in a row.
  EXPECT_EQ(seen.Message, "Source and Target settings not saved\n\nExit Anyway?");
  EXPECT_TRUE(seen.Style & wxNO_DEFAULT);

  wxTEST_DIALOG(result = QuickCloseAnyway("Pairings not saved.", ""), TExpectBox(wxID_YES, seen));
  EXPECT_TRUE(result);
  EXPECT_EQ(seen.Message, "Pairings not saved.\n\nClose Anyway?");
  EXPECT_TRUE(seen.Style & wxNO_DEFAULT);
}

// What ShowMessageInfo put into its dialog.
struct TSeenInfo {
  wxString Title, Heading, Body;
  bool HasDefault = true;
};

// OnInvoked is const, so the findings leave through a pointer to the caller's TSeenInfo, which
// must outlive the wxTEST_DIALOG call.
class TExpectInfo : public wxExpectModalBase<TfrmMessageInfo, TExpectInfo> {
 public:
  explicit TExpectInfo(TSeenInfo& seen) : FSeen(&seen) {}

 protected:
  int OnInvoked(TfrmMessageInfo* dialog) const override {
    // A long heading may be wrapped onto more lines.
    wxString heading = dialog->lblHeading->GetLabelText();
    // Restores the original heading as long as each break replaced one space and the heading has
    // no line breaks of its own.
    heading.Replace("\n", " ");
    *FSeen = {dialog->GetTitle(), heading, dialog->reText->GetValue(),
              dialog->GetDefaultItem() != nullptr};
    return wxID_OK;
  }

 private:
  TSeenInfo* FSeen;
};

TEST(MessageInfo, ShowsHeadingAndBodyLines) {
  TSeenInfo seen;
  wxTEST_DIALOG(ShowMessageInfo("Zentrano.channels and EPGParingList.txt are not compatible.",
                                "first\r\nsecond\rthird\nfourth & more"),
                TExpectInfo(seen));
  EXPECT_EQ(seen.Title, "Information");
  EXPECT_EQ(seen.Heading, "Zentrano.channels and EPGParingList.txt are not compatible.");
  // A CR LF pair, a lone CR and a lone LF each end up as one line feed, and the ampersand survives
  // as plain text.
  EXPECT_EQ(seen.Body, "first\nsecond\nthird\nfourth & more");
  // HasDefault starts out true, so false can only come from the dialog that was inspected.
  EXPECT_FALSE(seen.HasDefault);
}

TEST(MessageInfo, EscapeWithoutModifiersClosesWithCancel) {
  // Escape with Shift or Ctrl held must leave the dialog open; each modifier gets a fresh one,
  // shown modelessly.
  for (int modifiers : {wxMOD_SHIFT, wxMOD_CONTROL}) {
    TfrmMessageInfo dialog;
    dialog.Show();
    SendCharHook(dialog, WXK_ESCAPE, modifiers);
    EXPECT_TRUE(dialog.IsShown()) << modifiers;
  }
  TfrmMessageInfo dialog;
  const int result = ShowModalWhile(dialog, [&] {
    // Simulated input goes to whatever has the focus, so the body must have it before the key is
    // sent. A failing ASSERT leaves only the lambda, not the test.
    ASSERT_TRUE(FocusAndWait(*dialog.reText));
    wxUIActionSimulator().Char(WXK_ESCAPE);
  });
  EXPECT_EQ(result, wxID_CANCEL);

  TfrmMessageInfo other;
  EXPECT_EQ(ShowModalWhile(other, [&] { ClickButton(*other.btnOK); }), wxID_OK);
}

TEST(MessageInfo, TabGoesRoundBodyOKAndCopy) {
  TfrmMessageInfo dialog;
  dialog.SetBodyLines({"body"});
  ShowModalWhile(dialog, [&] {
    ASSERT_TRUE(FocusAndWait(*dialog.reText));
    // Starting from the body, three presses reach OK, Copy and the body again, which closes the
    // circle.
    const std::pair<wxWindow*, const char*> stops[] = {
        {dialog.btnOK, "OK"}, {dialog.btnCopy, "Copy"}, {dialog.reText, "the body"}};
    for (const auto& [next, what] : stops) {
      wxUIActionSimulator().Char(WXK_TAB);
      // The focus moves only once the key event has been processed, so it is polled for before the
      // next Tab is sent.
      EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == next; }, 1000))
          << what << " should have the focus";
    }
    // Nothing in the loop closes the dialog, so the lambda has to end it.
    dialog.EndModal(wxID_OK);
  });
}

TEST(MessageInfo, CopyPutsTheWholeBodyOnTheClipboard) {
  TfrmMessageInfo dialog;
  std::vector<std::string> lines;
  for (int i = 0; i < 200; ++i)
    lines.push_back("line " + std::to_string(i) + std::string(300, i % 2 ? 'x' : 'y'));
  dialog.SetBodyLines(lines);
  dialog.Show();
  Pump();
  ClickButton(*dialog.btnCopy);
  const wxString copied = ClipboardText();
  EXPECT_EQ(copied, dialog.reText->GetValue());
  EXPECT_TRUE(copied.StartsWith("line 0yyy"));
  EXPECT_TRUE(copied.EndsWith("line 199" + wxString(300, 'x')));
  // The selection stays.
  long from = 0, to = 0;
  // A range from 0 to the last position means that the whole body is selected after the copy.
  dialog.reText->GetSelection(&from, &to);
  EXPECT_EQ(from, 0);
  EXPECT_EQ(to, dialog.reText->GetLastPosition());
}

// A viewer local to a test body is destroyed before TearDown runs, so the form ini outlasts it.
class TextViewer : public ::testing::Test {
 protected:
  void SetUp() override { StartFormIni(); }
  void TearDown() override { StopFormIni(); }
};

class TExpectViewer : public wxExpectModalBase<TfrmTextViewer, TExpectViewer> {
 public:
  TExpectViewer(wxString& title, wxString& text, wxRect& rect)
      : FTitle(&title), FText(&text), FRect(&rect) {}

 protected:
  // The rectangle is read before SetSize, so the caller learns where the viewer opened; the new
  // placement shows only in what is stored afterwards.
  int OnInvoked(TfrmTextViewer* viewer) const override {
    *FTitle = viewer->GetTitle();
    *FText = viewer->meText->GetValue();
    *FRect = viewer->GetRect();
    // The user moved and resized the window before closing it.
    viewer->SetSize(60, 70, 500, 400);
    return wxID_OK;
  }

 private:
  wxString* FTitle;
  wxString* FText;
  wxRect* FRect;
};

TEST_F(TextViewer, ShowsLinesAndKeepsItsPlacement) {
  wxString title, text;
  wxRect rect;
  wxTEST_DIALOG(ShowInTextViewer("Load Report", {"a", "", "c\xC3\xA4"}),
                TExpectViewer(title, text, rect));
  EXPECT_EQ(title, "Load Report");
  EXPECT_EQ(text, wxString::FromUTF8("a\n\nc\xC3\xA4"));
  // These are the four numbers OnInvoked passed to SetSize. The fallback of -1 matches none of the
  // expected values, so a key that was never written fails the check.
  EXPECT_EQ(SizesIni->ReadInteger("Sizes", "frmTextViewer.Left", -1), 60);
  EXPECT_EQ(SizesIni->ReadInteger("Sizes", "frmTextViewer.Top", -1), 70);
  EXPECT_EQ(SizesIni->ReadInteger("Sizes", "frmTextViewer.Width", -1), 500);
  EXPECT_EQ(SizesIni->ReadInteger("Sizes", "frmTextViewer.Height", -1), 400);
  EXPECT_EQ(SizesIni->ReadInteger("Sizes", "frmTextViewer.WindowState", -1), 0);

  // The next viewer opens where the last one was left.
  wxTEST_DIALOG(ShowInTextViewer("Original File", {}), TExpectViewer(title, text, rect));
  EXPECT_EQ(rect, wxRect(60, 70, 500, 400));
  EXPECT_EQ(text, "");
}

TEST_F(TextViewer, EscapeClosesCopyCopiesAll) {
  TfrmTextViewer viewer(*SizesIni);
  viewer.SetLines({"one", "two", "three"});
  viewer.Show();
  // Shift+Escape must do nothing; the same key without a modifier closes the viewer further down.
  SendCharHook(viewer, WXK_ESCAPE, wxMOD_SHIFT);
  EXPECT_TRUE(viewer.IsShown());
  ClickButton(*viewer.btnCopy);
  EXPECT_EQ(ClipboardText(), "one\ntwo\nthree");
  SendCharHook(viewer, WXK_ESCAPE);
  EXPECT_FALSE(viewer.IsShown());
  // The viewer was opened with Show(), so there is no ShowModal() result and the code is read from
  // the dialog.
  EXPECT_EQ(viewer.GetReturnCode(), wxID_CANCEL);
}

}  // namespace
}  // namespace zentrano
