/*
 * Runs the pairing window against a real list file and checks the way from file to trees, through
 * pairing by hand, by drop or by automatic run, and back to the file. A test writes the list first
 * and then opens the window, because the list is read while the window is being shown. Modal
 * dialogs are answered by expectation classes that also record what was shown. Results are read
 * from the left tree, the right tree's pictures and the file's bytes, so that the three can be
 * held against each other. The channel lists are globals shared with the window and must be filled
 * and sorted before it opens.
 */
#include "step2/pairing_window.h"

#include <gtest/gtest.h>

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include <errno.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

#include "app/form_ini.h"
#include "app/ini_document.h"
#include "dialogs/message.h"
#include "dialogs/review_window.h"
#include "gui_test_support.h"
#include "model/channel.h"
#include "model/channel_manager.h"
#include "model/load_channels.h"
#include "model/model_fixtures.h"
#include "pairing/auto_pair.h"
#include "pairing/auto_pair_review.h"
#include "pairing_window_fixture.h"
#include "step2/ask_pair.h"
#include "step2/auto_pair_dialog.h"
#include "step2/auto_pair_review.h"
#include "step2/suggested_sources.h"
#include "test_support.h"
#include "trees/channel_node_images.h"
#include "trees/channel_tree.h"
#include "trees/channel_tree_ctrl.h"

namespace zentrano {
namespace {

using namespace zentrano::testing;

// What a confirmation dialog showed, and the answer given.
struct TSeenAsk {
  // The pointers serve only to tell which button was the default. The tests compare them with each
  // other after the question has been answered, when the dialog may be gone, so they must not be
  // dereferenced.
  wxString Title, Source, Target;
  bool StopShown = false;
  wxWindow* Default = nullptr;
  wxButton* Yes = nullptr;
  wxButton* No = nullptr;
};

class TExpectAsk : public wxExpectModalBase<TfrmAskPair, TExpectAsk> {
 public:
  // The records go through a pointer because OnInvoked is const. The vector must outlive the
  // expectation, and it grows across calls: its size counts the questions so far and back() is the
  // latest.
  TExpectAsk(int answer, std::vector<TSeenAsk>& seen) : FAnswer(answer), FSeen(&seen) {}

 protected:
  int OnInvoked(TfrmAskPair* ask) const override {
    FSeen->push_back({ask->GetTitle(), ask->lblSourceChannel->GetLabelText(),
                      ask->lblTargetChannel->GetLabelText(), ask->btnStop->IsShown(),
                      ask->GetDefaultItem(), ask->btnYes, ask->btnNo});
    return FAnswer;
  }

 private:
  int FAnswer;
  std::vector<TSeenAsk>* FSeen;
};

// The criteria dialog: `configure` plays the user, then Go! (wxID_OK) or Cancel.
class TExpectCriteria : public wxExpectModalBase<TfrmAutoPair, TExpectCriteria> {
 public:
  // The answer is returned without pressing Go!, so the number checks in btnGoClick do not run on
  // this path; TheCriteriaDialogAcceptsOnlyLegalCounts covers them. An empty callable leaves the
  // dialog as it was built.
  TExpectCriteria(int answer, std::function<void(TfrmAutoPair&)> configure = {})
      : FAnswer(answer), FConfigure(std::move(configure)) {}

 protected:
  int OnInvoked(TfrmAutoPair* dialog) const override {
    if (FConfigure) FConfigure(*dialog);
    return FAnswer;
  }

 private:
  int FAnswer;
  std::function<void(TfrmAutoPair&)> FConfigure;
};

// The review window: `play` plays the user, then Pair ticked (wxID_OK) or Cancel.
class TExpectReview : public wxExpectModalBase<TfrmAutoPairReview, TExpectReview> {
 public:
  TExpectReview(int answer, std::function<void(TfrmAutoPairReview&)> play = {})
      : FAnswer(answer), FPlay(std::move(play)) {}

 protected:
  // The callable runs before the answer is given, so it sees the proposals as filled in and can
  // change the ticks that the run then acts on.
  int OnInvoked(TfrmAutoPairReview* window) const override {
    if (FPlay) FPlay(*window);
    return FAnswer;
  }

 private:
  int FAnswer;
  std::function<void(TfrmAutoPairReview&)> FPlay;
};

// The criteria with the review box ticked (and the quality-tag box as asked).
TExpectCriteria ReviewCriteria(bool ignoreQualityTags = false) {
  // The flag is captured by value because the expectation is used after this function has
  // returned.
  return TExpectCriteria(wxID_OK, [ignoreQualityTags](TfrmAutoPair& d) {
    d.cbReviewInList->SetValue(true);
    d.cbIgnoreQualityTags->SetValue(ignoreQualityTags);
  });
}

// Builds one line per row in the order displayed, such as "[x] Exact: Astra\Public\Das Erste ->
// Astra\Public\das erste HD". Sorting the list therefore changes the result.
std::vector<std::string> ReviewRows(TfrmAutoPairReview& window) {
  std::vector<std::string> rows;
  for (long row = 0; row < window.lvProposals->GetItemCount(); ++row)
    rows.push_back((window.lvProposals->ShowsTicked(row) ? "[x] " : "[ ] ") +
                   window.lvProposals->GetItemText(row, 1).utf8_string() + ": " +
                   window.lvProposals->GetItemText(row, 2).utf8_string() + " -> " +
                   window.lvProposals->GetItemText(row, 3).utf8_string());
  return rows;
}

struct TSeenNotice {
  wxString Heading, Body;
  int Shown = 0;
  bool WindowOnScreen = false;
};

class TExpectNotice : public wxExpectModalBase<TfrmMessageInfo, TExpectNotice> {
 public:
  // Needs an existing window, because the notice has to find out whether that window is already
  // visible when it comes up.
  TExpectNotice(TSeenNotice& seen, wxWindow& window) : FSeen(&seen), FWindow(&window) {}

 protected:
  int OnInvoked(TfrmMessageInfo* dialog) const override {
    FSeen->Heading = dialog->lblHeading->GetLabelText();
    // Line breaks in the heading are layout, so they become blanks and the tests can compare the
    // heading as one sentence.
    FSeen->Heading.Replace("\n", " ");
    FSeen->Body = dialog->reText->GetValue();
    // Must be read here, while the notice is up. Read after the macro it would be true in any case
    // and would say nothing about the order of window and notice.
    FSeen->WindowOnScreen = FWindow->IsShownOnScreen();
    ++FSeen->Shown;
    return wxID_OK;
  }

 private:
  TSeenNotice* FSeen;
  wxWindow* FWindow;
};

// Sources 1..4 and targets 11..15 under one root and category each side.
class PairingWindow : public TPairingWindowTest {
 protected:
  // The base creates the channel list, so it goes first, and the sort goes last, when every
  // channel is in. Channel 20 has no role and must show up in neither tree, which leaves 4 sources
  // and 5 targets.
  void SetUp() override {
    TPairingWindowTest::SetUp();
    Add(15, "Private", "Unrelated", sotTarget);
    Add(20, "Public", "No role", sotNot);
    AllChannels->SortChannels();
  }

