// The review model under every review: one table of what the user does (ticks, Space, Ctrl+A,
// sorts, removals) and what the review then holds, run against each kind of review.

#include "app/review_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>

#include "pairing/auto_pair.h"
#include "pairing/auto_pair_review.h"
#include "pairing/match_type.h"
#include "pairing/moved_channels_review.h"

namespace zentrano {
namespace {

using Items = std::vector<std::size_t>;
// In the expectations below it stands for "no row" or "no item", so a case without focus can be
// written in the same field as one with it.
constexpr std::size_t npos = TReviewModel::npos;

// Five rows, alike in every review: ticks T F T F F, kinds 1 3 0 4 3; the first text column
// sorts them 1 3 4 0 2, the second has the same text in every row.
const std::vector<std::string> kNames = {"delta", "Alpha", "echo", "bravo", "Charlie"};
// Items 0 and 2 have the kinds that start ticked in the auto-pair review, which is never given
// kTicks. The two arrays have to agree on this: changing a kind here without its tick makes the
// reviews open differently, and the shared table then fails for one of them.
const std::vector<int> kKinds = {1, 3, 0, 4, 3};
const std::vector<bool> kTicks = {true, false, true, false, false};

std::vector<TReviewItem> PlainItems() {
  std::vector<TReviewItem> items;
  // Column 0 is the tick, so the three texts fill columns 1 to 3. "found 0" to "found 4" rise with
  // the item number while the kinds do not, so a sort of column 1 by text would give 0 1 2 3 4
  // instead of the expected 2 0 1 4 3.
  for (std::size_t i = 0; i < kNames.size(); ++i)
    items.push_back({kTicks[i], kKinds[i], {"found " + std::to_string(i), kNames[i], "same"}});
  return items;
}

struct TReviewKind {
  const char* Name;
  const char* Headers;
  // A factory rather than an instance, because the steps change the model and each case has to
  // start from the opening state.
  std::function<std::unique_ptr<TReviewModel>()> Make;
};

const TReviewKind kKindsOfReview[] = {
    {"auto pair", "Pair|Match type|Source channel|Target channel|On air",
     [] {
       // Types 0 and 1 are not asked about: those rows start ticked.
       std::vector<TAutoPairing> proposals;
       // All proposals share target 0, which gives column 3 the same text in each row, as
       // PlainItems does.
       for (std::size_t i = 0; i < kNames.size(); ++i)
         proposals.push_back({i, 0, static_cast<TMatchType>(kKinds[i])});
       return std::make_unique<TAutoPairReview>(proposals, kNames, std::vector<std::string>{"same"},
                                                TAutoPairSettings{});
     }},
    {"moved channels, Step 1", "Re-link|Found by|Old entry|Proposed channel",
     [] { return std::make_unique<TReviewModel>(MovedChannelsSpec(false), PlainItems()); }},
    {"moved channels, Step 2", "Re-link|Found by|Pairing|Moved (old \u2192 new)",
     [] { return std::make_unique<TReviewModel>(MovedChannelsSpec(true), PlainItems()); }},
};

// One step of the user's, on rows as shown: "tick 1", "untick 0", "select 1 3 focus 3",
// "space", "ctrl+a", "sort 2", "kind 1" (ticks the kind of row 1), "remove".
void Play(TReviewModel& review, const std::string& step) {
  // Row numbers are read against the order at that moment, so the same number can mean another
  // item after a sort or a removal.
  std::istringstream in(step);
  std::string verb;
  in >> verb;
  std::size_t n = 0;
  // A missing or unreadable number makes the condition false. No later verb matches either, so the
  // step ends at FAIL instead of acting on row 0.
  if (verb == "tick" && in >> n) return review.SetTicked(n, true);
  if (verb == "untick" && in >> n) return review.SetTicked(n, false);
  if (verb == "space") return review.ToggleSelected();
  if (verb == "ctrl+a") return review.SelectAll();
  if (verb == "sort" && in >> n) return review.SortBy(n);
  if (verb == "kind" && in >> n) return review.TickAllOfKind(review.Kind(n));
  if (verb == "remove") return static_cast<void>(review.RemoveSelected());
  if (verb == "select") {
    // Numbers before "focus" are the selection. "select focus 4" therefore selects nothing and
    // only moves the focus, and without the word the focus stays npos.
    Items rows;
    std::size_t focus = npos;
    std::string word;
    while (in >> word) {
      if (word == "focus")
        in >> focus;
      else
        rows.push_back(std::stoul(word));
    }
    return review.Select(rows, focus);
  }
  FAIL() << "no such step: " << step;
}

// Expectations name items, not rows, and an item keeps its number when others are removed: with
// items 0 and 3 gone, the rest are still 1, 2 and 4.
struct TCase {
  const char* What;
  std::vector<std::string> Steps;
  Items Order;          // the items, row by row
  Items Ticked;         // in their first order
  Items Selected;       // items, row by row
  std::size_t Focused;  // an item
  const char* Count;
};

// The removal in a sorted list, traced: "sort 2" shows 1 3 4 0 2, so rows 1 and 3 are items 3 and
// 0. Without them 1 4 2 remains, and item 4, now in row 1 where the first removed row stood, gets
// the focus although row 3 had it. For rows alike, "sort 2" then "sort 3" gives 0 1 2 3 4: ties
// fall back to the item number, not to the previous sort, and reversing does not turn them round.
const TCase kCases[] = {
    {"as it opens", {}, {0, 1, 2, 3, 4}, {0, 2}, {}, npos, "2 of 5 ticked"},
    {"ticks by row, twice is once, out of range is nothing",
     {"tick 1", "tick 1", "untick 0", "tick 9", "select 7 focus 8"},
     {0, 1, 2, 3, 4},
     {1, 2},
     {},
     npos,
     "2 of 5 ticked"},
    {"Space ticks a selection with an unticked row whole",
     {"select 1 3 focus 3", "space"},
     {0, 1, 2, 3, 4},
     {0, 1, 2, 3},
     {1, 3},
     3,
     "4 of 5 ticked"},
    {"Space again unticks it whole",
     {"select 1 2 focus 1", "space", "space"},
     {0, 1, 2, 3, 4},
     {0},
     {1, 2},
     1,
     "1 of 5 ticked"},
    {"Space without a selection toggles the focused row",
     {"select focus 4", "space"},
     {0, 1, 2, 3, 4},
     {0, 2, 4},
     {},
     4,
     "3 of 5 ticked"},
    {"Ctrl+A selects every row, Space ticks them all",
     {"ctrl+a", "space"},
     {0, 1, 2, 3, 4},
     {0, 1, 2, 3, 4},
     {0, 1, 2, 3, 4},
     npos,
     "5 of 5 ticked"},
    {"a sort keeps the selection and focus with their rows",
     {"select 0 2 focus 0", "sort 2"},
     {1, 3, 4, 0, 2},
     {0, 2},
     {0, 2},
     0,
     "2 of 5 ticked"},
    {"the same header again reverses",
     {"select 1 focus 1", "sort 2", "sort 2"},
     {2, 0, 4, 3, 1},
     {0, 2},
     {1},
     1,
     "2 of 5 ticked"},
    {"rows alike keep their first order either way",
     {"sort 2", "sort 3", "sort 3"},
     {0, 1, 2, 3, 4},
     {0, 2},
     {},
     npos,
     "2 of 5 ticked"},
    {"kinds sort by number, ticks put ticked rows first",
     {"sort 1"},
     {2, 0, 1, 4, 3},
     {0, 2},
     {},
     npos,
     "2 of 5 ticked"},
    {"ticked first, after the ticks changed",
     {"tick 3", "sort 0"},
     {0, 2, 3, 1, 4},
     {0, 2, 3},
     {},
     npos,
     "3 of 5 ticked"},
    {"tick all of a row's kind",
     {"kind 1"},
     {0, 1, 2, 3, 4},
     {0, 1, 2, 4},
     {},
     npos,
     "4 of 5 ticked"},
    {"a removal in a sorted list: the next row gets focus and selection",
     {"sort 2", "select 1 3 focus 3", "remove"},
     {1, 4, 2},
     {2},
     {4},
     4,
     "1 of 3 ticked"},
    {"removing the focused last row focuses the one before",
     {"select focus 4", "remove"},
     {0, 1, 2, 3},
     {0, 2},
     {3},
     3,
     "2 of 4 ticked"},
    {"removing every row leaves nothing to focus",
     {"ctrl+a", "remove", "space", "remove"},
     {},
     {},
     {},
     npos,
     "0 of 0 ticked"},
    {"a removal after a sort, then a sort in the first order",
     {"sort 2", "sort 2", "select 0 focus 0", "remove", "sort 3"},
     {0, 1, 3, 4},
     {0},
     {0},
     0,
     "1 of 4 ticked"},
};

TEST(ReviewModel, EveryReviewPlaysTheTableAlike) {
  for (const TReviewKind& kind : kKindsOfReview) {
    {
      const std::unique_ptr<TReviewModel> review = kind.Make();
      std::string headers;
      // Joined with "|" so that one comparison covers the number, order and wording of the
      // columns.
      for (const TReviewColumnSpec& column : review->Spec().Columns)
        headers += (headers.empty() ? "" : "|") + column.Header;
      EXPECT_EQ(headers, kind.Headers) << kind.Name;
    }
    for (const TCase& c : kCases) {
      SCOPED_TRACE(std::string(kind.Name) + ": " + c.What);
      const std::unique_ptr<TReviewModel> review = kind.Make();
      for (const std::string& step : c.Steps) Play(*review, step);
      Items order, selected;
      for (std::size_t row = 0; row < review->RowCount(); ++row) {
        order.push_back(review->ItemOfRow(row));
        // Row and item numbers have to stay inverse to each other through sorts and removals. The
        // text check after it shows that the cells moved along with their item.
        EXPECT_EQ(review->RowOfItem(review->ItemOfRow(row)), row);
        EXPECT_EQ(review->CellText(row, 2), kNames[review->ItemOfRow(row)]);
      }
      for (const std::size_t row : review->SelectedRows())
        selected.push_back(review->ItemOfRow(row));
      EXPECT_EQ(order, c.Order);
      EXPECT_EQ(review->TickedItems(), c.Ticked);
      EXPECT_EQ(selected, c.Selected);
      // npos is passed through as it is, since it names no row that ItemOfRow could turn into an
      // item.
      const std::size_t focused = review->FocusedRow();
      EXPECT_EQ(focused == npos ? npos : review->ItemOfRow(focused), c.Focused);
      EXPECT_EQ(review->CountText(), c.Count);
    }
  }
}

// The auto-pair review answers its proposals, not rows: what goes and what is ticked.
TEST(ReviewModel, TheAutoPairReviewAnswersProposals) {
  const std::vector<std::string> names = {"b", "a", "c"};
  const TMatchType exact = TMatchType::ExactMatch, first = TMatchType::MatchFirst,
                   within = TMatchType::SourceInTarget;
  TAutoPairReview review({{0, 0, exact}, {1, 0, first}, {2, 0, within}}, names, {"t"},
                         TAutoPairSettings{});
  // The rows now show proposals 1, 0, 2, so a row number and a proposal number differ from here
  // on.
  review.SortBy(TReviewColumn::Source);  // a, b, c
  review.Select({0}, 0);
  // Row 0 is "a", which is proposal 1. RemoveSelected runs first, so ProposalsOf has to answer for
  // items that have already left the list.
  EXPECT_EQ(review.ProposalsOf(review.RemoveSelected()),
            (std::vector<TAutoPairing>{{1, 0, first}}));
  EXPECT_EQ(review.TickedProposals(), (std::vector<TAutoPairing>{{0, 0, exact}, {2, 0, within}}));
  // "b" has moved up into row 0 and taken the focus, and that row has to lead to proposal 0.
  EXPECT_EQ(review.Proposal(review.FocusedRow()), (TAutoPairing{0, 0, exact}));
}

}  // namespace
}  // namespace zentrano
