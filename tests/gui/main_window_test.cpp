#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/action_list.h"
#include "dvbviewer/automation.h"
#include "dvbviewer/channel_import.h"
#include "dvbviewer/dvbviewer_server.h"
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

using MainWindow = MainWindowTest;

TEST_F(MainWindow, FirstShowingImportsOnceAndShowsChannelsOrphansAndNote) {
  TfrmMain& window = Open();
  EXPECT_EQ(window.GetTitle(), "Define EPG Source and Target Channels - Step 1");
  EXPECT_EQ(window.tvLeft->GetCount(), 2u + 3u + 7u);
  EXPECT_EQ(GetNodeStateIndex(*window.tvLeft, Node("Das Erste")), kStateSource);
  EXPECT_EQ(GetNodeStateIndex(*window.tvLeft, Node("Sky News")), kStateNoRole);

  const auto sections = Children(*window.tvRight, window.tvRight->GetRootItem());
  // Only "Sources" appears: the file's one line without a matching channel, 999, stands in that
  // section.
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(window.tvRight->GetItemText(sections[0]), "Sources");
  const auto orphans = Children(*window.tvRight, sections[0]);
  ASSERT_EQ(orphans.size(), 1u);
  EXPECT_EQ(window.tvRight->GetItemText(orphans[0]), "999=Gone\\Old\\Lost Channel");
  // Orphans are plain text.
  EXPECT_EQ(window.tvRight->GetItemImage(orphans[0]), -1);
  EXPECT_EQ(window.tvRight->GetStateImageList(), nullptr);
  EXPECT_EQ(window.meOrphants->GetValue(), "About orphans.\nSecond line.");

  // The two counts are filled by the idle-time update, so it is run before they are read.
  UpdateActions();
  EXPECT_EQ(window.edtSourceCount->GetValue(), "1");
  EXPECT_EQ(window.edtTargetCount->GetValue(), "0");

  // Shown again after hiding: nothing is imported a second time.
  window.Hide();
  window.Show();
  Pump(20);
  EXPECT_EQ(AllChannels->ChannelCount(), 7u);
  EXPECT_EQ(std::count(Fake->Calls.begin(), Fake->Calls.end(), "GetChannelList"), 1);
  EXPECT_FALSE(window.FirstShowFailed());
}

TEST_F(MainWindow, SpaceCyclesTheRoleOfChannelsOnlyAndMakesTheMarksUnsaved) {
  TfrmMain& window = Open();
  // The simulator types into whatever has the focus, so without it the spaces below would go
  // astray.
  ASSERT_TRUE(FocusAndWait(*window.tvLeft));
  const wxTreeItemId sky = Node("Sky News");
  window.tvLeft->SelectItem(sky);
  wxUIActionSimulator keys;
  // Sky News starts without a role, so the first press makes it a source and the third closes the
  // cycle.
  const std::vector<std::pair<int, TSourceOrTarget>> cycle = {
      {kStateSource, sotSource}, {kStateTarget, sotTarget}, {kStateNoRole, sotNot}};
  for (const auto& [state, role] : cycle) {
    keys.Char(' ');
    Pump(20);
    EXPECT_EQ(GetNodeStateIndex(*window.tvLeft, sky), state);
    EXPECT_EQ(Channel(104).SourceOrTarget, role);
    // Unsaved while the role differs from the file; back to no role, as in the file.
    EXPECT_EQ(window.actSaveSourceOrTarget.Enabled, role != sotNot);
  }

  // On a category: no role changes, but the marks count as unsaved.
  window.actSaveSourceOrTarget.Enabled = false;
  window.tvLeft->SelectItem(Node("Sky"));
  keys.Char(' ');
  Pump(20);
  EXPECT_TRUE(window.actSaveSourceOrTarget.Enabled);
  EXPECT_EQ(Channel(104).SourceOrTarget, sotNot);
  // The tree did not see the space (it would open or close the category).
  EXPECT_TRUE(window.tvLeft->IsExpanded(Node("Sky")));
}