  // Nodes are looked up by text at each use instead of being kept, since a filter or the
  // unpaired-only box fills the trees anew and old ids no longer count. A pairing node's text is a
  // full path, so it is not mistaken for a channel name.
  wxTreeItemId Source(const char* name) const { return FindNode(*Window->tvLeft, name); }
  wxTreeItemId Target(const char* name) const { return FindNode(*Window->tvRight, name); }
  // The left tree's pairings as "source: target path, ..." lines.
  std::vector<std::string> Pairings() const {
    std::vector<std::string> lines;
    // Walks the window's own node list, which has one slot per source. The lines therefore follow
    // the order of the source list, not the order in which pairings were made.
    for (const wxTreeItemId& node : Window->FSourceChannelNodes) {
      if (!node.IsOk()) continue;  // filtered out
      std::string line = Window->tvLeft->GetItemText(node).utf8_string() + ":";
      for (const wxTreeItemId& child : Children(*Window->tvLeft, node)) {
        line += ' ';
        line += Window->tvLeft->GetItemText(child).utf8_string();
      }
      // Sources without a pairing add no line, so an empty result means that nothing is paired
      // among the sources shown. A source with two targets gives one line: the size counts
      // sources, not pairings.
      if (Window->tvLeft->ItemHasChildren(node)) lines.push_back(line);
    }
    return lines;
  }
  // Reads the picture in the right tree, while Pairings() reads the left one. Checking both shows
  // that the two sides agree. The target has to be visible in the tree, not filtered out.
  bool Paired(const char* target) const {
    return GetNodeStateIndex(*Window->tvRight, Target(target)) == kStatePaired;
  }
  // Sends the update events now instead of waiting for idle time. An action's Enabled and a
  // button's state are current only after this call.
  void UpdateActions() { Window->UpdateWindowUI(wxUPDATE_UI_RECURSE); }
};

TEST_F(PairingWindow, WithoutAListNothingIsPairedAndNothingAsked) {
  TfrmPairing& window = Open();
  EXPECT_EQ(window.GetTitle(), "Channel Pairing - Step 2");
  // Five targets come from four in the base fixture and one added here; the channel without a role
  // is in neither count.
  EXPECT_EQ(window.FSourceChannelNodes.size(), 4u);
  EXPECT_EQ(window.FTargetChannelNodes.size(), 5u);
  EXPECT_TRUE(Pairings().empty());
  UpdateActions();
  EXPECT_FALSE(window.actSavePairings.Enabled);
  EXPECT_TRUE(window.btnInspectLoadErrors->IsEnabled());
  // With nothing changed the query allows closing, and no question is expected on the way.
  EXPECT_TRUE(window.FormCloseQuery());
  EXPECT_EQ(window.GetLeftBackWidth(), window.FromDIP(350));
  // Source nodes show no state picture, free targets the dot.
  EXPECT_EQ(GetNodeStateIndex(*window.tvLeft, Source("Sat One")), kStateNone);
  EXPECT_EQ(GetNodeStateIndex(*window.tvRight, Target("Sat Two")), kStateNoRole);
}

TEST_F(PairingWindow, ACleanListIsShownAsPairingsInOpenTrees) {
  // Each line gives a source id followed by its target ids, and text after the slashes is a
  // remark. Source 1 gets target 11, source 4 gets both 12 and 14.
  WriteBytes(ListFile(), "1,11  // Alpha\r\n4,12,14\r\n");
  TfrmPairing& window = Open();
  EXPECT_EQ(Pairings(), (std::vector<std::string>{"Alpha-TV HD: Astra\\Public\\AlphaTV HD",
                                                  "Das Erste: Astra\\Public\\das erste HD "
                                                  "Astra\\News\\News World"}));
  const wxTreeItemId pairing = FindNode(*window.tvLeft, "Astra\\Public\\AlphaTV HD");
  // Levels count from the root: root 0, category 1, channel 2, and the pairing below its source 3.
  EXPECT_EQ(GetNodeLevel(*window.tvLeft, pairing), 3);
  EXPECT_EQ(GetNodeStateIndex(*window.tvLeft, pairing), kStatePaired);
  // The pairing node and the target node refer to the same channel object, not merely to equal
  // names.
  EXPECT_EQ(GetNodeChannel(*window.tvLeft, pairing),
            GetNodeChannel(*window.tvRight, Target("AlphaTV HD")));
  EXPECT_TRUE(Paired("AlphaTV HD"));
  EXPECT_TRUE(Paired("News World"));
  EXPECT_FALSE(Paired("Sat Two"));
  EXPECT_TRUE(window.tvLeft->IsExpanded(Source("Das Erste")));
  EXPECT_TRUE(window.tvRight->IsExpanded(FindNode(*window.tvRight, "Private")));
  UpdateActions();
  // Loading builds pairing nodes too, but that must not count as a change, or every visit would
  // end with the question about unsaved pairings.
  EXPECT_FALSE(window.actSavePairings.Enabled);
  EXPECT_FALSE(window.btnInspectLoadErrors->IsEnabled());
  // The file's lines are kept with their remarks and without line ends, because the original-file
  // view shows the text as it was read.
  EXPECT_EQ(window.Original, (std::vector<std::string>{"1,11  // Alpha", "4,12,14"}));
}

TEST_F(PairingWindow, AFaultyListRaisesTheNoticeOnceOnScreenAndOffersSave) {
  WriteBytes(ListFile(), "1,11,99\r\n0002,13\r\n2,14\r\n");
  TSeenNotice seen;
  // The window is made by hand instead of through Open(), since the expectation needs a reference
  // to it before it is shown. Storing it in the fixture's member still lets TearDown close it.
  Window = new TfrmPairing;
  wxTEST_DIALOG(
      {
        Window->FormShow();
        Window->Show();
        PumpUntil([&seen] { return seen.Shown > 0; });
        Pump(100);
      },
      TExpectNotice(seen, *Window));
  EXPECT_EQ(seen.Shown, 1);
  EXPECT_TRUE(seen.WindowOnScreen);
  EXPECT_EQ(seen.Heading, "zentrano_gui_tests.channels and VORUzozingList.txt are not compatible.");
  EXPECT_EQ(seen.Body,
            "This is OK if:\n\nYou have fixed or ignored one or more Orphants.\nYou have "
            "deliberatly changed the Source/Target definition in Step 1.\nYou have created "
            "VORUzozingList.txt in a text editor.\n\nI those cases just complete your channel "
            "pairing.\n\nOtherwise: Go back to Step 1.\n\nClick \"Load Report...\" button for "
            "details.");
  // The good parts are paired: "0002" and "2" name the same source, which gets both.
  EXPECT_EQ(Pairings(), (std::vector<std::string>{"Alpha-TV HD: Astra\\Public\\AlphaTV HD",
                                                  "Sat One: Astra\\Private\\Sat Two "
                                                  "Astra\\News\\News World"}));
  // The file and the pairings shown now differ, because target 99 matches no channel. Save is
  // therefore offered, and closing asks, although the user has touched nothing.
  UpdateActions();
  EXPECT_TRUE(Window->actSavePairings.Enabled);
  EXPECT_TRUE(Window->btnInspectLoadErrors->IsEnabled());
  EXPECT_FALSE(Window->ErrorReport.empty());
  TSeenBox box;
  // The answer No makes the query return false, which keeps the window open.
  wxTEST_DIALOG(EXPECT_FALSE(Window->FormCloseQuery()), TExpectBox(wxID_NO, box));
  EXPECT_EQ(box.Message, "Pairings not saved.\n\nClose Anyway?");
  EXPECT_TRUE(box.Style & wxNO_DEFAULT);
}

TEST_F(PairingWindow, AnUnreadableListIsReportedKeptAndBackedUpBeforeASave) {
  // Byte F6 is a letter in Latin-1 but cannot begin a character in UTF-8, so the text does not
  // decode as UTF-8.
  const std::string bytes = "1,11 // K\xF6ln in Latin-1\r\n";
  WriteBytes(ListFile(), bytes);
  TSeenBox box;
  wxTEST_DIALOG(Open(), TExpectBox(wxID_OK, box));
  EXPECT_EQ(box.Caption, "Error");
  EXPECT_NE(box.Message.Find("VORUzozingList.txt"), wxNOT_FOUND) << box.Message;
  EXPECT_TRUE(Pairings().empty());
  EXPECT_TRUE(Window->Original.empty());
  EXPECT_FALSE(Window->FChanged);
  // Opening must leave the file byte for byte as it was, since its content could not be taken over
  // into the window.
  EXPECT_EQ(ReadBytes(ListFile()), bytes);

  // PairNodes pairs without asking; the question belongs to the actions that call it for the user.
  Window->PairNodes(Source("Sat One"), Target("Sat Two"));
  Window->actSavePairingsExecute();
  // The backup must hold the old bytes exactly, because the save replaces content that the window
  // was unable to show.
  EXPECT_EQ(ReadBytes(ListFile() + ".bak"), bytes);
  EXPECT_EQ(ReadBytes(ListFile()),
            "2,13  //Astra\\Public\\Sat One -> \"Astra\\Private\\Sat Two\"\r\n");
  // The next save replaces a list the window has read: no second backup.
  std::filesystem::remove(ListFile() + ".bak");
  // The backup was deleted just before, so it would show up again if this save made one.
  Window->actSavePairingsExecute();
  EXPECT_FALSE(std::filesystem::exists(ListFile() + ".bak"));
}

TEST_F(PairingWindow, PairAndUnpairByHandFromBothTrees) {
  TfrmPairing& window = Open();
  window.tvLeft->SelectItem(Source("Sat One"));
  window.tvRight->SelectItem(Target("Sat Two"));
  // Pairing needs a source selected on the left and a free target on the right. Both are selected
  // now, and the refresh carries that into the actions.
  UpdateActions();
  ASSERT_TRUE(window.actPairByTargetNode.Enabled);
  EXPECT_FALSE(window.actUnpairByTargetNode.Enabled);

  std::vector<TSeenAsk> asked;
  // No comes first and must change nothing, so the same selection can then be paired with Yes. The
  // vector ends up with both questions.
  wxTEST_DIALOG(window.actPairByTargetNodeExecute(), TExpectAsk(wxID_NO, asked));
  EXPECT_FALSE(Paired("Sat Two"));
  wxTEST_DIALOG(window.actPairByTargetNodeExecute(), TExpectAsk(wxID_YES, asked));
  EXPECT_TRUE(Paired("Sat Two"));
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].Title, "PAIR?");
  EXPECT_EQ(asked[0].Source, "Astra\\Public\\Sat One");
  EXPECT_EQ(asked[0].Target, "Astra\\Private\\Sat Two");
  // A question about a single pairing has no Stop button and defaults to Yes. The automatic run's
  // questions differ in both points: Stop is shown and the default is No.
  EXPECT_FALSE(asked[0].StopShown);
  EXPECT_EQ(asked[0].Default, asked[0].Yes);

  UpdateActions();
  EXPECT_FALSE(window.actPairByTargetNode.Enabled);  // paired already
  EXPECT_TRUE(window.actUnpairByTargetNode.Enabled);
  EXPECT_TRUE(window.actSavePairings.Enabled);

