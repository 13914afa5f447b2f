// The favourite pictures of the channel trees: each mark is asked of DVBViewer when a node
// shows the channel, the rows in sight before they are drawn, the rest of the open
// branches when the program is idle.

#include <gtest/gtest.h>

#include <wx/utils.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "main_window_fixture.h"
#include "model/favourite_marks.h"
#include "platform/error.h"
#include "trees/channel_node_images.h"
#include "trees/channel_tree.h"

namespace zentrano {
namespace {

using testing::FakeDVBViewer;
using testing::Pump;
using testing::PumpUntil;
using testing::Row;
using testing::TExpectBox;
using testing::TSeenBox;

// Answers each favourites key after a delay, as DVBViewer across processes does, and
// counts the questions per key; with FailAfter, the key after so many fails.
struct MarksDVBViewer : FakeDVBViewer {
  int DelayMs = 0;
  std::optional<int> FailAfter;
  std::map<std::string, int> Asked;
  int KeysAsked = 0;

  bool IsFavorite(const std::string& key) override {
    ++KeysAsked;
    ++Asked[key];
    if (FailAfter && KeysAsked > *FailAfter) throw Error("DVBViewer, IsFavorite: it went away");
    if (DelayMs > 0) wxMilliSleep(DelayMs);
    return Favourites.count(key) > 0;
  }
};

// "Astra" with three categories of 200 channels, "Hotbird" with one of 40; every third
// channel is a favourite.
constexpr int kAstraChannels = 600;

class FavouritePictures : public testing::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    auto server = std::make_unique<MarksDVBViewer>();
    for (int i = 0; i < kAstraChannels + 40; ++i) {
      const bool astra = i < kAstraChannels;
      const std::string name = wxString::Format("Channel %03d", i).utf8_string();
      server->Rows.push_back(
          Row({.Root = std::string(astra ? "Astra" : "Hotbird"),
               .Name = name,
               .Category =
                   astra ? std::string("Cat ").append(std::to_string(i / 200)) : std::string("RAI"),
               .TID = std::int64_t{1},
               .NID = std::int64_t{1},
               .SID = std::int64_t{i + 1}}));
      if (i % 3 == 0)
        server->Favourites.insert(FavoritesKey(2, 0, static_cast<std::uint16_t>(i + 1), name));
    }
    Server = server.get();
    StopDVBViewerServer();
    StartDVBViewerServer(std::move(server));
  }

  TChannelTreeCtrl& Tree() const { return *Window->tvLeft; }

  // The channel nodes in sight.
  std::vector<wxTreeItemId> InSight() const {
    std::vector<wxTreeItemId> nodes;
    for (wxTreeItemId node = Tree().GetFirstVisibleItem(); node.IsOk() && Tree().IsVisible(node);
         node = Tree().GetNextVisible(node))
      if (GetNodeChannel(Tree(), node)) nodes.push_back(node);
    return nodes;
  }

  // Each node shows the favourite mark DVBViewer gives its channel.
  void ExpectPicturesOfDVBViewer(const std::vector<wxTreeItemId>& nodes) const {
    for (const wxTreeItemId& node : nodes) {
      const TDVBVChannel& ch = *GetNodeChannel(Tree(), node);
      const bool favourite = Server->Favourites.count(FavoritesKey(ch)) > 0;
      EXPECT_EQ(Tree().GetItemImage(node, wxTreeItemIcon_Normal), favourite ? 5 : 1) << ch.Name;
      EXPECT_EQ(Tree().GetItemImage(node, wxTreeItemIcon_Selected),
                favourite ? kImageSelectedFavorite : kImageSelectedChannel)
          << ch.Name;
    }
  }

  // Shows a channel node in the middle of the window.
  void ScrollTo(const wxString& name) {
    const wxTreeItemId node = Node(name);
    ASSERT_TRUE(node.IsOk()) << name;
    Tree().EnsureVisible(node);
    Tree().SelectItem(node);
    Pump(30);
  }

  MarksDVBViewer* Server = nullptr;
};

