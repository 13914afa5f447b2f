// The user's matching rules in the windows: Never in the confirmation dialog and in the
// review list, "Add as alias" in the pairing window, and the "Matching Rules" window.

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/menuitem.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/form_ini.h"
#include "dialogs/action_list.h"
#include "dialogs/ask_line.h"
#include "dialogs/review_window.h"
#include "gui_test_support.h"
#include "model/channel.h"
#include "model/channel_manager.h"
#include "model/load_channels.h"
#include "model/model_fixtures.h"
#include "pairing/auto_pair.h"
#include "pairing/auto_pair_review.h"
#include "pairing/match_type.h"
#include "pairing/matching_rules.h"
#include "step2/ask_pair.h"
#include "step2/auto_pair_dialog.h"
#include "step2/auto_pair_review.h"
#include "step2/matching_rules_window.h"
#include "step2/pairing_window.h"
#include "step2/suggested_sources.h"
#include "test_support.h"
#include "trees/channel_node_images.h"
#include "trees/channel_tree.h"
#include "trees/channel_tree_ctrl.h"

namespace zentrano {

// Declared outside the unnamed namespace below, so that it keeps external linkage and GoogleTest
// finds it by argument-dependent lookup. It is used when a comparison of TAutoPairing values
// fails, as in the Delete test of the review list.
void PrintTo(const TAutoPairing& p, std::ostream* os);

namespace {

using namespace zentrano::testing;
using Lines = std::vector<std::string>;
using enum TMatchType;

// What one confirmation dialog showed, copied while the dialog is up, because the tests check it
// after wxTEST_DIALOG has returned.
struct TSeenQuestion {
  wxString Title, Source, Target;
  bool NeverShown = false;
  wxString NeverLabel;
};

// Stands in for the user at the confirmation dialog. wxTEST_DIALOG meets its expectations in
// order: a dialog of another type, an extra one or one that never comes fails the test, so the
// list of expectations is itself a check.
class TExpectQuestion : public wxExpectModalBase<TfrmAskPair, TExpectQuestion> {
 public:
  TExpectQuestion(int answer, std::vector<TSeenQuestion>& seen) : FAnswer(answer), FSeen(&seen) {}

 protected:
  int OnInvoked(TfrmAskPair* ask) const override {
    // GetLabelText strips mnemonics, so the channel paths compare as plain text; GetLabel keeps
    // the ampersand, which lets a test check "Ne&ver".
    FSeen->push_back({ask->GetTitle(), ask->lblSourceChannel->GetLabelText(),
                      ask->lblTargetChannel->GetLabelText(), ask->btnNever->IsShown(),
                      ask->btnNever->GetLabel()});
    return FAnswer;
  }

 private:
  int FAnswer;
  // A pointer, because OnInvoked is const and still has to append to the test's vector. Several
  // expectations can share one vector and record their questions in order.
  std::vector<TSeenQuestion>* FSeen;
};

// Accepts the criteria dialog with its criteria as they stand, and chooses between single
// questions (false) and the review list (true).
class TExpectCriteriaGo : public wxExpectModalBase<TfrmAutoPair, TExpectCriteriaGo> {
 public:
  explicit TExpectCriteriaGo(bool review = false) : FReview(review) {}

 protected:
  int OnInvoked(TfrmAutoPair* dialog) const override {
    // Set in both cases, so the run's course does not hang on the state the box opened in.
    dialog->cbReviewInList->SetValue(FReview);
    return wxID_OK;
  }

 private:
  bool FReview;
};

// Runs a test's steps on the review window in place of its modal loop, then ends it with a fixed
// answer. What the steps change is in place before the caller sees that answer.
class TExpectReviewPlay : public wxExpectModalBase<TfrmAutoPairReview, TExpectReviewPlay> {
 public:
  TExpectReviewPlay(int answer, std::function<void(TfrmAutoPairReview&)> play)
      : FAnswer(answer), FPlay(std::move(play)) {}

 protected:
  int OnInvoked(TfrmAutoPairReview* window) const override {
    FPlay(*window);
    return FAnswer;
  }

