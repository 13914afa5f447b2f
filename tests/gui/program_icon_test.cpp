/*
 * Checks that the program's icon really draws at five sizes and that nine kinds of window carry
 * it. The first test takes each size from the icon bundle and has CoveredShare measure how much of
 * the picture is opaque, because an icon can be valid and still blank. The second builds each
 * window through a factory, reads its icon bundle for the two small sizes and destroys the window
 * again.
 */
#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/iconbndl.h>
#include <wx/image.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "app/ini_document.h"
#include "dialogs/ask_to_launch_dvbviewer.h"
#include "dialogs/message.h"
#include "dialogs/ok_cancel.h"
#include "dialogs/program_icon.h"
#include "dialogs/text_viewer.h"
#include "gui_test_support.h"
#include "step1/abstract_search.h"
#include "step2/ask_pair.h"
#include "step2/auto_pair_dialog.h"
#include "trees/channel_trees.h"

namespace zentrano {
namespace {

// Share of the picture's pixels that are drawn (not transparent).
double CoveredShare(const wxBitmap& bitmap) {
  wxImage image = bitmap.ConvertToImage();
  // A picture without an alpha channel counts as fully drawn; one that cannot be converted counts
  // as 0 and so fails the test.
  if (!image.IsOk() || !image.HasAlpha()) return image.IsOk() ? 1.0 : 0.0;
  int covered = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) covered += image.GetAlpha(x, y) > 128;
  return double(covered) / (image.GetWidth() * image.GetHeight());
}

TEST(ProgramIcon, TheDrawingRendersAtEverySizeTheWindowSystemsAskFor) {
  const wxIconBundle icons = ProgramIcons();
  for (const int side : {16, 24, 32, 48, 256}) {
    SCOPED_TRACE(side);
    // The exact-size request returns an invalid icon when that size is absent, so no scaled
    // neighbour can stand in for it.
    const wxIcon icon = icons.GetIconOfExactSize(wxSize(side, side));
    ASSERT_TRUE(icon.IsOk());
    // The television fills most of the square; a drawing that failed to parse is empty.
    EXPECT_GT(CoveredShare(wxBitmap(icon)), 0.5);
  }
}

// Every kind of top-level window the program opens carries the program's icon.
TEST(ProgramIcon, EveryTopLevelWindowShowsIt) {
  TMemIniFile sizes;
  const std::pair<std::string, std::function<wxTopLevelWindow*()>> windows[] = {
      {"two-tree window", [] { return new Tfrm2ChannelTrees("Trees", "frmTrees"); }},
      {"search", [] { return new TfrmAbstractSearch(); }},
      {"OK/Cancel dialog", [] { return new TfrmOK_Cancel("Caption"); }},
      {"launch prompt", [] { return new TfrmAskToLaunchDVBViewer([] { return false; }); }},
      {"message", [] { return new TfrmMessage(); }},
      {"information", [] { return new TfrmMessageInfo(); }},
      {"text viewer", [&sizes] { return new TfrmTextViewer(sizes); }},
      {"auto pair criteria", [] { return new TfrmAutoPair(); }},
      {"pair question", [] { return new TfrmAskPair(); }},
  };
  for (const auto& [name, make] : windows) {
    SCOPED_TRACE(name);
    wxTopLevelWindow* window = make();
    const wxIconBundle icons = window->GetIcons();
    EXPECT_TRUE(icons.GetIconOfExactSize(wxSize(16, 16)).IsOk());
    EXPECT_TRUE(icons.GetIconOfExactSize(wxSize(32, 32)).IsOk());
    window->Destroy();
  }
  // Destroy only queues a top-level window for deletion; pumping runs the deletions while sizes,
  // captured by the text viewer's factory, still exists.
  testing::Pump();
}

}  // namespace
}  // namespace zentrano