TEST_F(FavouritePictures, TheFirstRootShowsItsMarksInSightFirstAndAsksTheRestOnceWhenIdle) {
  Server->DelayMs = 3;
  Open();
  ASSERT_NE(Window, nullptr);
  std::vector<wxTreeItemId> shown = InSight();
  ASSERT_GT(shown.size(), 5u);
  ExpectPicturesOfDVBViewer(shown);
  // Far down the first root: shown with their marks before the idle time reaches them.
  ScrollTo("Channel 450");
  shown = InSight();
  ASSERT_GT(shown.size(), 5u);
  ExpectPicturesOfDVBViewer(shown);
  EXPECT_LT(Server->KeysAsked, 400) << "more asked than the rows in sight and a few idle turns";

  // At idle time the rest of the open root, each channel once; the closed root not at all.
  ASSERT_TRUE(PumpUntil([&] { return Server->KeysAsked >= kAstraChannels; }, 20000));
  Pump(100);
  EXPECT_EQ(Server->KeysAsked, kAstraChannels);
  for (const auto& [key, times] : Server->Asked) {
    EXPECT_EQ(times, 1) << key;
    EXPECT_EQ(key.find("Channel 6"), std::string::npos) << "a channel of the closed root: " << key;
  }
  std::vector<wxTreeItemId> astra;
  for (int i = 0; i < kAstraChannels; ++i)
    astra.push_back(Node(wxString::Format("Channel %03d", i)));
  ExpectPicturesOfDVBViewer(astra);
}

TEST_F(FavouritePictures, ABranchOpenedLaterShowsItsMarks) {
  Open();
  ASSERT_NE(Window, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Server->KeysAsked >= kAstraChannels; }, 20000));
  Server->DelayMs = 3;
  wxTreeItemIdValue cookie;
  const wxTreeItemId astra = Tree().GetFirstChild(Tree().GetRootItem(), cookie);
  const wxTreeItemId hotbird = Tree().GetNextChild(Tree().GetRootItem(), cookie);
  Tree().Collapse(astra);
  Tree().Expand(hotbird);
  const wxTreeItemId rai = Tree().GetFirstChild(hotbird, cookie);
  Tree().Expand(rai);
  ScrollTo("Channel 630");
  const std::vector<wxTreeItemId> shown = InSight();
  ASSERT_GT(shown.size(), 5u);
  ExpectPicturesOfDVBViewer(shown);
  ASSERT_TRUE(PumpUntil([&] { return Server->KeysAsked >= kAstraChannels + 40; }, 10000));
  Pump(100);
  EXPECT_EQ(Server->KeysAsked, kAstraChannels + 40);
  std::vector<wxTreeItemId> raiNodes;
  for (int i = kAstraChannels; i < kAstraChannels + 40; ++i)
    raiNodes.push_back(Node(wxString::Format("Channel %03d", i)));
  ExpectPicturesOfDVBViewer(raiNodes);
}

TEST_F(FavouritePictures, AFailingQuestionShowsOneErrorBoxAndTheRestCountAsNoFavourite) {
  Server->FailAfter = 4;
  TSeenBox seen;
  const auto run = [&] {
    Open();
    ASSERT_NE(Window, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !seen.Caption.empty(); }));
    // More rows in sight and more idle time: no other question, no other box.
    ScrollTo("Channel 450");
    Pump(200);
  };
  wxTEST_DIALOG(run(), TExpectBox(wxID_OK, seen));
  EXPECT_EQ(seen.Caption, "Error");
  EXPECT_EQ(seen.Message, "DVBViewer, IsFavorite: it went away");
  EXPECT_EQ(Server->KeysAsked, 5);
  // Channel 000 and 003, answered before the failure, are favourites; none after it.
  int favourites = 0;
  for (int i = 0; i < kAstraChannels; ++i) {
    const wxTreeItemId node = Node(wxString::Format("Channel %03d", i));
    favourites += Tree().GetItemImage(node, wxTreeItemIcon_Normal) == 5;
    EXPECT_NE(GetNodeChannel(Tree(), node)->FavoriteMark, fmUnknown) << i;
  }
  EXPECT_EQ(favourites, 2);
}

}  // namespace
}  // namespace zentrano
