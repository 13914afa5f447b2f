/*
 * Checks that a window's place, size and maximized state survive a save to an ini section and a
 * restore into a window made afresh. In the round trips, SaveFormPlacement writes keys named after
 * the window into an in-memory TMemIniFile, and RestoreFormPlacement applies them to a second
 * window before it is shown. Other tests write the keys by hand, to feed in odd, missing or
 * off-screen values. Window systems may apply moves and state changes late, so tests pump events
 * before they read a shown window back.
 */
#include "gui_test_support.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/splitter.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "app/form_placement.h"
#include "app/ini_document.h"
#include "dialogs/form_placement_wx.h"
#include "trees/two_trees.h"

namespace zentrano {
namespace {

using namespace zentrano::testing;

// A resizable window, created and destroyed like the program's windows.
struct TFrame {
  wxFrame* Frame;
  explicit TFrame(const wxRect& rect = wxRect(100, 120, 500, 400))
      : Frame(new wxFrame(nullptr, wxID_ANY, "geometry", rect.GetPosition(), rect.GetSize(),
                          wxDEFAULT_FRAME_STYLE, "frmGeometry")) {}
  // wxWidgets top-level windows are destroyed through Destroy, which may put off the deletion
  // until pending events are handled; a plain delete could leave events for a dead window.
  ~TFrame() { Frame->Destroy(); }
};

// The full area of the first display, which can be larger than the client area that leaves out
// task bars and panels.
wxRect ScreenArea() {
  return wxDisplay(0u).GetGeometry();
}

TEST(FormPlacementGui, NormalWindowRoundTrip) {
  TMemIniFile sizes;
  {
    TFrame w(wxRect(100, 120, 500, 400));
    w.Frame->Show();
    Pump();
    w.Frame->SetSize(150, 160, 520, 410);  // the user moves and resizes it
    // Waits until the new rectangle is reported, since saving earlier could store the old one.
    ASSERT_TRUE(PumpUntil([&] { return w.Frame->GetRect() == wxRect(150, 160, 520, 410); }));
    SaveFormPlacement(*w.Frame, sizes);
  }
  // Compares the whole text, so the key order and the closing empty line count too.
  EXPECT_EQ(sizes.GetStrings(),
            (std::vector<std::string>{"[Sizes]", "frmGeometry.Top=160", "frmGeometry.Left=150",
                                      "frmGeometry.Width=520", "frmGeometry.Height=410",
                                      "frmGeometry.WindowState=0", ""}));
  // Opens at TFrame's default 100,120 with 500x400, so the rectangle expected below can only come
  // from the stored keys.
  TFrame again;
  RestoreFormPlacement(*again.Frame, sizes);
  again.Frame->Show();
  Pump();
  EXPECT_EQ(again.Frame->GetRect(), wxRect(150, 160, 520, 410));
  EXPECT_FALSE(again.Frame->IsMaximized());
}

TEST(FormPlacementGui, MaximizedWindowKeepsItsRestoredRectangle) {
  TMemIniFile sizes;
  {
    TFrame w(wxRect(110, 130, 480, 360));
    GetFormPlacement(*w.Frame);  // placement is followed from the start
    w.Frame->Maximize();
    w.Frame->Show();
    ASSERT_TRUE(PumpUntil([&] { return w.Frame->IsMaximized(); }));
    SaveFormPlacement(*w.Frame, sizes);
  }
  // The default of -1 makes a missing key fail the comparison.
  EXPECT_EQ(sizes.ReadInteger("Sizes", "frmGeometry.WindowState", -1), wsMaximized);
  EXPECT_EQ(sizes.ReadInteger("Sizes", "frmGeometry.Width", -1), 480);
  EXPECT_EQ(sizes.ReadInteger("Sizes", "frmGeometry.Height", -1), 360);
  EXPECT_EQ(sizes.ReadInteger("Sizes", "frmGeometry.Left", -1), 110);

  TFrame again;
  RestoreFormPlacement(*again.Frame, sizes);
  again.Frame->Show();
  ASSERT_TRUE(PumpUntil([&] { return again.Frame->IsMaximized(); }));
  // The fields run state, top, left, height, width, so the wxRect(110, 130, 480, 360) from above
  // reads 130, 110, 360, 480 here.
  EXPECT_EQ(GetFormPlacement(*again.Frame), (TFormPlacement{wsMaximized, 130, 110, 360, 480}));
}

// An unsuitable state affects only the state: the stored rectangle is still applied.
TEST(FormPlacementGui, StoredStatesOtherThanMaximizedOpenNormal) {
  for (const char* state : {"1", "0", "7"}) {
    TMemIniFile sizes;
    sizes.SetText(std::string("[Sizes]\nfrmGeometry.Top=40\nfrmGeometry.Left=30\n"
                              "frmGeometry.Width=300\nfrmGeometry.Height=200\n"
                              "frmGeometry.WindowState=") +
                  state + "\n");
    TFrame w;
    RestoreFormPlacement(*w.Frame, sizes);
    w.Frame->Show();
    Pump();
    EXPECT_FALSE(w.Frame->IsIconized()) << state;
    EXPECT_FALSE(w.Frame->IsMaximized()) << state;
    EXPECT_EQ(w.Frame->GetRect(), wxRect(30, 40, 300, 200)) << state;
  }
}

// wxWidgets uses -1 as its "default" coordinate, which SetSize normally takes as "leave
// unchanged". A stored -1 must still move the window. No size is stored, so 500x400 stays.
TEST(FormPlacementGui, PositionsAreAppliedAsStoredMinusOneIncluded) {
  for (const wxPoint stored : {wxPoint(-1, -1), wxPoint(-1, 50), wxPoint(40, -1)}) {
    SCOPED_TRACE(std::to_string(stored.x) + "," + std::to_string(stored.y));
    TMemIniFile sizes;
    sizes.WriteInteger("Sizes", "frmGeometry.Left", stored.x);
    sizes.WriteInteger("Sizes", "frmGeometry.Top", stored.y);
    TFrame w(wxRect(100, 120, 500, 400));
    RestoreFormPlacement(*w.Frame, sizes);
    w.Frame->Show();
    Pump();
    EXPECT_EQ(w.Frame->GetRect(), wxRect(stored, wxSize(500, 400)));
  }
}

// Each value falls back by itself: Left=77 is taken, while the unreadable Top, the zero Width and
// the empty Height leave 120, 500 and 400 as designed.
TEST(FormPlacementGui, BadValuesKeepTheDesignedGeometry) {
  TMemIniFile sizes;
  sizes.SetText(
      "[Sizes]\nfrmGeometry.Top=abc\nfrmGeometry.Left=77\nfrmGeometry.Width=0\n"
      "frmGeometry.Height=\nfrmGeometry.WindowState=x\n");
  TFrame w(wxRect(100, 120, 500, 400));
  RestoreFormPlacement(*w.Frame, sizes);
  EXPECT_EQ(w.Frame->GetRect(), wxRect(77, 120, 500, 400));
  EXPECT_FALSE(w.Frame->IsMaximized());
}

TEST(FormPlacementGui, WindowWithoutStoredKeysIsLeftAlone) {
  TMemIniFile sizes;
  TFrame w(wxRect(wxDefaultPosition, wxSize(500, 400)));
  // Read back after creation, because the default position lets the system choose the place.
  const wxRect before = w.Frame->GetRect();
  RestoreFormPlacement(*w.Frame, sizes);
  EXPECT_EQ(w.Frame->GetRect(), before);
}

TEST(FormPlacementGui, DialogsStoreOnlyTheirPosition) {
  TMemIniFile sizes;
  sizes.SetText("[Sizes]\nfrmSearch.Top=50\nfrmSearch.Left=60\nfrmSearch.Width=999\n");
  auto* dialog = new wxDialog(nullptr, wxID_ANY, "search", wxPoint(10, 10), wxSize(300, 200),
                              wxDEFAULT_DIALOG_STYLE, "frmSearch");
  RestoreFormPlacement(*dialog, sizes);
  // The stored width of 999 is ignored, so the dialog keeps its 300x200.
  EXPECT_EQ(dialog->GetRect(), wxRect(60, 50, 300, 200));
  dialog->Move(70, 80);
  // Emptied first, so that the old Width key can't be mistaken for one written by the save.
  sizes.Clear();
  SaveFormPlacement(*dialog, sizes);
  EXPECT_EQ(sizes.GetStrings(),
            (std::vector<std::string>{"[Sizes]", "frmSearch.Top=80", "frmSearch.Left=70", ""}));
  dialog->Destroy();
}

TEST(FormPlacementGui, RectangleOffEveryDisplayComesBackOntoThePrimary) {
  const wxRect screen = ScreenArea();
  TMemIniFile sizes;
  sizes.WriteInteger("Sizes", "frmGeometry.Left", screen.GetRight() + 500);
  sizes.WriteInteger("Sizes", "frmGeometry.Top", 100);
  sizes.WriteInteger("Sizes", "frmGeometry.Width", 400);
  sizes.WriteInteger("Sizes", "frmGeometry.Height", 300);
  TFrame off;
  RestoreFormPlacement(*off.Frame, sizes);
  const wxRect work = wxDisplay(0u).GetClientArea();
  // GetRight is the last column inside the area, hence the + 1. With a work area 1920 wide from 0,
  // the 400 wide window lands at 1919 + 1 - 400 = 1520, flush with the right edge; its top of 100
  // is kept.
  EXPECT_EQ(off.Frame->GetRect(), wxRect(work.GetRight() + 1 - 400, 100, 400, 300));

  // Partly visible: as stored.
  sizes.WriteInteger("Sizes", "frmGeometry.Left", screen.GetRight() - 100);
  TFrame partly;
  RestoreFormPlacement(*partly.Frame, sizes);
  // 101 columns are still on the display, which is enough to leave the rectangle unmoved.
  EXPECT_EQ(partly.Frame->GetRect(), wxRect(screen.GetRight() - 100, 100, 400, 300));
}

TEST(FormPlacementGui, TwoTreeWindowStoresItsSplitterWithItsPlacement) {
  TMemIniFile sizes;
  sizes.SetText("[Sizes]\nfrmMain.pnlLeftBack.Width=420\nfrmMain.Left=20\n");
  auto* window = new Tfrm2Trees("Two trees", "frmMain");
  // Before a restore the left side has its designed width, scaled for the display's DPI; the
  // stored 420 is then applied as it is, unscaled.
  EXPECT_EQ(window->GetLeftBackWidth(), window->FromDIP(300));
  window->RestorePlacement(sizes);
  window->Show();
  Pump();
  EXPECT_EQ(window->Splitter1->GetSashPosition(), 420);
  EXPECT_EQ(window->pnlLeftBack->GetSize().x, 420);
  EXPECT_EQ(window->GetPosition().x, 20);
  window->SetLeftBackWidth(333);  // the user drags the splitter
  Pump();
  window->SavePlacement(sizes);
  EXPECT_EQ(sizes.ReadInteger("Sizes", "frmMain.pnlLeftBack.Width", -1), 333);
  EXPECT_EQ(sizes.ReadInteger("Sizes", "frmMain.WindowState", -1), wsNormal);
  window->Destroy();
}

}  // namespace
}  // namespace zentrano