 private:
  int FAnswer;
  std::function<void(TfrmAutoPairReview&)> FPlay;
};

// Unlike the review expectation, the played steps return the dialog's result themselves.
class TExpectRulesWindow : public wxExpectModalBase<TfrmMatchingRules, TExpectRulesWindow> {
 public:
  explicit TExpectRulesWindow(std::function<int(TfrmMatchingRules&)> play)
      : FPlay(std::move(play)) {}

 protected:
  int OnInvoked(TfrmMatchingRules* window) const override { return FPlay(*window); }

 private:
  std::function<int(TfrmMatchingRules&)> FPlay;
};

// Columns 2 and 3 hold the source and target paths. Joined with " -> " they have the form of a
// line under [Never] in the rules file, such as "Astra\Public\ZDF -> Astra\Public\ZDFinfo HD".
// Rows come in the order shown.
std::vector<std::string> ReviewTexts(TfrmAutoPairReview& w) {
  std::vector<std::string> rows;
  for (long row = 0; row < w.lvProposals->GetItemCount(); ++row)
    rows.push_back(w.lvProposals->GetItemText(row, 2).utf8_string() + " -> " +
                   w.lvProposals->GetItemText(row, 3).utf8_string());
  return rows;
}

// Sources and targets whose names make every kind of proposal; the rules file in a folder
// of its own.
class MatchingRulesWindows : public ::testing::Test {
 protected:
  // The model has to be started before channels are added to AllChannels. The rules file is only
  // named here, not written: each test begins without one in its new folder and seeds it where
  // needed.
  void SetUp() override {
    StartChannelModel(Dir.File("Zentrano.channels"));
    StartFormIni();
    DVBViewerDataFolder = Dir.path().string() + "/";
    SetMatchingRulesPath(RulesFile());
    const auto add = [](std::int64_t id, const char* category, const char* name,
                        TSourceOrTarget role) {
      AllChannels->Add(MakeChannel(id, "Astra", category, name, role));
    };
    // Three sources, then three targets. "ZDF" is contained in "ZDFinfo HD", "Sat One" and "Sat
    // Two" share their first three letters, and "Das Erste" and "ARD" have nothing in common, so
    // that pair needs an alias.
    add(1, "Public", "Das Erste", sotSource);
    add(2, "Public", "ZDF", sotSource);
    add(3, "Private", "Sat One", sotSource);
    add(11, "Public", "ARD", sotTarget);
    add(12, "Public", "ZDFinfo HD", sotTarget);
    add(13, "Private", "Sat Two", sotTarget);
    AllChannels->SortChannels();
  }
  // Window is null in tests that never call Open(). Otherwise the window must go first, while the
  // model and the form settings it works with still exist.
  void TearDown() override {
    if (Window) {
      Window->FormHide();
      Window->Destroy();
    }
    // Destroy() on a top-level window is carried out later, from the event loop; without this the
    // window would outlive the model stopped below.
    Pump(20);
    // Later tests must not write into this folder, which goes now.
    SetMatchingRulesPath(Dir.File("gone") + "/Zentrano.matching");
    StopFormIni();
    StopChannelModel();
  }
  std::string RulesFile() const { return Dir.File("Zentrano.matching"); }

  // FormShow is called by hand before the window appears, and TearDown calls FormHide to match.
  // The window is kept in the fixture, whose TearDown destroys it; tests must not delete it.
  TfrmPairing& Open() {
    Window = new TfrmPairing;
    Window->FormShow();
    Window->Show();
    Pump(50);
    return *Window;
  }
  // One text for each row, kind of match first, as in "Exact: Astra\Public\Das Erste". An empty
  // list gives an empty vector.
  std::vector<std::string> Suggested() const {
    std::vector<std::string> out;
    wxListCtrl& list = *Window->pnlSuggested->lvSuggested;
    for (long row = 0; row < list.GetItemCount(); ++row)
      out.push_back(list.GetItemText(row, 0).utf8_string() + ": " +
                    list.GetItemText(row, 1).utf8_string());
    return out;
  }

