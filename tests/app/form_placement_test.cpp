/*
 * Exercises how window positions are stored in an ini section and made usable again. Placements
 * are written to and read from an in-memory ini, where a flag decides whether size and state take
 * part besides top and left. A stored rectangle is then fitted to the displays present, and a
 * tracker fed with timed reports keeps the normal rectangle while the window is maximized or
 * minimized. The tests share no state but a constant fallback placement.
 */
#include "app/form_placement.h"

#include <gtest/gtest.h>

#include "app/form_ini.h"

namespace zentrano {
namespace {

using Lines = std::vector<std::string>;

// The fields run state, top, left, height, width, unlike TScreenRect with left, top, width,
// height; the four numbers differ, so a swapped pair shows up.
constexpr TFormPlacement kCurrent{wsNormal, 100, 50, 480, 640};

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
  // One valid key replaces one field: the width goes from 640 to 300 and the rest falls back.
  EXPECT_EQ(ReadFormPlacement(ini, "frmOther", true, kCurrent),
            (TFormPlacement{wsNormal, 100, 50, 480, 300}));
  EXPECT_EQ(ReadFormPlacement(ini, "frmNone", true, kCurrent), kCurrent);
}

TEST(FormPlacement, WriteStoresTheKeysOfTheBorderKindInOrder) {
  TMemIniFile ini;
  ini.WriteString("Sizes", "frmSearch.Width", "123");  // left alone by a dialog's save
  WriteFormPlacement(ini, "frmTextViewer", true, TFormPlacement{wsMaximized, 10, 20, 300, 400});
  WriteFormPlacement(ini, "frmSearch", false, TFormPlacement{wsNormal, -3, 4, 5, 6});
  // Lines come back in the order first written, so the width stored beforehand leads; the dialog's
  // own height 5 and width 6 are not written.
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
  // A stored text that is no number gives the caller's default, just as a missing key does.
  ini.WriteString("Sizes", "frmMain.pnlLeftBack.Width", "wide");
  EXPECT_EQ(ReadSplitterWidth(ini, "frmMain", 300), 300);
}

TEST(PlaceOntoDisplays, OnlyARectangleOutsideEveryDisplayMoves) {
  const TScreenRect primary{0, 0, 1920, 1080};
  const TScreenRect primaryWork{0, 0, 1920, 1040};  // task bar at the bottom
  const TScreenRect left{-1280, 56, 1280, 1024};
  struct Case {
    const char* what;
    TScreenRect stored;
    std::vector<TScreenRect> displays;
    TScreenRect expected;
  };
  // A sized rectangle sharing no area with a display is clamped into the primary work area: far
  // right gives 1920 - 800 = 1120, below gives 1040 - 600 = 440. An axis that already fits keeps
  // its value, and one too large starts at 0.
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
  tracker.Observe({15, 25, 300, 200}, false, false, 1000);
  tracker.Observe({15, 25, 400, 250}, false, false, 2000);
  EXPECT_EQ(tracker.Normal(), (TScreenRect{15, 25, 400, 250}));

  // Reports while maximized or minimized are not the normal rectangle.
  tracker.Observe({0, 0, 1920, 1040}, true, false, 3000);
  tracker.Observe({0, 2000, 160, 30}, false, true, 4000);
  EXPECT_EQ(tracker.Normal(), (TScreenRect{15, 25, 400, 250}));

  tracker.Set({1, 2, 3, 4});
  EXPECT_EQ(tracker.Normal(), (TScreenRect{1, 2, 3, 4}));
}

TEST(NormalRectTracker, MaximizedSizeReportedBeforeTheStateIsTakenBack) {
  TNormalRectTracker tracker({10, 20, 300, 200});
  tracker.Observe({40, 50, 300, 200}, false, false, 1000);  // the user moved it
  // The desktop maximizes in two reports, then tells the state.
  tracker.Observe({0, 0, 300, 200}, false, false, 5000);
  // Both reports, 10 ms apart, must be undone: going back one step would leave 0, 0, 300, 200
  // instead of the position reported at 1000.
  tracker.Observe({0, 0, 1920, 1040}, false, false, 5010);
  tracker.OnMaximized(5030);
  EXPECT_EQ(tracker.Normal(), (TScreenRect{40, 50, 300, 200}));

  // A move well before maximizing stays.
  tracker.Observe({60, 70, 300, 200}, false, false, 8000);
  // One millisecond past the settle time, so the move counts as the user's and is kept.
  tracker.OnMaximized(8000 + TNormalRectTracker::kSettleMs + 1);
  EXPECT_EQ(tracker.Normal(), (TScreenRect{60, 70, 300, 200}));
}

}  // namespace
}  // namespace zentrano
