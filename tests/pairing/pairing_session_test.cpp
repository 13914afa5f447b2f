#include "pairing/pairing_session.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "model/model_fixtures.h"
#include "pairing/tree_filter.h"

namespace zentrano {
namespace {

using testing::MakeChannel;
using Lines = std::vector<std::string>;

// Sources 1 ZDF, 2 ARD, 3 RTL (numbers 0..2); targets 11 ZDF HD, 12 ARD HD, 13 RTL HD,
// 14 Sat 1 (numbers 0..3).
class PairingSession : public ::testing::Test {
 protected:
  PairingSession() {
    const char* sources[] = {"ZDF", "ARD", "RTL"};
    const char* targets[] = {"ZDF HD", "ARD HD", "RTL HD", "Sat 1"};
    for (int i = 0; i < 3; ++i)
      Channels.push_back(MakeChannel(1 + i, "Astra", "Public", sources[i], sotSource));
    for (int i = 0; i < 4; ++i)
      Channels.push_back(MakeChannel(11 + i, "Astra", "Public", targets[i], sotTarget));
    std::vector<const TDVBVChannel*> s, t;
    for (int i = 0; i < 3; ++i) s.push_back(Channels[i].get());
    for (int i = 3; i < 7; ++i) t.push_back(Channels[i].get());
    Session = std::make_unique<TPairingSession>(s, t);
  }

  // The pairings by EPG ID: "1:11,12 3:13".
  std::string Shown() const {
    std::string text;
    for (std::size_t s = 0; s < Session->SourceCount(); ++s) {
      if (Session->TargetsOf(s).empty()) continue;
      if (!text.empty()) text += ' ';
      text += Session->SourceChannel(s).GetEPGIDStr() + ':';
      bool first = true;
      for (const std::uint32_t t : Session->TargetsOf(s)) {
        if (!first) text += ',';
        first = false;
        text += Session->TargetChannel(t).GetEPGIDStr();
        EXPECT_EQ(Session->SourceOf(t), s);
      }
    }
    return text;
  }

  // Runs a script of operations: "P s t" pair, "U t" unpair, "M t s" move, "R" remove
  // all, "A n s t s t ..." one auto-pair run of n pairings, "Z" undo, "Y" redo, "S" saved.
  void Run(const std::string& script) {
    std::istringstream in(script);
    std::string op;
    while (in >> op) {
      std::size_t a = 0, b = 0;
      if (op == "P") {
        in >> a >> b;
        Session->Pair(a, b);
      } else if (op == "U") {
        in >> a;
        Session->Unpair(a);
      } else if (op == "M") {
        in >> a >> b;
        Session->Move(a, b);
      } else if (op == "R") {
        Session->RemoveAll();
      } else if (op == "A") {
        std::vector<std::pair<std::size_t, std::size_t>> pairs;
        std::size_t n = 0;
        in >> n;
        while (n-- > 0 && in >> a >> b) pairs.emplace_back(a, b);
        Session->AutoPair(pairs);
      } else if (op == "Z") {
        Session->Undo();
      } else if (op == "Y") {
        Session->Redo();
      } else if (op == "S") {
        Session->Saved();
      } else {
        FAIL() << "unknown op " << op;
      }
    }
  }