  TempDir Dir;
  TfrmPairing* Window = nullptr;
};

TEST_F(MatchingRulesWindows, NeverInTheQuestionIsKeptAndNotAskedAgain) {
  TfrmPairing& window = Open();
  std::vector<TSeenQuestion> asked;
  TSeenBox result;
  // Defaults: "ZDF" in "ZDFinfo HD" is paired unasked, "Sat One"/"Sat Two" asked (First 3).
  wxTEST_DIALOG(window.btnAutoPairClick(), TExpectCriteriaGo(), TExpectQuestion(kIdNever, asked),
                TExpectBox(wxID_OK, result));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].NeverShown);
  EXPECT_EQ(asked[0].NeverLabel, "Ne&ver");
  EXPECT_EQ(asked[0].Target, "Astra\\Private\\Sat Two");
  // The one pairing is "ZDF" with "ZDFinfo HD"; an answer of Never does not count as one.
  EXPECT_EQ(result.Message, "Auto Pair Session Finished.\nPairings Done: 1");
  EXPECT_EQ(ReadBytes(RulesFile()),
            "\xEF\xBB\xBF; Zentrano matching rules\r\n[Never]\r\n"
            "Astra\\Private\\Sat One -> Astra\\Private\\Sat Two\r\n");
  // The rule is no step: undo takes back the run's pairing, the rule stays.
  window.actUndoExecute();
  // A single undo brings the window back to unchanged. Had Never recorded a step after the
  // pairing, that undo would have taken the step and left the pairing.
  EXPECT_FALSE(window.FChanged);
  EXPECT_NE(ReadBytes(RulesFile()).find("Sat Two"), std::string::npos);

  // The next run does not ask it again; the suggestions leave it out too.
  asked.clear();
  // No question is among the expectations, so asking about "Sat Two" again would fail here. "ZDF"
  // is free to be paired anew, since the undo released it.
  wxTEST_DIALOG(window.btnAutoPairClick(), TExpectCriteriaGo(), TExpectBox(wxID_OK, result));
  EXPECT_TRUE(asked.empty());
  window.tvRight->SelectItem(FindNode(*window.tvRight, "Sat Two"));
  EXPECT_TRUE(Suggested().empty());

  // By hand the user may still pair them; that question has no Never.
  window.tvLeft->SelectItem(FindNode(*window.tvLeft, "Sat One"));
  // Commands are enabled in the idle-time update. No idle time passes between the selection and
  // the command, so the update is run by hand.
  window.UpdateWindowUI(wxUPDATE_UI_RECURSE);
  wxTEST_DIALOG(window.actPairByTargetNodeExecute(), TExpectQuestion(wxID_YES, asked));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_FALSE(asked[0].NeverShown);
  EXPECT_EQ(GetNodeStateIndex(*window.tvRight, FindNode(*window.tvRight, "Sat Two")), kStatePaired);
}

TEST_F(MatchingRulesWindows, NeverProposeInTheReviewList) {
  TfrmPairing& window = Open();
  TSeenBox result;
  std::vector<std::string> before, after;
  // With the review list chosen, the doubtful "Sat" pair becomes a row instead of a question,
  // hence no expectation for one.
  wxTEST_DIALOG(window.btnAutoPairClick(), TExpectCriteriaGo(true),
                TExpectReviewPlay(wxID_OK,
                                  [&](TfrmAutoPairReview& w) {
                                    before = ReviewTexts(w);
                                    w.lvProposals->SetItemState(0, wxLIST_STATE_SELECTED,
                                                                wxLIST_STATE_SELECTED);
                                    w.NeverProposeSelected();
                                    after = ReviewTexts(w);
                                    // Row 0 was the "ZDF" pair. The "Sat" pair left over is not
                                    // ticked, so OK then makes no pairing and the session reports
                                    // 0.
                                    EXPECT_EQ(w.lblCount->GetLabel(), "0 of 1 ticked");
                                  }),
                TExpectBox(wxID_OK, result));
  EXPECT_EQ(before,
            (std::vector<std::string>{"Astra\\Public\\ZDF -> Astra\\Public\\ZDFinfo HD",
                                      "Astra\\Private\\Sat One -> Astra\\Private\\Sat Two"}));
  EXPECT_EQ(after,
            (std::vector<std::string>{"Astra\\Private\\Sat One -> Astra\\Private\\Sat Two"}));
  EXPECT_EQ(result.Message, "Auto Pair Session Finished.\nPairings Done: 0");
  EXPECT_NE(ReadBytes(RulesFile()).find("Astra\\Public\\ZDF -> Astra\\Public\\ZDFinfo HD\r\n"),
            std::string::npos);
  // Proposed no more.
  wxTEST_DIALOG(
      window.btnAutoPairClick(), TExpectCriteriaGo(true),
      TExpectReviewPlay(wxID_CANCEL, [&](TfrmAutoPairReview& w) { before = ReviewTexts(w); }),
      TExpectBox(wxID_OK, result));
  // The second run's steps have overwritten `before`, so this compares its rows with those left in
  // the first: the "Sat" pair alone.
  EXPECT_EQ(before, after);
}

