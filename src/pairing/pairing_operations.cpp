/*
 * Decides what putting a target onto a source would do, and carries such decisions out on a
 * TPairingSession. Planning and asking only read the session; it changes when Commit gets the
 * plan. An auto-pair run gathers its pairings in a local list and hands them to the session in one
 * call at its end.
 */
#include "pairing/pairing_operations.h"

#include <utility>

#include "model/channel.h"
#include "platform/translate.h"

namespace zentrano {

namespace {

TPairQuestion Question(const TPairingSession& session, std::string caption, std::size_t source,
                       std::size_t target) {
  return {std::move(caption), session.SourceChannel(source).GetNamePath(),
          session.TargetChannel(target).GetNamePath()};
}

}  // namespace

TPairOrMove PlanPairOrMove(const TPairingSession& session, std::size_t source, std::size_t target,
                           bool mayMove) {
  if (source >= session.SourceCount() || target >= session.TargetCount()) return {};
  TPairOrMove::TKind kind = TPairOrMove::Pair;
  if (session.IsPaired(target)) {
    // CanMove is asked only for a paired target, and only when the caller allows moves.
    if (!mayMove || !session.CanMove(target, source)) return {};
    kind = TPairOrMove::Move;
  }
  return {kind, source, target, Question(session, Tr("PAIR?"), source, target)};
}

std::vector<TPairingChange> Commit(TPairingSession& session, const TPairOrMove& plan) {
  // The plan's conditions are not tested again, so the session should not change between planning
  // and this call.
  switch (plan.Kind) {
    case TPairOrMove::Pair:
      return session.Pair(plan.Source, plan.Target);
    case TPairOrMove::Move:
      // Move takes the target first, Pair the source first; both are plain indices, so the
      // compiler would not notice a swap.
      return session.Move(plan.Target, plan.Source);
    default:
      return {};
  }
}

TPairQuestion UnpairQuestion(const TPairingSession& session, std::size_t target) {
  // The range is tested first because IsPaired takes the index; SourceOf is then asked only for a
  // paired target.
  if (target >= session.TargetCount() || !session.IsPaired(target)) return {};
  return Question(session, Tr("UNPAIR?"), session.SourceOf(target), target);
}

std::size_t CommitAutoPairings(
    TPairingSession& session, const std::vector<TAutoPairing>& pairings,
    const std::function<void(const std::vector<TPairingChange>&)>& show) {
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  pairs.reserve(pairings.size());
  for (const TAutoPairing& p : pairings) pairs.emplace_back(p.Source, p.Target);
  const std::vector<TPairingChange> changes = session.AutoPair(pairs);
  // Called even when there are no changes.
  if (show) show(changes);
  return changes.size();
}

std::size_t RunAutoPairStep(TPairingSession& session, const TAutoPairSettings& settings,
                            const TAskAutoPair& ask,
                            const std::function<void(const std::vector<TPairingChange>&)>& show,
                            TPairingRules* rules) {
  std::vector<TAutoPairing> made;
  // Only collects, so the session stays as it was while the run reads its names and pairings.
  const TAutoPairMade collect = [&made](const TAutoPairing& pairing) { made.push_back(pairing); };
  try {
    if (rules)
      RunAutoPair(session.SourceNames(), session.TargetNames(), session.PairedTargets(), settings,
                  ask, collect, *rules);
    else
      RunAutoPair(session.SourceNames(), session.TargetNames(), session.PairedTargets(), settings,
                  ask, collect);
  } catch (...) {
    // What was made before the error stays made.
    CommitAutoPairings(session, made, show);
    throw;
  }
  // Stands outside the try, so an error thrown here does not commit the same pairings a second
  // time.
  return CommitAutoPairings(session, made, show);
}

}  // namespace zentrano