// From marks as saved: Space on a root or a category changes no role, records no step
// and leaves the tree as it was, but Save is offered and closing asks. Which nodes Space
// acts on and that it leaves the marks unsaved is the screen model's (its node kinds and
// commands tables); a root stands for both here, the category is Space's test above.
TEST_F(MainWindow, SpaceOnARootOrCategoryChangesNoRoleButMakesTheMarksUnsaved) {
  TfrmMain& window = Open();
  ASSERT_TRUE(FocusAndWait(*window.tvLeft));
  for (const char* node : {"Astra"}) {
    SCOPED_TRACE(node);
    ASSERT_FALSE(window.actSaveSourceOrTarget.Enabled);
    std::vector<TSourceOrTarget> roles;
    AllChannels->ForEachChannel([&roles](TDVBVChannel& ch) { roles.push_back(ch.SourceOrTarget); });
    const wxTreeItemId target = Node(node);
    const bool expanded = window.tvLeft->IsExpanded(target);
    window.tvLeft->SelectItem(target);
    wxUIActionSimulator().Char(' ');
    Pump(20);
    EXPECT_TRUE(window.actSaveSourceOrTarget.Enabled);
    EXPECT_FALSE(window.Marks.CanUndo());
    std::vector<TSourceOrTarget> after;
    AllChannels->ForEachChannel([&after](TDVBVChannel& ch) { after.push_back(ch.SourceOrTarget); });
    EXPECT_EQ(after, roles);
    EXPECT_EQ(GetNodeStateIndex(*window.tvLeft, Node("Sky News")), kStateNoRole);
    EXPECT_EQ(GetNodeStateIndex(*window.tvLeft, Node("Das Erste")), kStateSource);
    EXPECT_EQ(window.tvLeft->IsExpanded(target), expanded);
    EXPECT_EQ(GetSelectedNode(*window.tvLeft), target);
    // Still unsaved after the idle update, until a save.
    UpdateActions();
    EXPECT_TRUE(window.actSaveSourceOrTarget.Enabled);
    TSeenBox seen;
    wxTEST_DIALOG(EXPECT_FALSE(window.FormCloseQuery()), TExpectBox(wxID_NO, seen));
    ASSERT_TRUE(window.actSaveSourceOrTarget.Execute());
    EXPECT_FALSE(window.actSaveSourceOrTarget.Enabled);
  }
}

TEST_F(MainWindow, AClickOnTheStatePictureTogglesAndOneOnTheLabelDoesNot) {
  TfrmMain& window = Open();
  const wxTreeItemId sky = Node("Sky News");
  // The mouse acts on real screen positions, so the node has to be scrolled into view and drawn
  // before its rectangle is asked for.
  window.tvLeft->EnsureVisible(sky);
  Pump(50);
  wxRect label;
  ASSERT_TRUE(window.tvLeft->GetBoundingRect(sky, label, true));
  const auto click = [&](const wxPoint& client) {
    wxUIActionSimulator mouse;
    // The simulator takes screen coordinates. The pump between moving and clicking lets the tree
    // handle the move first.
    mouse.MouseMove(window.tvLeft->ClientToScreen(client));
    Pump(20);
    mouse.MouseClick();
    Pump(50);
  };
  click(wxPoint(label.x + label.width / 2, label.y + label.height / 2));
  EXPECT_EQ(window.tvLeft->GetSelection(), sky);
  EXPECT_EQ(Channel(104).SourceOrTarget, sotNot);
  EXPECT_FALSE(window.actSaveSourceOrTarget.Enabled);

  int flags = 0;
  // The point lies 29 pixels left of the label's text, at half its height: a label at x 100 gives
  // 71. The two assertions below prove that it hits this node's state picture before it is
  // clicked, so a different layout fails there and not as a missing toggle.
  wxPoint onState(label.x - 29, label.y + label.height / 2);
  ASSERT_EQ(window.tvLeft->HitTest(onState, flags), sky);
  ASSERT_TRUE(flags & wxTREE_HITTEST_ONITEMSTATEICON);
  click(onState);
  EXPECT_EQ(Channel(104).SourceOrTarget, sotSource);
  EXPECT_EQ(GetNodeStateIndex(*window.tvLeft, sky), kStateSource);
  EXPECT_TRUE(window.actSaveSourceOrTarget.Enabled);
}

