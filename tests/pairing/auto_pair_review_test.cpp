/*
 * Checks the review list on five fixed proposals: the first ticks, the sorts, the tick commands
 * and the On air column. A row number is a place in the current sort, while a proposal number is a
 * place in the run's order; ProposalIndex and RowOfProposal lead from one to the other, and most
 * checks compare the two. Each test gets its own fixture object, so ticks and sorts do not carry
 * over.
 */
#include "pairing/auto_pair_review.h"

#include <gtest/gtest.h>

#include <iosfwd>

namespace zentrano {

// Googletest finds this by argument-dependent lookup, so it has to be in the namespace of
// TAutoPairing.
void PrintTo(const TAutoPairing& p, std::ostream* os);

namespace {

using Pairings = std::vector<TAutoPairing>;
using enum TMatchType;

// Five proposals in the run's order, one of each type but type 2, two of type 4.
struct ReviewFixture : ::testing::Test {
  std::vector<std::string> Sources = {"R\\c\\beta", "R\\c\\Alpha", "R\\c\\gamma"};
  // Upper and lower case are mixed on purpose for the sort: by plain character codes "Zeta" would
  // come before "alpha".
  std::vector<std::string> Targets = {"T\\x\\Delta", "T\\x\\alpha", "T\\x\\Zeta", "T\\x\\eta",
                                      "T\\x\\Beta"};
  // Each entry is source index, target index, type; {0, 4, SourceInTarget} is beta with Beta.
  Pairings Proposals = {{1, 1, ExactMatch},
                        {0, 4, SourceInTarget},
                        {2, 3, MatchFirst},
                        {0, 0, MatchAny},
                        {2, 2, MatchAny}};
  // Has to stay the last member: members are initialised in order of declaration, and this one
  // reads the three above.
  TAutoPairReview Review{Proposals, Sources, Targets, TAutoPairSettings{}};

  std::vector<std::string> Column(TReviewColumn column) const {
    std::vector<std::string> texts;
    for (std::size_t row = 0; row < Review.RowCount(); ++row)
      texts.push_back(Review.CellText(row, column));
    return texts;
  }
};

TEST_F(ReviewFixture, RowsOfUnaskedTypesStartTicked) {
  ASSERT_EQ(Review.RowCount(), 5u);
  std::vector<bool> ticked;
  for (std::size_t row = 0; row < 5; ++row) ticked.push_back(Review.IsTicked(row));
  // By default the exact and the source-in-target matches are not asked about, which gives the two
  // ticks.
  EXPECT_EQ(ticked, (std::vector<bool>{true, true, false, false, false}));
  EXPECT_EQ(Review.CountText(), "2 of 5 ticked");
  EXPECT_EQ(Column(TReviewColumn::Type),
            (std::vector<std::string>{"Exact", "Source name in Target name", "First 3 Characters",
                                      "Any 5 Characters", "Any 5 Characters"}));
  EXPECT_EQ(Review.CellText(0, TReviewColumn::Source), "R\\c\\Alpha");
  EXPECT_EQ(Review.CellText(0, TReviewColumn::Target), "T\\x\\alpha");
  EXPECT_EQ(Review.TickedProposals(), (Pairings{{1, 1, ExactMatch}, {0, 4, SourceInTarget}}));

  // Other Ask boxes, other counts: the ticks and texts follow them.
  TAutoPairSettings s;
  // In type order: exact and any-N matches are asked, so proposals 0, 3 and 4 start unticked.
  s.Ask = {true, false, false, false, true};
  // The count is text and is shown as typed, "07" and not 7.
  s.AnyChars = "07";
  const TAutoPairReview other(Proposals, Sources, Targets, s);
  EXPECT_EQ(other.TickedProposals(), (Pairings{{0, 4, SourceInTarget}, {2, 3, MatchFirst}}));
  EXPECT_EQ(other.CellText(4, TReviewColumn::Type), "Any 07 Characters");
}

TEST_F(ReviewFixture, SortingKeepsTheRunsOrderAmongEquals) {
  Review.SortBy(TReviewColumn::Target);
  EXPECT_EQ(Column(TReviewColumn::Target),
            (std::vector<std::string>{"T\\x\\alpha", "T\\x\\Beta", "T\\x\\Delta", "T\\x\\eta",
                                      "T\\x\\Zeta"}));
  Review.SortBy(TReviewColumn::Target);  // again: reversed
  EXPECT_FALSE(Review.SortAscending());
  EXPECT_EQ(Column(TReviewColumn::Target).front(), "T\\x\\Zeta");

  Review.SortBy(TReviewColumn::Source);  // two rows each for beta and gamma, in run order
  EXPECT_TRUE(Review.SortAscending());
  std::vector<std::size_t> order;
  for (std::size_t row = 0; row < 5; ++row) order.push_back(Review.ProposalIndex(row));
  // The sort before had Zeta first, so proposal 4 stood above 2. Here 2 is above 4 again: ties go
  // by proposal number, not by the rows' last order.
  EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 3, 2, 4}));
  Review.SortBy(TReviewColumn::Source);
  order.clear();
  for (std::size_t row = 0; row < 5; ++row) order.push_back(Review.ProposalIndex(row));
  // Descending turns the groups round but not the ties; a plain reversal would give 4, 2, 3, 1, 0.
  EXPECT_EQ(order, (std::vector<std::size_t>{2, 4, 1, 3, 0}));
  for (std::size_t row = 0; row < 5; ++row)
    EXPECT_EQ(Review.RowOfProposal(Review.ProposalIndex(row)), row);

  // The proposals are already in type order, so row and proposal numbers agree again and row 4 is
  // proposal 4.
  Review.SortBy(TReviewColumn::Type);
  EXPECT_EQ(Review.Proposal(4).MatchType, MatchAny);
  Review.SetTicked(4, true);  // proposal 4
  Review.SortBy(TReviewColumn::Ticked);
  order.clear();
  for (std::size_t row = 0; row < 5; ++row) order.push_back(Review.ProposalIndex(row));
  // Ticked rows come first in ascending order, each half in the run's order.
  EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 4, 2, 3}));
  // Whatever the rows show, the ticked proposals come in the run's order.
  EXPECT_EQ(Review.TickedProposals(),
            (Pairings{{1, 1, ExactMatch}, {0, 4, SourceInTarget}, {2, 2, MatchAny}}));
}