  std::vector<std::unique_ptr<TDVBVChannel>> Channels;
  std::unique_ptr<TPairingSession> Session;
};

TEST_F(PairingSession, OperationSequences) {
  struct Case {
    const char* load;  // pairings loaded: "s t s t ..." numbers
    const char* script;
    const char* shown;
    bool changed;
    const char* undo;
    const char* redo;
  } cases[] = {
      {"", "", "", false, "", ""},
      {"", "P 0 0", "1:11", true, "Pair ZDF HD with ZDF", ""},
      {"", "P 0 0 P 1 0", "1:11", true, "Pair ZDF HD with ZDF", ""},  // paired already
      {"", "P 0 0 Z", "", false, "", "Pair ZDF HD with ZDF"},
      {"", "P 0 0 Z Y", "1:11", true, "Pair ZDF HD with ZDF", ""},
      // Pair and unpair again: the pairings are as loaded, so nothing to save.
      {"", "P 0 0 U 0", "", false, "Unpair ZDF HD from ZDF", ""},
      {"0 0 0 1", "U 0", "1:12", true, "Unpair ZDF HD from ZDF", ""},
      // Undo puts a target back where it was in its source's list.
      {"0 0 0 1 0 2", "U 1 Z", "1:11,12,13", false, "", "Unpair ARD HD from ZDF"},
      // Order under a source counts: the same targets in another order differ.
      {"0 0 0 1", "U 0 P 0 0", "1:12,11", true, "Pair ZDF HD with ZDF", ""},
      {"0 0 2 2", "M 0 1", "2:11 3:13", true, "Move ZDF HD to ARD", ""},
      {"0 0 2 2", "M 0 1 Z", "1:11 3:13", false, "", "Move ZDF HD to ARD"},
      {"0 0 2 2", "M 0 0", "1:11 3:13", false, "", ""},  // onto its own source
      {"0 0 0 1 2 2", "R", "", true, "Remove All Pairings: 3 pairings", ""},
      {"0 0 0 1 2 2", "R Z", "1:11,12 3:13", false, "", "Remove All Pairings: 3 pairings"},
      {"", "R", "", false, "", ""},  // nothing to remove: no step
      // Auto pair leaves paired targets alone and is one step.
      {"0 2", "A 4 0 0 1 1 1 2 0 3", "1:13,11,14 2:12", true, "Auto Pair: 3 pairings", ""},
      {"0 2", "P 2 3 A 2 0 0 1 1 Z", "1:13 3:14", true, "Pair Sat 1 with RTL",
       "Auto Pair: 2 pairings"},
      {"", "A 0", "", false, "", ""},  // a run that paired nothing is no step
      // A new operation after an undo drops the redo steps.
      {"", "P 0 0 P 1 1 Z Z P 2 2", "3:13", true, "Pair RTL HD with RTL", ""},
      // Saved: the baseline moves; undoing past it makes the session changed again.
      {"", "P 0 0 S", "1:11", false, "Pair ZDF HD with ZDF", ""},
      {"", "P 0 0 S Z", "", true, "", "Pair ZDF HD with ZDF"},
      {"", "P 0 0 S Z Y", "1:11", false, "Pair ZDF HD with ZDF", ""},
      {"", "Z Y Z", "", false, "", ""},  // nothing to undo or redo
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.load) + " | " + c.script);
    Session = std::make_unique<TPairingSession>(
        std::vector<const TDVBVChannel*>{Channels[0].get(), Channels[1].get(), Channels[2].get()},
        std::vector<const TDVBVChannel*>{Channels[3].get(), Channels[4].get(), Channels[5].get(),
                                         Channels[6].get()});
    TPairingListLoad load;
    std::istringstream in(c.load);
    std::size_t s = 0, t = 0;
    while (in >> s >> t)
      load.Pairings.push_back({Session->SourceChannel(s).rEPGChannelID.ID,
                               {Session->TargetChannel(t).rEPGChannelID.ID}});
    Session->ApplyLoad(load);
    Run(c.script);
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(Session->Changed(), c.changed);
    EXPECT_EQ(Session->UndoDescription(), c.undo);
    EXPECT_EQ(Session->CanUndo(), *c.undo != 0);
    EXPECT_EQ(Session->RedoDescription(), c.redo);
    EXPECT_EQ(Session->CanRedo(), *c.redo != 0);
    std::size_t paired = 0;
    for (std::size_t i = 0; i < Session->SourceCount(); ++i) paired += Session->TargetsOf(i).size();
    EXPECT_EQ(Session->PairedCount(), paired);
  }
}

TEST_F(PairingSession, BuildCurrentWritesTheLinesOfThePairingsInSourceOrder) {
  Run("P 2 2 P 0 1 P 0 0");
  EXPECT_EQ(Session->BuildCurrent(),
            (Lines{"1,12,11  //Astra\\Public\\ZDF -> \"Astra\\Public\\ARD HD\","
                   "\"Astra\\Public\\ZDF HD\"",
                   "3,13  //Astra\\Public\\RTL -> \"Astra\\Public\\RTL HD\""}));
  Run("R");
  EXPECT_TRUE(Session->BuildCurrent().empty());
}

TEST_F(PairingSession, ALoadNamesChannelsByIdPairsEachTargetOnceAndSetsTheBaseline) {
  TPairingListLoad load;
  // Source 1 written twice in two ways, a target twice, unknown IDs.
  load.Pairings = {{1, {11, 99}}, {77, {12}}, {1, {13, 11}}};
  Session->ApplyLoad(load);
  EXPECT_EQ(Shown(), "1:11,13");
  EXPECT_FALSE(Session->Changed());
  EXPECT_FALSE(Session->CanUndo());
  EXPECT_FALSE(Session->NoticeDue());
  EXPECT_FALSE(Session->LoadReportEnabled());
  EXPECT_EQ(Session->SourceById(3), 2u);
  EXPECT_EQ(Session->TargetById(3), kNoChannel);
  EXPECT_EQ(Session->CountsText(), "Paired: 2 of 4 targets");
}

TEST_F(PairingSession, AFaultyLoadStaysChangedUntilSavedEvenWhenUndoneToIt) {
  TPairingListLoad load;
  load.Pairings = {{1, {11}}};
  load.ErrorReport = {"12x", "  Invalid Source EPGID: 12x"};
  Session->ApplyLoad(load);
  EXPECT_TRUE(Session->Changed());
  EXPECT_TRUE(Session->NoticeDue());
  EXPECT_TRUE(Session->LoadReportEnabled());
  Run("P 1 1 Z");
  EXPECT_TRUE(Session->Changed());
  Run("S");
  EXPECT_FALSE(Session->Changed());
  EXPECT_TRUE(Session->LoadReportEnabled());  // the report of the visit is still there
  Run("Y Z");
  EXPECT_FALSE(Session->Changed());
}

