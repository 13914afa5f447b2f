/*
 * Checks TMemIniFile, an INI document kept in memory as lines, by what it gives back after
 * loading, writing and saving. Text comes in through SetText or a constructor given a path, edits
 * change the lines in memory, and UpdateFile puts them on disk. Section and key names match
 * regardless of case. The file tests compare bytes, so a changed line ending or byte order mark
 * fails them.
 */
#include "app/ini_document.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <system_error>

#include "app/form_ini.h"
#include "platform/error.h"
#include "test_support.h"

namespace zentrano {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

using Lines = std::vector<std::string>;

TEST(IniDocument, LoadingRules) {
  TMemIniFile ini;
  // The text starts with a byte order mark and mixes CR LF, lone LF and lone CR, so a parser that
  // split on one kind would glue lines together. The orphan line belongs to no section and must
  // not turn up under First.
  ini.SetText(
      "\xEF\xBB\xBF"
      "orphan=before any section\r\n"
      "  [ First ]  \r\n"
      "; a comment\n"
      "key = value with = sign  \r"
      "  spaced   =   text\n"
      "bare line\n"
      "\n"
      "[second]\r\n"
      "a=1\r\n"
      "[FIRST]\r\n"
      "more=continues the first section\r\n"
      "Key=duplicate\r\n");
  EXPECT_EQ(ini.ReadSections(), (Lines{"First", "second"}));
  // The first equals sign splits a line, and a line without one becomes a key with an empty value.
  // [FIRST] continues First, so its entries follow in file order; Key=duplicate stays listed
  // although lookups stop at the earlier key.
  EXPECT_EQ(ini.ReadSectionValues("first"),
            (Lines{"key=value with = sign", "spaced=text",
                   "bare line=", "more=continues the first section", "Key=duplicate"}));
  EXPECT_EQ(ini.ReadString("FIRST", "KEY", "?"), "value with = sign");  // the first one answers
  EXPECT_EQ(ini.ReadString("First", "bare line", "?"), "");
  EXPECT_TRUE(ini.ValueExists("SECOND", "A"));
  EXPECT_FALSE(ini.ValueExists("second", "b"));
  EXPECT_FALSE(ini.ValueExists("third", "a"));
  EXPECT_EQ(ini.ReadString("second", "missing", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadSection("second"), (Lines{"a"}));
  EXPECT_TRUE(ini.ReadSection("none").empty());
}

TEST(IniDocument, WriteStringAppendsOrReplacesInPlace) {
  TMemIniFile ini;
  ini.WriteString("S", "b", "1");
  ini.WriteString("T", "x", "y");
  // Section s finds [S], and the new key goes after b, ahead of the blank line that closes the
  // section, although T was written last.
  ini.WriteString("s", "A", "2");
  ini.WriteString("S", "B", "3");  // existing key, other case: value replaced, key text kept
  EXPECT_EQ(ini.GetStrings(), (Lines{"[S]", "b=3", "A=2", "", "[T]", "x=y", ""}));
  ini.Clear();
  EXPECT_TRUE(ini.GetStrings().empty());
}

TEST(IniDocument, Integers) {
  TMemIniFile ini;
  ini.SetText(
      "[G]\ndec=-12\nhex1=$1F\nhex2=0x10\nhex3=x7fffffff\nword=true\nbig=99999999999\n"
      "empty=\n");
  struct Case {
    const char* key;
    int value;
  };
  // Hexadecimal is taken after $, 0x or a bare x: $1F is 16 + 15 = 31. Text that is no integer, a
  // number beyond 32 bits, an empty value and a missing key fall back to the default, 77, which no
  // entry holds.
  for (const Case& c :
       {Case{"dec", -12}, Case{"hex1", 31}, Case{"hex2", 16}, Case{"hex3", 0x7fffffff},
        Case{"word", 77}, Case{"big", 77}, Case{"empty", 77}, Case{"missing", 77}})
    EXPECT_EQ(ini.ReadInteger("G", c.key, 77), c.value) << c.key;
  // Not zero means true, so -12 is true; the word true is no integer, so the next line gets its
  // default.
  EXPECT_TRUE(ini.ReadBool("G", "dec", false));
  EXPECT_FALSE(ini.ReadBool("G", "word", false));
  EXPECT_TRUE(ini.ReadBool("G", "missing", true));
  ini.WriteInteger("G", "n", -2147483647 - 1);
  EXPECT_EQ(ini.ReadString("G", "n", ""), "-2147483648");
}

TEST(IniDocument, UpdateFileIsByteExactAndRoundTrips) {
  TempDir dir;
  const std::string path = dir.File("doc.ini");
  {
    TMemIniFile ini(path);
    EXPECT_TRUE(ini.ReadSections().empty());  // missing file: empty document
    ini.UpdateFile();
    EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBF");
    ini.WriteString("Sizes", "frmMain.Top", "10");
    ini.WriteString("Sizes", "frmMain.Left", "20");
    ini.WriteString("Other", "name", "Grüße = \\a\\b");
    ini.UpdateFile();
  }
  EXPECT_EQ(ReadBytes(path),
            "\xEF\xBB\xBF[Sizes]\r\nfrmMain.Top=10\r\nfrmMain.Left=20\r\n\r\n"
            "[Other]\r\nname=Grüße = \\a\\b\r\n\r\n");
  TMemIniFile again(path);
  EXPECT_EQ(again.GetStrings(), (Lines{"[Sizes]", "frmMain.Top=10", "frmMain.Left=20", "",
                                       "[Other]", "name=Grüße = \\a\\b", ""}));
  EXPECT_EQ(again.GetFileBytes(), ReadBytes(path));
}

TEST(IniDocument, LineBreaksInWrittenTextCannotAddLines) {
  // One entry is one line of the file: a line break inside a key or a value (a channel
  // name from outside, say) must not smuggle in entries or sections on reading back.
  const struct {
    const char* what;
    std::string key;
    std::string value;
    std::string line;
  } cases[] = {
      {"CR LF in the value", "1", "Name\r\n2=Injected", "1=Name  2=Injected"},
      {"LF in the value", "1", "Name\n[Other]", "1=Name [Other]"},
      {"CR in the value", "1", "Name\r3=x", "1=Name 3=x"},
      {"LF in the key", "1\n4", "v", "1 4=v"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TMemIniFile ini;
    // Each break character turns into one space, which is why CR LF leaves two spaces in the
    // expected line and a lone LF or CR leaves one.
    ini.WriteString("Sources", c.key, c.value);
    EXPECT_EQ(ini.GetStrings(), (Lines{"[Sources]", c.line, ""}));
    TMemIniFile again;
    again.SetText(ini.GetFileBytes());
    EXPECT_EQ(again.GetStrings(), ini.GetStrings());
  }
}

TEST(IniDocument, InMemoryDocumentNeverTouchesAFile) {
  TMemIniFile ini;
  ini.WriteString("S", "k", "v");
  EXPECT_NO_THROW(ini.UpdateFile());
  EXPECT_EQ(ini.FileName(), "");
}

TEST(IniDocument, FailedUpdateKeepsFileAndDocument) {
  TempDir dir;
  const std::string path = dir.File("ro.ini");
  WriteBytes(path, "[A]\r\nk=old\r\n");
  TMemIniFile ini(path);
  ini.WriteString("A", "k", "new");
  testing::MakeReadOnly(path);
  EXPECT_THROW(ini.UpdateFile(), std::system_error);
  EXPECT_EQ(ReadBytes(path), "[A]\r\nk=old\r\n");
  EXPECT_EQ(ini.ReadString("A", "k", ""), "new");

  // Constructing on a folder that does not exist is no error; the failure waits for UpdateFile,
  // which does not create the folder.
  TMemIniFile nowhere(dir.File("missing-folder/x.ini"));
  nowhere.WriteString("A", "k", "v");
  EXPECT_THROW(nowhere.UpdateFile(), std::system_error);
}

TEST(IniDocument, InvalidUtf8NamesFileAndOffset) {
  TempDir dir;
  const std::string path = dir.File("latin1.ini");
  // The header line takes 5 bytes and name=Caf another 8, so the bad byte sits at offset 13,
  // counted from zero.
  WriteBytes(path, "[S]\r\nname=Caf\xE9\r\n");
  try {
    TMemIniFile ini(path);
    FAIL() << "expected an error";
  } catch (const Error& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find(path), std::string::npos) << what;
    EXPECT_NE(what.find("byte offset 13"), std::string::npos) << what;
  }
  EXPECT_EQ(ReadBytes(path), "[S]\r\nname=Caf\xE9\r\n");
}

TEST(IniDocument, CopyIniSectionsMergesNamedSections) {
  TMemIniFile settings;
  settings.SetText("[Globals]\nReportMemoryLeaksOnShutdown=1\n[Sizes]\nfrmMain.Top=5\nx=a=b\n");
  TMemIniFile sizes;
  sizes.WriteString("Sizes", "frmMain.Left", "7");
  sizes.WriteString("Sizes", "FRMMAIN.TOP", "1");
  // Keys merge one by one: FRMMAIN.TOP keeps its place and spelling but takes 5, frmMain.Left
  // stays though settings lacks it, and x arrives with its whole value, a=b. Globals is not named
  // and stays behind.
  CopyIniSections(settings, sizes, {std::string(SizesSection)});
  EXPECT_EQ(sizes.GetStrings(), (Lines{"[Sizes]", "frmMain.Left=7", "FRMMAIN.TOP=5", "x=a=b", ""}));
  EXPECT_FALSE(sizes.SectionExists("Globals"));
}

}  // namespace
}  // namespace zentrano
