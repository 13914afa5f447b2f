/*
 * Finds new partners for saved pairings whose line names an EPG ID that is gone, going by the name
 * paths in the line's comment. CollectMovedLines picks those lines from the file's text;
 * TPairingRelinker settles their sources and gathers candidates for their targets, and Propose
 * turns that into relinks, ticked or not. RelinkInsertions then works out, on copies of the lists,
 * where each chosen target belongs, and ApplyPairingRelinks has the session insert them as one
 * step. Relinks refer to lines by index, so the same lines in the same order must be passed at
 * each stage.
 */
#include "pairing/relink_pairings.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <utility>

#include "model/channel.h"
#include "platform/blanks.h"
#include "platform/translate.h"

namespace zentrano {

namespace {

constexpr std::string_view kArrow = " -> ";

// Only a channel that was not found counts; a line whose IDs fail for other reasons alone is not
// taken.
bool NamesMissingChannel(const TFileLineRec& rec) {
  if (rec.SourceEpgIdError == eeNotFoundInSource) return true;
  return std::find(rec.TargetEpgIdsErrors.begin(), rec.TargetEpgIdsErrors.end(),
                   eeNotFoundInTarget) != rec.TargetEpgIdsErrors.end();
}

std::vector<const TDVBVChannel*> SourcesOf(const TPairingSession& session) {
  std::vector<const TDVBVChannel*> channels(session.SourceCount());
  // The order is the session's, so a channel number from a matcher is a session number as well.
  for (std::size_t s = 0; s < channels.size(); ++s) channels[s] = &session.SourceChannel(s);
  return channels;
}

std::vector<const TDVBVChannel*> TargetsOf(const TPairingSession& session) {
  std::vector<const TDVBVChannel*> channels(session.TargetCount());
  for (std::size_t t = 0; t < channels.size(); ++t) channels[t] = &session.TargetChannel(t);
  return channels;
}

}  // namespace

// Splits "source -> targets" into its paths. A source path may hold an arrow itself, so each arrow
// is tried from the left until the rest gives exactly targetCount items, none empty: with two
// targets, an arrow leaving three items is passed over. The equal count lets path i stand for
// target ID i later.
std::optional<TCommentPaths> ParseCommentPaths(std::string_view comment, std::size_t targetCount) {
  if (targetCount == 0) return std::nullopt;
  // The text ends at a NUL, as a line read from the file does.
  comment = comment.substr(0, std::min(comment.find('\0'), comment.size()));
  std::vector<std::string> items;
  // The search goes on one character further, not a whole arrow, so that in " -> -> " the second
  // arrow, which shares a blank with the first, is found too.
  for (std::size_t arrow = comment.find(kArrow); arrow != std::string_view::npos;
       arrow = comment.find(kArrow, arrow + 1)) {
    if (arrow == 0) continue;
    SplitItems(comment.substr(arrow + kArrow.size()), items);
    if (items.size() != targetCount) continue;
    if (std::any_of(items.begin(), items.end(), [](const std::string& p) { return p.empty(); }))
      continue;
    return TCommentPaths{std::string(comment.substr(0, arrow)), std::move(items)};
  }
  return std::nullopt;
}

std::vector<TMovedLine> CollectMovedLines(std::span<const std::string> original,
                                          const TEPGIDLookup& sourceExists,
                                          const TEPGIDLookup& targetExists) {
  std::vector<TMovedLine> moved;
  TPairingListReader reader(sourceExists, targetExists);
  for (const std::string& line : original) {
    if (!reader.ReadLine(line) || !NamesMissingChannel(reader.Rec())) continue;
    const std::string_view trimmed = TrimBlanks(line);
    const std::size_t slashes = trimmed.find("//");
    if (slashes == std::string_view::npos) continue;
    std::optional<TCommentPaths> paths =
        ParseCommentPaths(trimmed.substr(slashes + 2), reader.Rec().TargetEpgIds.size());
    if (!paths) continue;
    moved.push_back({reader.Rec(), std::move(*paths)});
  }
  return moved;
}

// Works in two rounds, as sources compete across lines: first each line gets its source by ID or a
// proposal by path, and its targets by ID or candidates by path; then the proposals left by
// AssignByConfidence become sources. Whether a target is free is asked in TargetProposal.
TPairingRelinker::TPairingRelinker(std::span<const TMovedLine> lines,
                                   const TPairingSession& session)
    : FSession(session), FTargets(TargetsOf(session)), FResolved(lines.size()) {
  const TRelinkMatcher sources(SourcesOf(session));
  const auto anySource = [](std::size_t) { return true; };
  // A source may have any number of targets: the sources' proposals are made once.
  std::vector<std::optional<TRelinkProposal>> sourceProposals(lines.size());
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const TFileLineRec& rec = lines[l].Rec;
    TLine& line = FResolved[l];
    if (rec.SourceEpgIdError == eeOK)
      line.Source = session.SourceById(rec.SourceEpgId);
    else if (rec.SourceEpgIdError == eeNotFoundInSource)
      sourceProposals[l] = sources.Find(lines[l].Paths.Source, anySource);
    line.Items.resize(rec.TargetEpgIds.size());
    for (std::size_t i = 0; i < line.Items.size(); ++i) {
      if (rec.TargetEpgIdsErrors[i] == eeOK)
        line.Items[i].Target = session.TargetById(rec.TargetEpgIds[i]);
      else if (rec.TargetEpgIdsErrors[i] == eeNotFoundInTarget && i < lines[l].Paths.Targets.size())
        line.Items[i].Candidates = FTargets.Candidates(lines[l].Paths.Targets[i]);
    }
  }
  AssignByConfidence(sourceProposals);
  for (std::size_t l = 0; l < lines.size(); ++l) {
    FResolved[l].SourceProposal = sourceProposals[l];
    if (sourceProposals[l]) FResolved[l].Source = sourceProposals[l]->Channel;
  }
}

