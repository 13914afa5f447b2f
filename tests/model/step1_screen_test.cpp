/*
 * Drives the model behind the first screen without a window, from its start to marking, re-linking
 * and the guide line. A recording view stands in for the window and logs the calls that Start
 * makes on it. The channels live in AllChannels and the guide in ProgrammeGuide, both shared
 * beyond a single test, so the fixtures set them up and take them down again. Commands, counts and
 * visible orphans are read back after each operation, since they have to follow the marks through
 * undo as well.
 */
#include "model/step1_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/fake_guide.h"
#include "model/load_channels.h"
#include "model/model_fixtures.h"
#include "test_support.h"

namespace zentrano {
namespace {

using testing::GuideEvent;
using testing::MakeChannel;
using testing::TFakeGuide;

TEST(Step1NodeKinds, EachActionAppliesToItsKindsOfNode) {
  using enum TStep1NodeKind;
  using enum TStep1NodeAction;
  // Levels count from 0 at the root. A level outside the tree on either side gives None, so
  // callers may pass -1 when there is no node.
  EXPECT_EQ(Step1NodeKindOfLevel(-1), None);
  EXPECT_EQ(Step1NodeKindOfLevel(0), Root);
  EXPECT_EQ(Step1NodeKindOfLevel(1), Category);
  EXPECT_EQ(Step1NodeKindOfLevel(2), Channel);
  EXPECT_EQ(Step1NodeKindOfLevel(3), None);
  // The orphans tree: Try to Locate takes an entry, never its section.
  EXPECT_EQ(OrphanNodeKindOfLevel(-1), TOrphanNodeKind::None);
  EXPECT_EQ(OrphanNodeKindOfLevel(0), TOrphanNodeKind::Section);
  EXPECT_EQ(OrphanNodeKindOfLevel(1), TOrphanNodeKind::Entry);
  EXPECT_EQ(OrphanNodeKindOfLevel(2), TOrphanNodeKind::None);
  const struct {
    TStep1NodeAction action;
    // Must be complete: the loop below tries every action on all four kinds, and a kind left out
    // here is expected to be refused.
    std::vector<TStep1NodeKind> kinds;  // those it applies to
  } cases[] = {
      {ToggleRole, {Channel}},
      {FindAlike, {Channel}},
      {MarkAllBelow, {Root, Category}},
      {MarkByGuide, {Root, Category, Channel}},
  };
  for (const auto& c : cases)
    for (const TStep1NodeKind kind : {None, Root, Category, Channel}) {
      const bool applies = std::find(c.kinds.begin(), c.kinds.end(), kind) != c.kinds.end();
      EXPECT_EQ(AppliesTo(c.action, kind), applies)
          << static_cast<int>(c.action) << " on " << static_cast<int>(kind);
    }
  // Mark by Guide on a channel works on its category.
  EXPECT_EQ(MarkByGuideLevelsUp(None), -1);
  // The result is the number of parents to climb from the node: 0 stays on it, while -1 means
  // there is no node to work on.
  EXPECT_EQ(MarkByGuideLevelsUp(Root), 0);
  EXPECT_EQ(MarkByGuideLevelsUp(Category), 0);
  EXPECT_EQ(MarkByGuideLevelsUp(Channel), 1);
}

// Records the start's steps; ImportChannels adds the channels as the import would, and any
// step named in FailAt throws.
class RecordingStartView : public TStep1StartView {
 public:
  std::vector<std::string> Steps;
  // Empty means no failure, since no step has an empty name.
  std::string FailAt;
  std::vector<TOrphanEntry> OrphansShown;
  std::vector<std::string> Note;

