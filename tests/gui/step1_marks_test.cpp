// Marking many channels at once, undo and redo in the Step 1 window, and its note file.

#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/menuitem.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#ifdef __WXMSW__
#include <wx/msw/wrapwin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/action_list.h"
#include "dvbviewer/fake_dvbviewer.h"
#include "gui_test_support.h"
#include "main_window_fixture.h"
#include "model/channel.h"
#include "model/channel_manager.h"
#include "model/channel_marks.h"
#include "model/load_channels.h"
#include "step1/main_window.h"
#include "test_support.h"
#include "trees/channel_node_images.h"
#include "trees/channel_tree.h"
#include "trees/channel_tree_ctrl.h"

namespace zentrano {
namespace {

using namespace zentrano::testing;

using Step1Marks = MainWindowTest;

// Chooses a menu item of the window as the menu would.
void Choose(TfrmMain& window, wxMenuItem* item) {
  // The handler is found by the item's id, and ProcessWindowEvent returns after it has run, so the
  // result can be checked right away.
  wxCommandEvent event(wxEVT_MENU, item->GetId());
  event.SetEventObject(&window);
  window.ProcessWindowEvent(event);
}

// Returns the roles in the order of the given numbers, so they compare directly with a written
// list. Each number must belong to a loaded demo channel, since the lookup result is used
// unchecked.
std::vector<TSourceOrTarget> Roles(std::initializer_list<std::int64_t> sids) {
  std::vector<TSourceOrTarget> roles;
  for (std::int64_t sid : sids)
    roles.push_back(AllChannels->GetChannelByEPGID(DemoId(sid))->SourceOrTarget);
  return roles;
}

// The cases build on each other in one window, so their order matters. ARD becomes Target, then
// all of Astra Source, including the three channels just marked, then RAI Target, and last Astra
// is cleared. The question counts the channels below the node whatever their present role, which
// is why Astra gives 5 both times.
TEST_F(Step1Marks, MarkAllBelowAsksWithTheCountAndMarksEveryChannelOnYes) {
  TfrmMain& window = Open();
  struct Case {
    const char* node;
    // A pointer to a member lets the table name a menu item without a window; it is resolved as
    // window.*c.item.
    wxMenuItem* TfrmMain::*item;
    const char* question;
    std::vector<std::int64_t> below;
    TSourceOrTarget role;
  } cases[] = {
      {"ARD", &TfrmMain::miMarkAllTarget, "Mark 3 channels as Target?", {101, 102, 103}, sotTarget},
      {"Astra",
       &TfrmMain::miMarkAllSource,
       "Mark 5 channels as Source?",
       {101, 102, 103, 104, 105},
       sotSource},
      // Inside the collapsed second root.
      {"RAI", &TfrmMain::miMarkAllTarget, "Mark 2 channels as Target?", {106, 107}, sotTarget},
      {"Astra",
       &TfrmMain::miClearMarksBelow,
       "Clear the marks of 5 channels?",
       {101, 102, 103, 104, 105},
       sotNot},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question);
    window.tvLeft->SelectItem(Node(c.node));
    // Opening the menu enables its items for the selected node, so the selection has to come
    // first.
    window.tvLeftContextPopup(wxDefaultPosition);
    ASSERT_TRUE((window.*c.item)->IsEnabled());
    const auto before = Roles({101, 102, 103, 104, 105, 106, 107});
    // False in the first case and true in the later ones, since nothing is saved in between.
    // Answering No must keep either state.
    const bool wasUnsaved = window.actSaveSourceOrTarget.Enabled;

    TSeenBox seen;
    wxTEST_DIALOG(Choose(window, window.*c.item), TExpectBox(wxID_NO, seen));
    EXPECT_EQ(seen.Message, c.question);
    // No is the default button, so a hasty Enter changes nothing.
    EXPECT_TRUE(seen.Style & wxNO_DEFAULT);
    EXPECT_EQ(Roles({101, 102, 103, 104, 105, 106, 107}), before);
    EXPECT_EQ(window.actSaveSourceOrTarget.Enabled, wasUnsaved);

    wxTEST_DIALOG(Choose(window, window.*c.item), TExpectBox(wxID_YES, seen));
    for (std::int64_t sid : c.below) {
      EXPECT_EQ(Channel(sid).SourceOrTarget, c.role) << sid;
      // The picture's index is the role's value plus one, so the two enumerations must keep the
      // same order.
      EXPECT_EQ(GetNodeStateIndex(*window.tvLeft, Node(Channel(sid).Name)),
                static_cast<int>(c.role) + 1)
          << sid;
    }
    EXPECT_TRUE(window.actSaveSourceOrTarget.Enabled);
  }
  // The counts follow at once: RAI's two targets, Astra cleared.
  EXPECT_EQ(window.edtSourceCount->GetValue(), "0");
  EXPECT_EQ(window.edtTargetCount->GetValue(), "2");

