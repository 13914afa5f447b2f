/*
 * Checks the stepwise search through channels in the order a tree shows them. Channels are added
 * to a flat list, and Find takes a start, a direction and a filter and answers with a position in
 * that list, or with nothing. The search ends at either end of the list and does not wrap. A start
 * is a position plus a flag that tells whether it is a channel itself or a place just before that
 * position.
 */
#include "model/channel_order.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "model/model_fixtures.h"

namespace zentrano {
namespace {

using testing::MakeChannel;

// Two roots as a tree shows them: Astra > ARD (0, 1, 2), Sky (3, 4); Hotbird > RAI (5, 6).
class ChannelOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* rows[][3] = {
        {"Astra", "ARD", "Das Erste"},  {"Astra", "ARD", "tagesschau24"},
        {"Astra", "ARD", "Radio NEWS"}, {"Astra", "Sky", "Sky News"},
        {"Astra", "Sky", "Sky Cinema"}, {"Hotbird", "RAI", "Rai News 24"},
        {"Hotbird", "RAI", "Rai 1"},
    };
    for (auto& row : rows) {
      // The id is the size before the push, so ids equal positions, 0 to 6. The vector holds
      // pointers, so a channel keeps its address while the vector grows.
      channels_.push_back(
          MakeChannel(static_cast<std::int64_t>(channels_.size()), row[0], row[1], row[2]));
      order_.Add(*channels_.back());
    }
  }

  std::vector<std::unique_ptr<TDVBVChannel>> channels_;
  TChannelOrder order_;
};

// Forwards, {2, false} tests position 2 first and {2, true} starts at 3. Backwards, both start at
// 1, as the place before a channel and the channel itself have the same predecessor. {7, false} is
// the place after the last channel.
TEST_F(ChannelOrder, StepsFromTheStartWithoutWrappingAround) {
  // Ignoring case, this matches positions 2, 3 and 5; with case kept, 2 drops out.
  const TChannelFilter news("", "", "news", true);
  const TChannelFilter newsExact("", "", "News", false);
  const TChannelFilter any("", "", "", true);
  const TChannelFilter none("", "", "Arte", true);
  const TChannelFilter hotbirdNews("hot", "", "NEWS", true);
  // Stands for an empty result so that the table can hold plain numbers. No position in a list of
  // seven can equal it.
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  struct Case {
    const char* what;
    TSearchStart start;
    bool increasing;
    // A reference, so the filters above must outlive the table.
    const TChannelFilter& filter;
    std::size_t found;  // kNone: no match
  } cases[] = {
      {"from the first root: its first channel", {0, false}, true, any, 0},
      {"from a channel: the next one, itself not tested", {0, true}, true, any, 1},
      {"first match from the top, any case", {0, false}, true, news, 2},
      {"case kept: NEWS does not match News", {0, false}, true, newsExact, 3},
      {"next after a match", {2, true}, true, news, 3},
      {"into the next root", {3, true}, true, news, 5},
      {"last match: no wrap to the top", {5, true}, true, news, kNone},
      {"backwards from a channel", {5, true}, false, news, 3},
      {"backwards from a category node above channel 3", {3, false}, false, news, 2},
      {"backwards from the first match: no wrap to the bottom", {2, true}, false, news, kNone},
      {"backwards from the first root", {0, false}, false, any, kNone},
      {"forwards from a category after the last channel", {7, false}, true, any, kNone},
      {"backwards from the end", {7, false}, false, any, 6},
      {"nothing matches", {0, false}, true, none, kNone},
      {"all three texts must match", {0, false}, true, hotbirdNews, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<std::size_t> found = order_.Find(c.start, c.increasing, c.filter);
    EXPECT_EQ(found.value_or(kNone), c.found);
  }
}

TEST_F(ChannelOrder, RenamedChannelsAreFoundUnderTheirNewNamesAfterTheListIsMadeAgain) {
  const TChannelFilter filter("", "", "ZDF", true);
  EXPECT_FALSE(order_.Find({0, false}, true, filter));
  channels_[4]->Name = "zdf";
  // The rename changes the record, and the list is then made again from the records before it is
  // searched. Refilling in the same order keeps the positions, so the renamed channel is found at
  // 4.
  order_.Clear();
  for (const auto& channel : channels_) order_.Add(*channel);
  EXPECT_EQ(order_.Find({0, false}, true, filter), 4u);
}

TEST(ChannelOrderEmpty, FindsNothing) {
  TChannelOrder order;
  // An empty filter matches every channel, so the missing result comes from the empty list and not
  // from the filter.
  EXPECT_FALSE(order.Find({0, false}, true, TChannelFilter("", "", "", true)));
  EXPECT_FALSE(order.Find({0, false}, false, TChannelFilter("", "", "", false)));
}

}  // namespace
}  // namespace zentrano
