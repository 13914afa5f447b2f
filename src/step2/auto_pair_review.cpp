/*
 * Turns a run's proposals into a modal review window and returns the ticked ones.
 * ReviewAutoPairProposals gathers the paths, builds the review and hands it to the window, whose
 * removals are passed on to OnNever as proposals.
 */
#include "step2/auto_pair_review.h"

#include <memory>

namespace zentrano {

TfrmAutoPairReview::TfrmAutoPairReview(TAutoPairReview& review) : TfrmReview(review) {
  // The review is captured by reference, so it must outlive the window.
  OnRemove = [this, &review](const std::vector<std::size_t>& items) {
    if (OnNever) OnNever(review.ProposalsOf(items));
  };
}

std::vector<TAutoPairing> ReviewAutoPairProposals(
    const std::vector<TAutoPairing>& proposals, const TAutoPairSettings& settings,
    const std::function<std::string(std::size_t)>& sourcePath,
    const std::function<std::string(std::size_t)>& targetPath,
    const std::function<void(const std::vector<TAutoPairing>&)>& onNever,
    const std::vector<std::string>& onAir) {
  // Only the channels proposed need their paths.
  std::vector<std::string> sourcePaths, targetPaths;
  for (const TAutoPairing& p : proposals) {
    // The paths are indexed by channel: sources 2 and 5 alone give six entries, four of them
    // empty.
    if (p.Source >= sourcePaths.size()) sourcePaths.resize(p.Source + 1);
    if (p.Target >= targetPaths.size()) targetPaths.resize(p.Target + 1);
    if (sourcePaths[p.Source].empty()) sourcePaths[p.Source] = sourcePath(p.Source);
    if (targetPaths[p.Target].empty()) targetPaths[p.Target] = targetPath(p.Target);
  }
  TAutoPairReview review(proposals, sourcePaths, targetPaths, settings, onAir);
  TfrmAutoPairReview window(review);
  window.OnNever = onNever;
  if (window.ShowModal() != wxID_OK) return {};
  return review.TickedProposals();
}

}  // namespace zentrano