std::optional<TRelinkProposal> TPairingRelinker::TargetProposal(const TItem& item) const {
  if (!item.Candidates) return std::nullopt;
  return FTargets.Propose(*item.Candidates,
                          [this](std::size_t t) { return !FSession.IsPaired(t); });
}

// Without a source there is nothing to pair with, and a missing target needs a free candidate. A
// target still found by ID is offered only if its source moved: for a line naming 13 and 14 with
// 14 gone, an intact source can bring up 14 alone, a moved one 13 as well.
bool TPairingRelinker::Proposes(const TLine& line, const TItem& item) const {
  if (line.Source == kNoChannel) return false;
  if (item.Candidates) return TargetProposal(item).has_value();
  // Named directly on a line whose source moved: left alone when paired already.
  return line.SourceProposal && item.Target != kNoChannel && !FSession.IsPaired(item.Target);
}

bool TPairingRelinker::AnyProposal() const {
  // Of the lines that want one target, one keeps it: any line that proposes will do.
  for (const TLine& line : FResolved)
    for (const TItem& item : line.Items)
      if (Proposes(line, item)) return true;
  return false;
}

std::vector<TPairingRelink> TPairingRelinker::Propose() const {
  // The targets' proposals of all lines that can pair side by side, to give each target
  // to the line that finds it surest.
  std::vector<std::optional<TRelinkProposal>> targetProposals;
  // Must visit the items under the same conditions as the loop below, which reads the entries back
  // by count.
  for (const TLine& line : FResolved)
    if (line.Source != kNoChannel)
      for (const TItem& item : line.Items)
        if (item.Candidates) targetProposals.push_back(TargetProposal(item));
  AssignByConfidence(targetProposals);

  std::vector<TPairingRelink> relinks;
  std::size_t next = 0;  // into targetProposals, made in this order
  for (std::size_t l = 0; l < FResolved.size(); ++l) {
    const TLine& line = FResolved[l];
    if (line.Source == kNoChannel) continue;
    for (std::size_t i = 0; i < line.Items.size(); ++i) {
      const TItem& item = line.Items[i];
      std::optional<TRelinkProposal> target;
      if (item.Candidates) {
        // Advances even when the entry is empty; otherwise each later item would read its
        // neighbour's proposal.
        target = targetProposals[next++];
        if (!target) continue;
      } else if (!Proposes(line, item)) {
        continue;
      }
      TPairingRelink relink;
      relink.Line = l;
      relink.Item = i;
      relink.Source = line.Source;
      relink.Target = target ? target->Channel : item.Target;
      relink.SourceMoved = line.SourceProposal.has_value();
      relink.TargetMoved = target.has_value();
      relink.Ticked = true;
      // Merges up to two proposals: the tick needs both, Found takes the larger value and Count
      // comes with it. At equal Found the larger Count stays, so 1 and 3 give 3.
      for (const std::optional<TRelinkProposal>& proposal : {line.SourceProposal, target}) {
        if (!proposal) continue;
        relink.Ticked = relink.Ticked && proposal->Ticked;
        if (proposal->Found >= relink.Found) {
          relink.Count = proposal->Found == relink.Found ? std::max(relink.Count, proposal->Count)
                                                         : proposal->Count;
          relink.Found = proposal->Found;
        }
      }
      relinks.push_back(relink);
    }
  }
  // A target two pairings would take (one naming it directly, one finding it by its
  // path) is ticked in neither.
  std::unordered_map<std::size_t, std::size_t> takers;
  // Counted in full first: the earlier of two takers is only known to be contested once the later
  // one is seen. Both stay in the list, just unticked.
  for (const TPairingRelink& relink : relinks) ++takers[relink.Target];
  for (TPairingRelink& relink : relinks)
    if (takers[relink.Target] > 1) relink.Ticked = false;
  return relinks;
}