  // From the right tree.
  wxTEST_DIALOG(window.actUnpairByTargetNodeExecute(), TExpectAsk(wxID_YES, asked));
  EXPECT_EQ(asked.back().Title, "UNPAIR?");
  EXPECT_EQ(asked.back().Source, "Astra\\Public\\Sat One");
  EXPECT_FALSE(Paired("Sat Two"));
  EXPECT_TRUE(Pairings().empty());

  // From the left tree: its pairing node selected.
  window.PairNodes(Source("World News"), Target("News World"));
  const wxTreeItemId pairing = FindNode(*window.tvLeft, "Astra\\News\\News World");
  // The selected pairing node stands for one source and one target, so unpairing from the left
  // needs no selection in the right tree. The same node is no source, which is why pairing is
  // disabled.
  window.tvLeft->SelectItem(pairing);
  UpdateActions();
  EXPECT_TRUE(window.actUnpairBySourceNode.Enabled);
  EXPECT_FALSE(window.actPairByTargetNode.Enabled);
  wxTEST_DIALOG(window.actUnpairBySourceNodeExecute(), TExpectAsk(wxID_NO, asked));
  EXPECT_TRUE(Paired("News World"));
  wxTEST_DIALOG(window.actUnpairBySourceNodeExecute(), TExpectAsk(wxID_YES, asked));
  EXPECT_EQ(asked.back().Source, "Astra\\News\\World News");
  EXPECT_EQ(asked.back().Target, "Astra\\News\\News World");
  EXPECT_FALSE(Paired("News World"));
  // The left lookup finds targets through their pairing nodes, so target 14 can no longer be found
  // once its node is gone.
  EXPECT_FALSE(window.GetLeftNodeByEPGID(14).IsOk());

  // Roots and categories never pair.
  window.tvLeft->SelectItem(FindNode(*window.tvLeft, "Public"));
  window.tvRight->SelectItem(Target("Sat Two"));
  // Sat Two is free again by now, so it is the category selected on the left that keeps pairing
  // disabled.
  UpdateActions();
  EXPECT_FALSE(window.actPairByTargetNode.Enabled);
}

TEST_F(PairingWindow, NodeLookupsByIdAnswerAsTheTreesShow) {
  WriteBytes(ListFile(), "4,12\r\n");
  TfrmPairing& window = Open();
  EXPECT_EQ(window.GetLeftNodeByEPGID(4), Source("Das Erste"));
  EXPECT_EQ(window.GetLeftNodeByEPGID(12), FindNode(*window.tvLeft, "Astra\\Public\\das erste HD"));
  EXPECT_FALSE(window.GetLeftNodeByEPGID(13).IsOk());
  EXPECT_FALSE(window.GetLeftNodeByEPGID(20).IsOk());
  EXPECT_EQ(window.GetTargetNodeByEPGID(13), Target("Sat Two"));
  // The right tree holds targets alone, so the id of a source is not found there.
  EXPECT_FALSE(window.GetTargetNodeByEPGID(4).IsOk());
  // Nodes that carry no channel answer -1, so callers can tell a category from a channel.
  EXPECT_EQ(TfrmPairing::GetNodeEPGID(*window.tvLeft, FindNode(*window.tvLeft, "Public")), -1);
  EXPECT_EQ(TfrmPairing::GetNodeNamePath(*window.tvRight, Target("Unrelated")),
            "Astra\\Private\\Unrelated");
  // Pairing a paired target again does nothing.
  window.PairNodes(Source("Sat One"), Target("das erste HD"));
  // A target has at most one source. The second attempt names another source, Sat One, and the
  // first pairing stays as it was.
  EXPECT_EQ(Pairings(), (std::vector<std::string>{"Das Erste: Astra\\Public\\das erste HD"}));
}

TEST_F(PairingWindow, RemoveAllAsksAndMarksTheWindowChangedOnlyWhenItRemoved) {
  WriteBytes(ListFile(), "1,11\r\n2,13\r\n");
  TfrmPairing& window = Open();
  TSeenBox box;
  wxTEST_DIALOG(window.actRemoveAllPairingsExecute(), TExpectBox(wxID_NO, box));
  // The accent is spelled as its two UTF-8 bytes and decoded explicitly, so the expected text does
  // not depend on the locale or the compiler's character set.
  EXPECT_EQ(box.Message, wxString::FromUTF8("Remove all pairings\xC2\xB4?"));
  EXPECT_TRUE(box.Style & wxNO_DEFAULT);
  EXPECT_EQ(Pairings().size(), 2u);
  EXPECT_FALSE(window.FChanged);

  wxTEST_DIALOG(window.actRemoveAllPairingsExecute(), TExpectBox(wxID_YES, box));
  EXPECT_TRUE(Pairings().empty());
  EXPECT_FALSE(Paired("AlphaTV HD"));
  EXPECT_FALSE(Paired("Sat Two"));
  EXPECT_TRUE(window.FChanged);
  // Saves the empty state: the file remains but has no bytes. The save also clears FChanged, which
  // the next step relies on.
  window.actSavePairingsExecute();
  EXPECT_EQ(ReadBytes(ListFile()), "");

  // Nothing to remove: nothing changes.
  wxTEST_DIALOG(window.actRemoveAllPairingsExecute(), TExpectBox(wxID_YES, box));
  // Yes was answered, but there was nothing to remove, so the flag cleared by the save stays
  // false.
  EXPECT_FALSE(window.FChanged);
}

TEST_F(PairingWindow, SaveWritesWhatCurrentFileShowsAndAFailedSaveKeepsItOffered) {
  WriteBytes(ListFile(), "1,11\r\n");
  TfrmPairing& window = Open();
  window.PairNodes(Source("Das Erste"), Target("das erste HD"));
  window.PairNodes(Source("Das Erste"), Target("Sat Two"));

  wxString title, current, original;
  // The text is taken before the save so that it can be compared with the bytes written at the
  // end.
  wxTEST_DIALOG(window.btnInspectCurrentClick(), TExpectViewerText(title, current));
  EXPECT_EQ(title, "Current File");
  wxTEST_DIALOG(window.btnInspectOriginalClick(), TExpectViewerText(title, original));
  EXPECT_EQ(title, "Original File");
  EXPECT_EQ(original, "1,11");

  // Makes the save fail with a permission error. The message must contain the system's own text
  // for EACCES, the file must keep its content and FChanged must stay set, so that the save can be
  // repeated.
  MakeReadOnly(ListFile());
  TSeenBox box;
  wxTEST_DIALOG(window.actSavePairingsExecute(), TExpectBox(wxID_OK, box));
  EXPECT_NE(box.Message.Find(wxString::FromUTF8(std::strerror(EACCES))), wxNOT_FOUND);
  EXPECT_EQ(ReadBytes(ListFile()), "1,11\r\n");
  EXPECT_TRUE(window.FChanged);

  // Gives the owner write access back, after which the same action succeeds without any new change
  // in the window.
  std::filesystem::permissions(ListFile(), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
  window.actSavePairingsExecute();
  EXPECT_FALSE(window.FChanged);
  // The file ends each line with CR LF, while the viewer uses a bare line feed and none after the
  // last line. The text is converted and one line feed added before the comparison.
  wxString text = wxString::FromUTF8(ReadBytes(ListFile()));
  text.Replace("\r\n", "\n");
  EXPECT_EQ(text, current + "\n");
}

TEST_F(PairingWindow, SaveAsksBeforeOverwritingAnotherProgramsChange) {
  // Absent when the window opened, written meanwhile by another program.
  TfrmPairing& window = Open();
  window.PairNodes(Source("Sat One"), Target("Sat Two"));
  const std::string theirs = "1,11  //theirs\r\n";
  // Written after the window opened, so the file on disk no longer matches what the window found
  // then, which was no file at all.
  WriteBytes(ListFile(), theirs);

  TSeenBox box;
  wxTEST_DIALOG(window.actSavePairingsExecute(), TExpectBox(wxID_NO, box));
  // The question names the file as the program reaches it: the data folder it was given.
  EXPECT_EQ(box.Message.utf8_string(),
            DVBViewerDataFolder + "VORUzozingList.txt" +
                " was changed by another program since Zentrano read it. "
                "Overwrite it with your changes?");
  EXPECT_TRUE(box.Style & wxNO_DEFAULT);
  // No must cost nothing on either side: the other program's bytes stay in the file, and the
  // pairing and its changed flag stay in the window.
  EXPECT_EQ(ReadBytes(ListFile()), theirs);
  EXPECT_TRUE(window.FChanged);
  EXPECT_EQ(Pairings().size(), 1u);

  wxTEST_DIALOG(window.actSavePairingsExecute(), TExpectBox(wxID_YES, box));
  // Overwriting is allowed only with the foreign content kept, so the backup holds the other
  // program's bytes.
  EXPECT_EQ(ReadBytes(ListFile() + ".bak"), theirs);
  EXPECT_EQ(ReadBytes(ListFile()),
            "2,13  //Astra\\Public\\Sat One -> \"Astra\\Private\\Sat Two\"\r\n");
  EXPECT_FALSE(window.FChanged);

  // Written by this window since: no question.
  window.PairNodes(Source("Das Erste"), Target("das erste HD"));
  // The previous save has to update what the window remembers of the file; otherwise its own
  // output would look like another program's change and raise the question again.
  window.actSavePairingsExecute();
  EXPECT_FALSE(window.FChanged);
}

TEST_F(PairingWindow, ASecondOpeningShowsTheFileNotTheUnsavedPairings) {
  WriteBytes(ListFile(), "1,11\r\n");
  TfrmPairing& first = Open();
  first.PairNodes(Source("Sat One"), Target("Sat Two"));
  first.SetLeftBackWidth(first.FromDIP(420));
  // Destroys the window, so the reference taken above must not be used any more; everything below
  // goes through the fixture's pointer.
  Close();
  // The width was set as FromDIP(420) but is stored as 420, free of the screen's scale. It can
  // therefore be scaled afresh for the screen of the next visit.
  EXPECT_EQ(SizesIni->ReadInteger("Sizes", "frmPairing.pnlLeftBack.Width", 0), 420);
  // Closing empties the source list, so the second opening builds it again instead of adding to
  // it.
  EXPECT_EQ(SourceChannels->ChannelCount(), 0u);
  Open();
  EXPECT_EQ(Pairings(), (std::vector<std::string>{"Alpha-TV HD: Astra\\Public\\AlphaTV HD"}));
  EXPECT_EQ(Window->GetLeftBackWidth(), Window->FromDIP(420));
}

// Design defaults: types 0 to 2 pair at once, 3 and 4 ask.
TEST_F(PairingWindow, AutoPairWithTheDesignDefaults) {
  TfrmPairing& window = Open();
  std::vector<TSeenAsk> asked;
  TSeenBox result;
  // The order of the expectations is the order of the dialogs: criteria, a Yes for Sat One, a No
  // for World News, then the result. Two pairings come from types 0 to 2 and one from the Yes,
  // which gives the 3 in the message.
  wxTEST_DIALOG(window.btnAutoPairClick(), TExpectCriteria(wxID_OK), TExpectAsk(wxID_YES, asked),
                TExpectAsk(wxID_NO, asked), TExpectBox(wxID_OK, result));
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].Title, "PAIR?    (Match type: First 3 Characters)");
  EXPECT_EQ(asked[0].Source, "Astra\\Public\\Sat One");
  EXPECT_EQ(asked[0].Target, "Astra\\Private\\Sat Two");
  EXPECT_TRUE(asked[0].StopShown);
  // In a run the default is No, so pressing Enter on a weak match does not pair it.
  EXPECT_EQ(asked[0].Default, asked[0].No);
  EXPECT_EQ(asked[1].Title, "PAIR?    (Match type: Any 5 Characters)");
  EXPECT_EQ(asked[1].Source, "Astra\\News\\World News");
  EXPECT_EQ(result.Message, "Auto Pair Session Finished.\nPairings Done: 3");
  EXPECT_EQ(Pairings(), (std::vector<std::string>{"Alpha-TV HD: Astra\\Public\\AlphaTV HD",
                                                  "Sat One: Astra\\Private\\Sat Two",
                                                  "Das Erste: Astra\\Public\\das erste HD"}));
  EXPECT_TRUE(window.FChanged);
  EXPECT_TRUE(window.tvRight->IsExpanded(FindNode(*window.tvRight, "Private")));

  // A second run starts from the defaults and never proposes the targets paired.
  asked.clear();
  wxTEST_DIALOG(window.btnAutoPairClick(), TExpectCriteria(wxID_OK), TExpectAsk(wxID_NO, asked),
                TExpectBox(wxID_OK, result));
  // Only one question is left, because Sat Two has been taken. World News is proposed again: the
  // No of the first run is not remembered.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].Target, "Astra\\News\\News World");
  EXPECT_EQ(result.Message, "Auto Pair Session Finished.\nPairings Done: 0");
}