TEST_F(MatchingRulesWindows, DeleteInTheReviewListTakesTheSelectedRows) {
  const std::vector<std::string> paths = {"A\\x\\one", "A\\x\\two", "A\\x\\three"};
  // The numbers are indexes into the source and target paths, here the same list for both: {2, 2,
  // MatchAny} proposes "A\x\three" for itself.
  TAutoPairReview review({{0, 0, ExactMatch}, {1, 1, MatchFirst}, {2, 2, MatchAny}}, paths, paths,
                         TAutoPairSettings{});
  auto* window = new TfrmAutoPairReview(review);
  std::vector<TAutoPairing> never;
  // Assigns rather than appends, so both pairings are found below only if they arrive in one call;
  // a call for each row would leave just the last.
  window->OnNever = [&](const std::vector<TAutoPairing>& p) { never = p; };
  window->Show();
  Pump(50);
  ASSERT_TRUE(FocusAndWait(*window->lvProposals));
  // Two rows with one between them: once row 0 is gone, old row 2 is row 1. Removing by stale
  // numbers would take the wrong row, and "two" would not be what remains.
  for (const long row : {0L, 2L})
    window->lvProposals->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  SendCharHook(*window, WXK_DELETE);
  EXPECT_EQ(never, (std::vector<TAutoPairing>{{0, 0, ExactMatch}, {2, 2, MatchAny}}));
  EXPECT_EQ(window->lvProposals->GetItemCount(), 1);
  EXPECT_EQ(window->lvProposals->GetItemText(0, 2), "A\\x\\two");
  EXPECT_EQ(window->lblCount->GetLabel(), "0 of 1 ticked");
  // Without a listener Delete does nothing.
  window->OnNever = nullptr;
  SendCharHook(*window, WXK_DELETE);
  EXPECT_EQ(window->lvProposals->GetItemCount(), 1);
  window->Destroy();
  Pump(20);
}

TEST_F(MatchingRulesWindows, AddAsAliasMakesAnExactMatch) {
  TfrmPairing& window = Open();
  // Without an alias nothing links "ARD" to a source, so the suggestion found after the command
  // comes from the new rule.
  window.tvRight->SelectItem(FindNode(*window.tvRight, "ARD"));
  EXPECT_TRUE(Suggested().empty());
  // Enabled with a source channel on the left and a target channel on the right only.
  window.tvLeft->SelectItem(FindNode(*window.tvLeft, "Public"));
  window.UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_FALSE(window.actAddAsAlias->Enabled);
  window.tvLeft->SelectItem(FindNode(*window.tvLeft, "Das Erste"));
  window.UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_TRUE(window.actAddAsAlias->Enabled);
  EXPECT_NE(window.pmRight.FindItem(window.miAddAsAlias->GetId()), nullptr);
  EXPECT_NE(window.pmRight.FindItem(window.miMatchingRulesRight->GetId()), nullptr);
  EXPECT_NE(window.pmLeft.FindItem(window.miMatchingRulesLeft->GetId()), nullptr);

  window.actAddAsAlias->Execute();
  EXPECT_EQ(ReadBytes(RulesFile()),
            "\xEF\xBB\xBF; Zentrano matching rules\r\n[Aliases]\r\nDas Erste = ARD\r\n");
  // The target is not selected again: the command itself has to refresh the suggestions.
  EXPECT_EQ(Suggested(), (std::vector<std::string>{"Exact: Astra\\Public\\Das Erste"}));
  // Pairings and history untouched.
  window.UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_FALSE(window.actUndo.Enabled);
  EXPECT_FALSE(window.FChanged);

  // The next run pairs them as an exact match, unasked.
  TSeenBox result;
  std::vector<TSeenQuestion> asked;
  wxTEST_DIALOG(window.btnAutoPairClick(), TExpectCriteriaGo(), TExpectQuestion(wxID_NO, asked),
                TExpectBox(wxID_OK, result));
  EXPECT_EQ(GetNodeStateIndex(*window.tvRight, FindNode(*window.tvRight, "ARD")), kStatePaired);
  // "ARD" by its alias and "ZDF" by its name make two. The one question, answered No, is about the
  // "Sat" pair.
  EXPECT_EQ(result.Message, "Auto Pair Session Finished.\nPairings Done: 2");
}

