#include "app/language.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/exe_path.h"
#include "test_support.h"

namespace zentrano {
namespace {

using testing::ReadBytes;
using testing::WriteBytes;

TEST(Language, TheSettingThenTheSystemsLanguagesThenEnglish) {
  const std::vector<std::string> german = {"de"};
  struct Case {
    const char* setting;
    std::vector<std::string> system;
    std::vector<std::string> available;
    const char* chosen;
  } cases[] = {
      // The system's interface language, in its several spellings.
      {"", {"de_DE.UTF-8"}, german, "de"},
      {"", {"de-AT"}, german, "de"},
      {"", {"de_CH@euro"}, german, "de"},
      {"", {"DE"}, german, "de"},
      // The first wanted language the program has; English counts as one it has.
      {"", {"fr_FR", "de_DE"}, german, "de"},
      {"", {"en_GB", "de_DE"}, german, "en"},
      // Nothing named, nothing it has, or the C locale: English.
      {"", {}, german, "en"},
      {"", {"fr_FR.UTF-8"}, german, "en"},
      {"", {"C"}, german, "en"},
      {"", {"POSIX"}, german, "en"},
      {"", {"de_DE"}, {}, "en"},
      // The setting wins over the system, either way.
      {"en", {"de_DE"}, german, "en"},
      {"de", {"en_US"}, german, "de"},
      {"De", {}, german, "de"},
      {" de ", {}, german, "de"},
      // A language without a catalog: English, not the system's.
      {"fr", {"de_DE"}, german, "en"},
      {"de", {"de_DE"}, {}, "en"},
      // A regional catalog before the plain one.
      {"", {"de_AT"}, {"de", "de_AT"}, "de_AT"},
      {"", {"de_CH"}, {"de", "de_AT"}, "de"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("setting \"") + c.setting + "\", system " +
                 (c.system.empty() ? "none" : c.system.front()));
    EXPECT_EQ(ChooseLanguage(c.setting, c.system, c.available), c.chosen);
  }
}

TEST(Language, TheSettingIsReadWithoutTouchingTheFile) {
  testing::TempDir dir;
  const std::string file = dir.File("Zentrano.ini");
  EXPECT_EQ(ReadLanguageSetting(file), "");  // no file
  const std::string bytes = "[Sizes]\r\nfrmMain=1\r\n[General]\r\nlanguage=de\r\n";
  WriteBytes(file, bytes);
  EXPECT_EQ(ReadLanguageSetting(file), "de");
  EXPECT_EQ(ReadBytes(file), bytes);
  WriteBytes(file, "[General]\r\nLanguage=\r\n");
  EXPECT_EQ(ReadLanguageSetting(file), "");
  // A file start-up cannot read is reported when it is loaded; the language is the system's.
  WriteBytes(file, "[General]\r\nLanguage=de\xff\r\n");
  EXPECT_EQ(ReadLanguageSetting(file), "");
}

TEST(Language, CatalogsAndLocalizedFilesAreFoundBesideTheProgram) {
  testing::TempDir dir;
  const std::string folder = dir.path().string() + kPathDelimiter;
  std::filesystem::create_directories(dir.path() / "locale" / "de");
  std::filesystem::create_directories(dir.path() / "locale" / "fr");  // no catalog in it
  std::filesystem::create_directories(dir.path() / "locale" / "nl");
  WriteBytes(dir.File("locale/de/Zentrano.mo"), "mo");
  WriteBytes(dir.File("locale/nl/other.mo"), "mo");
  EXPECT_EQ(AvailableLanguages(folder + "locale", "Zentrano"), std::vector<std::string>{"de"});
  EXPECT_TRUE(AvailableLanguages(folder + "missing", "Zentrano").empty());

  std::filesystem::create_directories(dir.path() / "Help");
  WriteBytes(dir.File("Help/Zentrano.html"), "en");
  WriteBytes(dir.File("Orphants.txt"), "en");
  const std::string help = std::string("Help") + kPathDelimiter + "Zentrano.html";
  EXPECT_EQ(LocalizedFile(folder, help, "de"), folder + help);  // no German page yet
  WriteBytes(dir.File("Help/Zentrano.de.html"), "de");
  EXPECT_EQ(LocalizedFile(folder, help, "de"),
            folder + "Help" + kPathDelimiter + "Zentrano.de.html");
  EXPECT_EQ(LocalizedFile(folder, help, "en"), folder + help);
  EXPECT_EQ(LocalizedFile(folder, help, "fr"), folder + help);
  WriteBytes(dir.File("Orphants.de.txt"), "de");
  EXPECT_EQ(LocalizedFile(folder, "Orphants.txt", "de"), folder + "Orphants.de.txt");
  EXPECT_EQ(LocalizedFile(folder, "Orphants.txt", ""), folder + "Orphants.txt");
}

}  // namespace
}  // namespace zentrano
