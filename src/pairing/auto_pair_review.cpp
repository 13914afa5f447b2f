/*
 * Turns the pairings proposed by an auto-pair run into review items and maps chosen items back to
 * pairings. An item's number is its proposal's index in the run, and this link must hold for the
 * answers to be right.
 */
#include "pairing/auto_pair_review.h"

#include <array>
#include <utility>

#include "platform/translate.h"

namespace zentrano {

namespace {

std::vector<TReviewItem> ProposalItems(const std::vector<TAutoPairing>& proposals,
                                       const std::vector<std::string>& sourcePaths,
                                       const std::vector<std::string>& targetPaths,
                                       const TAutoPairSettings& settings,
                                       const std::vector<std::string>& onAir) {
  // Built once per type, so rows of one type share the same translated text.
  const TByMatchType<std::string> typeTexts =
      ByMatchType([&](TMatchType type) { return MatchTypeText(type, settings); });
  std::vector<TReviewItem> items;
  items.reserve(proposals.size());
  for (std::size_t i = 0; i < proposals.size(); ++i) {
    const TAutoPairing& p = proposals[i];
    // With the default settings an Exact proposal starts ticked and a Match First one unticked.
    // The kind is the type's number, which TickAllOfType passes too. A missing path or on-air text
    // gives an empty cell.
    items.push_back({!settings.Ask[p.MatchType],
                     static_cast<int>(p.MatchType),
                     {typeTexts[p.MatchType],
                      p.Source < sourcePaths.size() ? sourcePaths[p.Source] : std::string(),
                      p.Target < targetPaths.size() ? targetPaths[p.Target] : std::string(),
                      i < onAir.size() ? onAir[i] : std::string()}});
  }
  return items;
}

}  // namespace

TReviewSpec AutoPairReviewSpec() {
  TReviewSpec spec;
  spec.Title = Tr("Auto Pair Proposals");
  // The order must follow TReviewColumn, whose values serve as column indexes, and the cell order
  // in ProposalItems.
  spec.Columns = {{Tr("Pair"), TReviewSort::Ticked, 44},
                  {Tr("Match type"), TReviewSort::Kind, 215},
                  {Tr("Source channel"), TReviewSort::Text, 280},
                  {Tr("Target channel"), TReviewSort::Text, 280},
                  {Tr("On air"), TReviewSort::Text, 135}};
  spec.Width = 990;
  spec.OkLabel = Tr("&Pair ticked");
  spec.Name = "frmAutoPairReview";
  spec.TickKindCommand = Tr("Tick all of this type");
  spec.RemoveCommand = Tr("&Never propose");
  return spec;
}

// The base is initialised before FProposals, so the items are built before the proposals are moved
// from.
TAutoPairReview::TAutoPairReview(std::vector<TAutoPairing> proposals,
                                 const std::vector<std::string>& sourcePaths,
                                 const std::vector<std::string>& targetPaths,
                                 const TAutoPairSettings& settings,
                                 const std::vector<std::string>& onAir)
    : TReviewModel(AutoPairReviewSpec(),
                   ProposalItems(proposals, sourcePaths, targetPaths, settings, onAir)),
      FProposals(std::move(proposals)) {}

// Takes item numbers, not rows, without a range check, and keeps their order. FProposals keeps
// removed proposals, so later numbers don't shift.
std::vector<TAutoPairing> TAutoPairReview::ProposalsOf(
    const std::vector<std::size_t>& items) const {
  std::vector<TAutoPairing> proposals;
  proposals.reserve(items.size());
  for (const std::size_t item : items) proposals.push_back(FProposals[item]);
  return proposals;
}

}  // namespace zentrano