TEST_F(PairingWindow, AutoPairStopCancelAndCriteria) {
  TfrmPairing& window = Open();
  std::vector<TSeenAsk> asked;
  TSeenBox result;
  // Stop at the first question: what types 0 to 2 made stays.
  wxTEST_DIALOG(window.btnAutoPairClick(), TExpectCriteria(wxID_OK), TExpectAsk(wxID_CANCEL, asked),
                TExpectBox(wxID_OK, result));
  EXPECT_EQ(result.Message, "Auto Pair Session Finished.\nPairings Done: 2");
  EXPECT_EQ(Pairings().size(), 2u);

  // Cancelled: nothing, but the result all the same.
  wxTEST_DIALOG(window.btnAutoPairClick(), TExpectCriteria(wxID_CANCEL),
                TExpectBox(wxID_OK, result));
  EXPECT_EQ(result.Message, "Auto Pair Session Finished.\nPairings Done: 0");

  // Case respected and spaces kept, no questions: "AlphaTV HD" and "Alpha-TV HD" stay apart.
  wxTEST_DIALOG(window.actRemoveAllPairingsExecute(), TExpectBox(wxID_YES, result));
  wxTEST_DIALOG(window.btnAutoPairClick(),
                TExpectCriteria(wxID_OK,
                                [](TfrmAutoPair& d) {
                                  d.cbIgnoreCase->SetValue(false);
                                  d.cbIgnoreSpaces->SetValue(false);
                                  // With both ask boxes cleared, types 3 and 4 pair directly, so
                                  // no question is in the list of expectations.
                                  d.cbAskF->SetValue(false);
                                  d.cbAskA->SetValue(false);
                                }),
                TExpectBox(wxID_OK, result));
  // Sat One and Sat Two share their first three characters, World News and News World share
  // "World". Das Erste stays unpaired: with case respected it begins differently from "das erste
  // HD", and the longest run they have in common is "rste", four characters where five are needed.
  EXPECT_EQ(Pairings(), (std::vector<std::string>{"Alpha-TV HD: Astra\\Public\\AlphaTV HD",
                                                  "Sat One: Astra\\Private\\Sat Two",
                                                  "World News: Astra\\News\\News World"}));
}

TEST_F(PairingWindow, TheCriteriaDialogAcceptsOnlyLegalCounts) {
  // The text of an unticked criterion is not checked: the first row passes with an empty first
  // count. For a ticked one, empty text and 0 are refused and the upper limit is 2147483647, one
  // less than the value refused above it. When both are wrong, the first box gets the focus. A
  // focus of -1 belongs to rows that close.
  struct Case {
    bool first, any;
    const char* firstText;
    const char* anyText;
    bool closes;
    int focus;  // 0 first count box, 1 any count box
  } cases[] = {
      {false, false, "", "0", true, -1},
      {true, true, "3", "5", true, -1},
      {true, false, "", "x", false, 0},
      {true, true, "0", "5", false, 0},
      {true, true, "4", "", false, 1},
      {true, true, "0", "0", false, 0},
      {false, true, "0", "2147483648", false, 1},
      {false, true, "0", "2147483647", true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.firstText) + "|" + c.anyText);
    TfrmAutoPair dialog;
    dialog.cbMatchFirst->SetValue(c.first);
    dialog.cbMatchAny->SetValue(c.any);
    // ChangeValue sets the text without sending a text event, which SetValue would send.
    dialog.edtFirstChars->ChangeValue(c.firstText);
    dialog.edtAnyChars->ChangeValue(c.anyText);
    // The dialog has to be on screen for the focus to move, and for IsShown() to tell a refusal
    // from a close.
    dialog.Show();
    Pump(30);
    if (c.closes) {
      dialog.btnGoClick();
      EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
      continue;
    }
    TSeenBox box;
    wxTEST_DIALOG(dialog.btnGoClick(), TExpectBox(wxID_OK, box));
    EXPECT_EQ(box.Message, "Not a legal number");
    EXPECT_TRUE(dialog.IsShown());
    wxWindow* expected = c.focus == 0 ? dialog.edtFirstChars : dialog.edtAnyChars;
    // The focus may arrive some events later, so it is awaited for up to a second instead of being
    // read once.
    EXPECT_TRUE(PumpUntil([expected] { return wxWindow::FindFocus() == expected; }, 1000));
  }
}

TEST_F(PairingWindow, TheCriteriaDialogStartsFromItsDesign) {
  const TfrmAutoPair dialog;
  const TAutoPairSettings settings = dialog.Settings();
  const TAutoPairSettings design;
  // The dialog's controls and a default-constructed settings object each state the defaults.
  // Comparing them makes a change in just one of the two fail here.
  EXPECT_EQ(settings.Criteria, design.Criteria);
  EXPECT_EQ(settings.Ask, design.Ask);
  EXPECT_EQ(settings.FirstChars, "3");
  EXPECT_EQ(settings.AnyChars, "5");
  EXPECT_TRUE(settings.IgnoreSpaces && settings.IgnoreCase);
  EXPECT_EQ(dialog.GetDefaultItem(), nullptr);
  EXPECT_EQ(dialog.cbAskE->GetForegroundColour(), *wxRED);
}