// Which counts allow Clear All and Channel Pairing is the marks' rule (the counts table of
// the channel marks); the window shows the counts and each command's answer on its own.
TEST_F(MainWindow, CountsDecideClearAllAndChannelPairing) {
  TfrmMain& window = Open();
  struct Case {
    std::vector<std::pair<std::int64_t, TSourceOrTarget>> roles;
    bool clearAll;
    bool pairing;
    const char* sources;
    const char* targets;
  } cases[] = {
      {{{101, sotSource}}, true, false, "1", "0"},
      {{{101, sotSource}, {102, sotSource}, {105, sotTarget}}, true, true, "2", "1"},
  };
  for (const Case& c : cases) {
    for (const auto& [sid, role] : c.roles) Channel(sid).SourceOrTarget = role;
    ChannelsChanged();  // roles set past the marks
    UpdateActions();
    EXPECT_EQ(window.actClearAll.Enabled, c.clearAll);
    EXPECT_EQ(window.actChannelPairing.Enabled, c.pairing);
    EXPECT_EQ(window.btnChannelPairing->IsEnabled(), c.pairing);
    EXPECT_EQ(window.edtSourceCount->GetValue(), c.sources);
    EXPECT_EQ(window.edtTargetCount->GetValue(), c.targets);
  }
}

TEST_F(MainWindow, ClearAllAsksFirstAndClearsEveryRole) {
  TfrmMain& window = Open();
  Channel(105).SourceOrTarget = sotTarget;
  ChannelsChanged();  // a role set past the marks
  // The role was set directly on the channel, so the picture is set to match; clearing then has a
  // picture to reset as well.
  SetNodeStateIndex(*window.tvLeft, Node("Sky Cinema"), kStateTarget);

  TSeenBox seen;
  wxTEST_DIALOG(window.actClearAllExecute(), TExpectBox(wxID_NO, seen));
  EXPECT_EQ(seen.Message, "Do you want to clear all Source/Target definitions?");
  EXPECT_TRUE(seen.Style & wxNO_DEFAULT);
  EXPECT_EQ(Channel(101).SourceOrTarget, sotSource);
  EXPECT_FALSE(window.actSaveSourceOrTarget.Enabled);

  wxTEST_DIALOG(window.actClearAllExecute(), TExpectBox(wxID_YES, seen));
  AllChannels->ForEachChannel([](TDVBVChannel& ch) { EXPECT_EQ(ch.SourceOrTarget, sotNot); });
  EXPECT_EQ(GetNodeStateIndex(*window.tvLeft, Node("Das Erste")), kStateNoRole);
  EXPECT_EQ(GetNodeStateIndex(*window.tvLeft, Node("Sky Cinema")), kStateNoRole);
  EXPECT_TRUE(window.actSaveSourceOrTarget.Enabled);

  // Nothing to clear: the saved state stays as it was.
  window.actSaveSourceOrTarget.Enabled = false;
  // The command's code is called directly and asks even with no role left; a Yes that changes
  // nothing must not count as an unsaved change.
  wxTEST_DIALOG(window.actClearAllExecute(), TExpectBox(wxID_YES, seen));
  EXPECT_FALSE(window.actSaveSourceOrTarget.Enabled);
}

