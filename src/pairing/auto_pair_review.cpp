#include "pairing/auto_pair_review.h"

#include <array>
#include <utility>

#include "platform/translate.h"

namespace zentrano {

namespace {

std::vector<TReviewItem> ProposalItems(const std::vector<TAutoPairing>& proposals,
                                       const std::vector<std::string>& sourcePaths,
                                       const std::vector<std::string>& targetPaths,
                                       const TAutoPairSettings& settings) {
  const TByMatchType<std::string> typeTexts =
      ByMatchType([&](TMatchType type) { return MatchTypeText(type, settings); });
  std::vector<TReviewItem> items;
  items.reserve(proposals.size());
  for (const TAutoPairing& p : proposals) {
    items.push_back({!settings.Ask[p.MatchType],
                     static_cast<int>(p.MatchType),
                     {typeTexts[p.MatchType],
                      p.Source < sourcePaths.size() ? sourcePaths[p.Source] : std::string(),
                      p.Target < targetPaths.size() ? targetPaths[p.Target] : std::string()}});
  }
  return items;
}

}  // namespace

TReviewSpec AutoPairReviewSpec() {
  TReviewSpec spec;
  spec.Title = Tr("Auto Pair Proposals");
  spec.Columns = {{Tr("Pair"), TReviewSort::Ticked, 44},
                  {Tr("Match type"), TReviewSort::Kind, 215},
                  {Tr("Source channel"), TReviewSort::Text, 320},
                  {Tr("Target channel"), TReviewSort::Text, 320}};
  spec.OkLabel = Tr("&Pair ticked");
  spec.Name = "frmAutoPairReview";
  spec.TickKindCommand = Tr("Tick all of this type");
  spec.RemoveCommand = Tr("&Never propose");
  return spec;
}

TAutoPairReview::TAutoPairReview(std::vector<TAutoPairing> proposals,
                                 const std::vector<std::string>& sourcePaths,
                                 const std::vector<std::string>& targetPaths,
                                 const TAutoPairSettings& settings)
    : TReviewModel(AutoPairReviewSpec(),
                   ProposalItems(proposals, sourcePaths, targetPaths, settings)),
      FProposals(std::move(proposals)) {}

std::vector<TAutoPairing> TAutoPairReview::ProposalsOf(
    const std::vector<std::size_t>& items) const {
  std::vector<TAutoPairing> proposals;
  proposals.reserve(items.size());
  for (const std::size_t item : items) proposals.push_back(FProposals[item]);
  return proposals;
}

}  // namespace zentrano