TEST_F(MatchingRulesWindows, TheRulesWindowListsEditsAndWritesOnlyOnOK) {
  // "nonsense" is the fourth line of the file, counting the comment and the section heading; the
  // list of faulty lines shows that number.
  const std::string seeded =
      "; mine\r\n[Aliases]\r\nDas Erste = ARD\r\nnonsense\r\nORF eins = ORF1\r\n"
      "[Never]\r\nAstra\\Public\\ZDF -> Astra\\Public\\ZDFinfo HD\r\n";
  WriteBytes(RulesFile(), seeded);
  // The file was written behind the editor's back, so it has to be read in before a window is
  // opened on it.
  MatchingRulesFile().Load();
  {
    TfrmMatchingRules window(MatchingRulesFile());
    window.Show();
    Pump(50);
    EXPECT_EQ(window.GetTitle(), "Matching Rules");
    EXPECT_FALSE(window.lblUnreadable->IsShown());
    ASSERT_EQ(window.lbAliases->GetCount(), 2u);
    EXPECT_EQ(window.lbAliases->GetString(0), "Das Erste = ARD");
    EXPECT_EQ(window.lbNever->GetString(0), "Astra\\Public\\ZDF -> Astra\\Public\\ZDFinfo HD");
    ASSERT_EQ(window.lvFaulty->GetItemCount(), 1);
    EXPECT_EQ(window.lvFaulty->GetItemText(0, 0), "4");
    EXPECT_EQ(window.lvFaulty->GetItemText(0, 1), "nonsense");
    // Delete in the list removes; Cancel forgets it.
    ASSERT_TRUE(FocusAndWait(*window.lbAliases));
    window.lbAliases->SetSelection(0);
    SendCharHook(window, WXK_DELETE);
    EXPECT_EQ(window.lbAliases->GetCount(), 1u);
    ClickButton(*window.btnCancel);
    EXPECT_EQ(window.GetReturnCode(), wxID_CANCEL);
  }
  EXPECT_EQ(ReadBytes(RulesFile()), seeded);
  EXPECT_EQ(MatchingRulesFile().Rules().AliasCount(), 2u);
  {
    TfrmMatchingRules window(MatchingRulesFile());
    // An edit that is no rule is refused with the reason, then corrected.
    std::vector<std::string> answers = {"ZDF", "Astra\\Public\\ZDF -> Astra\\Public\\ZDF HD"};
    std::vector<std::string> offered;
    window.AskLine = [&](const wxString&, const wxString&, const std::string& start) {
      offered.push_back(start);
      std::optional<std::string> answer = answers.front();
      answers.erase(answers.begin());
      return answer;
    };
    window.lbNever->SetSelection(0);
    TSeenBox error;
    // The argument picks the list: false for Never, true for the aliases. The refused text is
    // offered again, so the second question starts with "ZDF" and not with the old rule.
    wxTEST_DIALOG(window.EditRule(false), TExpectBox(wxID_OK, error));
    EXPECT_EQ(offered,
              (std::vector<std::string>{"Astra\\Public\\ZDF -> Astra\\Public\\ZDFinfo HD", "ZDF"}));
    EXPECT_NE(error.Message.Find("->"), wxNOT_FOUND);
    // Index 1 is "ORF eins = ORF1"; the faulty line between the two aliases is not in this list.
    window.lbAliases->SetSelection(1);
    window.RemoveRule(true);
    EXPECT_TRUE(window.btnOKClick());
  }
  // The comment and the faulty line stay where they were, and no byte order mark is added to a
  // file that had none.
  EXPECT_EQ(ReadBytes(RulesFile()),
            "; mine\r\n[Aliases]\r\nDas Erste = ARD\r\nnonsense\r\n"
            "[Never]\r\nAstra\\Public\\ZDF -> Astra\\Public\\ZDF HD\r\n");
}

