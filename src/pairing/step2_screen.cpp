/*
 * Turns tree nodes, drags and the user's choices into operations on one pairing session, working
 * with session numbers instead of nodes. The calls that make pairings add to one running count
 * through Made. A drag is held from BeginDrag to Drop, which answers with a plan that Commit then
 * carries out. The suggester and the re-link answer are worked out when first asked for and kept,
 * so PairingsChanged must be called after the pairings change, or RelinkOffered may repeat an old
 * answer.
 */
#include "pairing/step2_screen.h"

#include <algorithm>
#include <iterator>

#include "pairing/guide_marks.h"

namespace zentrano {

namespace {

// Entry i is the path of the session's channel i, which lets the filters, rules and never pairs be
// indexed by session number.
std::vector<std::string> NamePaths(const TPairingSession& session, TTreeSide side) {
  const bool sources = side == TTreeSide::Sources;
  const std::size_t count = sources ? session.SourceCount() : session.TargetCount();
  std::vector<std::string> paths;
  paths.reserve(count);
  for (std::size_t i = 0; i < count; ++i)
    paths.push_back((sources ? session.SourceChannel(i) : session.TargetChannel(i)).GetNamePath());
  return paths;
}

}  // namespace

TNodeKind NodeKindAt(TTreeSide side, int level) {
  switch (level) {
    case 0:
      return TNodeKind::Root;
    case 1:
      return TNodeKind::Category;
    case 2:
      return TNodeKind::Channel;
    case 3:
      // Only sources carry their targets below them.
      return side == TTreeSide::Sources ? TNodeKind::Pairing : TNodeKind::None;
    // Also takes -1, the level given when there is no node.
    default:
      return TNodeKind::None;
  }
}

TDropAction DropAction(TTreeSide fromSide, TNodeKind from, TTreeSide ontoSide, TNodeKind onto) {
  // The first rule that fits all four values decides; a combination missing from the table does
  // nothing.
  for (const TDragRule& rule : kDragRules)
    if (rule.FromSide == fromSide && rule.From == from && rule.OntoSide == ontoSide &&
        rule.Onto == onto)
      return rule.Action;
  return TDropAction::Nothing;
}

bool MayDrag(TTreeSide side, TNodeKind kind) {
  // Reads the same table as DropAction, so a rule added there also makes its node draggable.
  return std::any_of(std::begin(kDragRules), std::end(kDragRules), [&](const TDragRule& rule) {
    return rule.FromSide == side && rule.From == kind && rule.Action != TDropAction::Nothing;
  });
}

// Members are initialised in the order they are declared: the paths read the session and the
// filters read the paths, so FSession, FNamePaths and FFilters must stay in that order in the
// class.
TStep2Screen::TStep2Screen(std::vector<const TDVBVChannel*> sources,
                           std::vector<const TDVBVChannel*> targets)
    : FSession(std::move(sources), std::move(targets)),
      FNamePaths{NamePaths(FSession, TTreeSide::Sources), NamePaths(FSession, TTreeSide::Targets)},
      FFilters{TTreeFilter(FNamePaths[0]), TTreeFilter(FNamePaths[1])} {}

TSelectedNode TStep2Screen::Describe(TTreeSide side, TNodeKind kind, const TDVBVChannel* channel,
                                     const TDVBVChannel* parent) const {
  if (kind == TNodeKind::None) return {};
  if (!ShowsChannel(kind) || !channel) return {TSelectedNode::Other};
  const std::int64_t id = channel->rEPGChannelID.ID;
  // Any channel shown on the right is a target, so the source stays kNoChannel.
  if (side == TTreeSide::Targets)
    return {TSelectedNode::Channel, kNoChannel, FSession.TargetById(id)};
  if (kind == TNodeKind::Channel) return {TSelectedNode::Channel, FSession.SourceById(id)};
  // A pairing node carries its target's channel; the source is known only through the parent, and
  // without one it is kNoChannel.
  return {TSelectedNode::Pairing,
          parent ? FSession.SourceById(parent->rEPGChannelID.ID) : kNoChannel,
          FSession.TargetById(id)};
}

// Any other kind leaves the selection kept earlier for that side in place.
void TStep2Screen::KeepSelection(TTreeSide side, const TSelectedNode& node) {
  // Only a channel or a pairing can be found again.
  if (node.Kind == TSelectedNode::Channel || node.Kind == TSelectedNode::Pairing)
    FKeptSelection[Index(side)] = node;
}

bool TStep2Screen::Shows(TTreeSide side, std::size_t channel, bool unpairedOnly) const {
  if (!FFilters[Index(side)].Matches(channel)) return false;
  return !(side == TTreeSide::Targets && unpairedOnly && FSession.IsPaired(channel));
}

std::vector<TPairingChange> TStep2Screen::Pair(std::size_t source, std::size_t target) {
  std::vector<TPairingChange> changes = FSession.Pair(source, target);
  // Counts one pairing however many changes the session reports, and none when nothing changed.
  Made(changes.empty() ? 0 : 1);
  return changes;
}

std::vector<TPairingChange> TStep2Screen::Commit(const TPairOrMove& plan) {
  std::vector<TPairingChange> changes = zentrano::Commit(FSession, plan);
  // A plan of another kind, such as a move, may return changes but adds nothing to the count.
  Made(plan.Kind == TPairOrMove::Pair && !changes.empty() ? 1 : 0);
  return changes;
}

std::size_t TStep2Screen::RunAutoPair(
    const TAutoPairSettings& settings, const TAskAutoPair& ask,
    const std::function<void(const std::vector<TPairingChange>&)>& show, TPairingRules* rules) {
  const std::size_t made = RunAutoPairStep(FSession, settings, ask, show, rules);
  Made(made);
  return made;
}

std::size_t TStep2Screen::CommitAutoPairings(
    const std::vector<TAutoPairing>& pairings,
    const std::function<void(const std::vector<TPairingChange>&)>& show) {
  const std::size_t made = zentrano::CommitAutoPairings(FSession, pairings, show);
  Made(made);
  return made;
}

bool TStep2Screen::BeginDrag(TTreeSide side, TNodeKind kind, std::size_t target) {
  // Cleared before the checks, so a refused drag can't leave an earlier one for Drop to finish.
  FDrag.reset();
  if (!MayDrag(side, kind) || target == kNoChannel) return false;
  FDrag = TDrag{side, kind, target};
  return true;
}

TPairOrMove TStep2Screen::Drop(TNodeKind onto, std::size_t source) {
  // Takes the drag and ends it in one step, whatever the plan turns out to be; a second Drop
  // without a new BeginDrag gets an empty plan.
  const std::optional<TDrag> drag = std::exchange(FDrag, std::nullopt);
  if (!drag) return {};
  return PlanDrop(drag->Side, drag->Kind, drag->Target, onto, source);
}

TPairOrMove TStep2Screen::PlanDrop(TTreeSide fromSide, TNodeKind from, std::size_t target,
                                   TNodeKind onto, std::size_t source) const {
  // Drops are looked up as landing on the source tree, so a rule with Targets as its OntoSide
  // would never be found here.
  switch (DropAction(fromSide, from, TTreeSide::Sources, onto)) {
    case TDropAction::Pair:
      // A paired target stays where it is.
      return PlanPairOrMove(FSession, source, target, false);
    case TDropAction::Move:
      // A pairing undone meanwhile is paired anew.
      return PlanPairOrMove(FSession, source, target, true);
    default:
      return {};
  }
}

std::optional<std::pair<std::string, std::string>> TStep2Screen::AliasNames(
    const TSelectedNode& left, const TSelectedNode& right) const {
  // A node of kind Channel may still carry a number outside the session, so both are checked
  // before they are used as indexes.
  if (left.Kind != TSelectedNode::Channel || left.Source >= FSession.SourceCount() ||
      right.Kind != TSelectedNode::Channel || right.Target >= FSession.TargetCount())
    return std::nullopt;
  const std::string& source = FSession.SourceChannel(left.Source).Name;
  const std::string& target = FSession.TargetChannel(right.Target).Name;
  // An alias of a name to itself says nothing.
  if (source == target) return std::nullopt;
  return std::pair{source, target};
}

std::shared_ptr<TPairingRules> TStep2Screen::PairingRules(const TMatchingRules& rules) const {
  return std::make_shared<TPairingRules>(rules, FNamePaths[0], FNamePaths[1]);
}

std::vector<TNeverPair> TStep2Screen::NeverPairs(
    std::span<const std::pair<std::size_t, std::size_t>> pairs) const {
  std::vector<TNeverPair> never;
  never.reserve(pairs.size());
  // The numbers must be valid session numbers: at() throws std::out_of_range for others.
  for (const auto& [source, target] : pairs)
    never.push_back({FNamePaths[0].at(source), FNamePaths[1].at(target)});
  return never;
}

void TStep2Screen::SetLastCriteria(const TAutoPairSettings& criteria) {
  FLastCriteria = criteria;
  // The suggester was built with the old criteria; the next call of Suggester makes a new one.
  FSuggester.reset();
}

// The caller must pass a new generation whenever the rules change: with the same number, `rules`
// is not read and the old suggester is returned. The reference holds only until a rebuild or
// SetLastCriteria.
const TSourceSuggester& TStep2Screen::Suggester(const TMatchingRules& rules,
                                                std::uint64_t generation) {
  if (!FSuggester || FSuggesterRules != generation) {
    FSuggesterRules = generation;
    FSuggester = std::make_unique<TSourceSuggester>(FSession.SourceNames(), FLastCriteria,
                                                    PairingRules(rules));
  }
  return *FSuggester;
}

void TStep2Screen::CollectMoved(std::span<const std::string> original, bool reportHasLines,
                                const TEPGIDLookup& sourceExists,
                                const TEPGIDLookup& targetExists) {
  // What an earlier load left is dropped first, so returning early leaves nothing to propose.
  FRelinker.reset();
  FMovedLines.clear();
  FRelinkKnown.reset();
  if (FSession.LoadState() != TListLoadState::Read || !reportHasLines) return;
  FMovedLines = CollectMovedLines(original, sourceExists, targetExists);
  // Without moved lines the relinker stays null, which RelinkOffered and ProposeRelinks take as no
  // proposals.
  if (!FMovedLines.empty()) FRelinker = std::make_unique<TPairingRelinker>(FMovedLines, FSession);
}

bool TStep2Screen::RelinkOffered() const {
  // Keeps a negative answer as well: an empty optional means not asked yet, while false means
  // nothing to propose.
  if (!FRelinkKnown) FRelinkKnown = FRelinker && FRelinker->AnyProposal();
  return *FRelinkKnown;
}

std::vector<TPairingRelink> TStep2Screen::ProposeRelinks() const {
  return FRelinker ? FRelinker->Propose() : std::vector<TPairingRelink>();
}

std::vector<TPairingChange> TStep2Screen::Relink(std::span<const TPairingRelink> ticked) {
  std::vector<TPairingChange> changes = ApplyPairingRelinks(FMovedLines, ticked, FSession);
  // The pairings may have just changed, so the kept answer is dropped and the next RelinkOffered
  // asks the relinker again.
  FRelinkKnown.reset();
  // Counts every change as a pairing, unlike Pair: 37 insertions add 37.
  Made(changes.size());
  return changes;
}

std::string TStep2Screen::CountsText() const {
  std::string text = FSession.CountsText();
  // Nothing to add when every paired source has guide data.
  if (FGuideGapTargets.value_or(0) > 0) text += ", " + GuideGapsCountText(*FGuideGapTargets);
  return text;
}

}  // namespace zentrano