TEST_F(PairingSession, WithoutAFileOrAfterAFailedReadNothingIsDueAndOnlyTheFailureKeepsABackup) {
  EXPECT_EQ(Session->LoadState(), TListLoadState::NoFile);
  EXPECT_TRUE(Session->LoadReportEnabled());
  EXPECT_FALSE(Session->NoticeDue());
  EXPECT_FALSE(Session->KeepOldFileOnSave());
  Session->LoadFailed();
  EXPECT_FALSE(Session->Changed());
  EXPECT_FALSE(Session->NoticeDue());
  EXPECT_TRUE(Session->KeepOldFileOnSave());
  Session->Saved();
  EXPECT_FALSE(Session->KeepOldFileOnSave());
}

TEST_F(PairingSession, UndoAndRedoAnswerTheChangesToMirror) {
  Run("P 0 0 P 0 1 P 1 2");
  // Remove All takes each list from its back; undoing it appends them in order again.
  const std::vector<TPairingChange> removed = Session->RemoveAll();
  EXPECT_EQ(removed,
            (std::vector<TPairingChange>{{false, 0, 1, 1}, {false, 0, 0, 0}, {false, 1, 2, 0}}));
  EXPECT_EQ(Session->Undo(),
            (std::vector<TPairingChange>{{true, 1, 2, 0}, {true, 0, 0, 0}, {true, 0, 1, 1}}));
  EXPECT_EQ(Session->Redo(), removed);
  EXPECT_EQ(Session->Move(0, 1), std::vector<TPairingChange>{});  // not paired any more
  EXPECT_EQ(Session->Unpair(0), std::vector<TPairingChange>{});
  EXPECT_EQ(Session->Pair(5, 0), std::vector<TPairingChange>{});  // no such source
}

TEST_F(PairingSession, EnablingRulesOfThePairAndUnpairActions) {
  Run("P 0 0");
  using K = TSelectedNode;
  const K none{};
  const K category{K::Other};
  const K source{K::Channel, 1};
  const K pairing{K::Pairing, 0, 0};
  const K freeTarget{K::Channel, kNoChannel, 1};
  const K pairedTarget{K::Channel, kNoChannel, 0};
  EXPECT_TRUE(Session->CanPair(source, freeTarget));
  EXPECT_FALSE(Session->CanPair(source, pairedTarget));
  EXPECT_FALSE(Session->CanPair(pairing, freeTarget));
  EXPECT_FALSE(Session->CanPair(category, freeTarget));
  EXPECT_FALSE(Session->CanPair(none, freeTarget));
  EXPECT_FALSE(Session->CanPair(source, category));
  EXPECT_TRUE(Session->CanUnpairTarget(pairedTarget));
  EXPECT_FALSE(Session->CanUnpairTarget(freeTarget));
  EXPECT_FALSE(Session->CanUnpairTarget(none));
  EXPECT_TRUE(Session->CanUnpairSource(pairing));
  EXPECT_FALSE(Session->CanUnpairSource(source));
  EXPECT_TRUE(Session->CanMove(0, 1));
  EXPECT_FALSE(Session->CanMove(0, 0));
  EXPECT_FALSE(Session->CanMove(1, 1));
}

TEST(PairingListChanges, RemovedThenAddedLinesMarkedOrNoChanges) {
  EXPECT_EQ(PairingListChanges(Lines{}, Lines{}), Lines{"No changes."});
  EXPECT_EQ(PairingListChanges(Lines{"1,11  //a", "2,12  //b"}, Lines{"1,11  //a", "2,12  //b"}),
            Lines{"No changes."});
  EXPECT_EQ(PairingListChanges(Lines{"// mine", "1,11  //a", "2,12  //b"},
                               Lines{"1,11  //a", "2,12,13  //b", "3,14  //c"}),
            (Lines{"- // mine", "- 2,12  //b", "+ 2,12,13  //b", "+ 3,14  //c"}));
  // A line written twice in the file is kept once.
  EXPECT_EQ(PairingListChanges(Lines{"1,11  //a", "1,11  //a"}, Lines{"1,11  //a"}),
            Lines{"- 1,11  //a"});
}

TEST(TreeFilter, NamePathContainsTheTextIgnoringCaseSpacesAndDashes) {
  const Lines paths = {"Astra\\Public\\ZDF HD", "Astra\\Public\\Das Erste",
                       "Kabel\\Privat\\Pro-7 MAXX", "Kabel\\Privat\\\xC3\x96sterreich 1"};
  TTreeFilter filter(paths);
  struct Case {
    const char* text;
    std::vector<bool> shown;
  } cases[] = {
      {"", {true, true, true, true}},
      {" - ", {true, true, true, true}},
      {"zdf", {true, false, false, false}},
      {"pro 7", {false, false, true, false}},
      {"PRO7max", {false, false, true, false}},
      {"astra", {true, true, false, false}},         // roots count
      {"public\\das", {false, true, false, false}},  // across the separator
      {"\xC3\xB6sterreich", {false, false, false, true}},
      {"ARTE", {false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    filter.SetText(c.text);
    EXPECT_EQ(filter.Active(), c.shown != std::vector<bool>(4, true));
    for (std::size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(filter.Matches(i), c.shown[i]) << i;
  }
}

}  // namespace
}  // namespace zentrano
