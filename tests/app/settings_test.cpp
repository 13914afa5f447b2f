/*
 * Runs the settings file through a program's life: StartFormIni, then StartGlobals to load the
 * file, changes in memory, and StopGlobals to save and let go of the document. Window geometry is
 * read and changed through SizesIni, other settings through SettingsIni. Both are globals, so the
 * fixture clears them after each test.
 */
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
    // Some tests end without StopGlobals; the document they leave is dropped here without being
    // saved.
    SettingsIni.reset();
    StopFormIni();
  }
  // Dir has to stand before File: members are initialised in this order, and File takes its path
  // from Dir.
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
  // This changes SizesIni alone. StopGlobals merges it into [Sizes]: Top is replaced in place,
  // frmSearch.Left survives, and the new Left goes to the end of the section.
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
  // With no document left after the failed load, there is nothing that a later save could put over
  // the unreadable file.
  EXPECT_EQ(SettingsIni, nullptr);
  EXPECT_EQ(ReadBytes(File), "[Sizes]\r\nfrmMain.Top=\xFF\r\n");
}

TEST_F(Settings, TheAutoPairOptionsSurviveTheFileAndStayOutOfItUntilTicked) {
  WriteBytes(File, "[Globals]\r\nReportMemoryLeaksOnShutdown=0\r\n");
  StartGlobals(File);
  EXPECT_EQ(ReadAutoPairOptions(*SettingsIni), TAutoPairOptions{});
  // An option that is off and has no key yet writes nothing, so a user who never ticks one gets no
  // [AutoPair] section.
  WriteAutoPairOptions(*SettingsIni, TAutoPairOptions{});
  EXPECT_FALSE(SettingsIni->SectionExists(AutoPairSection));

  WriteAutoPairOptions(*SettingsIni, {.IgnoreQualityTags = false, .ReviewInList = true});
  StopGlobals();
  const std::string bytes = ReadBytes(File);
  EXPECT_NE(bytes.find("[AutoPair]\r\nReviewInList=1\r\n"), std::string::npos) << bytes;
  EXPECT_EQ(bytes.find("IgnoreQualityTags"), std::string::npos) << bytes;

  StartGlobals(File);
  EXPECT_EQ(ReadAutoPairOptions(*SettingsIni),
            (TAutoPairOptions{.IgnoreQualityTags = false, .ReviewInList = true}));
  // Unticked again: the key is kept, saying 0.
  WriteAutoPairOptions(*SettingsIni, {.IgnoreQualityTags = true, .ReviewInList = false});
  StopGlobals();
  StartGlobals(File);
  EXPECT_EQ(ReadAutoPairOptions(*SettingsIni),
            (TAutoPairOptions{.IgnoreQualityTags = true, .ReviewInList = false}));
  // The default "missing" tells a stored 0 from an absent key, which would read back as the same
  // options.
  EXPECT_EQ(SettingsIni->ReadString(AutoPairSection, ReviewInListKey, "missing"), "0");
}

}  // namespace
}  // namespace zentrano