TEST_F(PairingWindow, TheCriteriaRowsStandAsDesigned) {
  TfrmAutoPair dialog;
  // One entry per criterion row, in the order of the match types. Rows without a count have null
  // pointers, which the loops test before they touch the count box or its label.
  const struct {
    wxCheckBox* criterion;
    const char* caption;
    wxTextCtrl* count;  // and its label after it
    wxStaticText* label;
    const char* countText;
    const char* labelCaption;
    wxCheckBox* ask;
    const char* askCaption;
    bool asked;
  } rows[] = {
      {dialog.cbExactMatch, "&Exact Match", nullptr, nullptr, "", "", dialog.cbAskE, "Ask &0",
       false},
      {dialog.cbSourceInTarget, "&Source channel name contained in Target name", nullptr, nullptr,
       "", "", dialog.cbAskX, "Ask &1", false},
      {dialog.cbTargetInSource, "&Target channel name contained in Source name", nullptr, nullptr,
       "", "", dialog.cbAskD, "Ask &2", false},
      {dialog.cbMatchFirst, "Match &First", dialog.edtFirstChars, dialog.Label1, "3", "Cha&racters",
       dialog.cbAskF, "Ask &3", true},
      {dialog.cbMatchAny, "Match &Any", dialog.edtAnyChars, dialog.Label2, "5", "C&haracters",
       dialog.cbAskA, "Ask &4", true},
  };
  std::vector<wxWindow*> tabOrder;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.caption);
    EXPECT_EQ(row.criterion->GetLabel(), row.caption);
    EXPECT_TRUE(row.criterion->GetValue());
    tabOrder.push_back(row.criterion);
    if (row.count) {
      EXPECT_EQ(row.count->GetValue(), row.countText);
      EXPECT_EQ(row.label->GetLabel(), row.labelCaption);
      tabOrder.push_back(row.count);
    }
    EXPECT_EQ(row.ask->GetLabel(), row.askCaption);
    EXPECT_EQ(row.ask->GetValue(), row.asked);
    EXPECT_EQ(row.ask->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    // Compares two truth values, so it checks both directions: the first ask box must be red and
    // each of the other ask boxes must not be.
    EXPECT_EQ(row.ask->GetForegroundColour() == *wxRED, row.ask == dialog.cbAskE);
    tabOrder.push_back(row.ask);
  }
  tabOrder.push_back(dialog.cbIgnoreSpaces);
  tabOrder.push_back(dialog.cbIgnoreCase);
  // The tab order is the order of the children.
  std::vector<wxWindow*> children;
  // Keeps just the children listed above, so other controls such as the buttons may stand anywhere
  // among them without affecting the comparison.
  for (wxWindow* child : dialog.GetChildren())
    if (std::find(tabOrder.begin(), tabOrder.end(), child) != tabOrder.end())
      children.push_back(child);
  EXPECT_EQ(children, tabOrder);

  // The labels' accelerators move the focus into their count boxes.
  dialog.Show();
  Pump(30);
  for (const auto& row : rows) {
    if (!row.count) continue;
    SCOPED_TRACE(row.labelCaption);
    // Takes the letter after the ampersand: "Cha&racters" gives r and "C&haracters" gives h. Key
    // events carry letters in upper case, hence the conversion before sending.
    const char letter = std::strchr(row.labelCaption, '&')[1];
    SendCharHook(dialog, wxToupper(letter), wxMOD_ALT);
    wxWindow* count = row.count;
    EXPECT_TRUE(PumpUntil([count] { return wxWindow::FindFocus() == count; }, 1000));
  }
}

// Chooses a menu item of the window as the menu would.
void Choose(TfrmPairing& window, wxMenuItem* item) {
  // Sends the command under the item's id straight to the window, so no menu has to pop up on
  // screen and wait for a click.
  wxCommandEvent event(wxEVT_MENU, item->GetId());
  event.SetEventObject(&window);
  window.ProcessWindowEvent(event);
}

// The level-2 texts a tree shows, top to bottom, with their root and category:
// "Astra/Private/Sat Two".
std::vector<std::string> Shown(const wxTreeCtrlBase& tree) {
  std::vector<std::string> shown;
  for (const wxTreeItemId& root : Children(tree, tree.GetRootItem()))
    for (const wxTreeItemId& category : Children(tree, root)) {
      // A category left without channels adds a line of its own, so a filter that forgets to
      // remove it makes the comparison fail instead of going unnoticed.
      if (!tree.ItemHasChildren(category))
        shown.push_back(("empty " + tree.GetItemText(category)).utf8_string());
      for (const wxTreeItemId& channel : Children(tree, category))
        shown.push_back((tree.GetItemText(root) + "/" + tree.GetItemText(category) + "/" +
                         tree.GetItemText(channel))
                            .utf8_string());
    }
  return shown;
}

TEST_F(PairingWindow, UndoAndRedoByKeysWhereverTheFocusIsAndByBothMenus) {
  WriteBytes(ListFile(), "1,11\r\n4,12,14\r\n");
  TfrmPairing& window = Open();
  const std::vector<std::string> loaded = Pairings();
  // The labels are brought up to date by the context-menu handlers, so the handler of the chosen
  // side is called before its items are read.
  const auto labels = [&window](bool left) {
    if (left)
      window.tvLeftContextPopup(wxDefaultPosition);
    else
      window.tvRightContextPopup(wxDefaultPosition);
    return std::pair{(left ? window.miUndoLeft : window.miUndoRight)->GetItemLabel(),
                     (left ? window.miRedoLeft : window.miRedoRight)->GetItemLabel()};
  };
  EXPECT_EQ(window.pmLeft.FindItemByPosition(0), window.miUndoLeft);
  EXPECT_EQ(window.pmLeft.FindItemByPosition(1), window.miRedoLeft);
  EXPECT_EQ(window.pmRight.FindItemByPosition(0), window.miUndoRight);
  EXPECT_EQ(window.pmRight.FindItemByPosition(1), window.miRedoRight);
  EXPECT_EQ(labels(true), std::pair(wxString("&Undo\tCtrl+Z"), wxString("&Redo\tCtrl+Y")));
  UpdateActions();
  EXPECT_FALSE(window.actUndo.Enabled);

  // A pairing node selected on the left stays selected through what follows.
  const wxTreeItemId selected = FindNode(*window.tvLeft, "Astra\\News\\News World");
  window.tvLeft->SelectItem(selected);
  window.PairNodes(Source("Sat One"), Target("Sat Two"));
  // The step was made in the window, not in one tree, so the right menu names it as well.
  EXPECT_EQ(labels(false).first, "&Undo Pair Sat Two with Sat One\tCtrl+Z");
  UpdateActions();
  EXPECT_TRUE(window.actSavePairings.Enabled);

  wxUIActionSimulator keys;
  // Each press first brings the focus to the given control, because the point is that undo and
  // redo work from there. The default modifier is Ctrl alone.
  const auto press = [&](wxWindow& focus, int key, int modifiers = wxMOD_CONTROL) {
    ASSERT_TRUE(FocusAndWait(focus));
    keys.Char(key, modifiers);
    Pump(30);
  };
  press(*window.tvRight, 'z');
  EXPECT_FALSE(Paired("Sat Two"));
  EXPECT_EQ(Pairings(), loaded);
  UpdateActions();
  // Undoing back to the state of the file clears the changed state, so neither a save nor a
  // closing question is offered.
  EXPECT_FALSE(window.actSavePairings.Enabled);  // back to the file: nothing to save
  EXPECT_TRUE(window.FormCloseQuery());
  EXPECT_EQ(labels(true), std::pair(wxString("&Undo\tCtrl+Z"),
                                    wxString("&Redo Pair Sat Two with Sat One\tCtrl+Y")));
  // Pressed inside the filter's text box, where Ctrl+Y has to reach the window's redo instead of
  // ending in the text control.
  press(*window.edtFilterLeft, 'y');
  EXPECT_TRUE(Paired("Sat Two"));
  press(*window.tvLeft, 'z');
  // Ctrl+Shift+Z is a second key for redo: it brings back what the Ctrl+Z just before took away.
  press(*window.tvLeft, 'z', wxMOD_CONTROL | wxMOD_SHIFT);
  EXPECT_TRUE(Paired("Sat Two"));
  // The very same node is still selected, so undo and redo changed the single pairing concerned
  // and did not rebuild the left tree.
  EXPECT_EQ(window.tvLeft->GetSelection(), selected);

  // Remove All and its undo: every pairing back in its order.
  const std::vector<std::string> before = Pairings();
  TSeenBox box;
  wxTEST_DIALOG(window.actRemoveAllPairingsExecute(), TExpectBox(wxID_YES, box));
  EXPECT_TRUE(Pairings().empty());
  // Four pairings: three from the file, since its second line holds two, and Sat Two added by
  // hand.
  EXPECT_EQ(labels(true).first, "&Undo Remove All Pairings: 4 pairings\tCtrl+Z");
  // Undone through the left menu and redone through the right one, which shows that both menus
  // work on one shared history.
  Choose(window, window.miUndoLeft);
  EXPECT_EQ(Pairings(), before);
  EXPECT_TRUE(Paired("News World"));
  Choose(window, window.miRedoRight);
  EXPECT_TRUE(Pairings().empty());
  EXPECT_FALSE(Paired("AlphaTV HD"));
  EXPECT_TRUE(window.FChanged);
  EXPECT_TRUE(window.tvLeft->IsExpanded(FindNode(*window.tvLeft, "News")));
}