// The window shows what its editor answers: another program's change read in when it is
// activated again, the question before that change is overwritten, a failed write.
TEST_F(MatchingRulesWindows, TheRulesWindowShowsTheAnswersAboutTheFile) {
  WriteBytes(RulesFile(), "[Aliases]\r\nA = B\r\n");
  MatchingRulesFile().Load();
  TfrmMatchingRules window(MatchingRulesFile());
  window.AskLine = [](const wxString&, const wxString&, const std::string&) {
    return std::optional<std::string>("E = F");
  };
  // Sends the activation event directly, as if the user had come back from another program.
  const auto activate = [&window] {
    wxActivateEvent event(wxEVT_ACTIVATE, true, window.GetId());
    event.SetEventObject(&window);
    window.ProcessWindowEvent(event);
  };
  const auto aliases = [&window] {
    std::vector<std::string> shown;
    for (unsigned i = 0; i < window.lbAliases->GetCount(); ++i)
      shown.push_back(window.lbAliases->GetString(i).utf8_string());
    return shown;
  };
  // Nothing edited: a text editor's change shows.
  WriteBytes(RulesFile(), "[Aliases]\r\nA = B\r\nC = D\r\n");
  activate();
  EXPECT_EQ(aliases(), (Lines{"A = B", "C = D"}));
  EXPECT_EQ(window.lbAliases->GetSelection(), 0);
  // Edited: the edits stay, and OK asks; No keeps the window open and the file as it is.
  window.AddRule(true);
  WriteBytes(RulesFile(), "[Aliases]\r\nX = Y\r\n");
  activate();
  EXPECT_EQ(aliases(), (Lines{"A = B", "C = D", "E = F"}));
  EXPECT_EQ(window.lbAliases->GetSelection(), 2);
  TSeenBox question;
  bool closes = true;
  wxTEST_DIALOG(closes = window.btnOKClick(), TExpectBox(wxID_NO, question));
  EXPECT_FALSE(closes);
  EXPECT_NE(question.Message.Find("Zentrano.matching"), wxNOT_FOUND);
  EXPECT_EQ(ReadBytes(RulesFile()), "[Aliases]\r\nX = Y\r\n");
  // A write that fails: the reason in the error box, the window stays open.
  std::filesystem::remove(RulesFile());
  std::filesystem::create_directories(RulesFile());  // a folder where the file should be
  TSeenBox error;
  // Two boxes in this order: Yes to overwriting the changed file, then the error from the write
  // that follows.
  wxTEST_DIALOG(closes = window.btnOKClick(), TExpectBox(wxID_YES, question),
                TExpectBox(wxID_OK, error));
  EXPECT_FALSE(closes);
  EXPECT_NE(error.Message.Find("Zentrano.matching"), wxNOT_FOUND);
  EXPECT_EQ(aliases(), (Lines{"A = B", "C = D", "E = F"}));
}

TEST_F(MatchingRulesWindows, AnUnreadableFileIsToldOnceAndLeftAlone) {
  std::filesystem::create_directories(RulesFile());  // a folder where the file should be
  TSeenBox notice;
  // The block calls the notice twice but one box is expected, so a second box would fail the test.
  wxTEST_DIALOG(
      {
        MatchingRulesFile().Load();
        ShowMatchingRulesNotice();
        ShowMatchingRulesNotice();  // once
      },
      TExpectBox(wxID_OK, notice));
  EXPECT_NE(notice.Message.Find("could not be read"), wxNOT_FOUND);
  EXPECT_NE(notice.Message.Find("Zentrano.matching"), wxNOT_FOUND);
  TfrmMatchingRules window(MatchingRulesFile());
  EXPECT_TRUE(window.lblUnreadable->IsShown());
  window.AskLine = [](const wxString&, const wxString&, const std::string&) {
    return std::optional<std::string>("A = B");
  };
  window.AddRule(true);
  // OK closes although nothing reaches the disk: the folder is still there afterwards, and the
  // alias counts in memory.
  EXPECT_TRUE(window.btnOKClick());
  EXPECT_TRUE(std::filesystem::is_directory(RulesFile()));
  EXPECT_EQ(MatchingRulesFile().Rules().AliasCount(), 1u);  // for this run
}

