/*
 * Checks the tree of roots, categories and channels built from a channel manager, and the views
 * that Filtered derives from it by hiding channels. Describe walks a shape from its roots down,
 * turns it into text to compare, and on the way checks that the index ranges, parents and places
 * agree with each other. The table test builds the full shape, hides some names and compares both
 * texts. The last test reads the channels below one root or category as spans.
 */
#include "model/channel_tree_shape.h"

#include <gtest/gtest.h>

#include <set>

#include "model/model_fixtures.h"

namespace zentrano {
namespace {

using testing::MakeChannel;

// One channel to add; the test numbers the ids itself, from 1 in row order.
struct TRow {
  const char* Root;
  const char* Category;
  const char* Name;
};

// The shape as text: "Root[Category(a,b) Category(c)] Root[...]" with the channels'
// names, and each shown channel's place checked against the groups it is listed in.
std::string Describe(const TChannelTreeShape& shape) {
  std::string text;
  // Counts shown channels across all groups. Each position met must equal it, so the category
  // ranges have to follow one another without gaps or overlaps, in a filtered view as well.
  std::size_t position = 0;
  for (std::size_t r = 0; r < shape.RootCount(); ++r) {
    const TTreeGroup& root = shape.Root(r);
    if (!text.empty()) text += ' ';
    text += root.Name + '[';
    for (std::uint32_t c = root.Begin; c < root.End; ++c) {
      const TTreeGroup& category = shape.Category(c);
      EXPECT_EQ(category.Parent, r);
      if (c > root.Begin) text += ' ';
      text += category.Name + '(';
      for (std::uint32_t p = category.Begin; p < category.End; ++p, ++position) {
        EXPECT_EQ(p, position);
        // Position and channel number differ once something is hidden: in the view "A[1(a) ]
        // C[5(e)]" channel e has number 4 but position 1.
        const std::size_t channel = shape.ChannelAt(p);
        EXPECT_EQ(shape.PlaceOf(channel), (TTreePlace{static_cast<std::uint32_t>(r), c, p}));
        if (p > category.Begin) text += ',';
        text += shape.Channel(channel).Name;
      }
      text += ')';
    }
    text += ']';
  }
  // Catches shown channels that no category range reaches.
  EXPECT_EQ(position, shape.ShownCount());
  return text;
}

TEST(ChannelTreeShape, GroupsOrderAndVisibilityFollowTheManager) {
  struct Case {
    const char* what;
    std::vector<TRow> rows;
    const char* hidden;  // names of channels a view hides, "|"-separated
    const char* full;
    const char* view;
  } cases[] = {
      {"empty", {}, "", "", ""},
      {"one channel",
       {{"Astra", "ARD", "Das Erste"}},
       "",
       "Astra[ARD(Das Erste)]",
       "Astra[ARD(Das Erste)]"},
      {"all hidden: no empty root or category is shown",
       {{"Astra", "ARD", "Das Erste"}},
       "Das Erste",
       "Astra[ARD(Das Erste)]",
       ""},
      {"roots and categories in order of first appearance, names without case, first form",
       {{"News", "ARD", "a"},
        {"Astra", "ZDF", "b"},
        {"NEWS", "ard", "c"},
        {"News ", "ARD", "d"},
        {"astra", "Zdf", "e"},
        {"Astra", "3sat", "f"}},
       "",
       "News[ARD(a,c)] Astra[ZDF(b,e) 3sat(f)] News [ARD(d)]",
       "News[ARD(a,c)] Astra[ZDF(b,e) 3sat(f)] News [ARD(d)]"},
      {"repeated names stay, in arrival order; hiding one hides only it",
       {{"Astra", "ARD", "Das Erste"}, {"Astra", "ARD", "Das Erste"}, {"Astra", "ARD", "x"}},
       "x",
       "Astra[ARD(Das Erste,Das Erste,x)]",
       "Astra[ARD(Das Erste,Das Erste)]"},
      {"a view drops the categories and roots it empties",
       {{"A", "1", "a"}, {"A", "2", "b"}, {"B", "3", "c"}, {"C", "4", "d"}, {"C", "5", "e"}},
       "b|c|d",
       "A[1(a) 2(b)] B[3(c)] C[4(d) 5(e)]",
       "A[1(a)] C[5(e)]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TChannelManager manager;
    std::int64_t id = 1;
    for (const TRow& row : c.rows) manager.Add(MakeChannel(id++, row.Root, row.Category, row.Name));
    const TChannelTreeShape full = TChannelTreeShape::FromManager(manager);
    EXPECT_EQ(Describe(full), c.full);
    EXPECT_EQ(full.ShownCount(), c.rows.size());

    std::set<std::string> hidden;
    // Cuts the list at its bars, so "b|c|d" gives b, c and d. Without a bar, substr takes the
    // whole rest and the loop ends.
    for (std::string rest = c.hidden; !rest.empty();) {
      const std::size_t bar = rest.find('|');
      hidden.insert(rest.substr(0, bar));
      rest = bar == std::string::npos ? "" : rest.substr(bar + 1);
    }
    // Hides only the last channel of a repeated name.
    std::vector<bool> shown(full.ChannelCount(), true);
    // The condition tests before it decrements, so the walk goes from the last channel down to 0
    // and does not start on an empty shape.
    for (std::size_t ch = full.ChannelCount(); ch-- > 0;)
      if (hidden.count(full.Channel(ch).Name)) {
        shown[ch] = false;
        // With the name gone from the set, an earlier channel of the same name stays shown.
        hidden.erase(full.Channel(ch).Name);
      }
    // The predicate gets channel numbers of the full shape, and the view keeps these numbers for
    // hidden channels too, which is why the loop below can use shown[ch] for both.
    const TChannelTreeShape view = full.Filtered([&shown](std::size_t ch) { return shown[ch]; });
    EXPECT_EQ(Describe(view), c.view);
    for (std::size_t ch = 0; ch < view.ChannelCount(); ++ch)
      EXPECT_EQ(view.PlaceOf(ch).has_value(), shown[ch]) << ch;
    // A number one past the last channel has no place either.
    EXPECT_FALSE(view.PlaceOf(view.ChannelCount()).has_value());
  }
}

TEST(ChannelTreeShape, ChannelsBelowARootOrACategoryAreTheShownOnesInOrder) {
  TChannelManager manager;
  // The rows of root A are interrupted by B, and those of its category 1 by 3, so the spans are
  // contiguous only if the channels were grouped.
  manager.Add(MakeChannel(1, "A", "1", "a"));
  manager.Add(MakeChannel(2, "B", "2", "b"));
  manager.Add(MakeChannel(3, "A", "3", "c"));
  manager.Add(MakeChannel(4, "A", "1", "d"));
  const TChannelTreeShape full = TChannelTreeShape::FromManager(manager);
  // Walk order: a d c b (root A: category 1 then 3; root B).
  const auto names = [&full](std::span<const std::uint32_t> channels) {
    std::string text;
    for (const std::uint32_t ch : channels) text += full.Channel(ch).Name;
    return text;
  };
  EXPECT_EQ(names(full.ChannelsOfRoot(0)), "adc");
  EXPECT_EQ(names(full.ChannelsOfCategory(1)), "c");
  EXPECT_EQ(names(full.ChannelsOfRoot(1)), "b");
  // Channel numbers follow the walk, not the order of adding: d was added last but has number 1,
  // so this hides d and leaves a and c below root A.
  const TChannelTreeShape view = full.Filtered([](std::size_t ch) { return ch != 1; });
  EXPECT_EQ(names(view.ChannelsOfRoot(0)), "ac");
  EXPECT_EQ(names(view.ChannelsOfCategory(0)), "a");
}

}  // namespace
}  // namespace zentrano