  // On a channel the three items are off.
  window.tvLeft->SelectItem(Node("Sky News"));
  window.tvLeftContextPopup(wxDefaultPosition);
  for (wxMenuItem* item :
       {window.miMarkAllSource, window.miMarkAllTarget, window.miClearMarksBelow})
    EXPECT_FALSE(item->IsEnabled()) << item->GetItemLabel();

  // Space on a category whose channels were all marked at once still changes no role.
  ASSERT_TRUE(FocusAndWait(*window.tvLeft));
  window.tvLeft->SelectItem(Node("RAI"));
  // The same description afterwards shows that Space on a category added no undo step.
  const std::string lastStep = window.Marks.UndoDescription();
  wxUIActionSimulator().Char(' ');
  Pump(20);
  EXPECT_EQ(Roles({106, 107}), (std::vector<TSourceOrTarget>{sotTarget, sotTarget}));
  for (const char* name : {"Rai News 24", "Rai 1"})
    EXPECT_EQ(GetNodeStateIndex(*window.tvLeft, Node(name)), kStateTarget) << name;
  EXPECT_EQ(window.Marks.UndoDescription(), lastStep);
  EXPECT_EQ(window.edtTargetCount->GetValue(), "2");
}

// Two steps are made: both Sky channels to Target in one, then Rai 1 to Source. Each Ctrl+Z takes
// back one whole step, so the first clears Rai 1 and the second clears both Sky channels together.
TEST_F(Step1Marks, UndoAndRedoByKeysWhereverTheFocusIsAndBackToSavedDisablesSave) {
  TfrmMain& window = Open();
  window.tvLeft->SelectItem(Node("Sky"));
  wxTEST_DIALOG(Choose(window, window.miMarkAllTarget), wxExpectModal<wxMessageDialog>(wxID_YES));
  window.ToggleState(Node("Rai 1"));
  ASSERT_EQ(Roles({104, 105, 107}),
            (std::vector<TSourceOrTarget>{sotTarget, sotTarget, sotSource}));

  wxUIActionSimulator keys;
  const auto press = [&](wxWindow& focus, int key) {
    // ASSERT_TRUE returns from this lambda and not from the test. If the focus isn't gained, the
    // failure is recorded, no key is sent and the checks after the call still run.
    ASSERT_TRUE(FocusAndWait(focus));
    keys.Char(key, wxMOD_CONTROL);
    Pump(30);
  };
  press(*window.tvLeft, 'z');
  EXPECT_EQ(Channel(107).SourceOrTarget, sotNot);
  EXPECT_EQ(GetNodeStateIndex(*window.tvLeft, Node("Rai 1")), kStateNoRole);
  // A text control may have an undo of its own for this key; here the key must reach the window's
  // marks.
  press(*window.meOrphants, 'z');
  EXPECT_EQ(Roles({104, 105}), (std::vector<TSourceOrTarget>{sotNot, sotNot}));
  EXPECT_EQ(GetNodeStateIndex(*window.tvLeft, Node("Sky Cinema")), kStateNoRole);
  EXPECT_EQ(window.edtTargetCount->GetValue(), "0");
  // Back where the file is: nothing to save, and closing asks nothing.
  EXPECT_FALSE(window.actSaveSourceOrTarget.Enabled);
  EXPECT_TRUE(window.FormCloseQuery());

  // One redo brings back the Sky step as a whole, and the Rai 1 step waits behind it.
  press(*window.tvRight, 'y');
  EXPECT_EQ(Roles({104, 105}), (std::vector<TSourceOrTarget>{sotTarget, sotTarget}));
  EXPECT_EQ(window.edtTargetCount->GetValue(), "2");
  EXPECT_TRUE(window.actSaveSourceOrTarget.Enabled);

  // Saved here: undo makes the marks unsaved, redo back to the save saved again.
  ASSERT_TRUE(window.actSaveSourceOrTarget.Execute());
  // The saved state is the one with both Sky channels as Target. Undo moves away from it, redo
  // returns to it, and the next redo goes past it, so Save is enabled, disabled and enabled again.
  press(*window.tvLeft, 'z');
  EXPECT_TRUE(window.actSaveSourceOrTarget.Enabled);
  press(*window.tvLeft, 'y');
  EXPECT_FALSE(window.actSaveSourceOrTarget.Enabled);
  press(*window.tvLeft, 'y');  // the Rai 1 step is still there to redo
  EXPECT_EQ(Channel(107).SourceOrTarget, sotSource);
  EXPECT_TRUE(window.actSaveSourceOrTarget.Enabled);
}

// Answering No must leave the other program's file, the unsaved marks and the Save action as they
// are. Answering Yes keeps the other version as a .bak file and writes the marks.
TEST_F(Step1Marks, SaveAsksBeforeOverwritingAnotherProgramsChange) {
  TfrmMain& window = Open();
  window.ToggleState(Node("Rai 1"));
  ASSERT_TRUE(window.actSaveSourceOrTarget.Enabled);
  const std::string theirs = "[Targets]\r\n" + std::to_string(DemoId(104)) + "=x\r\n";
  // Written past the program, after it has read the file, so the contents no longer match what it
  // knows.
  WriteBytes(ChannelsFile(), theirs);

  TSeenBox box;
  wxTEST_DIALOG(window.actSaveSourceOrTargetExecute(), TExpectBox(wxID_NO, box));
  EXPECT_EQ(box.Message, ChannelsFile() +
                             " was changed by another program since Zentrano read it. "
                             "Overwrite it with your changes?");
  EXPECT_TRUE(box.Style & wxNO_DEFAULT);
  EXPECT_EQ(ReadBytes(ChannelsFile()), theirs);
  // The backup belongs to an actual overwrite, so a refused one must not leave it behind.
  EXPECT_FALSE(std::filesystem::exists(ChannelsFile() + ".bak"));
  EXPECT_TRUE(window.actSaveSourceOrTarget.Enabled);  // the marks are still unsaved
  EXPECT_EQ(Channel(107).SourceOrTarget, sotSource);

  wxTEST_DIALOG(window.actSaveSourceOrTargetExecute(), TExpectBox(wxID_YES, box));
  EXPECT_EQ(ReadBytes(ChannelsFile() + ".bak"), theirs);
  // An entry is the channel's id, "=", and its path of root, category and name joined by
  // backslashes.
  EXPECT_NE(ReadBytes(ChannelsFile()).find(std::to_string(DemoId(107)) + "=Hotbird\\RAI\\Rai 1"),
            std::string::npos);
  EXPECT_FALSE(window.actSaveSourceOrTarget.Enabled);

  // The file is as this save left it: the next save asks nothing.
  window.ToggleState(Node("Rai 1"));
  // Runs outside wxTEST_DIALOG, as no question is expected. The toggle before it gives the save
  // something to write.
  EXPECT_TRUE(window.actSaveSourceOrTarget.Execute());
  EXPECT_FALSE(window.actSaveSourceOrTarget.Enabled);
}

TEST_F(Step1Marks, TheTreeMenuNamesTheStepsToUndoAndRedo) {
  TfrmMain& window = Open();
  const auto labels = [&window] {
    window.tvLeftContextPopup(wxDefaultPosition);
    // The captions are brought up to date by the update events of the actions, so they are read
    // after a full pass over the window and its children.
    window.UpdateWindowUI(wxUPDATE_UI_RECURSE);
    return std::pair{window.miUndo->GetItemLabel(), window.miRedo->GetItemLabel()};
  };
  EXPECT_EQ(window.pmLeft.FindItemByPosition(0), window.miUndo);
  EXPECT_EQ(window.pmLeft.FindItemByPosition(1), window.miRedo);
  EXPECT_EQ(labels(), std::pair(wxString("&Undo\tCtrl+Z"), wxString("&Redo\tCtrl+Y")));
  window.UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_FALSE(window.actUndo.Enabled);

  window.ToggleState(Node("Sky News"));
  window.ToggleState(Node("Sky News"));
  // The two toggles made Sky News a Source and then a Target; the menu names the newer step.
  EXPECT_EQ(labels().first, "&Undo Mark Sky News as Target\tCtrl+Z");
  Choose(window, window.miUndo);
  EXPECT_EQ(labels(), std::pair(wxString("&Undo Mark Sky News as Source\tCtrl+Z"),
                                wxString("&Redo Mark Sky News as Target\tCtrl+Y")));
  window.tvLeft->SelectItem(Node("Astra"));
  // The two marks are Das Erste, which comes from the file, and Sky News, which is a Source again
  // after the undo.
  wxTEST_DIALOG(window.actClearAllExecute(), wxExpectModal<wxMessageDialog>(wxID_YES));
  EXPECT_EQ(labels(),
            std::pair(wxString("&Undo Clear All: 2 marks\tCtrl+Z"), wxString("&Redo\tCtrl+Y")));
  // A new step after an undo drops what could be redone, so the caption is plain again.
  EXPECT_FALSE(window.actRedo.Enabled);
  Choose(window, window.miUndo);
  EXPECT_EQ(Roles({101, 104}), (std::vector<TSourceOrTarget>{sotSource, sotSource}));
}

// The first note opens with a byte order mark, which must not show in the text. In the second, FC,
// 96 and 80 are not valid UTF-8 and are read as Windows-1252: "ü", an en dash and the euro sign.
TEST_F(Step1Marks, ANoteInWindows1252OrWithAByteOrderMarkIsShown) {
  // A \x escape takes in every hex digit that follows it. Here "N", "r" and the spaces end the
  // escapes; a letter from a to f or a digit in their place would become part of the byte.
  const std::pair<std::string, const char*> cases[] = {
      {"\xEF\xBB\xBFNotiz f\xC3\xBCr Waisen.\r\nZeile 2", "Notiz für Waisen.\nZeile 2"},
      {"Notiz f\xFCr Waisen \x96 \x80 5", "Notiz für Waisen – € 5"},
  };
  for (const auto& [bytes, shown] : cases) {
    SCOPED_TRACE(shown);
    WriteBytes(Dir.File("Orphants.txt"), bytes);
    TfrmMain& window = Open();
    EXPECT_FALSE(window.FirstShowFailed());
    EXPECT_EQ(window.meOrphants->GetValue(), wxString::FromUTF8(shown));
    // Each note needs a new window. The old one is destroyed and its delayed deletion pumped
    // through before the fixture is taken down and set up again; the last SetUp pairs with the
    // TearDown that the test framework calls.
    window.Destroy();
    Pump(20);
    TearDown();
    MainWindowTest::SetUp();
  }
}

// "*" on a root that was never opened opens it with every branch below, each channel
// showing its role; marks made and undone while a branch is closed show when it opens.
TEST_F(Step1Marks, BranchesNeverOpenedShowTheRolesOfStepsDoneAndUndoneMeanwhile) {
  TfrmMain& window = Open();
  TChannelTreeCtrl& tree = *window.tvLeft;
  const wxTreeItemId hotbird = Children(tree, tree.GetRootItem())[1];
  ASSERT_EQ(MadeChildCount(tree, hotbird), 0u);
  tree.SelectItem(hotbird);
  wxTEST_DIALOG(Choose(window, window.miMarkAllTarget), wxExpectModal<wxMessageDialog>(wxID_YES));
  EXPECT_EQ(Roles({106, 107}), (std::vector<TSourceOrTarget>{sotTarget, sotTarget}));
  // Undo, redo and undo again leave both channels unmarked, and none of it may make tree nodes,
  // since the roles live in the channels.
  window.actUndoExecute();
  window.actRedoExecute();
  window.actUndoExecute();
  EXPECT_EQ(Roles({106, 107}), (std::vector<TSourceOrTarget>{sotNot, sotNot}));
  // Still nothing made below the root.
  EXPECT_EQ(MadeChildCount(tree, hotbird), 0u);
  window.ToggleState(Node("Das Erste"));  // a step elsewhere: Das Erste a target
  // The toggle was a new step after an undo, so the Hotbird step can't be redone any more. Undo
  // and redo now concern Das Erste alone, which ends as a Target.
  window.actUndoExecute();
  window.actRedoExecute();

  // "*" opens the selected node with everything below it, and the lookup of Das Erste must not be
  // relied on to leave Hotbird selected.
  tree.SelectItem(hotbird);
  // "*" as the tree gets it from the keyboard: the native tree of Windows reads the key
  // itself, the generic tree through its char events.
#ifdef __WXMSW__
  ::SendMessage(static_cast<HWND>(tree.GetHWND()), WM_KEYDOWN, VK_MULTIPLY, 1);
#else
  wxKeyEvent star(wxEVT_CHAR);
  star.m_keyCode = '*';
  star.m_uniChar = '*';
  star.SetEventObject(&tree);
  tree.GetEventHandler()->ProcessEvent(star);
#endif
  // Waits for the branch to open instead of checking at once, as the key may take effect through
  // later events.
  EXPECT_TRUE(PumpUntil([&] { return tree.IsExpanded(hotbird); }));
  const wxTreeItemId rai = Node("RAI");
  EXPECT_TRUE(tree.IsExpanded(rai));
  for (const wxTreeItemId& node : Children(tree, rai))
    EXPECT_EQ(tree.GetItemState(node), kStateNoRole) << tree.GetItemText(node);
  EXPECT_EQ(tree.GetItemState(Node("Das Erste")), kStateTarget);
  // F5 closes what is open and makes nothing; F6 opens everything.
  window.actCollapseLeft.Execute();
  EXPECT_FALSE(tree.IsExpanded(hotbird));
  window.actExpandLeft.Execute();
  EXPECT_TRUE(tree.IsExpanded(rai));
  // Two roots, the three categories ARD, Sky and RAI, and seven channels: 12 nodes, each made
  // once.
  EXPECT_EQ(tree.GetCount(), 2u + 3u + 7u);
}

}  // namespace
}  // namespace zentrano