TEST_F(PairingWindow, UndoingAnAutoPairRunRemovesExactlyItsPairings) {
  WriteBytes(ListFile(), "4,14\r\n");
  TfrmPairing& window = Open();
  TSeenBox result;
  std::vector<TSeenAsk> asked;
  // News World is taken by the file's pairing, so World News finds no target and the single
  // question is about Sat One. The two pairings made are those of Alpha-TV HD and Das Erste.
  wxTEST_DIALOG(window.btnAutoPairClick(), TExpectCriteria(wxID_OK), TExpectAsk(wxID_NO, asked),
                TExpectBox(wxID_OK, result));
  EXPECT_EQ(result.Message, "Auto Pair Session Finished.\nPairings Done: 2");
  EXPECT_EQ(Pairings(), (std::vector<std::string>{"Alpha-TV HD: Astra\\Public\\AlphaTV HD",
                                                  "Das Erste: Astra\\News\\News World "
                                                  "Astra\\Public\\das erste HD"}));
  window.tvLeftContextPopup(wxDefaultPosition);
  EXPECT_EQ(window.miUndoLeft->GetItemLabel(), "&Undo Auto Pair: 2 pairings\tCtrl+Z");
  window.actUndoExecute();
  // Das Erste had one target before the run and got a second from it. The undo must remove the
  // second and leave the first.
  EXPECT_EQ(Pairings(), (std::vector<std::string>{"Das Erste: Astra\\News\\News World"}));
  EXPECT_FALSE(window.FChanged);
  window.actRedoExecute();
  // Two lines, although there are three pairings, because Das Erste holds two of them; the label
  // below counts the targets.
  EXPECT_EQ(Pairings().size(), 2u);
  EXPECT_EQ(window.lblCounts->GetLabel(), "Paired: 3 of 5 targets");
}

TEST_F(PairingWindow, AFilterAppliesAfterThePauseAndClearingBringsTheSelectionBack) {
  WriteBytes(ListFile(), "2,13\r\n");
  TfrmPairing& window = Open();
  const std::vector<std::string> all = Shown(*window.tvRight);
  ASSERT_EQ(all.size(), 5u);
  window.tvRight->SelectItem(Target("Unrelated"));

  // Ctrl+F goes to the box of the tree with the focus.
  ASSERT_TRUE(FocusAndWait(*window.tvRight));
  wxUIActionSimulator keys;
  keys.Char('f', wxMOD_CONTROL);
  EXPECT_TRUE(PumpUntil([&window] { return wxWindow::FindFocus() == window.edtFilterRight; }));

  // Typing: nothing yet; after the pause only the matches with their root and category.
  window.edtFilterRight->SetValue("SAT-t");
  // Checked before any event is handled: the filter waits for a pause in the typing, so the tree
  // must still be complete.
  EXPECT_EQ(Shown(*window.tvRight), all);
  EXPECT_TRUE(PumpUntil([this] { return Shown(*Window->tvRight).size() == 1; }));
  // "SAT-t" finds "Sat Two", so neither upper or lower case nor a hyphen in place of a blank
  // matters to the match.
  EXPECT_EQ(Shown(*window.tvRight), (std::vector<std::string>{"Astra/Private/Sat Two"}));
  EXPECT_TRUE(Paired("Sat Two"));
  // A target that is filtered out has no node, so its lookup gives an invalid id. Callers have to
  // check for that.
  EXPECT_EQ(window.GetTargetNodeByEPGID(15), wxTreeItemId());
  // The hidden target stays paired and counted; the actions see no selection.
  EXPECT_EQ(window.lblCounts->GetLabel(), "Paired: 1 of 5 targets");

  // Escape in the box clears it at once: the whole tree, the selection as before.
  ASSERT_TRUE(FocusAndWait(*window.edtFilterRight));
  keys.Char(WXK_ESCAPE);
  EXPECT_TRUE(PumpUntil([this] { return Shown(*Window->tvRight).size() == 5; }));
  EXPECT_TRUE(window.edtFilterRight->IsEmpty());
  EXPECT_EQ(Shown(*window.tvRight), all);
  // Unrelated had no node while the filter was on, so its selection had to be remembered by
  // channel and set again on the new node.
  EXPECT_EQ(window.tvRight->GetSelection(), Target("Unrelated"));

  // The source tree: its pairing nodes come with their source.
  window.edtFilterLeft->SetValue("SAT ONE");
  // Applies the filter at once instead of waiting for the pause. True stands for the source tree,
  // false for the target tree.
  window.ApplyFilter(true);
  EXPECT_EQ(Pairings(), (std::vector<std::string>{"Sat One: Astra\\Private\\Sat Two"}));
  EXPECT_EQ(Shown(*window.tvLeft), (std::vector<std::string>{"Astra/Public/Sat One"}));
  // Pairing works on what is shown.
  window.PairNodes(Source("Sat One"), Target("Unrelated"));
  EXPECT_EQ(Pairings(), (std::vector<std::string>{"Sat One: Astra\\Private\\Sat Two "
                                                  "Astra\\Private\\Unrelated"}));
  window.edtFilterLeft->SetValue("");
  window.ApplyFilter(true);
  EXPECT_EQ(Shown(*window.tvLeft).size(), 4u);
}

TEST_F(PairingWindow, UnpairedOnlyHidesPairedTargetsAndEmptyCategories) {
  WriteBytes(ListFile(), "1,11\r\n3,14\r\n");
  TfrmPairing& window = Open();
  EXPECT_EQ(window.lblCounts->GetLabel(), "Paired: 2 of 5 targets");
  // Setting the value in code sends no click event, so the handler has to be called as well.
  window.chbUnpairedOnly->SetValue(true);
  window.chbUnpairedOnlyClick();
  // Targets 11 and 14 are paired. News World was the last one in News, so that category disappears
  // with it and leaves no "empty" line.
  EXPECT_EQ(Shown(*window.tvRight),
            (std::vector<std::string>{"Astra/Public/das erste HD", "Astra/Private/Sat Two",
                                      "Astra/Private/Unrelated"}));
  // Pairing takes a target out of the view; unpairing (here by undo) brings it back.
  window.PairNodes(Source("Das Erste"), Target("das erste HD"));
  EXPECT_EQ(Shown(*window.tvRight),
            (std::vector<std::string>{"Astra/Private/Sat Two", "Astra/Private/Unrelated"}));
  EXPECT_EQ(window.lblCounts->GetLabel(), "Paired: 3 of 5 targets");
  window.actUndoExecute();
  // The undo frees the target again, and it has to come back into a view that no longer had a node
  // for it.
  EXPECT_EQ(Shown(*window.tvRight).size(), 3u);
  // A paired target unpaired from the source tree while hidden on the right.
  window.tvLeft->SelectItem(FindNode(*window.tvLeft, "Astra\\News\\News World"));
  UpdateActions();
  ASSERT_TRUE(window.actUnpairBySourceNode.Enabled);
  std::vector<TSeenAsk> asked;
  // News World is hidden on the right, so the action has to identify the target from the pairing
  // node on the left. Afterwards the target is free and the view grows from three to four.
  wxTEST_DIALOG(window.actUnpairBySourceNodeExecute(), TExpectAsk(wxID_YES, asked));
  EXPECT_EQ(asked.back().Target, "Astra\\News\\News World");
  EXPECT_EQ(Shown(*window.tvRight).size(), 4u);
  window.chbUnpairedOnly->SetValue(false);
  window.chbUnpairedOnlyClick();
  EXPECT_EQ(Shown(*window.tvRight).size(), 5u);
  EXPECT_TRUE(Paired("AlphaTV HD"));
}

TEST_F(PairingWindow, ChangesShowWhatASaveWouldRemoveAndAdd) {
  WriteBytes(ListFile(), "// mine\r\n1,11\r\n");
  TfrmPairing& window = Open();
  window.PairNodes(Source("Sat One"), Target("Sat Two"));
  wxString title, text;
  wxTEST_DIALOG(window.btnInspectChangesClick(), TExpectViewerText(title, text));
  EXPECT_EQ(title, "Changes");
  // Lines are compared as whole text. The pairing 1,11 itself is unchanged, but a save adds the
  // names as a remark, so it appears once as removed and once as added. The user's own remark
  // would not be written again.
  EXPECT_EQ(text,
            "- // mine\n- 1,11\n"
            "+ 1,11  //Astra\\Public\\Alpha-TV HD -> \"Astra\\Public\\AlphaTV HD\"\n"
            "+ 2,13  //Astra\\Public\\Sat One -> \"Astra\\Private\\Sat Two\"");
  window.actSavePairingsExecute();
  // Opens the window anew, which makes the saved file the starting point and replaces the window
  // referred to above.
  Open();
  ASSERT_TRUE(FocusAndWait(*Window->tvLeft));
  wxTEST_DIALOG(
      {
        wxUIActionSimulator().Char('d', wxMOD_CONTROL);
        Pump(50);
      },
      TExpectViewerText(title, text));
  EXPECT_EQ(text, "No changes.");
}

