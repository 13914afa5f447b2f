#pragma once

// The Step 1 window over a small channel list served by a fake DVBViewer, with the
// program's globals built as start-up builds them and its files in a temporary folder.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/form_ini.h"
#include "dvbviewer/automation.h"
#include "dvbviewer/dvbviewer_server.h"
#include "dvbviewer/fake_dvbviewer.h"
#include "gui_test_support.h"
#include "model/channel.h"
#include "model/channel_manager.h"
#include "model/load_channels.h"
#include "step1/main_window.h"
#include "test_support.h"
#include "trees/channel_tree_ctrl.h"

namespace zentrano::testing {

struct TChannelRow {
  std::string Root;
  std::string Category;
  std::string Name;
  std::int64_t SID;
};

// Two roots; "Astra" with two categories. SIDs are the channels' identifiers' low part
// (TID 1, NID 1, tuner type 1).
inline std::vector<TChannelRow> DemoRows() {
  return {
      {"Astra", "ARD", "Das Erste", 101},  {"Astra", "ARD", "tagesschau24", 102},
      {"Astra", "ARD", "Radio NEWS", 103}, {"Astra", "Sky", "Sky News", 104},
      {"Astra", "Sky", "Sky Cinema", 105}, {"Hotbird", "RAI", "Rai News 24", 106},
      {"Hotbird", "RAI", "Rai 1", 107},
  };
}

// The EPG identifier the import gives a demo row.
inline std::int64_t DemoId(std::int64_t sid) {
  return sid + (std::int64_t{1} << 16) + (std::int64_t{1} << 32) + (std::int64_t{2} << 48);
}

class MainWindowTest : public ::testing::Test {
 protected:
  // The channel-definition file's text before the window opens; the default marks
  // "Das Erste" as source and holds one orphan.
  virtual std::string ChannelsFileText() const {
    return "[Sources]\r\n" + std::to_string(DemoId(101)) + "=Astra\\ARD\\Das Erste\r\n" +
           "999=Gone\\Old\\Lost Channel\r\n";
  }

  void SetUp() override {
    WriteBytes(Dir.File("Orphants.txt"), "About orphans.\r\nSecond line.");
    WriteBytes(ChannelsFile(), ChannelsFileText());
    StartChannelModel(ChannelsFile());
    StartFormIni();
    auto fake = std::make_unique<FakeDVBViewer>();
    for (const TChannelRow& row : DemoRows())
      fake->Rows.push_back(Row({.Root = row.Root,
                                .Name = row.Name,
                                .Category = row.Category,
                                .TID = std::int64_t{1},
                                .NID = std::int64_t{1},
                                .SID = row.SID}));
    Fake = fake.get();
    StartDVBViewerServer(std::move(fake));
  }

  void TearDown() override {
    if (Window) Window->Destroy();
    Pump(20);
    StopDVBViewerServer();
    StopFormIni();
    StopChannelModel();
  }

  std::string ChannelsFile() const { return Dir.File("Zentrano.channels"); }
  std::string Folder() const { return Dir.path().string() + "/"; }

  // Creates and shows the window; its first showing imports the channels.
  TfrmMain& Open() {
    auto* window = Window = new TfrmMain(Folder());
    Window->ShellOpenFile = [this](const std::string& path) { Opened.push_back(path); };
    Window->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
      event.Skip();
      if (event.GetEventObject() == Window) Window = nullptr;
    });
    Window->Show();
    Pump(50);
    // Gone already when its first showing failed.
    return *window;
  }

  // The idle-time update of the window's commands, run now.
  void UpdateActions() { Window->UpdateWindowUI(wxUPDATE_UI_RECURSE); }

  wxTreeItemId Node(const wxString& text) const { return FindNode(*Window->tvLeft, text); }
  TDVBVChannel& Channel(std::int64_t sid) const {
    return *AllChannels->GetChannelByEPGID(DemoId(sid));
  }

  // Open to the cases of table-driven tests.
 public:
  TempDir Dir;
  FakeDVBViewer* Fake = nullptr;
  TfrmMain* Window = nullptr;
  std::vector<std::string> Opened;
};

}  // namespace zentrano::testing