std::vector<TPairingRelink> ProposePairingRelinks(std::span<const TMovedLine> lines,
                                                  const TPairingSession& session) {
  return TPairingRelinker(lines, session).Propose();
}

bool AnyPairingRelink(std::span<const TMovedLine> lines, const TPairingSession& session) {
  return !lines.empty() && TPairingRelinker(lines, session).AnyProposal();
}

std::vector<TPairingChange> RelinkInsertions(std::span<const TMovedLine> lines,
                                             std::span<const TPairingRelink> ticked,
                                             const TPairingSession& session) {
  // Each line's targets by item, as the proposals resolve them: the order to keep.
  std::unordered_map<std::size_t, std::vector<std::size_t>> lineTargets;
  for (const TPairingRelink& relink : ticked) {
    if (relink.Line >= lines.size()) continue;
    auto [at, added] = lineTargets.try_emplace(relink.Line);
    // Several relinks may share a line; its IDs are looked up once. Items not found keep
    // kNoChannel, which equals no target number in a list.
    if (!added) continue;
    const TFileLineRec& rec = lines[relink.Line].Rec;
    at->second.assign(rec.TargetEpgIds.size(), kNoChannel);
    for (std::size_t i = 0; i < rec.TargetEpgIds.size(); ++i)
      if (rec.TargetEpgIdsErrors[i] == eeOK)
        at->second[i] = session.TargetById(rec.TargetEpgIds[i]);
  }
  // Fills in the new channels of the ticked items before any position is sought, so the items of
  // one line can be ordered against each other.
  for (const TPairingRelink& relink : ticked)
    if (relink.Line < lines.size() && relink.Item < lineTargets[relink.Line].size())
      lineTargets[relink.Line][relink.Item] = relink.Target;

  // The lists as the insertions leave them, copied when first touched.
  std::unordered_map<std::size_t, std::vector<std::uint32_t>> lists;
  // The session does not change here, so targets taken by an earlier relink are tracked
  // separately.
  std::vector<bool> paired(session.TargetCount(), false);
  std::vector<TPairingChange> inserts;
  for (const TPairingRelink& relink : ticked) {
    if (relink.Source >= session.SourceCount() || relink.Target >= session.TargetCount() ||
        relink.Line >= lines.size())
      continue;
    if (session.IsPaired(relink.Target) || paired[relink.Target]) continue;
    auto [list, added] = lists.try_emplace(relink.Source);
    // Copied once per source and kept up to date below; a second insertion then counts the first
    // one in its position, as the session will when it applies them in this order.
    if (added) list->second = session.TargetsOf(relink.Source);
    std::vector<std::uint32_t>& targets = list->second;
    const std::vector<std::size_t>& order = lineTargets[relink.Line];
    const auto itemOf = [&order](std::uint32_t target) {
      const auto at = std::find(order.begin(), order.end(), target);
      return at == order.end() ? std::optional<std::size_t>()
                               : std::optional<std::size_t>(at - order.begin());
    };
    // After the last target the line names before this item; else before the first it
    // names after; a line not in the list yet goes to its end.
    std::optional<std::size_t> position;
    // Runs to the end, so the last match wins. If the line names 10, 11, 12 and the list is [10,
    // 12], item 1 finds 10 at place 0 and goes to position 1: [10, 11, 12]. Targets the line does
    // not name are passed over.
    for (std::size_t p = 0; p < targets.size(); ++p)
      if (const auto item = itemOf(targets[p]); item && *item < relink.Item) position = p + 1;
    // For target 10 as item 0 and a list [50, 11], with 50 from elsewhere, the first later item
    // stands at 1, giving [50, 10, 11].
    if (!position)
      for (std::size_t p = 0; p < targets.size() && !position; ++p)
        if (const auto item = itemOf(targets[p]); item && *item > relink.Item) position = p;
    const std::size_t at = position.value_or(targets.size());
    targets.insert(targets.begin() + static_cast<std::ptrdiff_t>(at),
                   static_cast<std::uint32_t>(relink.Target));
    paired[relink.Target] = true;
    inserts.push_back({true, static_cast<std::uint32_t>(relink.Source),
                       static_cast<std::uint32_t>(relink.Target), static_cast<std::uint32_t>(at)});
  }
  return inserts;
}

