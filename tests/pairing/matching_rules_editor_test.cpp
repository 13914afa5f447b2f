/*
 * Drives the matching-rules editor over a real file in a temporary folder and checks what it
 * lists, selects, refuses and writes. The fixture seeds and loads one file object, and a test
 * builds its editor on that. The editor works on rules of its own, so edits reach the file object
 * and the disk only through Save, while the constructor and Reload take in what another program
 * wrote. Expected states are given as line texts, a selected number for each list counted from 0,
 * and the answer of Changed.
 */
#include "pairing/matching_rules_editor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "test_support.h"

namespace zentrano {
namespace {

using Lines = std::vector<std::string>;
using Selected = std::optional<std::size_t>;
using Steps = std::function<void(TMatchingRulesEditor&)>;
constexpr TRuleList Aliases = TRuleList::Aliases;
constexpr TRuleList Never = TRuleList::Never;

// Collects the list through Count and LineText in index order, so one comparison covers the number
// of rules, their text and their order.
Lines Shown(const TMatchingRulesEditor& editor, TRuleList list) {
  Lines lines;
  for (std::size_t i = 0; i < editor.Count(list); ++i) lines.push_back(editor.LineText(list, i));
  return lines;
}

class RulesEditorTest : public ::testing::Test {
 protected:
  testing::TempDir temp;
  // A folder below the temporary one, so that a test can remove it whole. The members are
  // initialised in the order declared: dir needs temp, path needs dir and file needs path.
  std::filesystem::path dir = temp.path() / "work";
  std::string path = (dir / "Zentrano.matching").string();
  // A comment, a line that is no rule, two alias groups and a never pair.
  const std::string seeded =
      "; mine\r\n[Aliases]\r\nDas Erste = ARD\r\nnonsense\r\nORF eins = ORF1\r\n"
      "[Never]\r\nR\\C\\ZDF -> R\\C\\ZDFinfo HD\r\n";
  // Constructed before SetUp has made the folder, so the seeded rules come in with the Load there.
  TMatchingRulesFile file{path};