// A save in the same visit is what later changes are compared with; the original file
// stays the file as read.
TEST_F(PairingWindow, ChangesAfterASaveCompareWithWhatWasSaved) {
  WriteBytes(ListFile(), "// mine\r\n1,11\r\n");
  TfrmPairing& window = Open();
  window.PairNodes(Source("Sat One"), Target("Sat Two"));
  window.actSavePairingsExecute();
  ASSERT_FALSE(window.FChanged);
  wxString title, text;
  wxTEST_DIALOG(window.btnInspectChangesClick(), TExpectViewerText(title, text));
  // The file had a remark and a short line when it was read, so "No changes." shows that the
  // comparison now starts from the saved text.
  EXPECT_EQ(text, "No changes.");

  // Unpairing takes the pairing node from the left tree and the target node from the right one. Id
  // 11 is a target, so the left lookup gives its pairing node.
  window.UnpairNodes(window.GetLeftNodeByEPGID(11), Target("AlphaTV HD"));
  wxTEST_DIALOG(window.btnInspectChangesClick(), TExpectViewerText(title, text));
  EXPECT_EQ(text, "- 1,11  //Astra\\Public\\Alpha-TV HD -> \"Astra\\Public\\AlphaTV HD\"");
  wxTEST_DIALOG(window.btnInspectOriginalClick(), TExpectViewerText(title, text));
  EXPECT_EQ(text, "// mine\n1,11");
}

// The trees may be filled anew while a node is dragged (the filter's pause ends, the
// unpaired-only box is clicked): the drop still pairs the channels that were dragged
// and dropped on.
TEST_F(PairingWindow, ADropAfterTheTreesWereFilledAgainPairsWhatWasDragged) {
  TfrmPairing& window = Open();
  window.Raise();
  Pump(20);
  // Events are built and sent by hand because only the window's reaction matters. The handler has
  // to accept the drag, which the check of IsAllowed() below confirms.
  wxTreeEvent begin(wxEVT_TREE_BEGIN_DRAG, window.tvRight, Target("Sat Two"));
  window.tvRight->GetEventHandler()->ProcessEvent(begin);
  ASSERT_TRUE(begin.IsAllowed());
  // Flips the box whatever its state, then filters both sides, so that the trees are filled again.
  // The node given to the begin event is out of date from here on, and the drop has to rely on the
  // channel.
  window.chbUnpairedOnly->SetValue(!window.chbUnpairedOnly->GetValue());
  window.chbUnpairedOnlyClick();
  window.ApplyFilter(true);
  window.ApplyFilter(false);

  const wxRect rect = [&] {
    wxRect r;
    // The last argument asks for the rectangle of the label alone. A point 4 pixels into it at
    // half height therefore lies on the text of the node.
    window.tvLeft->GetBoundingRect(Source("Sat One"), r, true);
    return r;
  }();
  wxUIActionSimulator mouse;
  mouse.MouseMove(window.tvLeft->ClientToScreen(rect.GetPosition() + wxPoint(4, rect.height / 2)));
  // Moving the pointer takes effect with a delay. The drop is sent only once the real pointer
  // position hits Sat One.
  ASSERT_TRUE(PumpUntil([&] {
    int flags = 0;
    return window.tvLeft->HitTest(window.tvLeft->ScreenToClient(wxGetMousePosition()), flags) ==
           Source("Sat One");
  }));
  std::vector<TSeenAsk> asked;
  // The end event carries no item, so the source dropped on cannot come from it. The pump stays
  // inside the macro in case the question comes up only after the handler has returned.
  wxTEST_DIALOG(
      {
        wxTreeEvent end(wxEVT_TREE_END_DRAG, window.tvRight, wxTreeItemId());
        window.tvRight->GetEventHandler()->ProcessEvent(end);
        Pump(50);
      },
      TExpectAsk(wxID_YES, asked));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].Source, "Astra\\Public\\Sat One");
  EXPECT_EQ(asked[0].Target, "Astra\\Private\\Sat Two");
  EXPECT_EQ(Pairings(), (std::vector<std::string>{"Sat One: Astra\\Private\\Sat Two"}));
}

TEST_F(PairingWindow, DroppingATargetOnASourceAsksAndPairsAPairingNodeMoves) {
  WriteBytes(ListFile(), "1,11\r\n");
  TfrmPairing& window = Open();
  // The middle argument of DropOnSource tells where the node was dragged from: false for a target
  // from the right tree, true for a pairing node from the left one.
  std::vector<TSeenAsk> asked;
  // A target on a source: the PAIR? question first.
  wxTEST_DIALOG(window.DropOnSource(Target("Sat Two"), false, Source("Sat One")),
                TExpectAsk(wxID_NO, asked));
  EXPECT_FALSE(Paired("Sat Two"));
  wxTEST_DIALOG(window.DropOnSource(Target("Sat Two"), false, Source("Sat One")),
                TExpectAsk(wxID_YES, asked));
  EXPECT_EQ(asked.back().Title, "PAIR?");
  EXPECT_TRUE(Paired("Sat Two"));
  // A drop the screen's drag rules refuse (here onto a category; every such case is in
  // their table): nothing, not even a question.
  window.DropOnSource(Target("Unrelated"), false, FindNode(*window.tvLeft, "Public"));
  // The count is still that of the No and the Yes above, so the refused drop asked nothing.
  EXPECT_EQ(asked.size(), 2u);
  // A pairing node onto another source: moved in one step, asked as a pairing.
  wxTEST_DIALOG(window.DropOnSource(FindNode(*window.tvLeft, "Astra\\Public\\AlphaTV HD"), true,
                                    Source("Das Erste")),
                TExpectAsk(wxID_YES, asked));
  EXPECT_EQ(asked.back().Title, "PAIR?");
  EXPECT_EQ(asked.back().Source, "Astra\\Public\\Das Erste");
  EXPECT_EQ(Pairings(), (std::vector<std::string>{"Sat One: Astra\\Private\\Sat Two",
                                                  "Das Erste: Astra\\Public\\AlphaTV HD"}));
  EXPECT_TRUE(Paired("AlphaTV HD"));
  // A move takes a pairing from one source and gives it to another. One undo must reverse both
  // halves, or the target would be left without its old source.
  window.actUndoExecute();
  EXPECT_EQ(Pairings(), (std::vector<std::string>{"Alpha-TV HD: Astra\\Public\\AlphaTV HD",
                                                  "Sat One: Astra\\Private\\Sat Two"}));
}

// A list that cannot be opened at all (here a socket's entry): the visit's pairings can
// still be saved, without a backup of what could not be read.
TEST_F(PairingWindow, AnUnopenableListDoesNotBlockTheSave) {
  // Some systems have no way to make such a file, and there the test is skipped instead of
  // failing.
  if (!testing::MakeUnreadable(ListFile())) GTEST_SKIP() << "no file that cannot be opened";
  TSeenBox box;
  wxTEST_DIALOG(Open(), TExpectBox(wxID_OK, box));
  EXPECT_EQ(box.Caption, "Error");
  Window->PairNodes(Source("Sat One"), Target("Sat Two"));
  Window->actSavePairingsExecute();
  EXPECT_FALSE(Window->FChanged);
  // The file now holds the new pairing in place of the entry that could not be opened, so the
  // failed read does not prevent writing.
  EXPECT_EQ(ReadBytes(ListFile()),
            "2,13  //Astra\\Public\\Sat One -> \"Astra\\Private\\Sat Two\"\r\n");
  EXPECT_FALSE(std::filesystem::exists(ListFile() + ".bak"));
}

TEST_F(PairingWindow, AReviewedRunPairsTheTickedAsOneStepAndCancelPairsNothing) {
  TfrmPairing& window = Open();
  TSeenBox result;
  std::vector<std::string> shown;
  // No question: every proposal in one list, the asked types (3 and 4) not ticked.
  wxTEST_DIALOG(window.btnAutoPairClick(), ReviewCriteria(),
                TExpectReview(wxID_CANCEL, [&](TfrmAutoPairReview& w) { shown = ReviewRows(w); }),
                TExpectBox(wxID_OK, result));
  // The review lists every proposal of the run at once. The ticks follow the ask boxes: types that
  // pair without asking start ticked, the two that would ask start unticked.
  EXPECT_EQ(shown,
            (std::vector<std::string>{
                "[x] Exact: Astra\\Public\\Alpha-TV HD -> Astra\\Public\\AlphaTV HD",
                "[x] Source name in Target name: Astra\\Public\\Das Erste -> "
                "Astra\\Public\\das erste HD",
                "[ ] First 3 Characters: Astra\\Public\\Sat One -> Astra\\Private\\Sat Two",
                "[ ] Any 5 Characters: Astra\\News\\World News -> Astra\\News\\News World"}));
  // The result box appears after a cancelled review too, with a count of 0.
  EXPECT_EQ(result.Message, "Auto Pair Session Finished.\nPairings Done: 0");
  EXPECT_TRUE(Pairings().empty());
  EXPECT_FALSE(window.FChanged);

  // Tick the type-4 row's type as well: three pairings, in the run's order, one step.
  wxTEST_DIALOG(window.btnAutoPairClick(), ReviewCriteria(),
                TExpectReview(wxID_OK,
                              [](TfrmAutoPairReview& w) {
                                // Sorting moves the rows, so the wanted one is found by its type
                                // text below and not by a fixed row number.
                                w.SortByColumn(TReviewColumn::Source);  // any order
                                for (long row = 0; row < 4; ++row)
                                  if (w.lvProposals->GetItemText(row, 1) == "Any 5 Characters")
                                    w.TickAllOfTypeOfRow(static_cast<std::size_t>(row));
                                // Two rows were ticked from the start, and the Any 5 type has a
                                // single row, which makes three of four.
                                EXPECT_EQ(w.lblCount->GetLabel(), "3 of 4 ticked");
                              }),
                TExpectBox(wxID_OK, result));
  EXPECT_EQ(result.Message, "Auto Pair Session Finished.\nPairings Done: 3");
  const std::vector<std::string> paired = Pairings();
  EXPECT_EQ(paired.size(), 3u);
  EXPECT_TRUE(Paired("AlphaTV HD") && Paired("das erste HD") && Paired("News World"));
  EXPECT_FALSE(Paired("Sat Two"));
  EXPECT_TRUE(window.tvRight->IsExpanded(FindNode(*window.tvRight, "Private")));
  window.tvLeftContextPopup(wxDefaultPosition);
  EXPECT_EQ(window.miUndoLeft->GetItemLabel(), "&Undo Auto Pair: 3 pairings\tCtrl+Z");
  window.actUndoExecute();
  // The single undo removes all three, so the run was recorded as one step.
  EXPECT_TRUE(Pairings().empty());
  EXPECT_FALSE(window.FChanged);

  // Quality tags ignored: "das erste HD" is now an exact match of "Das Erste".
  wxTEST_DIALOG(window.btnAutoPairClick(), ReviewCriteria(true),
                TExpectReview(wxID_CANCEL, [&](TfrmAutoPairReview& w) { shown = ReviewRows(w); }),
                TExpectBox(wxID_OK, result));
  // An ASSERT, because the next line reads the second entry and must not do so in a shorter list.
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[1], "[x] Exact: Astra\\Public\\Das Erste -> Astra\\Public\\das erste HD");
}

