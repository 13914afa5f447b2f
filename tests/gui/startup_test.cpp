/*
 * Runs the whole program start and shutdown inside a temporary folder, with a fake DVBViewer and
 * prompts answered by flags. Environment() builds the hooks handed to RunZentrano; each hook notes
 * its name in Calls, so a test can check how far a start got and in what order. Once the main
 * window is up it runs an optional test action and closes itself, which lets RunZentrano return
 * its exit code. Most checks then turn to the settings file or to the global objects, which must
 * be gone after a run.
 */
#include "main/startup.h"

#include <gtest/gtest.h>

#include <wx/app.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "app/form_ini.h"
#include "app/ini_document.h"
#include "app/settings.h"
#include "dvbviewer/dvbviewer_server.h"
#include "dvbviewer/fake_dvbviewer.h"
#include "gui_test_support.h"
#include "model/channel.h"
#include "model/load_channels.h"
#include "step1/main_window.h"
#include "test_support.h"

namespace zentrano {
namespace {

using namespace zentrano::testing;

class Startup : public ::testing::Test {
 protected:
  // The hooks keep a pointer to the fixture and read its flags when called, so a flag has to be
  // set before RunZentrano and not before this call.
  TStartupEnvironment Environment() {
    TStartupEnvironment environment;
    environment.ChannelsFileName = Dir.File("Zentrano.channels");
    environment.SettingsFileName = SettingsFile();
    environment.ExeFolder = Dir.path().string() + "/";
    environment.IsDVBViewerRunning = [this] {
      Calls.push_back("IsRunning");
      return Running;
    };
    environment.AskToLaunchDVBViewer = [this] {
      Calls.push_back("Ask");
      return Confirm;
    };
    environment.CreateClient = [this] {
      Calls.push_back("CreateClient");
      auto fake = std::make_unique<FakeDVBViewer>();
      fake->Rows.push_back(Row({.Name = std::string("Das Erste"), .SID = std::int64_t{11}}));
      // A row whose name is null makes the import fail with a message containing "is null". The
      // good row ahead of it shows that one bad row is enough.
      if (ImportFails) fake->Rows.push_back(Row({.Name = TCell{}}));
      return fake;
    };
    environment.OnMainWindowCreated = [this](TfrmMain& window) {
      Calls.push_back("Window");
      window.ShellOpenFile = nullptr;
      // Runs once the window is on screen and idle.
      wxTheApp->CallAfter([this, &window] {
        if (WhileShown) WhileShown(window);
        window.Close();
      });
    };
    return environment;
  }

  std::string SettingsFile() const { return Dir.File("Zentrano.ini"); }

  // Everything start-up built is gone again.
  static void ExpectAllStopped() {
    EXPECT_EQ(OrphansIni, nullptr);
    EXPECT_EQ(ChannelsIni, nullptr);
    EXPECT_EQ(AllChannels, nullptr);
    EXPECT_EQ(DVBViewerServer, nullptr);
    EXPECT_EQ(SizesIni, nullptr);
    EXPECT_EQ(SettingsIni, nullptr);
    EXPECT_EQ(TDVBVChannel::Alive(), 0);
  }

  void SetUp() override { WriteBytes(Dir.File("Orphants.txt"), "Note"); }