  void BeginBusy() override { Do("busy"); }
  // Logged without going through Do, as are the error and the end, so FailAt has no effect on
  // these three. They belong to the path taken after a failure.
  void EndBusy() override { Steps.push_back("not busy"); }
  void ImportChannels() override {
    // Comes before the channels are added, so a failing import leaves none behind.
    Do("import");
    // The ids run from 100 to 103 in the order added. 103, the SD channel, is the one the
    // definition file lists as a source, and 102, arte HD, is the one an orphan's path leads to.
    std::int64_t id = 100;
    for (const char* name : {"ZDF HD", "Das Erste HD", "arte HD"})
      AllChannels->Add(MakeChannel(id++, "Astra", "HD", name));
    AllChannels->Add(MakeChannel(id++, "Astra", "SD", "ZDF", sotSource));
    AllChannels->SortChannels();
  }
  void ShowChannels(const TChannelManager& channels) override {
    // The count becomes part of the logged step, so "channels 4" also proves that the import ran
    // first.
    Do("channels " + std::to_string(channels.ChannelCount()));
  }
  void ShowOrphans(const TMemIniFile& orphans) override {
    Do("orphans");
    // Keeps the entries by value, so the test can compare them after Start has returned.
    OrphansShown = ReadOrphanEntries(orphans);
  }
  void ShowNote(const std::vector<std::string>& lines) override {
    Do("note");
    Note = lines;
  }
  void ShowCommands() override { Do("commands"); }
  void FocusChannels() override { Do("focus"); }
  void ShowError() override { Steps.push_back("error"); }
  void EndProgram() override { Steps.push_back("end"); }

 private:
  void Do(const std::string& step) {
    // Logged before the throw, so the failing step itself appears in the expected lists.
    Steps.push_back(step);
    if (step == FailAt) throw std::runtime_error(step + " failed");
  }
};

// A channel-definition file with one source that the import finds and two orphans, one
// of them found again by its name path; the note beside the program.
class Step1Screen : public ::testing::Test {
 protected:
  void SetUp() override {
    // Ids 999 and 998 are not among the imported ones, which makes these two lines orphans. Both
    // files must exist before the model is started from the first.
    testing::WriteBytes(file_,
                        "[Sources]\r\n103=Astra\\SD\\ZDF\r\n"
                        "999=Astra\\HD\\arte HD\r\n"
                        "[Targets]\r\n998=Gone\\Old\\Lost\r\n");
    testing::WriteBytes(dir_.File("Orphants.txt"), "About orphans.\r\nSecond line.");
    StartChannelModel(file_);
  }
  void TearDown() override { StopChannelModel(); }

  // Holds the note as well as the definition file. Start looks for Orphants.txt here.
  std::string Folder() const { return dir_.path().string() + "/"; }
  bool Start(RecordingStartView& view) { return screen_.Start(view, Folder(), "en"); }

 public:  // for the table's functions
  // The table's lambdas get a reference to this fixture, the base of the generated test class, and
  // protected members cannot be reached through a base reference. The id must exist, as the lookup
  // is dereferenced unchecked.
  TDVBVChannel& At(std::int64_t id) { return *AllChannels->GetChannelByEPGID(id); }

