#include "pairing/matching_rules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/error.h"
#include "platform/file_io.h"
#include "test_support.h"

namespace zentrano {

void PrintTo(const TNeverPair& p, std::ostream* os) {
  *os << "{" << p.Source << " -> " << p.Target << "}";
}
void PrintTo(const TFaultyRuleLine& f, std::ostream* os) {
  *os << "{line " << f.Line << ": " << f.Text << "}";
}

namespace {

using Names = std::vector<std::string>;
using Groups = std::vector<Names>;
using Pairs = std::vector<TNeverPair>;
using Faulty = std::vector<TFaultyRuleLine>;

// One line under a section, and what it comes to.
struct LineCase {
  const char* section;
  const char* line;
  Groups aliases;
  Pairs never;
  bool faulty;
};

TEST(MatchingRulesFile, ReadsEachKindOfLine) {
  // clang-format off
  const LineCase cases[] = {
      {"[Aliases]", "Das Erste = ARD", {{"Das Erste", "ARD"}}, {}, false},
      {"[Aliases]", "ORF eins = ORF1 = ORF 1", {{"ORF eins", "ORF1", "ORF 1"}}, {}, false},
      {"[Aliases]", "  Das Erste   =   ARD  ", {{"Das Erste", "ARD"}}, {}, false},
      {"[aliases]", "A = B", {{"A", "B"}}, {}, false},
      {"[ NEVER ]", "R\\C\\ZDF -> R\\C\\ZDFinfo HD", {}, {{"R\\C\\ZDF", "R\\C\\ZDFinfo HD"}}, false},
      {"[Never]", "\\\\ZDF -> \\\\ZDF HD", {}, {{"\\\\ZDF", "\\\\ZDF HD"}}, false},
      // Names holding the separators, quotes, or starting like a comment: in quotes.
      {"[Aliases]", "\"Sport = Mehr\" = Sport Mehr", {{"Sport = Mehr", "Sport Mehr"}}, {}, false},
      {"[Aliases]", "\"Say \"\"Hi\"\"\" = Hi", {{"Say \"Hi\"", "Hi"}}, {}, false},
      {"[Aliases]", "\" pad \" = \";x\"", {{" pad ", ";x"}}, {}, false},
      {"[Never]", "\"a -> b\\c\" -> \"x = y\"", {}, {{"a -> b\\c", "x = y"}}, false},
      {"[Aliases]", "A=B", {}, {}, true},                 // no spaces: one name
      {"[Aliases]", "ARD", {}, {}, true},
      {"[Aliases]", "ARD = ", {}, {}, true},
      {"[Aliases]", " = ARD", {}, {}, true},
      {"[Aliases]", "A =  = B", {}, {}, true},           // an empty name
      {"[Aliases]", "\"open = B", {}, {}, true},
      {"[Aliases]", "\"A\" B = C", {}, {}, true},        // text after the closing quote
      {"[Aliases]", "\"A\" =B", {}, {}, true},
      {"[Aliases]", "R\\C\\A -> R\\C\\B", {}, {}, true},  // a never pair in the wrong section
      {"[Never]", "A -> B -> C", {}, {}, true},
      {"[Never]", "A = B", {}, {}, true},
      {"[Never]", "A ->", {}, {}, true},
      {"[Other]", "A = B", {}, {}, true},
      {"", "A = B", {}, {}, true},                        // before any section
      {"[Aliases]", "bad \xC3 byte = B", {}, {}, true},
      {"[Aliases]", "; A = B", {}, {}, false},            // comments and blanks are no rules
      {"[Aliases]", "   ; A = B", {}, {}, false},
      {"[Aliases]", "   ", {}, {}, false},
  };
  // clang-format on
  for (const LineCase& c : cases) {
    SCOPED_TRACE(std::string(c.section) + " / " + c.line);
    const std::string header = *c.section ? std::string(c.section) + "\r\n" : "";
    const TMatchingRules rules = TMatchingRules::Parse(header + c.line + "\r\n");
    EXPECT_EQ(rules.AliasGroups(), c.aliases);
    EXPECT_EQ(rules.NeverPairs(), c.never);
    const Faulty faulty = rules.FaultyLines();
    const std::size_t line = *c.section ? 2 : 1;
    if (!c.faulty) {
      // An unknown section's heading is itself faulty; nothing else here is.
      EXPECT_TRUE(faulty.empty());
    } else {
      ASSERT_FALSE(faulty.empty());
      EXPECT_EQ(faulty.back().Line, line);
    }
  }
}

TEST(MatchingRulesFile, ByteOrderMarkLineEndsAndRoundTrip) {
  const std::string texts[] = {
      "\xEF\xBB\xBF; Zentrano matching rules\r\n[Aliases]\r\nDas Erste = ARD\r\n",
      "[Aliases]\nDas Erste = ARD\n\n[Never]\nR\\C\\A -> R\\C\\B\n",  // LF, no mark
      "[Aliases]\r\nDas Erste   =  ARD",                              // no final line end
      "junk before\r\n[Aliases]\r\n\"x = y\" = z\r\n[Odd]\r\nkept\r\n",
      "[Never]\nA -> B\r\n\rC -> D\r\r\n",  // mixed line ends, kept line by line
      "",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(TMatchingRules::Parse(text).Write(), text);
  }
  TMatchingRules lf = TMatchingRules::Parse("\xEF\xBB\xBF[Aliases]\nA = B\n");
  EXPECT_EQ(lf.AliasGroups(), (Groups{{"A", "B"}}));
  // Lines added take the file's own line end.
  lf.AddAlias("C", "D");
  EXPECT_EQ(lf.Write(), "\xEF\xBB\xBF[Aliases]\nA = B\nC = D\n");
}

TEST(MatchingRulesFile, ChangesKeepCommentsFaultyLinesAndOrder) {
  const std::string before =
      "; mine\r\n"
      "[Aliases]\r\n"
      "Das Erste   =   ARD\r\n"
      "what is this\r\n"
      "ORF eins = ORF1\r\n"
      "\r\n"
      "; never again\r\n"
      "[Never]\r\n"
      "R\\C\\ZDF -> R\\C\\ZDFinfo HD\r\n"
      "\r\n";
  TMatchingRules rules = TMatchingRules::Parse(before);
  EXPECT_EQ(rules.FaultyLines(), (Faulty{{4, "what is this"}}));

  // Joining a group rewrites that line alone; a new never pair goes after the last one.
  EXPECT_TRUE(rules.AddAlias("ORF1", "ORF 1"));
  EXPECT_TRUE(rules.AddNever({"R\\C\\ARD", "R\\C\\ARD alpha"}));
  EXPECT_FALSE(rules.AddNever({"R\\C\\ARD", "R\\C\\ARD alpha"}));
  EXPECT_FALSE(rules.AddAlias("ORF eins", "ORF 1"));  // one group holds both
  EXPECT_FALSE(rules.AddAlias("ARD", "ARD"));
  EXPECT_EQ(rules.Write(),
            "; mine\r\n"
            "[Aliases]\r\n"
            "Das Erste   =   ARD\r\n"
            "what is this\r\n"
            "ORF eins = ORF1 = ORF 1\r\n"
            "\r\n"
            "; never again\r\n"
            "[Never]\r\n"
            "R\\C\\ZDF -> R\\C\\ZDFinfo HD\r\n"
            "R\\C\\ARD -> R\\C\\ARD alpha\r\n"
            "\r\n");

  // A new group goes after the last line of its section that is not blank.
  EXPECT_TRUE(rules.AddAlias("3sat", "\"Drei\" = Sat"));
  rules.RemoveNever(0);
  rules.RemoveAlias(0);
  EXPECT_TRUE(rules.SetNever(0, {"R\\C\\ARD", "R\\C\\tagesschau24"}));
  EXPECT_EQ(rules.Write(),
            "; mine\r\n"
            "[Aliases]\r\n"
            "what is this\r\n"
            "ORF eins = ORF1 = ORF 1\r\n"
            "3sat = \"\"\"Drei\"\" = Sat\"\r\n"
            "\r\n"
            "; never again\r\n"
            "[Never]\r\n"
            "R\\C\\ARD -> R\\C\\tagesschau24\r\n"
            "\r\n");
  EXPECT_EQ(rules.FaultyLines(), (Faulty{{3, "what is this"}}));
  // What was written reads back as the same rules.
  const TMatchingRules again = TMatchingRules::Parse(rules.Write());
  EXPECT_EQ(again.AliasGroups(), rules.AliasGroups());
  EXPECT_EQ(again.NeverPairs(), rules.NeverPairs());
}

TEST(MatchingRulesFile, NewFileAndMissingSections) {
  TMatchingRules rules;
  EXPECT_TRUE(rules.AddNever({"A\\B\\ZDF", "A\\B\\ZDFinfo"}));
  EXPECT_TRUE(rules.AddAlias("Das Erste", "ARD"));
  EXPECT_EQ(rules.Write(),
            "\xEF\xBB\xBF; Zentrano matching rules\r\n[Never]\r\nA\\B\\ZDF -> A\\B\\ZDFinfo\r\n"
            "[Aliases]\r\nDas Erste = ARD\r\n");
  // A file without a final line end gets one before the added lines.
  TMatchingRules open = TMatchingRules::Parse("[Aliases]\nA = B");
  open.AddNever({"x", "y"});
  EXPECT_EQ(open.Write(), "[Aliases]\nA = B\n[Never]\nx -> y\n");
}

TEST(MatchingRulesFile, NamesThatCannotBeKeptAreRefused) {
  TMatchingRules rules = TMatchingRules::Parse("[Aliases]\r\nA = B\r\n");
  const std::string before = rules.Write();
  EXPECT_THROW(rules.AddAlias("line\nbreak", "B"), Error);
  EXPECT_THROW(rules.AddNever({"", "B"}), Error);
  EXPECT_THROW(rules.AddAliasGroup({"alone"}), Error);
  EXPECT_THROW(rules.SetAlias(0, {"A", "B\r"}), Error);
  EXPECT_EQ(rules.Write(), before);
}

TEST(MatchingRulesFile, FormattedNamesReadBack) {
  const Names odd = {"=",  "->",  "a = b", "a -> b",    "\"",           "\"\"", " lead", "trail ",
                     ";c", "[s]", "x\\y",  "tab\there", "\xC3\x84rger", "==",   "-> ->"};
  for (const std::string& a : odd) {
    SCOPED_TRACE(a);
    const Names names = {a, "plain", a};
    EXPECT_EQ(ParseAliasLine(FormatAliasLine(names)), names);
    const TNeverPair pair{a, "R\\C\\" + a};
    EXPECT_EQ(ParseNeverLine(FormatNeverLine(pair)), pair);
  }
}

class RulesFileTest : public ::testing::Test {
 protected:
  testing::TempDir temp;
  std::filesystem::path dir = temp.path() / "work";
  std::string path = (dir / "Zentrano.matching").string();
  void SetUp() override { std::filesystem::create_directories(dir); }
};

TEST_F(RulesFileTest, WritesOnlyWhenTheUserChangesARule) {
  TMatchingRulesFile file(path);
  file.Load();
  EXPECT_EQ(file.State(), TRulesFileState::NoFile);
  EXPECT_TRUE(file.Rules().Empty());
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(file.TakeNotice(), "");

  TMatchingRules rules = file.Rules();
  rules.AddAlias("Das Erste", "ARD");
  file.Replace(rules);
  EXPECT_EQ(fileio::ReadFile(path), rules.Write());

  TMatchingRulesFile again(path);
  again.Load();
  EXPECT_EQ(again.State(), TRulesFileState::Read);
  EXPECT_EQ(again.Rules().AliasGroups(), (Groups{{"Das Erste", "ARD"}}));
}

TEST_F(RulesFileTest, AnUnreadableFileIsToldOnceAndNeverOverwritten) {
  // A folder where the file should be cannot be read as a file.
  std::filesystem::create_directories(path);
  std::ofstream(std::filesystem::path(path) / "inside") << "kept";
  TMatchingRulesFile file(path);
  file.Load();
  EXPECT_EQ(file.State(), TRulesFileState::Unreadable);
  EXPECT_TRUE(file.Rules().Empty());
  EXPECT_FALSE(file.Writable());
  const std::string notice = file.TakeNotice();
  EXPECT_NE(notice.find(file.Reason()), std::string::npos);
  EXPECT_NE(notice.find("Zentrano.matching"), std::string::npos) << notice;
  EXPECT_EQ(file.TakeNotice(), "");  // once
  file.Load();
  EXPECT_EQ(file.TakeNotice(), "");  // the same reason again: not again

  // A rule made now lasts for the run; the file stays as it is.
  TMatchingRules rules;
  rules.AddAlias("A", "B");
  file.Replace(rules);
  EXPECT_EQ(file.Rules().AliasCount(), 1u);
  EXPECT_TRUE(std::filesystem::is_directory(path));
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(path) / "inside"));
  file.Load();  // still unreadable: the rule made meanwhile stays
  EXPECT_EQ(file.Rules().AliasCount(), 1u);

