/*
 * Runs the search dialog against the channel tree of a Step 1 window filled with demo channels.
 * The fixture opens the window and then a dialog on it; a test enters texts, steps or sends keys,
 * and reads the outcome from the tree's selection, the dialog's buttons and the channel's role.
 * Texts set with SetValue start a search through the change event, while ChangeValue stays silent
 * and leaves the search to the test. For dialogs that the window opens itself, a modal expectation
 * copies what the dialog holds into a plain struct, which the test compares once the call has
 * returned.
 */
#include "step1/search.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/menuitem.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/form_ini.h"
#include "app/ini_document.h"
#include "dialogs/action_list.h"
#include "dvbviewer/fake_dvbviewer.h"
#include "gui_test_support.h"
#include "main_window_fixture.h"
#include "model/channel.h"
#include "model/channel_marks.h"
#include "step1/main_window.h"
#include "trees/channel_node_images.h"
#include "trees/channel_tree.h"
#include "trees/channel_tree_ctrl.h"

namespace zentrano {
namespace {

using namespace zentrano::testing;

class Search : public MainWindowTest {
 protected:
  // The window must be open before the dialog is made, because the dialog is built on it and
  // searches its tree.
  void SetUp() override {
    MainWindowTest::SetUp();
    Open();
    Dialog = new TfrmSearch(*Window);
  }
  void TearDown() override {
    // The dialog goes before the window it works on. A test that destroys the dialog itself must
    // set the pointer to null, or it would be destroyed twice.
    if (Dialog) Dialog->Destroy();
    MainWindowTest::TearDown();
  }

  // Types the three texts as a user would: each change searches from the top.
  void Type(const char* name, const char* category = "", const char* root = "") {
    // The name comes last, so the last of the three searches sees all the new texts. The earlier
    // ones still run with the old name: typing "no such channel" after "sky news" first finds Sky
    // News again, and then fails without moving the selection.
    Dialog->edtRoot->SetValue(wxString::FromUTF8(root));
    Dialog->edtCategory->SetValue(wxString::FromUTF8(category));
    Dialog->edtChannelName->SetValue(wxString::FromUTF8(name));
  }
  wxString Selected() const { return Window->tvLeft->GetItemText(Window->tvLeft->GetSelection()); }
  // The first top-level node, which is Astra in the demo data.
  wxTreeItemId First() const { return Children(*Window->tvLeft, Window->tvLeft->GetRootItem())[0]; }

