#include "app/settings.h"

#include <gtest/gtest.h>

#include "app/form_ini.h"
#include "platform/error.h"
#include "test_support.h"

namespace zentrano {
namespace {

using testing::ReadBytes;
using testing::WriteBytes;

class Settings : public ::testing::Test {
 protected:
  void SetUp() override { StartFormIni(); }
  void TearDown() override {
    SettingsIni.reset();
    StopFormIni();
  }
  testing::TempDir Dir;
  std::string File = Dir.File("Zentrano.ini");
};

TEST_F(Settings, TheLeakReportIsOnForAnyIntegerButZero) {
  struct Case {
    const char* line;
    bool on;
  } cases[] = {
      {"ReportMemoryLeaksOnShutdown=1", true},  {"ReportMemoryLeaksOnShutdown=-7", true},
      {"ReportMemoryLeaksOnShutdown=0", false}, {"ReportMemoryLeaksOnShutdown=true", false},
      {"ReportMemoryLeaksOnShutdown=", false},  {"Other=1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    WriteBytes(File, std::string("[Globals]\r\n") + c.line + "\r\n");
    StartGlobals(File);
    EXPECT_EQ(ReportMemoryLeaksOnShutdown, c.on);
    SettingsIni.reset();
  }
}

TEST_F(Settings, GeometryComesInAndGoesBackOtherSectionsSurvive) {
  WriteBytes(File,
             "[Globals]\r\nUser=kept\r\n\r\n[Sizes]\r\nfrmMain.Top=10\r\nfrmSearch.Left=7\r\n\r\n");
  StartGlobals(File);
  EXPECT_EQ(SizesIni->ReadInteger("Sizes", "frmMain.Top", 0), 10);
  SizesIni->WriteInteger("Sizes", "frmMain.Top", 20);
  SizesIni->WriteInteger("Sizes", "frmMain.Left", 30);
  StopGlobals();
  EXPECT_EQ(SettingsIni, nullptr);
  EXPECT_EQ(
      ReadBytes(File),
      "\xEF\xBB\xBF[Globals]\r\nUser=kept\r\n\r\n[Sizes]\r\nfrmMain.Top=20\r\nfrmSearch.Left=7\r\n"
      "frmMain.Left=30\r\n\r\n");
}

TEST_F(Settings, AFirstRunCreatesTheFile) {
  StartGlobals(File);
  EXPECT_FALSE(ReportMemoryLeaksOnShutdown);
  SizesIni->WriteInteger("Sizes", "frmMain.Width", 800);
  StopGlobals();
  EXPECT_EQ(ReadBytes(File), "\xEF\xBB\xBF[Sizes]\r\nfrmMain.Width=800\r\n\r\n");
}

TEST_F(Settings, AnUnreadableFileIsAnErrorAndIsLeftAlone) {
  WriteBytes(File, "[Sizes]\r\nfrmMain.Top=\xFF\r\n");
  EXPECT_THROW(StartGlobals(File), Error);
  EXPECT_EQ(SettingsIni, nullptr);
  EXPECT_EQ(ReadBytes(File), "[Sizes]\r\nfrmMain.Top=\xFF\r\n");
}

}  // namespace
}  // namespace zentrano