TEST_F(MatchingRulesWindows, TheCriteriaDialogOpensTheRulesWindow) {
  TfrmAutoPair criteria;
  EXPECT_EQ(criteria.btnMatchingRules->GetLabel(), "&Matching Rules...");
  int opened = 0;
  wxTEST_DIALOG(ClickButton(*criteria.btnMatchingRules),
                TExpectRulesWindow([&](TfrmMatchingRules&) {
                  ++opened;
                  return wxID_CANCEL;
                }));
  EXPECT_EQ(opened, 1);
}

// Types a line into the rule line dialog and ends it with `result`.
class TExpectLine : public wxExpectModalBase<TfrmAskLine, TExpectLine> {
 public:
  TExpectLine(const char* text, int result) : FText(text), FResult(result) {}

 protected:
  int OnInvoked(TfrmAskLine* dialog) const override {
    EXPECT_EQ(dialog->edLine->GetValue(), "ARD = Das Erste");
    // ChangeValue sets the text without sending a text event, which SetValue would.
    dialog->edLine->ChangeValue(wxString::FromUTF8(FText));
    return FResult;
  }

 private:
  const char* FText;
  int FResult;
};

TEST(RuleLineDialog, OKEnterCancelAndEscapeEndItAsTheySay) {
  TfrmAskLine dialog("Alias Group", "Two or more channel names", "ARD = Das Erste");
  EXPECT_EQ(dialog.edLine->GetValue(), "ARD = Das Erste");
  EXPECT_EQ(dialog.btnOK->GetLabel(), "&OK");
  EXPECT_EQ(dialog.btnCancel->GetLabel(), "&Cancel");
  // Sends the Enter event to the line's own handler. As a command event it travels up to the
  // dialog if the line does not consume it.
  const auto enter = [&] {
    wxCommandEvent event(wxEVT_TEXT_ENTER, dialog.edLine->GetId());
    event.SetEventObject(dialog.edLine);
    dialog.edLine->GetEventHandler()->ProcessEvent(event);
  };
  const struct {
    const char* what;
    std::function<void()> press;
    int result;
  } cases[] = {
      {"OK", [&] { ClickButton(*dialog.btnOK); }, wxID_OK},
      {"Enter in the line", enter, wxID_OK},
      {"Cancel", [&] { ClickButton(*dialog.btnCancel); }, wxID_CANCEL},
      {"Escape", [&] { SendCharHook(dialog, WXK_ESCAPE); }, wxID_CANCEL},
  };
  // The same dialog is shown modally four times, so each ending must leave it fit to be shown
  // again.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ShowModalWhile(dialog, c.press), c.result);
  }
}

TEST(RuleLineDialog, AnswersTheLineOnOKAndNothingOnCancel) {
  std::optional<std::string> line;
  wxTEST_DIALOG(line = AskLineOfText("Alias Group", "Two or more channel names", "ARD = Das Erste"),
                TExpectLine("ARD = Das Erste = Erstes Deutsches Fernsehen", wxID_OK));
  EXPECT_EQ(line, "ARD = Das Erste = Erstes Deutsches Fernsehen");
  // `line` still holds the first answer here, so finding it empty afterwards shows that Cancel
  // returned nothing and "changed" was dropped.
  wxTEST_DIALOG(line = AskLineOfText("Alias Group", "Two or more channel names", "ARD = Das Erste"),
                TExpectLine("changed", wxID_CANCEL));
  EXPECT_EQ(line, std::nullopt);
}

}  // namespace
}  // namespace zentrano