 protected:
  // Declared before file_, whose initialiser calls it. Members are initialised in the order of
  // declaration.
  testing::TempDir dir_;
  std::string file_ = dir_.File("Zentrano.channels");
  TStep1Screen screen_;
};

TEST_F(Step1Screen, StartTakesItsStepsInOrderAndAFailureEndsTheProgram) {
  const std::vector<TOrphanEntry> orphans = {{sotSource, "999", "Astra\\HD\\arte HD"},
                                             {sotTarget, "998", "Gone\\Old\\Lost"}};
  // A failure while busy still ends the busy state before the error is shown. When the commands
  // fail, that state has ended already, so "not busy" is not logged a second time.
  const struct {
    std::string failAt;
    std::vector<std::string> steps;
  } cases[] = {
      {"", {"busy", "import", "channels 4", "orphans", "note", "not busy", "commands", "focus"}},
      {"import", {"busy", "import", "not busy", "error", "end"}},
      {"orphans", {"busy", "import", "channels 4", "orphans", "not busy", "error", "end"}},
      {"commands",
       {"busy", "import", "channels 4", "orphans", "note", "not busy", "commands", "error", "end"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failAt);
    // The framework has already called SetUp once. Restarting the model for each case keeps the
    // import from adding to an earlier case's channels, and the last SetUp is paired with the
    // framework's own TearDown.
    TearDown();
    SetUp();
    // A fresh screen for each case, so that StartFailed cannot carry over from the case before.
    TStep1Screen screen;
    RecordingStartView view;
    view.FailAt = c.failAt;
    EXPECT_EQ(screen.Start(view, Folder(), "en"), c.failAt.empty());
    EXPECT_EQ(screen.StartFailed(), !c.failAt.empty());
    EXPECT_EQ(view.Steps, c.steps);
    if (c.failAt.empty()) {
      EXPECT_EQ(view.OrphansShown, orphans);
      EXPECT_EQ(screen.ShownOrphans(), orphans);
      EXPECT_EQ(view.Note, (std::vector<std::string>{"About orphans.", "Second line."}));
    }
  }
}

TEST_F(Step1Screen, AMissingNoteFailsTheStartWithTheErrorShown) {
  // With the file gone the start fails before ShowNote is reached, so "note" is missing from the
  // log, unlike a failure raised inside that step.
  std::filesystem::remove(dir_.File("Orphants.txt"));
  RecordingStartView view;
  EXPECT_FALSE(Start(view));
  EXPECT_EQ(view.Steps, (std::vector<std::string>{"busy", "import", "channels 4", "orphans",
                                                  "not busy", "error", "end"}));
}

// The commands a row of marks offers: "SCPUDRG" for Save, ClearAll, ChannelPairing, Undo,
// Redo, Relink and MarkByGuide, "-" where one is not offered.
TStep1Commands Offered(std::string_view marks) {
  // The function returns a value, so a fatal assertion is not possible here. The test runs on
  // after a wrong length, and the bounds check below keeps the access valid.
  EXPECT_EQ(marks.size(), 7u) << marks;
  // A command counts as offered if its own letter stands at its place: "-C---RG" gives ClearAll,
  // Relink and MarkByGuide.
  const auto on = [&](std::size_t i, char letter) {
    return i < marks.size() && marks[i] == letter;
  };
  return {.Save = on(0, 'S'),
          .ClearAll = on(1, 'C'),
          .ChannelPairing = on(2, 'P'),
          .Undo = on(3, 'U'),
          .Redo = on(4, 'D'),
          .Relink = on(5, 'R'),
          .MarkByGuide = on(6, 'G')};
}

TEST_F(Step1Screen, CommandsCountsAndTheCloseQuestionFollowEachOperation) {
  RecordingStartView view;
  ASSERT_TRUE(Start(view));
  using F = void (*)(TStep1Screen&, Step1Screen&);
  // The rows build on one another and must stay in order. After the toggle of no channel, Undo
  // takes back the step before it, ZDF HD's change to target, which turns 1 source and 1 target
  // into 2 and 0. ClearAll then makes a new step, so Redo is gone. ChannelPairing needs both
  // roles: two targets alone do not offer it.
  const struct {
    const char* name;
    // A plain function pointer, so the lambdas cannot capture and get the screen and the fixture
    // as arguments.
    F act;
    std::int32_t sources, targets;
    const char* commands;  // as Offered reads them; Relink stays: the arte entry finds its channel
  } cases[] = {
      {"started", [](TStep1Screen&, Step1Screen&) {}, 1, 0, "-C---RG"},
      {"toggle ZDF HD to source", [](TStep1Screen& s, Step1Screen& f) { s.Toggle(&f.At(100)); }, 2,
       0, "SC-U-RG"},
      {"again, to target", [](TStep1Screen& s, Step1Screen& f) { s.Toggle(&f.At(100)); }, 1, 1,
       "SCPU-RG"},
      {"saved", [](TStep1Screen& s, Step1Screen&) { s.Saved(); }, 1, 1, "-CPU-RG"},
      {"a toggle of no channel: no role, yet unsaved",
       [](TStep1Screen& s, Step1Screen&) { EXPECT_EQ(s.Toggle(nullptr), nullptr); }, 1, 1,
       "SCPU-RG"},
      {"undo: still unsaved", [](TStep1Screen& s, Step1Screen&) { s.Undo(); }, 2, 0, "SC-UDRG"},
      {"clear all", [](TStep1Screen& s, Step1Screen&) { s.ClearAll(); }, 0, 0, "S--U-RG"},
      {"mark two HD as target",
       [](TStep1Screen& s, Step1Screen& f) {
         const std::vector<TDVBVChannel*> hd = {&f.At(100), &f.At(101)};
         s.SetRoles(hd, sotTarget);
       },
       0, 2, "SC-U-RG"},
      {"the same again: no step",
       [](TStep1Screen& s, Step1Screen& f) {
         const std::vector<TDVBVChannel*> hd = {&f.At(100), &f.At(101)};
         // Both channels are targets already. Nothing would change, so null is returned and no
         // step is added.
         EXPECT_EQ(s.SetRoles(hd, sotTarget), nullptr);
       },
       0, 2, "SC-U-RG"},
      {"arte marked by hand: nothing to re-link",
       [](TStep1Screen& s, Step1Screen& f) { s.Toggle(&f.At(102)); }, 1, 2, "SCPU--G"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.act(screen_, *this);
    EXPECT_EQ(screen_.SourceCount(), c.sources);
    EXPECT_EQ(screen_.TargetCount(), c.targets);
    const TStep1Commands expected = Offered(c.commands);
    EXPECT_EQ(screen_.Commands(), expected);
    EXPECT_EQ(screen_.CanSave(), expected.Save);
    // The question before closing depends on the same condition as Save, so a save answers it even
    // while Undo is still offered.
    EXPECT_EQ(screen_.MustAskBeforeClosing(), expected.Save);
  }
  EXPECT_EQ(TStep1Screen::CloseQuestion(), "Source and Target settings not saved");
}

TEST_F(Step1Screen, ReLinkedEntriesLeaveTheOrphansShownAndAnUndoBringsThemBack) {
  RecordingStartView view;
  ASSERT_TRUE(Start(view));
  const TOrphanEntry arte{sotSource, "999", "Astra\\HD\\arte HD"};
  const TOrphanEntry lost{sotTarget, "998", "Gone\\Old\\Lost"};
  // Hands out the list once after a change and null otherwise, so that the view refills its tree
  // when needed and no more often.
  EXPECT_EQ(screen_.TakeOrphansToShow(), nullptr);  // the start showed them

  const std::vector<TOrphanRelink> relinks = screen_.ProposeRelinks();
  ASSERT_EQ(relinks.size(), 1u);
  EXPECT_EQ(relinks[0].Channel, &At(102));
  // An empty choice makes no step, so there is nothing for Undo to take back.
  EXPECT_EQ(screen_.ApplyRelinks({}), nullptr);
  ASSERT_NE(screen_.ApplyRelinks(relinks), nullptr);
  EXPECT_EQ(At(102).SourceOrTarget, sotSource);
  EXPECT_EQ(screen_.ShownOrphans(), std::vector<TOrphanEntry>{lost});
  EXPECT_FALSE(screen_.Commands().Relink);
  const TMemIniFile* shown = screen_.TakeOrphansToShow();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(ReadOrphanEntries(*shown), std::vector<TOrphanEntry>{lost});
  // The entries were read before this call, which finds the change already handed out.
  EXPECT_EQ(screen_.TakeOrphansToShow(), nullptr);

  // A step that leaves the entries shown as they are refills nothing.
  screen_.Toggle(&At(100));
  EXPECT_EQ(screen_.TakeOrphansToShow(), nullptr);
  // Takes back the toggle, so that the re-link is the newest step again for the next Undo.
  screen_.Undo();

  screen_.Undo();  // the re-link
  EXPECT_EQ(At(102).SourceOrTarget, sotNot);
  shown = screen_.TakeOrphansToShow();
  ASSERT_NE(shown, nullptr);
  // The entry returns to its old place, ahead of the one that was shown all along.
  EXPECT_EQ(ReadOrphanEntries(*shown), (std::vector<TOrphanEntry>{arte, lost}));
  EXPECT_TRUE(screen_.Commands().Relink);
}

// Uses no fixture, so no model is started here: the queries and ClearAll must cope with a screen
// whose Start has not run.
TEST(Step1ScreenBeforeStart, NothingToCountShowOrReLink) {
  TStep1Screen screen;
  EXPECT_EQ(screen.Commands(), TStep1Commands());
  EXPECT_EQ(screen.SourceCount(), 0);
  EXPECT_EQ(screen.TakeOrphansToShow(), nullptr);
  EXPECT_TRUE(screen.ProposeRelinks().empty());
  EXPECT_EQ(screen.ClearAll(), nullptr);
}

}  // namespace
}  // namespace zentrano

namespace zentrano {
namespace {

// The guide line and Mark by Guide's questions over a guide in memory.
class Step1Guide : public ::testing::Test {
 protected:
  // The guide is given this as its clock, and the events are placed around it, so what is on air
  // does not depend on when the test runs.
  static constexpr TGuideTime kNow = 1'700'000'000;
  void SetUp() override {
    auto source = std::make_unique<TFakeGuide>();
    // The raw pointer is taken before the guide becomes the owner. It is valid for as long as
    // ProgrammeGuide holds that guide.
    Source = source.get();
    ProgrammeGuide = std::make_unique<TProgrammeGuide>(std::move(source), [] { return kNow; });
    // Odd ids are unmarked and even ones are sources, so 2 and 4 carry a role.
    for (std::int64_t id = 1; id <= 4; ++id)
      Owned.push_back(MakeChannel(id, "Astra", "ARD", "Channel " + std::to_string(id),
                                  id % 2 ? sotNot : sotSource));
    // Channel 1 has one programme running and one that follows it. The other three have no entry,
    // which leads to the text for missing data.
    Source->Table[1] = {GuideEvent(kNow - 600, kNow + 600, "Tatort"),
                        GuideEvent(kNow + 600, kNow + 1800, "Tagesthemen")};
  }
  void TearDown() override { ProgrammeGuide.reset(); }
  // Counts from 1 to match the ids, so 0 must not be passed.
  TDVBVChannel* Ch(std::size_t i) { return Owned[i - 1].get(); }