TEST_F(MainWindow, SaveWritesTheMarksAndAFailedSaveKeepsThemUnsaved) {
  TfrmMain& window = Open();
  // The first toggle makes the channel a source, the second a target, which is why it is expected
  // under [Targets] further down.
  window.ToggleState(Node("Sky Cinema"));
  window.ToggleState(Node("Sky Cinema"));
  ASSERT_TRUE(window.actSaveSourceOrTarget.Enabled);

  MakeReadOnly(ChannelsFile());
  const std::string before = ReadBytes(ChannelsFile());
  TSeenBox seen;
  wxTEST_DIALOG(window.actSaveSourceOrTarget.Execute(), TExpectBox(wxID_OK, seen));
  EXPECT_EQ(seen.Caption, "Error");
  EXPECT_NE(seen.Message.Find("Zentrano.channels"), wxNOT_FOUND) << seen.Message;
  EXPECT_NE(seen.Message.Find(wxString::FromUTF8(std::strerror(EACCES))), wxNOT_FOUND)
      << seen.Message;
  EXPECT_EQ(ReadBytes(ChannelsFile()), before);
  EXPECT_TRUE(window.actSaveSourceOrTarget.Enabled);

  std::filesystem::permissions(ChannelsFile(), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
  // Expected now are a UTF-8 byte order mark, CRLF line ends, both sections and an empty line
  // after each. The identifiers follow DemoId: for 101 it is 101 + 65536 + 4294967296 +
  // 562949953421312 = 562954248454245, and for 105 four more.
  EXPECT_TRUE(window.actSaveSourceOrTarget.Execute());
  EXPECT_FALSE(window.actSaveSourceOrTarget.Enabled);
  // The orphan is gone: the file holds what the window shows.
  EXPECT_EQ(ReadBytes(ChannelsFile()), "\xEF\xBB\xBF[Sources]\r\n" + std::to_string(DemoId(101)) +
                                           "=Astra\\ARD\\Das Erste\r\n\r\n[Targets]\r\n" +
                                           std::to_string(DemoId(105)) +
                                           "=Astra\\Sky\\Sky Cinema\r\n\r\n");
}

TEST_F(MainWindow, ClosingWithUnsavedMarksNeedsAYes) {
  TfrmMain& window = Open();
  window.ToggleState(Node("Rai 1"));
  TSeenBox seen;
  wxTEST_DIALOG(window.Close(), TExpectBox(wxID_NO, seen));
  EXPECT_EQ(seen.Message, "Source and Target settings not saved\n\nExit Anyway?");
  EXPECT_TRUE(seen.Style & wxNO_DEFAULT);
  Pump(20);
  // The fixture sets Window to null when the window is destroyed, so a pointer still set means the
  // close was refused.
  ASSERT_NE(Window, nullptr);

  // From here on only the fixture's pointer may be looked at: after a Yes the window is destroyed
  // and the reference `window` dangles.
  wxTEST_DIALOG(window.btnExitClick(), TExpectBox(wxID_YES, seen));
  Pump(20);
  EXPECT_EQ(Window, nullptr);
  // Closing writes nothing.
  EXPECT_EQ(ReadBytes(ChannelsFile()), ChannelsFileText());
}

TEST_F(MainWindow, PreviewShowsTheFileToBeWrittenAndChangesNothing) {
  TfrmMain& window = Open();
  window.ToggleState(Node("Rai 1"));
  wxString title, text;
  // The hook reads the viewer's title and text in place of showing it. No channel is a target
  // here, so the expected text has no [Targets] section.
  wxTEST_DIALOG(window.btnPreviewClick(), TExpectViewerText(title, text));
  EXPECT_EQ(title, "zentrano_gui_tests.channels");
  // One toggle made "Rai 1" a source.
  EXPECT_EQ(text.utf8_string(), "[Sources]\n" + std::to_string(DemoId(101)) +
                                    "=Astra\\ARD\\Das Erste\n" + std::to_string(DemoId(107)) +
                                    "=Hotbird\\RAI\\Rai 1\n");
  EXPECT_TRUE(window.actSaveSourceOrTarget.Enabled);
  EXPECT_EQ(ReadBytes(ChannelsFile()), ChannelsFileText());
}

TEST_F(MainWindow, HelpOpensThePageBesideTheProgram) {
  TfrmMain& window = Open();
  // The fixture replaces ShellOpenFile with a function that only records the path, so no browser
  // starts.
  ClickButton(*window.btnHelp);
  ASSERT_EQ(Opened.size(), 1u);
  // Either separator: Windows paths take both.
  EXPECT_EQ(std::filesystem::path(Opened[0]).lexically_normal(),
            std::filesystem::path(Folder() + "Help/Zentrano.html").lexically_normal())
      << Opened[0];
}

// A slow DVBViewer (cross-process calls on Windows): past its delay the progress window
// shows over the Step 1 window while the channel list is read, the window takes no input
// meanwhile, and the progress goes once the import is done. A quick import shows none.
TEST_F(MainWindow, ASlowImportShowsItsProgressOverTheDisabledWindowUntilDone) {
  struct SlowDVBViewer : FakeDVBViewer {
    int FolderMs = 0;
    TfrmMain** Step1 = nullptr;
    std::vector<std::string> Seen;  // as the list is asked: the progress window, Step 1
    std::string GetDataFolder() override {
      wxMilliSleep(FolderMs);
      return FakeDVBViewer::GetDataFolder();
    }
    std::unique_ptr<TChannelList> GetChannelList() override {
      wxWindow* progress = wxWindow::FindWindowByName("frmImportProgress");
      Seen.push_back(std::string(progress && progress->IsShown() ? "progress" : "none") +
                     ((*Step1)->IsEnabled() ? ", enabled" : ", disabled"));
      return FakeDVBViewer::GetChannelList();
    }
  };
  for (const int folderMs : {0, 600}) {
    SCOPED_TRACE(folderMs);
    auto slow = std::make_unique<SlowDVBViewer>();
    slow->FolderMs = folderMs;
    slow->Step1 = &Window;
    for (int sid = 1; sid <= 1200; ++sid)
      slow->Rows.push_back(Row(
          {.Name = std::string("Channel ").append(std::to_string(sid)), .SID = std::int64_t{sid}}));
    SlowDVBViewer& server = *slow;
    StopDVBViewerServer();
    StartDVBViewerServer(std::move(slow));
    TfrmMain& window = Open();
    EXPECT_EQ(server.Seen,
              std::vector<std::string>{folderMs ? "progress, disabled" : "none, enabled"});
    Pump(50);
    EXPECT_EQ(wxWindow::FindWindowByName("frmImportProgress"), nullptr);
    EXPECT_TRUE(window.IsEnabled());
    EXPECT_EQ(AllChannels->ChannelCount(), 1200u);
    EXPECT_FALSE(window.FirstShowFailed());
    TearDown();
    SetUp();
  }
}

TEST_F(MainWindow, AFailureInTheFirstShowingReportsAndEndsTheWindow) {
  // Each case breaks one thing that SetUp has just built, before the window opens. Rows[3] is "Sky
  // News", counted from 0, and the expected message names the same row 3.
  struct Case {
    const char* what;
    std::function<void(MainWindowTest&)> breakIt;
    const char* message;
  } cases[] = {
      {"DVBViewer fails", [](MainWindowTest& t) { t.Fake->Rows[3][column::SID] = TCell{}; },
       "cell [3, 26]"},
      {"no note file",
       [](MainWindowTest& t) { std::filesystem::remove(t.Dir.File("Orphants.txt")); },
       "Orphants.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.breakIt(*this);
    TSeenBox seen;
    // Open's reference is left unused, since a window whose first showing failed may already be
    // gone.
    wxTEST_DIALOG(Open(), TExpectBox(wxID_OK, seen));
    EXPECT_EQ(seen.Caption, "Error");
    EXPECT_NE(seen.Message.Find(c.message), wxNOT_FOUND) << seen.Message;
    ASSERT_TRUE(PumpUntil([this] { return Window == nullptr; }));
    // Ready for the next case.
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace zentrano
