#include "pairing/pairing_operations.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/channel.h"
#include "model/model_fixtures.h"
#include "pairing/match_type.h"
#include "pairing/pairing_document.h"
#include "pairing/pairing_list.h"
#include "platform/error.h"
#include "test_support.h"

namespace zentrano {
namespace {

using testing::MakeChannel;

// Sources 1 ZDF, 2 ARD (numbers 0, 1); targets 11 ZDF HD, 12 ARD HD, 13 Sat 1 (0..2),
// with ZDF HD paired with ZDF.
class PairingOperations : public ::testing::Test {
 protected:
  PairingOperations() {
    Channels.push_back(MakeChannel(1, "Astra", "Public", "ZDF", sotSource));
    Channels.push_back(MakeChannel(2, "Astra", "Public", "ARD", sotSource));
    Channels.push_back(MakeChannel(11, "Astra", "HD", "ZDF HD", sotTarget));
    Channels.push_back(MakeChannel(12, "Astra", "HD", "ARD HD", sotTarget));
    Channels.push_back(MakeChannel(13, "Sat", "Private", "Sat 1", sotTarget));
    Session = std::make_unique<TPairingSession>(
        std::vector<const TDVBVChannel*>{Channels[0].get(), Channels[1].get()},
        std::vector<const TDVBVChannel*>{Channels[2].get(), Channels[3].get(), Channels[4].get()});
    Session->Pair(0, 0);
  }