TEST_F(ReviewFixture, ToggleTickAllOfATypeAndTheCount) {
  // A selection with an unticked row gets ticked whole; all ticked, it gets unticked.
  Review.ToggleTicks({1, 2});
  EXPECT_TRUE(Review.IsTicked(1));
  EXPECT_TRUE(Review.IsTicked(2));
  EXPECT_EQ(Review.CountText(), "3 of 5 ticked");
  Review.ToggleTicks({1, 2});
  EXPECT_FALSE(Review.IsTicked(1));
  EXPECT_FALSE(Review.IsTicked(2));
  EXPECT_EQ(Review.TickedCount(), 1u);
  // An empty selection changes nothing, though "all ticked" holds for it trivially.
  Review.ToggleTicks({});
  EXPECT_EQ(Review.TickedCount(), 1u);

  Review.TickAllOfType(MatchAny);
  EXPECT_EQ(Review.TickedProposals(),
            (Pairings{{1, 1, ExactMatch}, {0, 0, MatchAny}, {2, 2, MatchAny}}));
  // TickAllOfType has already ticked this row, so the count has to stay at 3.
  Review.SetTicked(3, true);
  Review.SetTicked(3, true);  // twice is once
  EXPECT_EQ(Review.CountText(), "3 of 5 ticked");
  EXPECT_EQ(TAutoPairReview({}, {}, {}, TAutoPairSettings{}).CountText(), "0 of 0 ticked");
}

TEST_F(ReviewFixture, TheOnAirColumnShowsItsTextsByProposalAndSortsWithThem) {
  ASSERT_EQ(Review.ColumnCount(), 5u);
  EXPECT_EQ(Review.Spec().Columns[static_cast<std::size_t>(TReviewColumn::OnAir)].Header, "On air");
  // The guide not asked: empty.
  EXPECT_EQ(Column(TReviewColumn::OnAir), (std::vector<std::string>(5, "")));
  // Texts by proposal (fewer than proposals: the rest stay empty); rows follow their sort.
  TAutoPairReview review(Proposals, Sources, Targets, TAutoPairSettings{},
                         {"same", "different", "no guide data", "same"});
  std::vector<std::string> texts;
  for (std::size_t row = 0; row < review.RowCount(); ++row)
    texts.push_back(review.CellText(row, TReviewColumn::OnAir));
  EXPECT_EQ(texts, (std::vector<std::string>{"same", "different", "no guide data", "same", ""}));
  review.SortBy(TReviewColumn::OnAir);
  std::vector<std::size_t> order;
  for (std::size_t row = 0; row < review.RowCount(); ++row)
    order.push_back(review.ProposalIndex(row));
  // The empty text of proposal 4 sorts first, and the two "same" rows keep the order 0, 3.
  EXPECT_EQ(order, (std::vector<std::size_t>{4, 1, 2, 0, 3}));
}

}  // namespace
}  // namespace zentrano