  void SetUp() override {
    std::filesystem::create_directories(dir);
    testing::WriteBytes(path, seeded);
    file.Load();
  }
};

TEST_F(RulesEditorTest, SelectionAndChangeAfterEachEdit) {
  // The line "nonsense" stands between these two groups in the file but is no rule and is not
  // counted, so "ORF eins" is number 1.
  const Lines both = {"Das Erste = ARD", "ORF eins = ORF1"};
  const Lines zdf = {"R\\C\\ZDF -> R\\C\\ZDFinfo HD"};
  const struct {
    const char* what;
    Steps steps;
    Lines aliases, never;
    Selected alias, neverPair;
    bool changed;
  } cases[] = {
      {"as opened: the first of each list", [](auto&) {}, both, zdf, 0, 0, false},
      {"a new group goes last and is selected; the other list keeps its selection",
       [](auto& e) { e.Add(Aliases, "A = B"); },
       {"Das Erste = ARD", "ORF eins = ORF1", "A = B"},
       zdf,
       2,
       0,
       true},
      {"a new never pair is selected",
       [](auto& e) {
         // Clears the selection made on opening, so that the 1 expected afterwards can come only
         // from Add.
         e.Select(Never, std::nullopt);
         e.Add(Never, "R\\C\\A -> R\\C\\B");
       },
       both,
       {"R\\C\\ZDF -> R\\C\\ZDFinfo HD", "R\\C\\A -> R\\C\\B"},
       0,
       1,
       true},
      {"a never pair already there: that one is selected, nothing changes",
       [](auto& e) {
         // Without this the 0 from opening would look the same as the 0 that Add has to select.
         e.Select(Never, std::nullopt);
         // Two blanks on each side of the arrow: the pair is recognised by its names, not by its
         // spelling.
         e.Add(Never, "R\\C\\ZDF  ->  R\\C\\ZDFinfo HD");
       },
       both, zdf, 0, 0, false},
      {"an edit keeps the selection",
       [](auto& e) {
         e.Select(Aliases, 1);
         e.Edit(Aliases, "ORF eins = ORF 1 = ORF1");
       },
       {"Das Erste = ARD", "ORF eins = ORF 1 = ORF1"},
       zdf,
       1,
       0,
       true},
      {"an edit to the same names, spaced otherwise, is no change",
       [](auto& e) { e.Edit(Aliases, "  Das Erste   =   ARD"); }, both, zdf, 0, 0, false},
      {"a removal selects the next rule",
       [](auto& e) { e.Remove(Aliases); },
       {"ORF eins = ORF1"},
       zdf,
       0,
       0,
       true},
      {"removing the last selects the new last",
       [](auto& e) {
         // Of the numbers 0 and 1 the second goes. A selection left at 1 would be past the end, so
         // it has to come down to 0.
         e.Select(Aliases, 1);
         e.Remove(Aliases);
       },
       {"Das Erste = ARD"},
       zdf,
       0,
       0,
       true},
      {"removing the only one selects none",
       [](auto& e) { e.Remove(Never); },
       both,
       {},
       0,
       std::nullopt,
       true},
      {"with none selected, edit and remove do nothing",
       [](auto& e) {
         // Both lists open with a selection, so it must be cleared to reach this state. Edit would
         // otherwise replace "Das Erste = ARD".
         e.Select(Aliases, std::nullopt);
         e.Remove(Aliases);
         e.Edit(Aliases, "X = Y");
       },
       both, zdf, std::nullopt, 0, false},
      {"a number past the end selects none", [](auto& e) { e.Select(Never, 1); }, both, zdf, 0,
       std::nullopt, false},
      // Changed or not is what the file would hold, in its order.
      {"a rule removed and added back in its place is no change",
       [](auto& e) {
         // The last group is taken because Add puts a new one at the end of its section: after
         // "nonsense", just where the removed line stood. The text then comes back exactly.
         e.Select(Aliases, 1);
         e.Remove(Aliases);
         e.Add(Aliases, "ORF eins = ORF1");
       },
       both, zdf, 1, 0, false},
      {"a rule removed and added back elsewhere is a change",
       [](auto& e) {
         // Number 0 goes and returns at the end. The rules are the same two, but their order is
         // now "ORF eins", "Das Erste", which counts as a change.
         e.Remove(Aliases);
         e.Add(Aliases, "Das Erste = ARD");
       },
       {"ORF eins = ORF1", "Das Erste = ARD"},
       zdf,
       1,
       0,
       true},
      {"an edit taken back is no change",
       [](auto& e) {
         e.Edit(Never, "R\\C\\ZDF -> R\\C\\ZDF HD");
         e.Edit(Never, "R\\C\\ZDF -> R\\C\\ZDFinfo HD");
       },
       both, zdf, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new editor for each case: no case saves, so each one starts from the seeded rules again.
    TMatchingRulesEditor editor(file);
    c.steps(editor);
    EXPECT_EQ(Shown(editor, Aliases), c.aliases);
    EXPECT_EQ(Shown(editor, Never), c.never);
    EXPECT_EQ(editor.Selection(Aliases), c.alias);
    EXPECT_EQ(editor.Selection(Never), c.neverPair);
    // Edit and Remove are there for a selected rule only.
    EXPECT_EQ(editor.CanEdit(Aliases), c.alias.has_value());
    EXPECT_EQ(editor.CanRemove(Never), c.neverPair.has_value());
    EXPECT_EQ(editor.Changed(), c.changed);
    // Ties Changed to the text itself: it must be true exactly when the editor's rules would be
    // written differently from the file object's.
    EXPECT_EQ(editor.Changed(), editor.Rules().Write() != file.Rules().Write());
    // The file holds what it held: the edits are the editor's own.
    EXPECT_EQ(testing::ReadBytes(path), seeded);
  }
}

TEST_F(RulesEditorTest, AnEditStartsFromTheSelectedRule) {
  TMatchingRulesEditor editor(file);
  editor.Select(Aliases, 1);
  EXPECT_EQ(editor.EditText(Aliases), "ORF eins = ORF1");
  EXPECT_EQ(editor.EditText(Never), "R\\C\\ZDF -> R\\C\\ZDFinfo HD");
  editor.Select(Never, std::nullopt);
  // With none selected there is no rule to start from, and the text is empty.
  EXPECT_EQ(editor.EditText(Never), "");
}

TEST_F(RulesEditorTest, ALineThatIsNoRuleIsRefusedWithTheReasonAndChangesNothing) {
  const struct {
    TRuleList list;
    // True runs the line through Edit on the selected rule, false through Add.
    bool edit;
    const char* line;
    const char* reason;
  } cases[] = {
      {Aliases, false, "ZDF", "two or more names"},
      {Aliases, true, "A = ", "two or more names"},
      {Aliases, false, "A = \"B", "two or more names"},
      {Never, false, "ZDF", "a source and a target"},
      {Never, true, "A -> B -> C", "a source and a target"},
      {Never, false, "A = B", "a source and a target"},
      {Aliases, false, "A = B\nC", "line break"},
      {Never, true, "A\rB -> C", "line break"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    TMatchingRulesEditor editor(file);
    // Edit does nothing without a selected rule, so a refusal can only be tested with one
    // selected.
    editor.Select(c.list, 0);
    const std::optional<std::string> error =
        c.edit ? editor.Edit(c.list, c.line) : editor.Add(c.list, c.line);
    // An assertion that ends the test, because the next line dereferences the error.
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find(c.reason), std::string::npos) << *error;
    EXPECT_FALSE(editor.Changed());
    EXPECT_EQ(editor.Selection(c.list), Selected(0));
    EXPECT_EQ(editor.Count(c.list), c.list == Aliases ? 2u : 1u);
  }
}

TEST_F(RulesEditorTest, OKWritesOnlyAChange) {
  {
    TMatchingRulesEditor editor(file);
    editor.Edit(Aliases, "Das Erste = ARD");  // the same names: no change
    // No question function is passed: the disk still holds what was loaded, so there is nothing to
    // ask about.
    const TRulesSave save = editor.Save({});
    EXPECT_EQ(save.Outcome, TRulesSave::TOutcome::Unchanged);
    EXPECT_TRUE(save.Closes());
  }
  TMatchingRulesEditor editor(file);
  editor.Remove(Never);
  const TRulesSave save = editor.Save({});
  EXPECT_EQ(save.Outcome, TRulesSave::TOutcome::Written);
  EXPECT_TRUE(save.Closes());
  // Only the pair's own line is gone. The comment, the line that is no rule and the emptied
  // [Never] heading stay.
  EXPECT_EQ(testing::ReadBytes(path),
            "; mine\r\n[Aliases]\r\nDas Erste = ARD\r\nnonsense\r\nORF eins = ORF1\r\n[Never]\r\n");
  EXPECT_FALSE(editor.Changed());
  EXPECT_EQ(file.Rules().NeverCount(), 0u);
}

TEST_F(RulesEditorTest, AFailedWriteIsAnAnswerAndKeepsTheEdits) {
  TMatchingRulesEditor editor(file);
  editor.Add(Aliases, "A = B");
  std::filesystem::remove_all(dir);  // the folder goes away under the program
  // The file object's Replace throws when its folder is gone; Save gives the failure back as an
  // outcome with a text, and the window stays open for another try.
  const TRulesSave save = editor.Save({});
  EXPECT_EQ(save.Outcome, TRulesSave::TOutcome::Failed);
  EXPECT_FALSE(save.Closes());
  EXPECT_NE(save.Error.find("Zentrano.matching"), std::string::npos) << save.Error;
  EXPECT_EQ(Shown(editor, Aliases), (Lines{"Das Erste = ARD", "ORF eins = ORF1", "A = B"}));
  EXPECT_EQ(editor.Selection(Aliases), Selected(2));
}

TEST_F(RulesEditorTest, AnUnreadableFileKeepsTheRulesForThisRunOnly) {
  // The file has to go first, since a folder cannot be made under a name that a file holds.
  std::filesystem::remove(path);
  std::filesystem::create_directories(path);  // a folder where the file should be
  file.Load();
  TMatchingRulesEditor editor(file);
  EXPECT_FALSE(editor.Writable());
  EXPECT_NE(editor.Reason(), "");
  EXPECT_EQ(editor.Count(Aliases), 0u);
  EXPECT_EQ(editor.Selection(Aliases), std::nullopt);
  EXPECT_EQ(editor.Add(Aliases, "A = B"), std::nullopt);
  // Written is the answer although nothing reaches the disk: the rules go to the file object,
  // which keeps them for this run, and the folder at the path stays.
  EXPECT_EQ(editor.Save({}).Outcome, TRulesSave::TOutcome::Written);
  EXPECT_EQ(file.Rules().AliasCount(), 1u);
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

// Another program (a text editor) changes the file while the window is open.
TEST_F(RulesEditorTest, AChangeOnDiskIsReadInUnlessTheRulesWereEdited) {
  const std::string edited = "[Aliases]\r\nX = Y\r\n";
  // In the first case number 1 is selected, but the file read in has one group and no never pair,
  // so the selections become 0 and none.
  const struct {
    const char* what;
    Steps edit;
    TRulesReload answer;
    Lines aliases;
    Selected alias, neverPair;
  } cases[] = {
      {"no edits: its rules are read in, the selections kept on rules",
       [](auto& e) { e.Select(Aliases, 1); },
       TRulesReload::Reloaded,
       {"X = Y"},
       0,
       std::nullopt},
      {"edits: they stay",
       [](auto& e) { e.Add(Aliases, "A = B"); },
       TRulesReload::KeptEdits,
       {"Das Erste = ARD", "ORF eins = ORF1", "A = B"},
       2,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The case before left the other program's text on disk, so the seeded text is written and
    // loaded again before the editor is made.
    testing::WriteBytes(path, seeded);
    file.Load();
    TMatchingRulesEditor editor(file);
    EXPECT_EQ(editor.Reload(), TRulesReload::Unchanged);
    c.edit(editor);
    testing::WriteBytes(path, edited);
    EXPECT_EQ(editor.Reload(), c.answer);
    EXPECT_EQ(Shown(editor, Aliases), c.aliases);
    EXPECT_EQ(editor.Selection(Aliases), c.alias);
    EXPECT_EQ(editor.Selection(Never), c.neverPair);
    // Rules read in become the state that later edits are compared with; only kept edits still
    // differ.
    EXPECT_EQ(editor.Changed(), c.answer == TRulesReload::KeptEdits);
    EXPECT_EQ(testing::ReadBytes(path), edited);
  }
}

TEST_F(RulesEditorTest, EditsOverAChangeOnDiskAreWrittenOnlyOnYes) {
  const std::string edited = "[Aliases]\r\nX = Y\r\n";
  TMatchingRulesEditor editor(file);
  editor.Remove(Aliases);
  testing::WriteBytes(path, edited);
  ASSERT_EQ(editor.Reload(), TRulesReload::KeptEdits);
  std::string asked;
  // Save calls this with the question and takes the result as the answer; false leaves both the
  // disk and the edits as they are.
  TRulesSave save = editor.Save([&](const std::string& question) {
    asked = question;
    return false;
  });
  EXPECT_EQ(save.Outcome, TRulesSave::TOutcome::Declined);
  EXPECT_FALSE(save.Closes());
  EXPECT_NE(asked.find(path), std::string::npos) << asked;
  EXPECT_EQ(testing::ReadBytes(path), edited);
  EXPECT_TRUE(editor.Changed());
  save = editor.Save([](const std::string&) { return true; });
  EXPECT_EQ(save.Outcome, TRulesSave::TOutcome::Written);
  EXPECT_EQ(testing::ReadBytes(path), editor.Rules().Write());
  // The other program's version is not lost on yes: it is kept beside the file.
  EXPECT_EQ(testing::ReadBytes(path + ".bak"), edited);
}

TEST_F(RulesEditorTest, OpeningReadsInAChangeMadeBefore) {
  // Written after SetUp has loaded the file, so the file object still holds the seeded rules and
  // the editor's constructor has to notice the difference.
  testing::WriteBytes(path, "[Never]\r\nA\\B\\C -> D\\E\\F\r\n");
  const TMatchingRulesEditor editor(file);
  EXPECT_EQ(Shown(editor, Aliases), Lines{});
  EXPECT_EQ(Shown(editor, Never), Lines{"A\\B\\C -> D\\E\\F"});
  EXPECT_EQ(editor.Selection(Never), Selected(0));
  EXPECT_FALSE(editor.Changed());
}

TEST_F(RulesEditorTest, AFileThatCannotBeReadAnyMoreIsShownSo) {
  TMatchingRulesEditor editor(file);
  std::filesystem::remove(path);
  std::filesystem::create_directories(path);
  // With no edits to keep, the failed read also counts as Reloaded: the lists become empty, and
  // the caller learns the cause from Writable and Reason.
  EXPECT_EQ(editor.Reload(), TRulesReload::Reloaded);
  EXPECT_FALSE(editor.Writable());
  EXPECT_NE(editor.Reason(), "");
  EXPECT_EQ(editor.Count(Aliases), 0u);
  EXPECT_EQ(editor.Selection(Aliases), std::nullopt);
  EXPECT_EQ(editor.Selection(Never), std::nullopt);
}

}  // namespace
}  // namespace zentrano