std::vector<TPairingChange> ApplyPairingRelinks(std::span<const TMovedLine> lines,
                                                std::span<const TPairingRelink> ticked,
                                                TPairingSession& session) {
  // The inserts are computed against this very session and applied before it changes, so
  // InsertPairings leaves none out and the count passed to the description holds.
  const std::vector<TPairingChange> inserts = RelinkInsertions(lines, ticked, session);
  return session.InsertPairings(RelinkPairingsDescription(inserts.size()), inserts);
}

std::string RelinkPairingText(const TPairingRelink& relink, const TPairingSession& session) {
  if (relink.Source >= session.SourceCount() || relink.Target >= session.TargetCount())
    return std::string();
  return session.SourceChannel(relink.Source).GetNamePath() + "  \u2192  " +
         session.TargetChannel(relink.Target).GetNamePath();
}

std::string RelinkMovedText(const TMovedLine& line, const TPairingRelink& relink,
                            const TPairingSession& session) {
  if (relink.Item >= line.Rec.TargetEpgIds.size() || relink.Item >= line.Paths.Targets.size() ||
      relink.Source >= session.SourceCount() || relink.Target >= session.TargetCount())
    return std::string();
  const auto moved = [](const std::string& format, std::int64_t oldId, const std::string& oldPath,
                        const TDVBVChannel& now) {
    std::string text = FillIn(format, {EPGIDToStr(oldId) + " \u2192 " + now.GetEPGIDStr()});
    // A channel that kept its path and only changed its ID gets no "was" part.
    if (now.GetNamePath() != oldPath)
      // TRANSLATORS: a moved channel's IDs, then the path it had: "target 13 → 113 (was
      // Sat\Old\ZDF HD)"
      text = FillIn(Tr("%s (was %s)"), {text, oldPath});
    return text;
  };
  std::string text;
  // Either part may be absent; with both, the text reads "source 2 → 102, target 13 → 113", each
  // with its old path if that differs.
  if (relink.SourceMoved)
    // TRANSLATORS: the EPG IDs of a source channel that moved: "2 → 102"
    text = moved(Tr("source %s"), line.Rec.SourceEpgId, line.Paths.Source,
                 session.SourceChannel(relink.Source));
  if (relink.TargetMoved)
    // TRANSLATORS: the EPG IDs of a target channel that moved: "13 → 113"
    text += (text.empty() ? "" : ", ") + moved(Tr("target %s"), line.Rec.TargetEpgIds[relink.Item],
                                               line.Paths.Targets[relink.Item],
                                               session.TargetChannel(relink.Target));
  return text;
}

}  // namespace zentrano