TEST_F(PairingWindow, SuggestionsFollowTheSelectedTargetAndPairOnYes) {
  WriteBytes(ListFile(), "3,11\r\n");  // World News already feeds a target
  TfrmPairing& window = Open();
  // Reads the panel's two columns as "type: source path". The list is read anew at each call, so
  // the result follows the current selection.
  const auto rows = [&] {
    std::vector<std::string> out;
    for (long row = 0; row < window.pnlSuggested->lvSuggested->GetItemCount(); ++row)
      out.push_back(window.pnlSuggested->lvSuggested->GetItemText(row, 0).utf8_string() + ": " +
                    window.pnlSuggested->lvSuggested->GetItemText(row, 1).utf8_string());
    return out;
  };
  window.tvRight->SelectItem(Target("News World"));
  // World News already feeds AlphaTV HD, but a source may have several targets, so it is still
  // suggested. It fits News World through the shared "World".
  EXPECT_EQ(rows(), (std::vector<std::string>{"Any 5 Characters: Astra\\News\\World News"}));
  window.tvRight->SelectItem(FindNode(*window.tvRight, "Private"));
  // A category is not a target, so selecting one must clear the list and not leave the suggestions
  // of the target before.
  EXPECT_TRUE(rows().empty());
  window.tvRight->SelectItem(Target("Sat Two"));
  EXPECT_EQ(rows(), (std::vector<std::string>{"First 3 Characters: Astra\\Public\\Sat One"}));

  // Enter on the suggestion asks first; No leaves the target free, Yes pairs.
  std::vector<TSeenAsk> asked;
  wxTEST_DIALOG(window.pnlSuggested->ChooseRow(0), TExpectAsk(wxID_NO, asked));
  EXPECT_FALSE(Paired("Sat Two"));
  wxTEST_DIALOG(window.pnlSuggested->ChooseRow(0), TExpectAsk(wxID_YES, asked));
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].Title, "PAIR?");
  EXPECT_EQ(asked[1].Source, "Astra\\Public\\Sat One");
  EXPECT_EQ(asked[1].Target, "Astra\\Private\\Sat Two");
  EXPECT_TRUE(Paired("Sat Two"));
  // A pairing made from a suggestion has to enter the history like any other, so undo is refreshed
  // and must be on offer.
  window.UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_TRUE(window.actUndo.Enabled);

  // A run's criteria become the suggestions' criteria: with case respected, the
  // lower-case target suggests nothing.
  TSeenBox result;
  // A cancelled criteria dialog must not change the criteria of the suggestions: "das erste HD"
  // still gets its match by the rules that ignore case.
  wxTEST_DIALOG(window.btnAutoPairClick(), TExpectCriteria(wxID_CANCEL),
                TExpectBox(wxID_OK, result));
  window.tvRight->SelectItem(Target("das erste HD"));
  EXPECT_EQ(rows(),
            (std::vector<std::string>{"Source name in Target name: Astra\\Public\\Das Erste"}));
  wxTEST_DIALOG(window.btnAutoPairClick(),
                TExpectCriteria(wxID_OK,
                                [](TfrmAutoPair& d) {
                                  d.cbIgnoreCase->SetValue(false);
                                  d.cbMatchFirst->SetValue(false);
                                  d.cbMatchAny->SetValue(false);
                                }),
                TExpectBox(wxID_OK, result));
  // The selection has not moved, so the run itself must refresh the list. With case respected,
  // "Das Erste" is not contained in "das erste HD", and the two looser types are switched off.
  EXPECT_TRUE(rows().empty());
}

// A second root on each side, never opened when the window opens without a list: its
// nodes are made when a drop, the filter or a lookup needs them.
TEST_F(PairingWindow, BranchesNeverOpenedGetTheirNodesWhenDroppedOnOrFiltered) {
  AllChannels->Add(MakeChannel(31, "Hotbird", "RAI", "Rai Uno", sotSource));
  AllChannels->Add(MakeChannel(41, "Hotbird", "RAI", "Rai Uno HD", sotTarget));
  // Both channels come after the fixture's own sort, so the list is sorted again before the window
  // reads it.
  AllChannels->SortChannels();
  TfrmPairing& window = Open();
  TChannelTreeCtrl& left = *window.tvLeft;
  TChannelTreeCtrl& right = *window.tvRight;
  const wxTreeItemId hotbirdLeft = Children(left, left.GetRootItem())[1];
  const wxTreeItemId hotbirdRight = Children(right, right.GetRootItem())[1];
  // Confirms the starting point: the second root exists on each side but has no child nodes yet.
  // If they were made early, the rest would no longer cover nodes made on demand.
  ASSERT_EQ(MadeChildCount(left, hotbirdLeft), 0u);
  ASSERT_EQ(MadeChildCount(right, hotbirdRight), 0u);
  // The fifth source, Rai Uno, has its slot in the list, but the slot stays invalid until a node
  // is made for it.
  EXPECT_FALSE(window.FSourceChannelNodes[4].IsOk());

  // A drop on a source whose branch was never opened.
  std::vector<TSeenAsk> asked;
  // Looking up source 31 has to make its category and channel nodes first, since the drop needs a
  // real node to put the pairing under.
  wxTEST_DIALOG(window.DropOnSource(Target("Sat Two"), false, window.GetLeftNodeByEPGID(31)),
                TExpectAsk(wxID_YES, asked));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].Source, "Hotbird\\RAI\\Rai Uno");
  const wxTreeItemId pairing = window.GetLeftNodeByEPGID(13);
  ASSERT_TRUE(pairing.IsOk());
  EXPECT_EQ(left.GetItemText(left.GetItemParent(pairing)), "Rai Uno");
  EXPECT_EQ(GetNodeStateIndex(left, pairing), kStatePaired);
  EXPECT_EQ(right.GetItemState(Target("Sat Two")), kStatePaired);
  // Undone: the pairing node goes, the target shows its dot again.
  window.actUndoExecute();
  // Target 13 was found on the left through its pairing node alone, so after the undo the lookup
  // is invalid again.
  EXPECT_FALSE(window.GetLeftNodeByEPGID(13).IsOk());
  EXPECT_EQ(right.GetItemState(Target("Sat Two")), kStateNoRole);

  // The filter over closed branches: the matches shown and opened, with their pictures.
  window.edtFilterRight->SetValue("rai uno");
  window.ApplyFilter(false);
  EXPECT_EQ(Shown(right), (std::vector<std::string>{"Hotbird/RAI/Rai Uno HD"}));
  EXPECT_EQ(right.GetItemState(Target("Rai Uno HD")), kStateNoRole);
  window.tvRight->SelectItem(Target("Rai Uno HD"));
  window.edtFilterRight->SetValue("");
  // The complete tree is back, with the fixture's five targets and the one added here. The
  // selection made under the filter has to survive on the node that now stands for the channel.
  window.ApplyFilter(false);
  EXPECT_EQ(Shown(right).size(), 6u);
  EXPECT_EQ(right.GetSelection(), Target("Rai Uno HD"));
  window.PairNodes(window.GetLeftNodeByEPGID(31), Target("Rai Uno HD"));
  EXPECT_EQ(right.GetItemState(Target("Rai Uno HD")), kStatePaired);
  // The pairing of Sat Two was undone, so Rai Uno HD is the one target paired out of six.
  EXPECT_EQ(window.lblCounts->GetLabel(), "Paired: 1 of 6 targets");
}

}  // namespace
}  // namespace zentrano