  // Once it can be read, it is read; a later failure is told again.
  std::filesystem::remove_all(path);
  std::ofstream(path, std::ios::binary) << "[Aliases]\r\nX = Y\r\n";
  file.Load();
  EXPECT_EQ(file.State(), TRulesFileState::Read);
  EXPECT_EQ(file.Rules().AliasGroups(), (Groups{{"X", "Y"}}));
  std::filesystem::remove(path);
  std::filesystem::create_directories(path);
  file.Load();
  EXPECT_NE(file.TakeNotice(), "");
}

TEST_F(RulesFileTest, AnotherProgramsChangeIsAskedAboutAndKept) {
  testing::WriteBytes(path, "[Aliases]\r\nA = B\r\n");
  TMatchingRulesFile file(path);
  file.Load();
  EXPECT_FALSE(file.ChangedOnDisk());
  // A text editor adds a group while the program runs.
  const std::string edited = "[Aliases]\r\nA = B\r\nC = D\r\n";
  testing::WriteBytes(path, edited);
  EXPECT_TRUE(file.ChangedOnDisk());
  TMatchingRules mine = file.Rules();
  mine.AddNever({"R\\C\\A", "R\\C\\B"});
  std::string asked;
  EXPECT_FALSE(file.Replace(mine, [&](const std::string& question) {
    asked = question;
    return false;
  }));
  EXPECT_NE(asked.find(path), std::string::npos);
  EXPECT_EQ(testing::ReadBytes(path), edited);
  EXPECT_EQ(file.Rules().NeverCount(), 0u);  // nothing changed
  // Yes: written, the other version kept beside it.
  EXPECT_TRUE(file.Replace(mine, [](const std::string&) { return true; }));
  EXPECT_EQ(testing::ReadBytes(path), mine.Write());
  EXPECT_EQ(testing::ReadBytes(path + ".bak"), edited);
  EXPECT_FALSE(file.ChangedOnDisk());
  // Reading again takes the editor's change in; a rule made then joins it.
  testing::WriteBytes(path, edited);
  ASSERT_TRUE(file.ChangedOnDisk());
  file.Load();
  TMatchingRules joined = file.Rules();
  joined.AddAlias("E", "F");
  EXPECT_TRUE(file.Replace(joined));
  EXPECT_EQ(testing::ReadBytes(path), edited + "E = F\r\n");
}

TEST_F(RulesFileTest, ALinkThatCannotBeOpenedStaysAsItIs) {
  if (!testing::MakeUnopenable(path)) GTEST_SKIP() << "no self-naming links here";
  TMatchingRulesFile file(path);
  file.Load();
  EXPECT_EQ(file.State(), TRulesFileState::Unreadable);
  EXPECT_NE(file.TakeNotice(), "");
  TMatchingRules rules;
  rules.AddNever({"A\\B\\C", "D\\E\\F"});
  file.Replace(rules);
  EXPECT_TRUE(std::filesystem::is_symlink(path));
}

TEST_F(RulesFileTest, AFailedWriteKeepsTheOldFileAndTheNewRules) {
  std::ofstream(path, std::ios::binary) << "[Aliases]\r\nA = B\r\n";
  TMatchingRulesFile file(path);
  file.Load();
  TMatchingRules rules = file.Rules();
  rules.AddAlias("C", "D");
  // The folder goes away under the program.
  std::filesystem::remove_all(dir);
  EXPECT_THROW(file.Replace(rules), std::system_error);
  EXPECT_EQ(file.Rules().AliasCount(), 2u);
}

}  // namespace
}  // namespace zentrano