  TempDir Dir;
  bool Running = true;
  // Matters when Running is false, as the question isn't asked otherwise.
  bool Confirm = false;
  bool ImportFails = false;
  std::function<void(TfrmMain&)> WhileShown;
  std::vector<std::string> Calls;
};

// Refusing is no error, so the exit code is 0. Neither the client nor the window is created, and
// no settings file is written.
TEST_F(Startup, RefusingToStartDVBViewerEndsAtOnceWithoutTouchingTheSettings) {
  Running = false;
  EXPECT_EQ(RunZentrano(Environment()), 0);
  EXPECT_EQ(Calls, (std::vector<std::string>{"IsRunning", "Ask"}));
  EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
  ExpectAllStopped();
}

TEST_F(Startup, ConfirmingThePromptStartsTheProgram) {
  Running = false;
  Confirm = true;
  EXPECT_EQ(RunZentrano(Environment()), 0);
  EXPECT_EQ(Calls, (std::vector<std::string>{"IsRunning", "Ask", "CreateClient", "Window"}));
  ExpectAllStopped();
}

// The file that can't be read decides how far the start gets: a bad channels file stops it before
// the first hook, a bad settings file after the client is created but before the window.
TEST_F(Startup, AnErrorWhileStartingStopsWhatStartedAndEndsWithOne) {
  struct Case {
    const char* file;
    std::vector<std::string> calls;
  } cases[] = {
      {"Zentrano.channels", {}},
      {"Zentrano.ini", {"IsRunning", "CreateClient"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Calls.clear();
    // Both files go, or the bad channels file of the first pass would also end the second one
    // early.
    std::filesystem::remove(Dir.File("Zentrano.channels"));
    std::filesystem::remove(SettingsFile());
    // The byte C3 opens a two-byte UTF-8 sequence, but a carriage return follows, so the text is
    // not valid UTF-8.
    const std::string unreadable = "[Sizes]\r\nfrmMain.Top=\xC3\r\n";
    WriteBytes(Dir.File(c.file), unreadable);
    TSeenBox seen;
    int code = -1;
    wxTEST_DIALOG(code = RunZentrano(Environment()), TExpectBox(wxID_OK, seen));
    EXPECT_EQ(code, 1);
    EXPECT_EQ(seen.Caption, "Error");
    EXPECT_NE(seen.Message.Find(c.file), wxNOT_FOUND) << seen.Message;
    EXPECT_EQ(Calls, c.calls);
    // A file that could not be read must be left byte for byte as it was.
    EXPECT_EQ(ReadBytes(Dir.File(c.file)), unreadable);
    ExpectAllStopped();
  }
}

TEST_F(Startup, AnErrorInTheFirstShowingEndsWithOneAfterTheOrdinaryShutdown) {
  ImportFails = true;
  TSeenBox seen;
  int code = -1;
  wxTEST_DIALOG(code = RunZentrano(Environment()), TExpectBox(wxID_OK, seen));
  EXPECT_EQ(code, 1);
  EXPECT_NE(seen.Message.Find("is null"), wxNOT_FOUND) << seen.Message;
  // The geometry was written back all the same.
  TMemIniFile settings(SettingsFile());
  EXPECT_TRUE(settings.ValueExists("Sizes", "frmMain.Width"));
  EXPECT_TRUE(settings.ValueExists("Sizes", "frmMain.pnlLeftBack.Width"));
  ExpectAllStopped();
}

TEST_F(Startup, GeometryAndSplitterSurviveARestartAndOtherSettingsStay) {
  WriteBytes(SettingsFile(), "[Globals]\r\nOwnKey=kept\r\n");
  WhileShown = [](TfrmMain& window) {
    window.SetSize(wxRect(window.FromDIP(wxPoint(40, 30)), window.FromDIP(wxSize(820, 560))));
    window.SetLeftBackWidth(window.FromDIP(333));
  };
  EXPECT_EQ(RunZentrano(Environment()), 0);
  // Read between the two runs and not refreshed, so it serves as the picture of the file that the
  // second run starts from.
  TMemIniFile first(SettingsFile());
  EXPECT_EQ(first.ReadString("Globals", "OwnKey", ""), "kept");
  EXPECT_EQ(first.ReadInteger("Sizes", "frmMain.pnlLeftBack.Width", 0), 333);

  wxRect restored;
  int splitter = 0;
  // Capturing locals by reference works because the action runs inside the RunZentrano call below.
  WhileShown = [&](TfrmMain& window) {
    restored = window.GetRect();
    splitter = window.GetLeftBackWidth();
  };
  EXPECT_EQ(RunZentrano(Environment()), 0);
  EXPECT_EQ(restored.GetSize(), wxSize(first.ReadInteger("Sizes", "frmMain.Width", 0),
                                       first.ReadInteger("Sizes", "frmMain.Height", 0)));
  EXPECT_EQ(splitter, 333);
  // Restoring and saving again without a change must give the same bytes, or the window would
  // drift a little with each start.
  EXPECT_EQ(ReadBytes(SettingsFile()), first.GetFileBytes());
}

TEST_F(Startup, TheLeakReportShowsWhatTheRunStillHeld) {
  WriteBytes(SettingsFile(), "[Globals]\r\nReportMemoryLeaksOnShutdown=1\r\n");
  TSeenBox seen;
  int code = -1;
  wxTEST_DIALOG(code = RunZentrano(Environment()), TExpectBox(wxID_OK, seen));
  // The report is information and no failure, so the exit code stays 0.
  EXPECT_EQ(code, 0);
  EXPECT_EQ(seen.Caption, "Information");
  EXPECT_NE(seen.Message.Find("Channel records: 0"), wxNOT_FOUND) << seen.Message;
  EXPECT_NE(seen.Message.Find("INI documents: 0"), wxNOT_FOUND) << seen.Message;
}

}  // namespace
}  // namespace zentrano
