/*
 * Checks the search of a running-object table for a display name and the question asked when
 * DVBViewer is absent. An in-memory table hands out a list of names one at a time and counts them,
 * so a test sees both the answer and how far the search went. The last test needs no table:
 * lambdas stand for the presence check and the question.
 */
#include "dvbviewer/presence.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dvbviewer/running_objects.h"

namespace zentrano {
namespace {

// A table whose registrations are the display names given.
class ListedTable : public TRunningObjectTable {
 public:
  explicit ListedTable(std::vector<std::u16string> names, bool canEnumerate = true)
      : FNames(std::move(names)), FCanEnumerate(canEnumerate) {}

  std::unique_ptr<TMonikerEnumerator> EnumRunning() override {
    struct Enumerator : TMonikerEnumerator {
      // A bare pointer: the table must outlive its enumerator.
      ListedTable* table;
      std::size_t next = 0;
      std::optional<std::u16string> Next() override {
        if (next == table->FNames.size()) return std::nullopt;
        ++table->Visited;
        return table->FNames[next++];
      }
    };
    if (!FCanEnumerate) return nullptr;
    auto e = std::make_unique<Enumerator>();
    e->table = this;
    return e;
  }

  // Adds up over successive enumerations of one table and is not reset.
  std::size_t Visited = 0;

 private:
  std::vector<std::u16string> FNames;
  bool FCanEnumerate;
};

TEST(IsRunningObject, MatchesTheBracedTextUpToTheFirstClosingBrace) {
  const std::u16string id = u"{D0B1ACAD-1190-4E6D-BD60-41DFA6A28E30}";
  // The expected values fit a text that starts at "{" and is as long as the number of characters
  // before "}". "!" + id has 38 before it and id is 38 long, so they match; id alone has 37 and
  // loses its last character.
  const struct {
    std::u16string name;
    bool matches;
  } cases[] = {
      {u"!" + id, true},            // DVBViewer's registration
      {id, false},                  // no "!": one character too short
      {u"!" + id + u"tail", true},  // what follows the identifier is not looked at
      {u"ab!" + id, true},          // longer than the rest: cut at the end
      {u"ab!" + id + u"x", false},  // the length counts from the start of the name
      {u"!{d0b1acad-1190-4e6d-bd60-41dfa6a28e30}", false},  // case matters
      {u"!D0B1ACAD-1190-4E6D-BD60-41DFA6A28E30}", false},   // no "{"
      {u"!{D0B1ACAD-1190-4E6D-BD60-41DFA6A28E30", false},   // no "}"
      {u"}!" + id, false},                                  // "}" before "{": empty text
      {u"", false},
  };
  for (const auto& c : cases) {
    ListedTable table({c.name});
    EXPECT_EQ(IsDVBViewerRunning(table), c.matches) << std::string(c.name.begin(), c.name.end());
  }
}

TEST(IsRunningObject, StopsAtTheFirstMatchAndPassesOverOthers) {
  ListedTable table({u"file:///x", u"", u"!{OTHER}", u"!{D0B1ACAD-1190-4E6D-BD60-41DFA6A28E30}",
                     u"!{D0B1ACAD-1190-4E6D-BD60-41DFA6A28E30}"});
  EXPECT_TRUE(IsRunningObject(table, "{D0B1ACAD-1190-4E6D-BD60-41DFA6A28E30}"));
  // Three names passed over plus the match; the equal fifth is not fetched. Later searches would
  // add to the count.
  EXPECT_EQ(table.Visited, 4u);
  EXPECT_TRUE(IsRunningObject(table, "{OTHER}"));
  EXPECT_FALSE(IsRunningObject(table, "{MISSING}"));
}

TEST(IsRunningObject, AnEnumerationThatCannotStartFindsNothing) {
  // The name itself would match, so false can come only from the null enumerator.
  ListedTable table({u"!{D0B1ACAD-1190-4E6D-BD60-41DFA6A28E30}"}, /*canEnumerate=*/false);
  EXPECT_FALSE(IsDVBViewerRunning(table));
}

TEST(EnsureDVBViewerRunning, AsksOnlyWhenDVBViewerIsAbsentAndReturnsTheAnswer) {
  int asked = 0;
  auto answer = [&](bool yes) {
    return [&asked, yes] {
      ++asked;
      return yes;
    };
  };
  // The prepared answer is false, so true shows that it was not used.
  EXPECT_TRUE(EnsureDVBViewerRunning([] { return true; }, answer(false)));
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(EnsureDVBViewerRunning([] { return false; }, answer(true)));
  EXPECT_FALSE(EnsureDVBViewerRunning([] { return false; }, answer(false)));
  EXPECT_EQ(asked, 2);
}

}  // namespace
}  // namespace zentrano