  TfrmSearch* Dialog = nullptr;
};

// An empty text matches anything, so three empty texts find the first channel, Das Erste. With
// case ignored "news" stops at Radio NEWS; "News" with case respected passes over it to Sky News.
// The category "sky" narrows "news" to Sky News, and "sky" within "ard" finds nothing, because
// each text is held against its own level of the tree.
TEST_F(Search, FindsChannelNodesOnlyWhereAllThreeTextsMatch) {
  struct Case {
    const char* name;
    const char* category;
    const char* root;
    bool ignoreCase;
    const char* found;  // nullptr: no match
  } cases[] = {
      {"", "", "", true, "Das Erste"},
      {"news", "", "", true, "Radio NEWS"},
      {"News", "", "", false, "Sky News"},
      {"news", "", "", false, nullptr},
      {"news", "sky", "", true, "Sky News"},
      {"news", "", "hot", true, "Rai News 24"},
      {"sky", "ard", "", true, nullptr},
      // A category's caption is no channel.
      {"Sky", "", "", true, "Sky News"},
      {"RAI", "", "", true, "Rai News 24"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "|" + c.category + "|" + c.root);
    Dialog->chbIgnoreCase->SetValue(c.ignoreCase);
    // ChangeValue sends no text event, so DoSearch below is the search that decides the result.
    Dialog->edtChannelName->ChangeValue(c.name);
    Dialog->edtCategory->ChangeValue(c.category);
    Dialog->edtRoot->ChangeValue(c.root);
    // Starting from Astra, a category's parent and no channel, makes a failed search visible: the
    // selection must still be there afterwards.
    Window->tvLeft->SelectItem(First());
    EXPECT_EQ(Dialog->DoSearch(First(), true, true), c.found != nullptr);
    EXPECT_EQ(Selected(), c.found ? wxString(c.found) : wxString("Astra"));
  }
}

TEST_F(Search, AMatchInACollapsedBranchIsOpenedAndSelected) {
  const wxTreeItemId hotbird = Node("Hotbird");
  ASSERT_FALSE(Window->tvLeft->IsExpanded(hotbird));
  // Lower case finds "Rai 1" because the dialog starts with case ignored; nothing here sets the
  // check box.
  Type("rai 1");
  EXPECT_TRUE(Dialog->ValidSearch);
  EXPECT_EQ(Selected(), "Rai 1");
  EXPECT_TRUE(Window->tvLeft->IsExpanded(hotbird));
  EXPECT_TRUE(Window->tvLeft->IsExpanded(Node("RAI")));
}

// The tree holds three matches for "news", in the order Radio NEWS, Sky News, Rai News 24. Prev is
// disabled on the first and Next on the last.
TEST_F(Search, StepsFromMatchToMatchWithoutWrappingAround) {
  Type("news");
  EXPECT_EQ(Selected(), "Radio NEWS");
  EXPECT_FALSE(Dialog->btnPrev->IsEnabled());
  EXPECT_TRUE(Dialog->btnNext->IsEnabled());
  EXPECT_TRUE(Dialog->btnToggle->IsEnabled());

  Dialog->btnNextClick();
  EXPECT_EQ(Selected(), "Sky News");
  EXPECT_TRUE(Dialog->btnPrev->IsEnabled());
  Dialog->btnNextClick();
  EXPECT_EQ(Selected(), "Rai News 24");
  EXPECT_FALSE(Dialog->btnNext->IsEnabled());
  // Stepping keeps the search valid: Toggle stays.
  EXPECT_TRUE(Dialog->ValidSearch);
  EXPECT_TRUE(Dialog->btnToggle->IsEnabled());

  // F8 steps forward like Next. On the last match it must leave the selection alone, as there is
  // no way round to the first. F7 steps back like Prev.
  SendCharHook(*Dialog, WXK_F8);
  EXPECT_EQ(Selected(), "Rai News 24");
  SendCharHook(*Dialog, WXK_F7);
  EXPECT_EQ(Selected(), "Sky News");
  Dialog->btnPrevClick();
  EXPECT_EQ(Selected(), "Radio NEWS");
  EXPECT_FALSE(Dialog->btnPrev->IsEnabled());
}

TEST_F(Search, ANewTextThatMatchesNothingKeepsTheSelectionAndDisablesAll) {
  Type("sky news");
  ASSERT_EQ(Selected(), "Sky News");
  Type("no such channel");
  EXPECT_EQ(Selected(), "Sky News");
  EXPECT_FALSE(Dialog->ValidSearch);
  EXPECT_FALSE(Dialog->btnToggle->IsEnabled());
  EXPECT_FALSE(Dialog->btnNext->IsEnabled());
  EXPECT_FALSE(Dialog->btnPrev->IsEnabled());
  // F12 with Toggle disabled does nothing.
  SendCharHook(*Dialog, WXK_F12);
  // Channel 104 is Sky News, which is still selected, so a toggle that got through would show as a
  // role here.
  EXPECT_EQ(Channel(104).SourceOrTarget, sotNot);
}

TEST_F(Search, AnEmptyTreeGivesNoMatch) {
  // This removes the root item as well, so the search has no node at all to start from. Three
  // empty texts would match any channel, so the missing match can come from nothing but the empty
  // tree.
  Window->tvLeft->DeleteAllItems();
  Type("");
  EXPECT_FALSE(Dialog->ValidSearch);
  EXPECT_FALSE(Dialog->btnPrev->IsEnabled());
  EXPECT_FALSE(Dialog->btnNext->IsEnabled());
  EXPECT_FALSE(Dialog->btnToggle->IsEnabled());
}

// A toggle takes an unmarked channel to Source and the next one to Target. The source count
// becomes 2 because the demo file already marks one channel as Source.
TEST_F(Search, F12TogglesTheFoundChannelAndTheCountsFollow) {
  Type("sky news");
  SendCharHook(*Dialog, WXK_F12);
  EXPECT_EQ(Channel(104).SourceOrTarget, sotSource);
  EXPECT_EQ(GetNodeStateIndex(*Window->tvLeft, Node("Sky News")), kStateSource);
  EXPECT_EQ(Window->edtSourceCount->GetValue(), "2");
  EXPECT_TRUE(Window->actSaveSourceOrTarget.Enabled);
  // The button goes through the same cycle as F12, so Sky News moves on from Source to Target.
  ClickButton(*Dialog->btnToggle);
  EXPECT_EQ(Channel(104).SourceOrTarget, sotTarget);
  EXPECT_EQ(Window->edtTargetCount->GetValue(), "1");
}

// Each F12 is an undo step of its own. After two of them Sky News is a Target; the first undo
// makes it a Source again, the second leaves it unmarked, which equals the file, so there is
// nothing to save.
TEST_F(Search, AToggleByF12IsAStepTheStep1WindowUndoes) {
  Type("sky news");
  SendCharHook(*Dialog, WXK_F12);
  SendCharHook(*Dialog, WXK_F12);
  EXPECT_EQ(Window->Marks.UndoDescription(), "Mark Sky News as Target");
  UpdateActions();
  ASSERT_TRUE(Window->actUndo.Execute());
  EXPECT_EQ(Channel(104).SourceOrTarget, sotSource);
  EXPECT_EQ(GetNodeStateIndex(*Window->tvLeft, Node("Sky News")), kStateSource);
  EXPECT_EQ(Window->edtSourceCount->GetValue(), "2");
  EXPECT_EQ(Window->edtTargetCount->GetValue(), "0");
  ASSERT_TRUE(Window->actUndo.Execute());
  EXPECT_EQ(Channel(104).SourceOrTarget, sotNot);
  // Back to the file's marks.
  EXPECT_FALSE(Window->actSaveSourceOrTarget.Enabled);
}

TEST_F(Search, EscapeWithAModifierNeitherClosesTheDialogNorReachesTheTree) {
  Type("news");
  // Collected while the dialog is modal and checked after it has closed. Once false it stays
  // false, so a later key can't hide an earlier close.
  bool stayedOpen = true;
  const int result = ShowModalWhile(*Dialog, [&] {
    for (const int modifier : {wxMOD_SHIFT, wxMOD_CONTROL, wxMOD_ALT}) {
      SendCharHook(*Dialog, WXK_ESCAPE, modifier);
      // Gives a close caused by the key time to take effect before the dialog's state is read.
      Pump(20);
      stayedOpen = stayedOpen && Dialog->IsModal() && Dialog->IsShown();
    }
    // The plain key must still close the dialog, which also ends the modal call.
    SendCharHook(*Dialog, WXK_ESCAPE);
  });
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(result, wxID_CANCEL);
  EXPECT_EQ(Selected(), "Radio NEWS");
  EXPECT_EQ(Channel(103).SourceOrTarget, sotNot);
}

TEST_F(Search, KeysWithModifiersDoNothing) {
  Type("news");
  for (const int modifier : {wxMOD_SHIFT, wxMOD_CONTROL, wxMOD_ALT}) {
    for (const int key : {WXK_F7, WXK_F8, WXK_F12, WXK_ESCAPE}) {
      SendCharHook(*Dialog, key, modifier);
      EXPECT_EQ(Selected(), "Radio NEWS");
    }
  }
  // The same key without a modifier moves on to Sky News. This proves that the keys sent in the
  // loop do reach the dialog and were turned down because of the modifier.
  SendCharHook(*Dialog, WXK_F8, wxMOD_NONE);
  EXPECT_EQ(Selected(), "Sky News");
  EXPECT_EQ(Channel(103).SourceOrTarget, sotNot);
  EXPECT_EQ(Channel(104).SourceOrTarget, sotNot);
}

TEST_F(Search, EscapeClosesTheDialogAndItsPositionIsKept) {
  Dialog->Move(Dialog->FromDIP(120), Dialog->FromDIP(90));
  int result = 0;
  result = ShowModalWhile(*Dialog, [this] { SendCharHook(*Dialog, WXK_ESCAPE); });
  EXPECT_EQ(result, wxID_CANCEL);
  // Read back from the dialog instead of using the requested numbers, since the window system may
  // place it elsewhere.
  const wxPoint position = Dialog->GetPosition();
  Dialog->Destroy();
  Dialog = nullptr;
  // Destroy() deletes a top-level window with a delay, so pending events have to run before the
  // INI entries are checked.
  Pump(20);
  EXPECT_EQ(SizesIni->ReadInteger("Sizes", "frmSearch.Left", -1), position.x);
  EXPECT_EQ(SizesIni->ReadInteger("Sizes", "frmSearch.Top", -1), position.y);
  // A fixed-size dialog keeps only its position.
  EXPECT_FALSE(SizesIni->ValueExists("Sizes", "frmSearch.Width"));
}

// What an opened search dialog showed when it appeared.
struct TSeenSearch {
  // The expected values in the tests are given by position, so the order Root, Category, Name,
  // Selected, ValidSearch must stay as it is.
  wxString Root, Category, Name, Selected;
  bool ValidSearch = false;
  int Opened = 0;
};

// Takes the place of the modal loop under wxTEST_DIALOG: when the code under test calls ShowModal
// on a TfrmSearch, OnInvoked runs instead and its return value becomes the result. The struct
// passed in must outlive the call.
class TExpectSearch : public wxExpectModalBase<TfrmSearch, TExpectSearch> {
 public:
  explicit TExpectSearch(TSeenSearch& seen) : FSeen(&seen) {}