  std::vector<std::unique_ptr<TDVBVChannel>> Channels;
  std::unique_ptr<TPairingSession> Session;
};

TEST_F(PairingOperations, PairOrMoveDecidesByThePairingAndAsksWithBothNamePaths) {
  struct Case {
    std::size_t source, target;
    bool mayMove;
    TPairOrMove::TKind kind;
    const char* after;  // the source of each target, "-" when free
  } cases[] = {
      {1, 1, false, TPairOrMove::Pair, "0 1 -"},
      {1, 1, true, TPairOrMove::Pair, "0 1 -"},
      // A paired target: moved only where the caller allows it, never onto its own source.
      {1, 0, false, TPairOrMove::Nothing, "0 - -"},
      {1, 0, true, TPairOrMove::Move, "1 - -"},
      {0, 0, true, TPairOrMove::Nothing, "0 - -"},
      // Numbers that name no channel.
      {2, 1, true, TPairOrMove::Nothing, "0 - -"},
      {0, kNoChannel, true, TPairOrMove::Nothing, "0 - -"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.source) + " " + std::to_string(c.target));
    Session->Undo();  // back to ZDF HD with ZDF only
    Session->Redo();
    const TPairOrMove plan = PlanPairOrMove(*Session, c.source, c.target, c.mayMove);
    EXPECT_EQ(plan.Kind, c.kind);
    if (c.kind != TPairOrMove::Nothing) {
      EXPECT_EQ(plan.Question,
                (TPairQuestion{"PAIR?", Session->SourceChannel(c.source).GetNamePath(),
                               Session->TargetChannel(c.target).GetNamePath()}));
    }
    const std::vector<TPairingChange> changes = Commit(*Session, plan);
    EXPECT_EQ(changes.empty(), c.kind == TPairOrMove::Nothing);
    std::string after;
    for (std::size_t t = 0; t < Session->TargetCount(); ++t) {
      if (t > 0) after += ' ';
      after += Session->IsPaired(t) ? std::to_string(Session->SourceOf(t)) : "-";
    }
    EXPECT_EQ(after, c.after);
    if (!changes.empty()) Session->Undo();
  }
  EXPECT_EQ(UnpairQuestion(*Session, 0),
            (TPairQuestion{"UNPAIR?", "Astra\\Public\\ZDF", "Astra\\HD\\ZDF HD"}));
  EXPECT_EQ(UnpairQuestion(*Session, 1), TPairQuestion{});
}

TEST_F(PairingOperations, AnAutoPairRunIsOneStepAndCountsItsPairingsAlsoWhenItFails) {
  std::vector<TPairingChange> shown;
  const auto show = [&shown](const std::vector<TPairingChange>& changes) {
    shown.insert(shown.end(), changes.begin(), changes.end());
  };
  TAutoPairSettings settings;
  settings.Ask = {false, false, false, false, false};
  // "ARD" is contained in "ARD HD": made by type 1; then "first N" cannot read its count.
  settings.FirstChars = "three";
  EXPECT_THROW(RunAutoPairStep(*Session, settings, {}, show), Error);
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_EQ(Session->SourceOf(1), 1u);
  EXPECT_EQ(Session->UndoDescription(), "Auto Pair: 1 pairing");
  Session->Undo();
  EXPECT_FALSE(Session->IsPaired(1));
  EXPECT_TRUE(Session->IsPaired(0));  // the pairing before the run stays

  shown.clear();
  settings.FirstChars = "3";
  EXPECT_EQ(RunAutoPairStep(*Session, settings, {}, show), 1u);
  EXPECT_EQ(shown.size(), 1u);
  // A run that pairs nothing is no step and counts 0.
  EXPECT_EQ(RunAutoPairStep(*Session, settings, {}, show), 0u);
  EXPECT_EQ(Session->UndoDescription(), "Auto Pair: 1 pairing");
}

// The file of a visit: what Changes compares with follows each save, a failed save
// changes nothing, and a file that could not be read is backed up by the first save.
TEST_F(PairingOperations, TheDocumentComparesWithTheFileAsReadOrLastSaved) {
  testing::TempDir dir;
  const std::string path = dir.File("VORUzozingList.txt");
  testing::WriteBytes(path, "// mine\r\n1,11\r\n");
  Session = std::make_unique<TPairingSession>(
      std::vector<const TDVBVChannel*>{Channels[0].get(), Channels[1].get()},
      std::vector<const TDVBVChannel*>{Channels[2].get(), Channels[3].get(), Channels[4].get()});
  const TEPGIDLookup sources = [](std::int64_t id) { return id == 1 || id == 2; };
  const TEPGIDLookup targets = [](std::int64_t id) { return id >= 11 && id <= 13; };
  TPairingDocument document;
  document.Reset(path);
  document.Load(*Session, sources, targets);
  EXPECT_EQ(document.Original(), (std::vector<std::string>{"// mine", "1,11"}));
  EXPECT_TRUE(document.ErrorReport().empty());
  EXPECT_EQ(document.Changes(*Session),
            (std::vector<std::string>{"- // mine", "- 1,11",
                                      "+ 1,11  //Astra\\Public\\ZDF -> \"Astra\\HD\\ZDF HD\""}));
  Session->Pair(1, 1);
  EXPECT_TRUE(document.Save(*Session, testing::UnexpectedQuestion));
  EXPECT_FALSE(Session->Changed());
  EXPECT_EQ(document.Changes(*Session), (std::vector<std::string>{"No changes."}));
  EXPECT_EQ(document.Original(), (std::vector<std::string>{"// mine", "1,11"}));

  // A file that cannot be read (not UTF-8): no pairings, and its bytes are kept as a
  // backup by the first save.
  testing::WriteBytes(path, "1,11 \xFF\r\n");
  Session = std::make_unique<TPairingSession>(
      std::vector<const TDVBVChannel*>{Channels[0].get(), Channels[1].get()},
      std::vector<const TDVBVChannel*>{Channels[2].get(), Channels[3].get(), Channels[4].get()});
  document.Reset(path);
  EXPECT_THROW(document.Load(*Session, sources, targets), Error);
  EXPECT_EQ(Session->PairedCount(), 0u);
  EXPECT_TRUE(document.Original().empty());
  Session->Pair(1, 1);
  EXPECT_TRUE(document.Save(*Session, testing::UnexpectedQuestion));
  EXPECT_EQ(testing::ReadBytes(path + ".bak"), "1,11 \xFF\r\n");
  EXPECT_EQ(testing::ReadBytes(path), "2,12  //Astra\\Public\\ARD -> \"Astra\\HD\\ARD HD\"\r\n");
  EXPECT_EQ(document.Changes(*Session), (std::vector<std::string>{"No changes."}));
}

}  // namespace
}  // namespace zentrano
