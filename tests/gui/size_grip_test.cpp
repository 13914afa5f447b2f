/*
 * Checks where a panel's size grip lies and which points count as inside it, for two panel sizes
 * and bevel widths.
 */
#include "gui_test_support.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <initializer_list>
#include <memory>

#include "dialogs/size_grip_panel.h"

namespace zentrano {
namespace {

using namespace zentrano::testing;

TEST(SizeGrip, GripAreaIsTheBottomRightCornerOfScrollArrowSizePlusBevel) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "grip", wxDefaultPosition, wxSize(400, 200));
  auto* panel = new TSizeGripPanel(frame, wxID_ANY, wxSize(300, 41));
  panel->SetSize(0, 0, 300, 41);
  ASSERT_EQ(panel->GetContentScaleFactor(), 1.0);  // the test screen runs at 100 %

  EXPECT_EQ(panel->BevelWidth(), 1);
  // The side is 17 plus the bevel of 1, so 18: 300 - 18 = 282 and 41 - 18 = 23.
  EXPECT_EQ(panel->GetGripRect(), wxRect(282, 23, 18, 18));
  struct Case {
    wxPoint point;
    bool inGrip;
  };
  // The right and bottom edges are exclusive: 299 and 40 are the last pixels inside.
  for (const Case& c : {Case{{282, 23}, true}, Case{{299, 40}, true}, Case{{299, 23}, true},
                        Case{{281, 40}, false}, Case{{299, 22}, false}, Case{{10, 10}, false}})
    EXPECT_EQ(panel->IsInGrip(c.point), c.inGrip) << c.point.x << "," << c.point.y;

  // The grip follows the panel's size and bevel.
  panel->SetBevelWidth(3);
  panel->SetSize(0, 0, 200, 60);
  // With a bevel of 3 the side is 20: 200 - 20 = 180.
  EXPECT_EQ(panel->GetGripRect(), wxRect(180, 40, 20, 20));
  frame->Destroy();
}

}  // namespace
}  // namespace zentrano