 protected:
  // The method is const, so it hands its findings out through the pointer. It copies the values
  // because the dialog may be gone when the test compares them.
  int OnInvoked(TfrmSearch* dialog) const override {
    FSeen->Root = dialog->edtRoot->GetValue();
    FSeen->Category = dialog->edtCategory->GetValue();
    FSeen->Name = dialog->edtChannelName->GetValue();
    FSeen->Selected = dialog->Tree->GetItemText(dialog->Tree->GetSelection());
    FSeen->ValidSearch = dialog->ValidSearch;
    ++FSeen->Opened;
    return wxID_CANCEL;
  }

 private:
  TSeenSearch* FSeen;
};

// The part after "=" is split at backslashes into root, category and name, and missing parts stay
// empty. "999=Astra\Sky" therefore finds Sky News, the first channel in that category, and a bare
// "999" searches with three empty texts and ends on Das Erste.
TEST_F(Search, TryToLocateAndFindAlikeOpenTheSearchFilledAndSearching) {
  struct Case {
    std::string entry;
    TSeenSearch seen;
  } cases[] = {
      {"999=Hotbird\\RAI\\Rai 1", {"Hotbird", "RAI", "Rai 1", "Rai 1", true}},
      {"999=Astra\\Sky", {"Astra", "Sky", "", "Sky News", true}},
      {"999=Nowhere", {"Nowhere", "", "", "Astra", false}},
      {"999", {"", "", "", "Das Erste", true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    // Puts the selection back on Astra, which is what the entry without a match, "999=Nowhere",
    // expects to find still selected.
    Window->tvLeft->SelectItem(First());
    TSeenSearch seen;
    wxTEST_DIALOG(Window->TryToLocate(c.entry), TExpectSearch(seen));
    EXPECT_EQ(seen.Root, c.seen.Root);
    EXPECT_EQ(seen.Category, c.seen.Category);
    EXPECT_EQ(seen.Name, c.seen.Name);
    EXPECT_EQ(seen.Selected, c.seen.Selected);
    EXPECT_EQ(seen.ValidSearch, c.seen.ValidSearch);
  }

  // Find alike: the selected channel's name, on channel nodes only.
  TSeenSearch seen;
  Window->tvLeft->SelectItem(Node("Sky Cinema"));
  wxTEST_DIALOG(Window->miFindAlikeClick(), TExpectSearch(seen));
  EXPECT_EQ(seen.Name, "Sky Cinema");
  EXPECT_EQ(seen.Root, "");
  EXPECT_EQ(seen.Selected, "Sky Cinema");
  Window->tvLeft->SelectItem(Node("Sky"));
  Window->miFindAlikeClick();  // no dialog expected
}

TEST_F(Search, TryToLocateIsOfferedForOrphanEntriesOnly) {
  wxTreeCtrlBase& orphans = *Window->tvRight;
  // The right tree has sections on its first level and the entries of a section below them.
  const wxTreeItemId section = Children(orphans, orphans.GetRootItem())[0];
  orphans.SelectItem(section);
  // Opening the menu sets its items for the current selection, so it has to be called again after
  // each new selection.
  Window->tvRightContextPopup(wxDefaultPosition);
  EXPECT_FALSE(Window->miTryToLocate->IsEnabled());
  orphans.SelectItem(Children(orphans, section)[0]);
  Window->tvRightContextPopup(wxDefaultPosition);
  EXPECT_TRUE(Window->miTryToLocate->IsEnabled());

  TSeenSearch seen;
  wxTEST_DIALOG(Window->miTryToLocateClick(), TExpectSearch(seen));
  EXPECT_EQ(seen.Name, "Lost Channel");
  EXPECT_EQ(seen.Category, "Old");
}

// The Hotbird branch was never opened: a search makes the nodes of the branch it selects
// a channel in, opens it, and F12 shows the new role on the node made.
TEST_F(Search, ASearchIntoABranchNeverOpenedMakesItsNodesAndShowsTheirPictures) {
  TChannelTreeCtrl& tree = *Window->tvLeft;
  // Taken by position, as the second top-level node; the next line checks that it is the one
  // meant.
  const wxTreeItemId hotbird = Children(tree, tree.GetRootItem())[1];
  ASSERT_EQ(tree.GetItemText(hotbird), "Hotbird");
  ASSERT_EQ(MadeChildCount(tree, hotbird), 0u);  // nothing made yet
  // The node reports children although none are made, so it can be opened like any other.
  EXPECT_TRUE(tree.ItemHasChildren(hotbird));
  EXPECT_FALSE(tree.IsExpanded(hotbird));

  Type("rai 1");
  EXPECT_EQ(Selected(), "Rai 1");
  EXPECT_TRUE(tree.IsExpanded(hotbird));
  EXPECT_TRUE(tree.IsVisible(tree.GetSelection()));
  // The pictures drawn, not waiting: the sibling too.
  EXPECT_EQ(tree.GetItemState(Node("Rai News 24")), kStateNoRole);
  EXPECT_EQ(tree.GetItemState(Node("Rai 1")), kStateNoRole);
  SendCharHook(*Dialog, WXK_F12);
  EXPECT_EQ(tree.GetItemState(Node("Rai 1")), kStateSource);
  EXPECT_EQ(Channel(107).SourceOrTarget, sotSource);
  EXPECT_EQ(Window->edtSourceCount->GetValue(), "2");
  // Stepping back over every channel leaves the branch for the one before it.
  Dialog->edtChannelName->ChangeValue("");
  // The name was emptied without an event, so no search ran and stepping starts from Rai 1. Now
  // every channel matches: the first step reaches Rai News 24, the second leaves Hotbird for Sky
  // Cinema, the last channel of Astra.
  Dialog->btnPrevClick();
  EXPECT_EQ(Selected(), "Rai News 24");
  Dialog->btnPrevClick();
  EXPECT_EQ(Selected(), "Sky Cinema");
}

TEST_F(Search, TryToLocateIntoABranchNeverOpenedSelectsTheChannel) {
  // Leaves the dialog that TryToLocate opens as the one search dialog on this tree.
  Dialog->Destroy();
  Dialog = nullptr;
  TChannelTreeCtrl& tree = *Window->tvLeft;
  const wxTreeItemId hotbird = Children(tree, tree.GetRootItem())[1];
  ASSERT_EQ(MadeChildCount(tree, hotbird), 0u);
  TSeenSearch seen;
  wxTEST_DIALOG(Window->TryToLocate("999=Hotbird\\RAI\\Rai News 24"), TExpectSearch(seen));
  EXPECT_EQ(seen.Selected, "Rai News 24");
  EXPECT_TRUE(seen.ValidSearch);
  EXPECT_TRUE(tree.IsExpanded(hotbird));
  EXPECT_EQ(tree.GetItemState(Node("Rai News 24")), kStateNoRole);
}

}  // namespace
}  // namespace zentrano
