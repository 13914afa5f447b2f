/*
 * Keeps the pairings in two forms at once, an ordered list per source and a reverse lookup per
 * target, and sends each change through Apply so that both, the count and the history's differing
 * sources stay in step. An operation checks its arguments, applies its elementary changes and
 * passes them to Record as one step; Undo applies the inverses from the back, Redo the same
 * changes from the front. A position holds only for the list as it stands at that change's turn,
 * so order matters. Loading uses Apply without Record, then Saved makes the result the baseline.
 */
#include "pairing/pairing_session.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "platform/translate.h"

namespace zentrano {

namespace {

template <typename Channel>
std::unordered_map<std::int64_t, std::uint32_t> NumbersById(const std::vector<Channel>& channels) {
  std::unordered_map<std::int64_t, std::uint32_t> byId;
  byId.reserve(channels.size());
  // emplace keeps the first entry for an ID, so of two channels sharing one, only the earlier in
  // tree order is found by ID.
  for (std::size_t i = 0; i < channels.size(); ++i)
    byId.emplace(channels[i]->rEPGChannelID.ID, static_cast<std::uint32_t>(i));
  return byId;
}

std::size_t Find(const std::unordered_map<std::int64_t, std::uint32_t>& byId, std::int64_t id) {
  const auto found = byId.find(id);
  return found != byId.end() ? found->second : kNoChannel;
}

// The position serves both ways: a target inserted at 2 is taken out again at 2, provided the list
// is as that change left it.
TPairingChange Inverse(TPairingChange change) {
  change.Insert = !change.Insert;
  return change;
}

}  // namespace

// Members are initialised in the order the class declares them, FSources and FTargets first. The
// maps and sizes must read these members, as the parameters have been moved from by then.
TPairingSession::TPairingSession(std::vector<const TDVBVChannel*> sources,
                                 std::vector<const TDVBVChannel*> targets)
    : FSources(std::move(sources)),
      FTargets(std::move(targets)),
      FSourceById(NumbersById(FSources)),
      FTargetById(NumbersById(FTargets)),
      FTargetsOf(FSources.size()),
      FSourceOf(FTargets.size(), kNoChannel),
      FBaseline(FSources.size()) {}

std::size_t TPairingSession::SourceById(std::int64_t id) const {
  return Find(FSourceById, id);
}

std::size_t TPairingSession::TargetById(std::int64_t id) const {
  return Find(FTargetById, id);
}

void TPairingSession::LoadFailed() {
  FLoadState = TListLoadState::Unreadable;
  FKeepOldFile = true;
}

void TPairingSession::ApplyLoad(const TPairingListLoad& load) {
  FLoadState = TListLoadState::Read;
  for (const TPairingsOfSource& pairings : load.Pairings) {
    const std::size_t source = SourceById(pairings.SourceEpgId);
    if (source == kNoChannel) continue;
    for (const std::int64_t id : pairings.TargetEpgIds) {
      const std::size_t target = TargetById(id);
      // A target listed under two sources stays with the first one read; a repeat under one source
      // is dropped as well.
      if (target == kNoChannel || IsPaired(target)) continue;
      Apply({true, static_cast<std::uint32_t>(source), static_cast<std::uint32_t>(target),
             static_cast<std::uint32_t>(FTargetsOf[source].size())});
    }
  }
  // Apply has marked the filled sources as differing from the empty baseline; Saved makes them the
  // baseline. It has to come before MarkUnsaved, or it would end the unsaved state a load with
  // report lines needs.
  Saved();
  FReportHasLines = !load.ErrorReport.empty();
  // Offered for saving at once, so the faulty parts can be saved away.
  if (FReportHasLines) FHistory.MarkUnsaved();
}

void TPairingSession::Saved() {
  FBaseline = FTargetsOf;
  FHistory.MarkSaved();
  FKeepOldFile = false;
}

std::vector<std::string> TPairingSession::BuildCurrent() const {
  std::vector<std::string> lines;
  std::vector<const TDVBVChannel*> targets;
  for (std::size_t s = 0; s < FSources.size(); ++s) {
    if (FTargetsOf[s].empty()) continue;
    targets.clear();
    for (const std::uint32_t t : FTargetsOf[s]) targets.push_back(FTargets[t]);
    lines.push_back(WrittenLine(*FSources[s], targets));
  }
  return lines;
}

// The bounds come before IsPaired, which indexes without a check; an unset number is kNoChannel
// and fails them too.
bool TPairingSession::CanPair(const TSelectedNode& left, const TSelectedNode& right) const {
  return left.Kind == TSelectedNode::Channel && left.Source < FSources.size() &&
         right.Kind == TSelectedNode::Channel && right.Target < FTargets.size() &&
         !IsPaired(right.Target);
}

bool TPairingSession::CanUnpairTarget(const TSelectedNode& right) const {
  return right.Kind == TSelectedNode::Channel && right.Target < FTargets.size() &&
         IsPaired(right.Target);
}

bool TPairingSession::CanUnpairSource(const TSelectedNode& left) const {
  return left.Kind == TSelectedNode::Pairing && left.Target < FTargets.size() &&
         IsPaired(left.Target);
}

bool TPairingSession::CanMove(std::size_t target, std::size_t source) const {
  return target < FTargets.size() && source < FSources.size() && IsPaired(target) &&
         SourceOf(target) != source;
}

// Trusts its change: callers have made sure that the numbers are in range and an inserted target
// is free. An erase goes by Position alone, so a stale one would take out another target while
// FSourceOf frees this one.
void TPairingSession::Apply(const TPairingChange& change) {
  std::vector<std::uint32_t>& targets = FTargetsOf[change.Source];
  if (change.Insert) {
    targets.insert(targets.begin() + change.Position, change.Target);
    FSourceOf[change.Target] = change.Source;
    ++FPairedCount;
  } else {
    targets.erase(targets.begin() + change.Position);
    FSourceOf[change.Target] = kNoChannel;
    --FPairedCount;
  }
  UpdateDiffering(change.Source);
}

// Whole lists are compared, so order counts: [5, 3] differs from a baseline of [3, 5]. A list
// brought back to its baseline without undo counts as unchanged again.
void TPairingSession::UpdateDiffering(std::size_t source) {
  FHistory.SetDiffers(source, FTargetsOf[source] != FBaseline[source]);
}

std::vector<TPairingChange> TPairingSession::Record(std::string description,
                                                    std::vector<TPairingChange> changes) {
  FHistory.Record(std::move(description), changes);
  return changes;
}

std::string TPairingSession::PairText(std::size_t source, std::size_t target) const {
  if (source == kNoChannel) return FTargets[target]->Name;
  return FillIn(Tr("%s with %s"), {FTargets[target]->Name, FSources[source]->Name});
}

std::vector<TPairingChange> TPairingSession::Pair(std::size_t source, std::size_t target) {
  if (source >= FSources.size() || target >= FTargets.size() || IsPaired(target)) return {};
  const TPairingChange change{true, static_cast<std::uint32_t>(source),
                              static_cast<std::uint32_t>(target),
                              static_cast<std::uint32_t>(FTargetsOf[source].size())};
  Apply(change);
  return Record(FillIn(Tr("Pair %s"), {PairText(source, target)}), {change});
}

std::vector<TPairingChange> TPairingSession::Unpair(std::size_t target) {
  if (target >= FTargets.size() || !IsPaired(target)) return {};
  // Copied before Apply resets this entry, as the description still needs it. The search below
  // succeeds because Apply keeps both directions in step.
  const std::size_t source = FSourceOf[target];
  const std::vector<std::uint32_t>& targets = FTargetsOf[source];
  const auto at = std::find(targets.begin(), targets.end(), target);
  const TPairingChange change{false, static_cast<std::uint32_t>(source),
                              static_cast<std::uint32_t>(target),
                              static_cast<std::uint32_t>(at - targets.begin())};
  Apply(change);
  return Record(FillIn(Tr("Unpair %s from %s"), {FTargets[target]->Name, FSources[source]->Name}),
                {change});
}

std::vector<TPairingChange> TPairingSession::Move(std::size_t target, std::size_t source) {
  if (!CanMove(target, source)) return {};
  const std::size_t from = FSourceOf[target];
  const std::vector<std::uint32_t>& targets = FTargetsOf[from];
  const auto at = std::find(targets.begin(), targets.end(), target);
  // Both positions are worked out before anything changes, which is right only because CanMove
  // refuses the present source: the removal cannot shift the other list's end. The removal comes
  // first; the other way round, it would reset FSourceOf after the insertion had set it.
  std::vector<TPairingChange> changes{
      {false, static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(target),
       static_cast<std::uint32_t>(at - targets.begin())},
      {true, static_cast<std::uint32_t>(source), static_cast<std::uint32_t>(target),
       static_cast<std::uint32_t>(FTargetsOf[source].size())}};
  for (const TPairingChange& change : changes) Apply(change);
  return Record(FillIn(Tr("Move %s to %s"), {FTargets[target]->Name, FSources[source]->Name}),
                std::move(changes));
}

std::vector<TPairingChange> TPairingSession::InsertPairings(
    std::string description, std::span<const TPairingChange> inserts) {
  std::vector<TPairingChange> changes;
  changes.reserve(inserts.size());
  for (const TPairingChange& insert : inserts) {
    // Each insert is checked against the lists as the earlier ones left them. For an empty list,
    // positions 0 and 1 fit in that order; the other way round, the one at 1 is left out.
    if (!insert.Insert || insert.Source >= FSources.size() || insert.Target >= FTargets.size() ||
        IsPaired(insert.Target) || insert.Position > FTargetsOf[insert.Source].size())
      continue;
    changes.push_back(insert);
    Apply(insert);
  }
  return Record(std::move(description), std::move(changes));
}

std::vector<TPairingChange> TPairingSession::RemoveAll() {
  std::vector<TPairingChange> changes;
  changes.reserve(FPairedCount);
  // From the back of each list, so undoing appends them again in their order.
  for (std::size_t s = 0; s < FSources.size(); ++s) {
    // For [7, 4, 9] this records 9 at 2, 4 at 1 and 7 at 0; Undo runs backwards and inserts 7 at
    // 0, 4 at 1, 9 at 2. The test comes before the decrement, so the unsigned index ends properly
    // at 0.
    for (std::size_t p = FTargetsOf[s].size(); p-- > 0;) {
      changes.push_back(
          {false, static_cast<std::uint32_t>(s), FTargetsOf[s][p], static_cast<std::uint32_t>(p)});
      Apply(changes.back());
    }
  }
  // Counted before the call, since its arguments may be evaluated in any order and one of them
  // moves the list away.
  const std::size_t removed = changes.size();
  return Record(
      FillIn(TrN("Remove All Pairings: %s pairing", "Remove All Pairings: %s pairings", removed),
             {GroupedNumber(removed)}),
      std::move(changes));
}

std::vector<TPairingChange> TPairingSession::AutoPair(
    std::span<const std::pair<std::size_t, std::size_t>> pairs) {
  std::vector<TPairingChange> changes;
  changes.reserve(pairs.size());
  for (const auto& [source, target] : pairs) {
    // Tested against the pairings made so far in this run: a second pair for the same target is
    // skipped, and two targets for one empty source get positions 0 and 1.
    if (source >= FSources.size() || target >= FTargets.size() || IsPaired(target)) continue;
    changes.push_back({true, static_cast<std::uint32_t>(source), static_cast<std::uint32_t>(target),
                       static_cast<std::uint32_t>(FTargetsOf[source].size())});
    Apply(changes.back());
  }
  const std::size_t made = changes.size();
  return Record(
      FillIn(TrN("Auto Pair: %s pairing", "Auto Pair: %s pairings", made), {GroupedNumber(made)}),
      std::move(changes));
}

std::vector<TPairingChange> TPairingSession::Undo() {
  std::vector<TPairingChange> changes;
  const auto* step = FHistory.Undo();
  if (!step) return changes;
  changes.reserve(step->Changes.size());
  // Backwards, because each position belongs to the list as it was just after that change. An
  // undone move first leaves the new source, then returns to its old place in the old list.
  for (auto change = step->Changes.rbegin(); change != step->Changes.rend(); ++change) {
    changes.push_back(Inverse(*change));
    Apply(changes.back());
  }
  return changes;
}

std::vector<TPairingChange> TPairingSession::Redo() {
  const auto* step = FHistory.Redo();
  if (!step) return {};
  for (const TPairingChange& change : step->Changes) Apply(change);
  return step->Changes;
}

std::string TPairingSession::CountsText() const {
  // The plural follows the number of all targets, not of the paired ones.
  return FillIn(TrN("Paired: %s of %s target", "Paired: %s of %s targets", FTargets.size()),
                {GroupedNumber(FPairedCount), GroupedNumber(FTargets.size())});
}

std::vector<std::string> PairingListChanges(std::span<const std::string> original,
                                            std::span<const std::string> current) {
  // Lines are matched by their text, each line of one side with one line of the other.
  std::unordered_map<std::string_view, std::size_t> inCurrent;
  for (const std::string& line : current) ++inCurrent[line];
  std::unordered_map<std::string_view, std::size_t> inOriginal;
  for (const std::string& line : original) ++inOriginal[line];

  std::vector<std::string> changes;
  for (const std::string& line : original) {
    // A line absent from the map gets a count of zero and so is reported. With A, A, B before and
    // A, C now, the first A uses up the only match, giving "- A", "- B", then "+ C".
    std::size_t& left = inCurrent[line];
    if (left > 0)
      --left;
    else
      changes.push_back("- " + line);
  }
  for (const std::string& line : current) {
    std::size_t& left = inOriginal[line];
    if (left > 0)
      --left;
    else
      changes.push_back("+ " + line);
  }
  if (changes.empty()) changes.emplace_back(Tr("No changes."));
  return changes;
}

std::string PairingListNoticeHeading(const std::string& channelsFileName) {
  return FillIn(Tr("%s and %s are not compatible."), {channelsFileName, PairingListFileName});
}

std::string PairingListNoticeBody() {
  return WithCrLf(
      Tr("This is OK if:\n"
         "\n"
         "You have fixed or ignored one or more Orphants.\n"
         "You have deliberatly changed the Source/Target definition in Step 1.\n"
         "You have created VORUzozingList.txt in a text editor.\n"
         "\n"
         "I those cases just complete your channel pairing.\n"
         "\n"
         "Otherwise: Go back to Step 1.\n"
         "\n"
         "Click \"Load Report...\" button for details."));
}

// An index here is the source's session number, so pairs built from these names can go to AutoPair
// as they are.
std::vector<std::string> TPairingSession::SourceNames() const {
  std::vector<std::string> names;
  names.reserve(FSources.size());
  for (const TDVBVChannel* channel : FSources) names.push_back(channel->Name);
  return names;
}

std::vector<std::string> TPairingSession::TargetNames() const {
  std::vector<std::string> names;
  names.reserve(FTargets.size());
  for (const TDVBVChannel* channel : FTargets) names.push_back(channel->Name);
  return names;
}

std::vector<bool> TPairingSession::PairedTargets() const {
  std::vector<bool> paired(FTargets.size());
  for (std::size_t t = 0; t < FTargets.size(); ++t) paired[t] = IsPaired(t);
  return paired;
}

}  // namespace zentrano