  TFakeGuide* Source = nullptr;
  std::vector<std::unique_ptr<TDVBVChannel>> Owned;
  // Not started in these tests: the guide line and the setting of roles work without Start.
  TStep1Screen Screen;
};

TEST_F(Step1Guide, TheLineIsAskedOnceAndShownFromWhatIsKnownAfterwards) {
  // Built with the model's own functions, so the exact wording is not fixed here. The check that
  // follows makes sure the programme's title is in it.
  const std::string tatort = GuideLineText(OnAirAndNext(Source->Table[1], kNow));
  ASSERT_NE(tatort.find("Tatort"), std::string::npos);
  const struct {
    std::size_t channel;  // 0: a root or a category
    std::string line;
    // A running total over the rows: channel 1 costs one call, channel 2 two more, which makes 3,
    // and the repeat of channel 1 adds none.
    std::size_t calls;  // of the guide so far, once asked
  } cases[] = {
      {0, "", 0},
      {1, tatort, 1},
      {2, "No guide data for the next 24 hours", 3},  // a glance, then the day
      {1, tatort, 3},                                 // known: not asked again
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.channel);
    const TDVBVChannel* channel = c.channel ? Ch(c.channel) : nullptr;
    // Read before the question is put, since asking makes the answer known.
    const std::optional<std::string> known = Screen.KnownGuideLine(channel);
    const std::size_t callsBefore = Source->Calls.size();
    EXPECT_EQ(Screen.AskGuideLine(channel), c.line);
    EXPECT_EQ(Source->Calls.size(), c.calls);
    // What is known answers without asking; what is not is nullopt until asked.
    if (callsBefore == c.calls)
      EXPECT_EQ(known, c.line);
    else
      EXPECT_EQ(known, std::nullopt);
    EXPECT_EQ(Screen.KnownGuideLine(channel), c.line);
  }
  EXPECT_TRUE(TStep1Screen::GuideAvailable());
  EXPECT_EQ(TStep1Screen::TakeGuideNotice(), "");
}

TEST_F(Step1Guide, AnUnavailableGuideGivesAnEmptyLineAndItsNoticeOnce) {
  Source->NoGuide = true;
  // This first question is the one that finds out that there is no guide. The single call counted
  // below is this one.
  EXPECT_EQ(Screen.AskGuideLine(Ch(1)), "");
  EXPECT_FALSE(TStep1Screen::GuideAvailable());
  EXPECT_EQ(TStep1Screen::TakeGuideNotice(), "DVBViewer gives no programme guide.");
  EXPECT_EQ(TStep1Screen::TakeGuideNotice(), "");
  // Nothing more is asked.
  EXPECT_EQ(Screen.KnownGuideLine(Ch(3)), "");
  EXPECT_EQ(Screen.AskGuideLine(Ch(3)), "");
  EXPECT_EQ(Source->Calls.size(), 1u);

  // No guide at all (a start without DVBViewer's guide): the same, without a notice.
  ProgrammeGuide.reset();
  // The reset destroyed the fake guide together with its owner, so Source must not be used from
  // here on.
  EXPECT_FALSE(TStep1Screen::GuideAvailable());
  EXPECT_EQ(Screen.AskGuideLine(Ch(1)), "");
  EXPECT_EQ(TStep1Screen::TakeGuideNotice(), "");
}

TEST_F(Step1Guide, MarkByGuideAsksTheUnmarkedChannelsFirstAndAppliesAsOneStep) {
  std::vector<TDVBVChannel*> branch = {Ch(1), Ch(2), Ch(3), Ch(4)};
  std::vector<std::int64_t> asked;
  for (const TEPGChannelID& id : TStep1Screen::GuideChannelsToAsk(branch)) asked.push_back(id.ID);
  // Unmarked channels 1 and 3 come before the marked 2 and 4, and both groups keep the order of
  // the branch.
  EXPECT_EQ(asked, (std::vector<std::int64_t>{1, 3, 2, 4}));

  const std::pair<TDVBVChannel*, TSourceOrTarget> roles[] = {{Ch(1), sotSource},
                                                             {Ch(3), sotTarget}};
  // The caller supplies the description, and the undo list shows it unchanged.
  const TMarkStep* step = Screen.SetEachRole("Mark by guide: 1 source, 1 target", roles);
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->Changes.size(), 2u);
  EXPECT_EQ(Ch(1)->SourceOrTarget, sotSource);
  EXPECT_EQ(Ch(3)->SourceOrTarget, sotTarget);
  EXPECT_EQ(Screen.Marks().UndoDescription(), "Mark by guide: 1 source, 1 target");
  EXPECT_TRUE(Screen.CanSave());
  ASSERT_NE(Screen.Undo(), nullptr);
  EXPECT_EQ(Ch(1)->SourceOrTarget, sotNot);
  EXPECT_EQ(Ch(3)->SourceOrTarget, sotNot);
  // A single Undo took back both roles and emptied the list, so the two changes were one step.
  EXPECT_FALSE(Screen.Marks().CanUndo());
}

}  // namespace
}  // namespace zentrano
