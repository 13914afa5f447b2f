/*
 * Checks the history of role marks: each toggle, bulk change or clear becomes one step that Undo
 * and Redo move across. The roles themselves live in the channels of the global AllChannels, which
 * the fixture fills after StartChannelModel and gives up with StopChannelModel. The tests observe
 * the history through the bytes of the saved file, the step descriptions, the modified state and
 * the role counts. The two step tables run from top to bottom on one history, so a row depends on
 * those before it.
 */
#include "model/channel_marks.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "model/channel_manager.h"
#include "model/channels_file.h"
#include "model/load_channels.h"
#include "model/model_fixtures.h"
#include "test_support.h"

namespace zentrano {
namespace {

using testing::MakeChannel;

TEST(ChannelRoles, ToggleCyclesNoneSourceTargetNone) {
  const std::pair<TSourceOrTarget, TSourceOrTarget> cases[] = {
      {sotNot, sotSource}, {sotSource, sotTarget}, {sotTarget, sotNot}};
  for (auto [before, after] : cases) {
    // A new channel and a new history for each case keep the step at exactly one change. Before
    // holds the role that an undo has to bring back.
    auto channel = MakeChannel(1, "R", "C", "ZDF HD", before);
    TChannelMarks marks;
    const TMarkStep& step = marks.Toggle(*channel);
    EXPECT_EQ(channel->SourceOrTarget, after);
    ASSERT_EQ(step.Changes.size(), 1u);
    EXPECT_EQ(step.Changes[0].Before, before);
  }
}

// AllChannels with four channels (one source), saved to a file in a temporary folder.
class ChannelMarks : public ::testing::Test {
 protected:
  // Ids follow the order of adding: 100 to 103 are the HD channels and 104 is the SD one. Channel
  // 104 gets its source role before it is added, past marks_, so it is part of the starting state
  // and cannot be undone. At needs the SortChannels call for its lookups.
  void SetUp() override {
    StartChannelModel(file_);
    const char* names[] = {"ZDF HD", "Das Erste HD", "arte HD", "3sat HD"};
    std::int64_t id = 100;
    for (const char* name : names) AllChannels->Add(MakeChannel(id++, "Astra", "HD", name));
    AllChannels->Add(MakeChannel(id++, "Astra", "SD", "ZDF", sotSource));
    AllChannels->SortChannels();
  }
  void TearDown() override { StopChannelModel(); }

 public:  // for the step table's functions
  // The id must be in the list, because the lookup answers null for an unknown one and the result
  // is dereferenced here.
  TDVBVChannel& At(std::int64_t id) { return *AllChannels->GetChannelByEPGID(id); }
  std::vector<TDVBVChannel*> HD() { return {&At(100), &At(101), &At(102), &At(103)}; }

 protected:
  std::string Saved() {
    SaveChannelsFile(testing::UnexpectedQuestion);
    return testing::ReadBytes(file_);
  }

