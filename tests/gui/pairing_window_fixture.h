#pragma once

// The pairing window over a small channel list, with the program's globals built as start-up
// builds them and its files in a temporary folder: sources 1..4 and targets 11..14 under one
// root, a category each side. A test adds its own channels and sorts the list.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/form_ini.h"
#include "gui_test_support.h"
#include "model/channel_manager.h"
#include "model/load_channels.h"
#include "model/model_fixtures.h"
#include "step2/pairing_window.h"
#include "test_support.h"

namespace zentrano::testing {

class TPairingWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartChannelModel(Dir.File("Zentrano.channels"));
    StartFormIni();
    DVBViewerDataFolder = Dir.path().string() + "/";
    Add(1, "Public", "Alpha-TV HD", sotSource);
    Add(2, "Public", "Sat One", sotSource);
    Add(3, "News", "World News", sotSource);
    Add(4, "Public", "Das Erste", sotSource);
    Add(11, "Public", "AlphaTV HD", sotTarget);
    Add(12, "Public", "das erste HD", sotTarget);
    Add(13, "Private", "Sat Two", sotTarget);
    Add(14, "News", "News World", sotTarget);
  }

  void TearDown() override {
    Close();
    StopFormIni();
    StopChannelModel();
  }

  static void Add(std::int64_t id, const char* category, const char* name, TSourceOrTarget role) {
    AllChannels->Add(MakeChannel(id, "Astra", category, name, role));
  }

  std::string ListFile() const { return Dir.File("VORUzozingList.txt"); }

  // Opens a window on the list file as it is; the show steps run before it appears.
  TfrmPairing& Open() {
    Close();
    Window = new TfrmPairing;
    Window->FormShow();
    Window->Show();
    Pump(50);
    return *Window;
  }
  void Close() {
    if (!Window) return;
    Window->FormHide();
    Window->Destroy();
    Window = nullptr;
    Pump(20);
  }

  TempDir Dir;
  TfrmPairing* Window = nullptr;
};

}  // namespace zentrano::testing
