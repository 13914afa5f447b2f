/*
 * Checks the saved placement of a window without opening one: reading and writing its keys, moving
 * it back onto a display, and tracking the rectangle it has when neither maximized nor minimized.
 * In the placing tests, PlaceHidden sets the wanted rectangle, Observe takes a report with its
 * time and answers whether the window must be asked again, and Asked tells the tracker that this
 * was done. Times are in milliseconds and passed in by hand, so the results do not depend on the
 * speed of the machine.
 */
#include "app/form_placement.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>

namespace zentrano {

// googletest finds this by argument-dependent lookup, so it has to stand in the namespace of
// TScreenRect and outside the unnamed one below. A failed comparison then reads like 800x600 at
// 100,50.
void PrintTo(const TScreenRect& r, std::ostream* out) {
  *out << r.Width << "x" << r.Height << " at " << r.Left << "," << r.Top;
}

namespace {

using Lines = std::vector<std::string>;

// The fields run state, top, left, height, width, while TScreenRect runs left, top, width, height.
// The four numbers differ, so a mixed-up field shows in a comparison.
constexpr TFormPlacement kCurrent{wsNormal, 100, 50, 480, 640};

// Each key falls back on its own: a bad top does not discard the good left beside it. The flag
// after the name says whether size and state are read too.
TEST(FormPlacement, ReadKeepsCurrentValuesForMissingOrBadKeys) {
  TMemIniFile ini;
  ini.SetText(
      "[Sizes]\n"
      "frmMain.Top=abc\n"
      "frmMain.Left=-1200\n"
      "frmMain.Width=0\n"
      "frmMain.Height=-5\n"
      "frmMain.WindowState=2\n"
      "frmSearch.Top=7\n"
      "frmSearch.Left=8\n"
      "frmSearch.Width=999\n"
      "frmSearch.Height=999\n"
      "frmSearch.WindowState=2\n"
      "frmOther.Width=300\n");

  // Non-integer top and impossible sizes keep the current values; a negative left is
  // a real position (a monitor left of the primary one).
  EXPECT_EQ(ReadFormPlacement(ini, "frmMain", true, kCurrent),
            (TFormPlacement{wsMaximized, 100, -1200, 480, 640}));
  // A dialog reads only top and left.
  EXPECT_EQ(ReadFormPlacement(ini, "frmSearch", false, kCurrent),
            (TFormPlacement{wsNormal, 7, 8, 480, 640}));
  EXPECT_EQ(ReadFormPlacement(ini, "frmOther", true, kCurrent),
            (TFormPlacement{wsNormal, 100, 50, 480, 300}));
  EXPECT_EQ(ReadFormPlacement(ini, "frmNone", true, kCurrent), kCurrent);
}

// The section is compared as a list of lines: an existing key keeps its place and new ones follow
// in the order written. Width goes out before height, although the struct holds them the other way
// round.
TEST(FormPlacement, WriteStoresTheKeysOfTheBorderKindInOrder) {
  TMemIniFile ini;
  ini.WriteString("Sizes", "frmSearch.Width", "123");  // left alone by a dialog's save
  WriteFormPlacement(ini, "frmTextViewer", true, TFormPlacement{wsMaximized, 10, 20, 300, 400});
  WriteFormPlacement(ini, "frmSearch", false, TFormPlacement{wsNormal, -3, 4, 5, 6});
  EXPECT_EQ(ini.ReadSectionValues("Sizes"),
            (Lines{"frmSearch.Width=123", "frmTextViewer.Top=10", "frmTextViewer.Left=20",
                   "frmTextViewer.Width=400", "frmTextViewer.Height=300",
                   "frmTextViewer.WindowState=2", "frmSearch.Top=-3", "frmSearch.Left=4"}));
  EXPECT_EQ(ReadFormPlacement(ini, "frmTextViewer", true, kCurrent),
            (TFormPlacement{wsMaximized, 10, 20, 300, 400}));
}

TEST(FormPlacement, SplitterWidthKey) {
  TMemIniFile ini;
  EXPECT_EQ(ReadSplitterWidth(ini, "frmMain", 300), 300);
  WriteSplitterWidth(ini, "frmPairing", 350);
  EXPECT_EQ(ini.ReadString("Sizes", "frmPairing.pnlLeftBack.Width", ""), "350");
  ini.WriteString("Sizes", "frmMain.pnlLeftBack.Width", "wide");
  EXPECT_EQ(ReadSplitterWidth(ini, "frmMain", 300), 300);
}

// A rectangle that overlaps a display stays as stored, even if most of it is hidden. One outside
// is pushed into the primary work area by the least shift on each axis, its size unchanged.
TEST(PlaceOntoDisplays, OnlyARectangleOutsideEveryDisplayMoves) {
  const TScreenRect primary{0, 0, 1920, 1080};
  // Displays are tested by their full area, but a moved window goes into the work area, so it ends
  // above the task bar: top 2000 with height 600 becomes 1040 - 600 = 440.
  const TScreenRect primaryWork{0, 0, 1920, 1040};  // task bar at the bottom
  const TScreenRect left{-1280, 56, 1280, 1024};
  struct Case {
    const char* what;
    TScreenRect stored;
    std::vector<TScreenRect> displays;
    TScreenRect expected;
  };
  // Far right, 4000 becomes 1920 - 800 = 1120. A left of 1920 is already outside, as the display's
  // last column is 1919. A window too large for the work area goes to its top left corner, and one
  // without size counts by its corner.
  const Case cases[] = {
      {"inside", {100, 100, 800, 600}, {primary}, {100, 100, 800, 600}},
      {"partly visible", {1800, 900, 800, 600}, {primary}, {1800, 900, 800, 600}},
      {"on the second display", {-1000, 200, 800, 600}, {primary, left}, {-1000, 200, 800, 600}},
      {"second display gone", {-1000, 200, 800, 600}, {primary}, {0, 200, 800, 600}},
      {"far right", {4000, 300, 800, 600}, {primary, left}, {1120, 300, 800, 600}},
      {"below", {300, 2000, 800, 600}, {primary}, {300, 440, 800, 600}},
      {"touching the edge only", {1920, 100, 800, 600}, {primary}, {1120, 100, 800, 600}},
      {"larger than the work area", {5000, 5000, 2500, 1500}, {primary}, {0, 0, 2500, 1500}},
      {"no size, corner inside", {10, 10, 0, 0}, {primary}, {10, 10, 0, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlaceOntoDisplays(c.stored, c.displays, primaryWork), c.expected) << c.what;
}

TEST(NormalRectTracker, FollowsNormalRectangleOnly) {
  TNormalRectTracker tracker({10, 20, 300, 200});
  tracker.Observe({{15, 25, 300, 200}, false, false}, 1000);
  tracker.Observe({{15, 25, 400, 250}, false, false}, 2000);
  EXPECT_EQ(tracker.Normal(), (TScreenRect{15, 25, 400, 250}));

  // Reports while maximized or minimized are not the normal rectangle.
  tracker.Observe({{0, 0, 1920, 1040}, true, false}, 3000);
  tracker.Observe({{0, 2000, 160, 30}, false, true}, 4000);
  EXPECT_EQ(tracker.Normal(), (TScreenRect{15, 25, 400, 250}));

  tracker.Set({1, 2, 3, 4});
  EXPECT_EQ(tracker.Normal(), (TScreenRect{1, 2, 3, 4}));
}

// A report can carry the maximized size while its maximized flag is still false, and would pass
// for a resize by the user. OnMaximized therefore drops the reports of the last kSettleMs and
// returns to the rectangle before them.
TEST(NormalRectTracker, MaximizedSizeReportedBeforeTheStateIsTakenBack) {
  TNormalRectTracker tracker({10, 20, 300, 200});
  tracker.Observe({{40, 50, 300, 200}, false, false}, 1000);  // the user moved it
  // The desktop maximizes in two reports, then tells the state.
  tracker.Observe({{0, 0, 300, 200}, false, false}, 5000);
  tracker.Observe({{0, 0, 1920, 1040}, false, false}, 5010);
  // Both reports, 30 and 20 ms old, are undone together, which leads back to the rectangle of time
  // 1000 and not to the half-way one at 0,0.
  tracker.OnMaximized(5030);
  EXPECT_EQ(tracker.Normal(), (TScreenRect{40, 50, 300, 200}));

  // A move well before maximizing stays.
  tracker.Observe({{60, 70, 300, 200}, false, false}, 8000);
  tracker.OnMaximized(8000 + TNormalRectTracker::kSettleMs + 1);
  EXPECT_EQ(tracker.Normal(), (TScreenRect{60, 70, 300, 200}));
}

// The window manager's first placement of a window the program placed before showing it.
// Each step is a report (with the answer Observe must give) a while after the one before,
// the window having been asked, the maximized state arriving, or the program placing the
// shown window itself.
struct TPlacingStep {
  enum { Report, Asked, Maximized, Set } Kind = Report;
  TWindowReport Seen;
  bool Ask = false;
  // The loop adds this to its clock before the step, so the steps of a case are 10 ms apart unless
  // one says otherwise.
  std::int64_t AfterMs = 10;
};

TPlacingStep At(const TScreenRect& rect, bool ask) {
  return {TPlacingStep::Report, {rect}, ask};
}
TPlacingStep Seen(const TWindowReport& report, bool ask) {
  return {TPlacingStep::Report, report, ask};
}
TWindowReport Hidden(const TScreenRect& rect) {
  return {.Rect = rect, .Showing = TShowing::Hidden};
}
// On its way to the screen the window is still being arranged by the toolkit, so such a report
// neither calls for an ask nor changes the normal rectangle.
TWindowReport Coming(const TScreenRect& rect) {
  return {.Rect = rect, .Showing = TShowing::Coming};
}
// Until the frame is counted, a rectangle that matches the wanted one does not end the placing.
TWindowReport FrameUncounted(const TScreenRect& rect) {
  return {.Rect = rect, .FrameKnown = false};
}
// Asking is a step apart from the report that called for it, because the program may get to it
// late.
const TPlacingStep kAsked{TPlacingStep::Asked, {}, false};
const TPlacingStep kMaximizedNow{TPlacingStep::Maximized, {}, false};

// While placing, Normal holds the wanted rectangle and not the mismatching one reported. Placing
// ends when a counted report matches, when the maximized state arrives, or when the window manager
// has used up its chances; then its own rectangle is accepted.
TEST(NormalRectTracker, TheProgramsPlacementOutlastsTheWindowManagersFirstPlacement) {
  constexpr TScreenRect kPlaced{50, 40, 1000, 700};
  constexpr TScreenRect kLeast{50, 40, 640, 400};
  constexpr TScreenRect kCorner{0, 0, 640, 400};
  constexpr TScreenRect kTiny{50, 40, 4, 26};  // the toolkit's first arrangement
  struct Case {
    const char* What;
    TPlacing Placing;
    std::vector<TPlacingStep> Steps;
    TScreenRect Normal;
    bool StillPlacing;
  };
  // The tracker gives up after six asks: with a window manager that does not follow, the seventh
  // mismatching report is answered false and becomes Normal. Silence ends it too, once kAnswerMs
  // has passed since Asked; before Asked that wait does not run. With Position only left and top
  // are compared, so the dialog keeps its own 320 by 210. With Maximized nothing is asked, and
  // seven reports without the state end the placing with the last one.
  const std::vector<Case> cases = {
      {"mapped at its least size at the right place, as a busy window manager did",
       TPlacing::Rectangle,
       {Seen(Coming(kPlaced), false), Seen(Coming(kTiny), false), At(kLeast, true), kAsked,
        At(kPlaced, false)},
       kPlaced,
       false},
      {"left at its least size until asked again",
       TPlacing::Rectangle,
       {Seen(Coming(kTiny), false), At(kLeast, true), kAsked},
       kPlaced,
       true},
      {"left in the corner until asked again",
       TPlacing::Rectangle,
       {At(kCorner, true), kAsked, At({0, 0, 1000, 700}, true)},
       kPlaced,
       true},
      {"mapped in the corner; reports from before the ask still come",
       TPlacing::Rectangle,
       {At(kCorner, true), kAsked, At(kLeast, true), kAsked, At({0, 0, 1000, 700}, true), kAsked,
        At(kPlaced, false)},
       kPlaced,
       false},
      {"one ask at a time; the same report again asks nothing",
       TPlacing::Rectangle,
       {At(kCorner, true), At(kLeast, false), kAsked, At(kLeast, false), At(kPlaced, false)},
       kPlaced,
       false},
      {"what the toolkit arranges before the window is on screen",
       TPlacing::Rectangle,
       {Seen(Coming(kPlaced), false), Seen(Coming(kTiny), false)},
       kPlaced,
       true},
      {"put on screen in place", TPlacing::Rectangle, {At(kPlaced, false)}, kPlaced, false},
      {"in place before the frame is counted: the toolkit adds the frame once it knows it",
       TPlacing::Rectangle,
       {Seen(FrameUncounted(kPlaced), false), Seen(FrameUncounted({-1, -20, 1000, 700}), true),
        kAsked, At({49, 20, 1002, 725}, true), kAsked, At(kPlaced, false)},
       kPlaced,
       false},
      {"still waiting for the frame",
       TPlacing::Rectangle,
       {Seen(FrameUncounted(kPlaced), false)},
       kPlaced,
       true},
      {"a hidden window changes only by the program",
       TPlacing::Rectangle,
       {Seen(Hidden({50, 40, 1000, 760}), false), Seen(Coming({50, 40, 1000, 760}), false),
        At({50, 40, 1000, 760}, false)},
       {50, 40, 1000, 760},
       false},
      {"a dialog's size is its own",
       TPlacing::Position,
       {At({0, 0, 320, 210}, true), kAsked, At({50, 40, 320, 210}, false)},
       {50, 40, 320, 210},
       false},
      {"a window manager that does not follow has the last word",
       TPlacing::Rectangle,
       {At(kCorner, true), kAsked, At({0, 0, 800, 600}, true), kAsked, At(kCorner, true), kAsked,
        At({0, 0, 800, 600}, true), kAsked, At(kCorner, true), kAsked, At({0, 0, 800, 600}, true),
        kAsked, At(kCorner, false)},
       kCorner,
       false},
      {"a window manager that does not answer has the last word",
       TPlacing::Rectangle,
       {At(kCorner, true),
        kAsked,
        {TPlacingStep::Report, {kCorner}, false, TNormalRectTracker::kAnswerMs},
        {TPlacingStep::Report, {kCorner}, false, 1}},
       kCorner,
       false},
      {"a busy program asks late: the answer is waited for from then",
       TPlacing::Rectangle,
       {At(kCorner, true),
        {TPlacingStep::Report, {kLeast}, false, TNormalRectTracker::kAnswerMs + 100},
        kAsked,
        At({0, 0, 1000, 700}, true),
        kAsked,
        At(kPlaced, false)},
       kPlaced,
       false},
      {"the program places the shown window meanwhile",
       TPlacing::Rectangle,
       {At(kCorner, true),
        {TPlacingStep::Set, {{10, 10, 500, 500}}, false},
        kAsked,
        At({10, 10, 500, 500}, false)},
       {10, 10, 500, 500},
       false},
      {"minimized meanwhile",
       TPlacing::Rectangle,
       {Seen({.Rect = {0, 2000, 160, 30}, .Minimized = true}, false)},
       kPlaced,
       true},
      {"maximized by the window manager",
       TPlacing::Rectangle,
       {At(kCorner, true), kAsked, Seen({.Rect = {0, 0, 1280, 1000}, .Maximized = true}, false)},
       kPlaced,
       false},
      {"a maximized placement is not asked for; reports before the state are not the user's",
       TPlacing::Maximized,
       {At(kCorner, false), At({0, 0, 1280, 1000}, false), At(kPlaced, false), kMaximizedNow},
       kPlaced,
       false},
      {"a maximized placement the window manager does not maximize",
       TPlacing::Maximized,
       {At(kCorner, false), At(kLeast, false), At(kCorner, false), At(kLeast, false),
        At(kCorner, false), At(kLeast, false), At({0, 0, 800, 600}, false)},
       {0, 0, 800, 600},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TNormalRectTracker tracker({0, 0, 1000, 640});
    tracker.Observe({{50, 40, 1000, 640}, false, false, TShowing::Hidden}, 900);  // its own
    tracker.PlaceHidden(kPlaced, c.Placing);
    std::int64_t now = 1000;
    for (std::size_t i = 0; i < c.Steps.size(); ++i) {
      const TPlacingStep& step = c.Steps[i];
      now += step.AfterMs;
      switch (step.Kind) {
        case TPlacingStep::Report:
          EXPECT_EQ(tracker.Observe(step.Seen, now), step.Ask) << "step " << i;
          break;
        case TPlacingStep::Asked:
          tracker.Asked(now);
          break;
        case TPlacingStep::Maximized:
          tracker.OnMaximized(now);
          break;
        case TPlacingStep::Set:
          tracker.Set(step.Seen.Rect);
          break;
      }
    }
    EXPECT_EQ(tracker.Normal(), c.Normal);
    // Normal alone cannot tell a finished placing from one still waiting, since both may hold
    // kPlaced.
    EXPECT_EQ(tracker.Placing(), c.StillPlacing);
  }
}

// A match ends the placing for good. Later rectangles are taken as they come, so 640x400 in the
// corner, which called for an ask at time 1000, simply becomes Normal at 9000.
TEST(NormalRectTracker, OncePlacedTheUsersChangesAreFollowed) {
  TNormalRectTracker tracker({0, 0, 1000, 640});
  tracker.PlaceHidden({50, 40, 1000, 700}, TPlacing::Rectangle);
  EXPECT_TRUE(tracker.Observe({{0, 0, 640, 400}}, 1000));
  tracker.Asked(1005);
  EXPECT_FALSE(tracker.Observe({{50, 40, 1000, 700}}, 1010));
  // The user moves and resizes it: nothing to ask, the window is where the user put it.
  EXPECT_FALSE(tracker.Observe({{60, 70, 1000, 700}}, 5000));
  EXPECT_FALSE(tracker.Observe({{60, 70, 900, 600}}, 5100));
  EXPECT_EQ(tracker.Normal(), (TScreenRect{60, 70, 900, 600}));
  // Shown again later: no second placing.
  EXPECT_FALSE(tracker.Observe({{0, 0, 640, 400}}, 9000));
  EXPECT_EQ(tracker.Normal(), (TScreenRect{0, 0, 640, 400}));
}

}  // namespace
}  // namespace zentrano