  // Members are initialised in the order of declaration, and file_ is built from dir_, so dir_ has
  // to stay first.
  testing::TempDir dir_;
  std::string file_ = dir_.File("Zentrano.channels");
  TChannelMarks marks_;
};

const std::string kBom = "\xEF\xBB\xBF";

TEST_F(ChannelMarks, UndoAndRedoSequencesGiveTheFileOfTheRolesInEffect) {
  const std::string initial = Saved();
  // A role that no channel has gets no section: there is no [Targets] here, and after Clear All
  // the file is just the byte order mark.
  EXPECT_EQ(initial, kBom + "[Sources]\r\n104=Astra\\SD\\ZDF\r\n\r\n");

  marks_.Toggle(At(100));
  // The four channels start from unequal roles, 100 being a source and the others unmarked.
  // Undoing this one step must therefore restore each channel's own earlier role, not a common
  // one.
  ASSERT_NE(marks_.SetRoles(HD(), sotTarget), nullptr);
  const std::string allTargets = Saved();
  EXPECT_EQ(allTargets, kBom +
                            "[Targets]\r\n100=Astra\\HD\\ZDF HD\r\n101=Astra\\HD\\Das Erste HD\r\n"
                            "102=Astra\\HD\\arte HD\r\n103=Astra\\HD\\3sat HD\r\n\r\n"
                            "[Sources]\r\n104=Astra\\SD\\ZDF\r\n\r\n");
  EXPECT_EQ(marks_.UndoDescription(), "Mark 4 channels as Target");

  // Back to the single toggle: ZDF HD a source again.
  marks_.Undo();
  EXPECT_EQ(Saved(), kBom + "[Sources]\r\n100=Astra\\HD\\ZDF HD\r\n104=Astra\\SD\\ZDF\r\n\r\n");
  EXPECT_EQ(marks_.UndoDescription(), "Mark ZDF HD as Source");
  EXPECT_EQ(marks_.RedoDescription(), "Mark 4 channels as Target");
  marks_.Undo();
  EXPECT_EQ(Saved(), initial);
  EXPECT_FALSE(marks_.CanUndo());
  // An Undo at the start of the history returns null and does not move the position: the two Redo
  // calls below still arrive at the four targets.
  EXPECT_EQ(marks_.Undo(), nullptr);

  marks_.Redo();
  marks_.Redo();
  EXPECT_EQ(Saved(), allTargets);
  EXPECT_FALSE(marks_.CanRedo());
  EXPECT_EQ(marks_.Redo(), nullptr);

  const TMarkStep* cleared = marks_.ClearAll(*AllChannels);
  ASSERT_NE(cleared, nullptr);
  // The five marks are the four targets and the source 104.
  EXPECT_EQ(cleared->Description, "Clear All: 5 marks");
  EXPECT_EQ(Saved(), kBom);
  marks_.Undo();
  EXPECT_EQ(Saved(), allTargets);

  // A new step after an undo drops the step undone.
  marks_.Undo();
  // Two steps lie ahead at this point, the four targets and the Clear All. The new toggle drops
  // both, and 100 stays a source from the first step.
  marks_.Toggle(At(103));
  EXPECT_FALSE(marks_.CanRedo());
  EXPECT_EQ(Saved(), kBom +
                         "[Sources]\r\n100=Astra\\HD\\ZDF HD\r\n103=Astra\\HD\\3sat HD\r\n"
                         "104=Astra\\SD\\ZDF\r\n\r\n");
}

TEST_F(ChannelMarks, OperationsThatChangeNothingMakeNoStep) {
  // Channel 104 is a source already, so nothing would change. Null tells the caller that no step
  // was made, as it does for an empty list.
  EXPECT_EQ(marks_.SetRoles(std::vector<TDVBVChannel*>{&At(104)}, sotSource), nullptr);
  EXPECT_EQ(marks_.SetRoles({}, sotTarget), nullptr);
  marks_.Undo();  // the source of ZDF stays
  EXPECT_EQ(At(104).SourceOrTarget, sotSource);
  ASSERT_NE(marks_.ClearAll(*AllChannels), nullptr);
  EXPECT_EQ(marks_.ClearAll(*AllChannels), nullptr);
  EXPECT_EQ(marks_.UndoDescription(), "Clear All: 1 mark");
}

TEST_F(ChannelMarks, ModifiedFollowsTheSavedPositionInTheHistory) {
  struct Step {
    const char* what;
    // Lambdas without captures convert to plain function pointers, so the marks and the fixture
    // have to come in as arguments.
    void (*act)(TChannelMarks&, ChannelMarks&);
    bool modified;
  } steps[] = {
      {"fresh", [](TChannelMarks&, ChannelMarks&) {}, false},
      {"toggle", [](TChannelMarks& m, ChannelMarks& f) { m.Toggle(f.At(100)); }, true},
      {"undo to the file", [](TChannelMarks& m, ChannelMarks&) { m.Undo(); }, false},
      {"redo", [](TChannelMarks& m, ChannelMarks&) { m.Redo(); }, true},
      {"save", [](TChannelMarks& m, ChannelMarks&) { m.MarkSaved(); }, false},
      {"undo past the save", [](TChannelMarks& m, ChannelMarks&) { m.Undo(); }, true},
      {"redo to the save", [](TChannelMarks& m, ChannelMarks&) { m.Redo(); }, false},
      {"undo, then a new step",
       [](TChannelMarks& m, ChannelMarks& f) {
         // The save was made with 100 as a source. Going back and toggling 101 drops that step, so
         // neither Undo nor Redo can reach the saved roles, and the undo in the next row still
         // reports modified.
         m.Undo();
         m.Toggle(f.At(101));
       },
       true},
      {"undo of it: the saved step is gone", [](TChannelMarks& m, ChannelMarks&) { m.Undo(); },
       true},
      {"save", [](TChannelMarks& m, ChannelMarks&) { m.MarkSaved(); }, false},
      {"unsaved without a step", [](TChannelMarks& m, ChannelMarks&) { m.MarkUnsaved(); }, true},
      {"a step and its undo keep it unsaved",
       [](TChannelMarks& m, ChannelMarks& f) {
         // After MarkUnsaved the roles equal those last saved, yet the state stays modified. A
         // step and its undo do not lift that; the MarkSaved in the next row does.
         m.Toggle(f.At(102));
         m.Undo();
       },
       true},
      {"saved, then a role toggled round to the saved one: no undo needed",
       [](TChannelMarks& m, ChannelMarks& f) {
         m.MarkSaved();
         // Three toggles go from none to source to target and back to none. They add three steps,
         // but the roles equal the saved ones, so the answer cannot rest on the position in the
         // history alone.
         for (int i = 0; i < 3; ++i) m.Toggle(f.At(103));
       },
       false},
  };
  for (const Step& step : steps) {
    step.act(marks_, *this);
    EXPECT_EQ(marks_.IsModified(), step.modified) << step.what;
  }
}

TEST_F(ChannelMarks, CountsFollowEveryChangeAndGateClearAllAndPairing) {
  struct Step {
    const char* what;
    void (*act)(TChannelMarks&, ChannelMarks&);
    std::size_t sources, targets;
    // Clearing needs at least one mark of either role, pairing at least one of both: 2 sources
    // with 0 targets can be cleared but not paired.
    bool canClear, canPair;
  } steps[] = {
      {"as loaded", [](TChannelMarks&, ChannelMarks&) {}, 1, 0, true, false},
      {"toggle to source", [](TChannelMarks& m, ChannelMarks& f) { m.Toggle(f.At(100)); }, 2, 0,
       true, false},
      {"toggle on to target", [](TChannelMarks& m, ChannelMarks& f) { m.Toggle(f.At(100)); }, 1, 1,
       true, true},
      {"all HD targets", [](TChannelMarks& m, ChannelMarks& f) { m.SetRoles(f.HD(), sotTarget); },
       1, 4, true, true},
      {"clear all", [](TChannelMarks& m, ChannelMarks&) { m.ClearAll(*AllChannels); }, 0, 0, false,
       false},
      {"only a target, its role set past the marks",
       [](TChannelMarks&, ChannelMarks& f) {
         // Writing the field goes past the marks, so ChannelsChanged has to announce it for the
         // counts they keep. The undo in the next row takes back the Clear All and gives 1 source
         // and 4 targets again.
         f.At(100).SourceOrTarget = sotTarget;
         ChannelsChanged();
       },
       0, 1, true, false},
      {"undo", [](TChannelMarks& m, ChannelMarks&) { m.Undo(); }, 1, 4, true, true},
      {"undo twice",
       [](TChannelMarks& m, ChannelMarks&) {
         // The first call takes back the four targets, the second the toggle of 100 to target.
         // That leaves 100 and 104 as sources.
         m.Undo();
         m.Undo();
       },
       2, 0, true, false},
      {"redo", [](TChannelMarks& m, ChannelMarks&) { m.Redo(); }, 1, 1, true, true},
      {"each its own role",
       [](TChannelMarks& m, ChannelMarks& f) {
         // One step can give each channel a different role. With 100 still a target from the redo,
         // 104 joins it and 101 becomes the only source, hence 1 and 2.
         const std::pair<TDVBVChannel*, TSourceOrTarget> roles[] = {{&f.At(104), sotTarget},
                                                                    {&f.At(101), sotSource}};
         m.SetEachRole("re-link", roles);
       },
       1, 2, true, true},
      {"a new target channel",
       [](TChannelMarks&, ChannelMarks&) {
         // Adding to AllChannels is enough for the kept counts to follow; no ChannelsChanged call
         // is needed here.
         AllChannels->Add(MakeChannel(200, "Cable", "HD", "ZDF HD", sotTarget));
       },
       1, 3, true, true},
      {"no channels", [](TChannelMarks&, ChannelMarks&) { AllChannels->Clear(); }, 0, 0, false,
       false},
  };
  for (const Step& step : steps) {
    step.act(marks_, *this);
    // Counted anew, and as the marks keep them between changes.
    for (const TRoleCounts& counts :
         {TChannelMarks::Count(*AllChannels), marks_.Counts(*AllChannels)}) {
      EXPECT_EQ(counts.Sources, step.sources) << step.what;
      EXPECT_EQ(counts.Targets, step.targets) << step.what;
      EXPECT_EQ(counts.CanClearAll(), step.canClear) << step.what;
      EXPECT_EQ(counts.CanPair(), step.canPair) << step.what;
    }
  }
}

TEST_F(ChannelMarks, QuestionsAndDescriptionsNameTheCountAndTheRole) {
  EXPECT_EQ(TChannelMarks::SetRolesQuestion(214, sotTarget), "Mark 214 channels as Target?");
  EXPECT_EQ(TChannelMarks::SetRolesQuestion(1, sotSource), "Mark 1 channel as Source?");
  // Taking marks away has its own wording instead of naming a role, and large counts get a
  // thousands separator.
  EXPECT_EQ(TChannelMarks::SetRolesQuestion(5000, sotNot), "Clear the marks of 5,000 channels?");
  // Channel 104 starts as a source, so the first toggle makes it a target and the second clears
  // it.
  marks_.Toggle(At(104));
  EXPECT_EQ(marks_.UndoDescription(), "Mark ZDF as Target");
  marks_.Toggle(At(104));
  EXPECT_EQ(marks_.UndoDescription(), "Clear the mark of ZDF");
  marks_.SetRoles(HD(), sotSource);
  marks_.SetRoles(HD(), sotNot);
  EXPECT_EQ(marks_.UndoDescription(), "Clear the marks of 4 channels");
}

}  // namespace
}  // namespace zentrano
