/*
 * Answers the pairing window's questions about what is on air, using what the programme guide
 * already knows. Some functions collect the channel IDs that guide data is wanted for, and others
 * turn known data into texts or a comparison of source and target. The texts and comparisons keep
 * two cases apart: nothing is known yet about a channel, or it is known and has nothing on air.
 */
#include "pairing/pairing_guide.h"

#include <unordered_set>

#include "platform/blanks.h"
#include "platform/translate.h"

namespace zentrano {

namespace {

bool HasGuide(const TProgrammeGuide* guide) {
  return guide && guide->Available();
}

// No value covers a missing or unavailable guide, a null channel and a channel the guide knows
// nothing of yet. A value whose OnAir is empty is a different answer: known, with nothing on air.
std::optional<TOnAirAndNext> KnownOf(const TProgrammeGuide* guide, const TDVBVChannel* channel) {
  if (!HasGuide(guide) || !channel) return std::nullopt;
  return guide->KnownOnAir(channel->rEPGChannelID);
}

}  // namespace

TGuideLines GuideLinesOf(const TProgrammeGuide* guide, const TDVBVChannel* source,
                         const TDVBVChannel* target) {
  TGuideLines lines;
  const std::optional<TOnAirAndNext> s = KnownOf(guide, source);
  const std::optional<TOnAirAndNext> t = KnownOf(guide, target);
  if (s) lines.Source = GuideLineText(*s);
  if (t) {
    lines.Target = GuideLineText(*t);
    // The comparison needs a programme on both sides; otherwise the target's line stands alone.
    if (s && s->OnAir && t->OnAir) lines.Target += " · " + SameOnAirText(CompareOnAir(*s, *t));
  }
  return lines;
}

std::vector<TEPGChannelID> GuideNotKnown(const TProgrammeGuide* guide,
                                         const std::vector<const TDVBVChannel*>& channels) {
  std::vector<TEPGChannelID> wanted;
  if (!HasGuide(guide)) return wanted;
  std::unordered_set<std::int64_t> seen;
  // Known channels are passed over before the duplicate test. For unknown IDs 5, 7, 5 the answer
  // is 5, 7.
  for (const TDVBVChannel* channel : channels)
    if (channel && !guide->KnownOnAir(channel->rEPGChannelID) &&
        seen.insert(channel->rEPGChannelID.ID).second)
      wanted.push_back(channel->rEPGChannelID);
  return wanted;
}

// Empty means not known yet, which the caller can tell from the text for a source that has nothing
// on air.
std::string SuggestionOnAirText(const TProgrammeGuide* guide, const TDVBVChannel& source) {
  const std::optional<TOnAirAndNext> known = KnownOf(guide, &source);
  if (!known) return {};
  if (!known->OnAir) return Tr("no guide data");
  return std::string(TrimBlanks(known->OnAir->Title));
}

TSameOnAir KnownSameOnAir(const TProgrammeGuide& guide, const TDVBVChannel& source,
                          const TDVBVChannel& target) {
  const std::optional<TOnAirAndNext> s = KnownOf(&guide, &source);
  if (!s) return TSameOnAir::NotKnown;
  // A source with nothing on air says so whatever its target shows.
  if (!s->OnAir) return TSameOnAir::NoSourceData;
  const std::optional<TOnAirAndNext> t = KnownOf(&guide, &target);
  // A target known to have nothing on air goes on to CompareOnAir; only an unknown one ends here.
  if (!t) return TSameOnAir::NotKnown;
  return CompareOnAir(*s, *t);
}

// Lists each ID once, in order of first use: proposals 1 to 4 and 1 to 5 give 1, 4, 5.
std::vector<TEPGChannelID> ProposalChannels(const TPairingSession& session,
                                            const std::vector<TAutoPairing>& proposals) {
  std::vector<TEPGChannelID> channels;
  std::unordered_set<std::int64_t> seen;
  const auto add = [&](const TDVBVChannel& channel) {
    if (seen.insert(channel.rEPGChannelID.ID).second) channels.push_back(channel.rEPGChannelID);
  };
  for (const TAutoPairing& p : proposals) {
    add(session.SourceChannel(p.Source));
    add(session.TargetChannel(p.Target));
  }
  return channels;
}

std::vector<std::string> ProposalOnAirTexts(const TProgrammeGuide* guide,
                                            const TPairingSession& session,
                                            const std::vector<TAutoPairing>& proposals) {
  std::vector<std::string> texts;
  // The result is either empty or holds one text per proposal at the same index.
  if (!HasGuide(guide)) return texts;
  texts.reserve(proposals.size());
  for (const TAutoPairing& p : proposals)
    texts.push_back(OnAirColumnText(
        KnownSameOnAir(*guide, session.SourceChannel(p.Source), session.TargetChannel(p.Target))));
  return texts;
}

// A source with several targets is listed once, as the loop runs over sources and not over pairs.
std::vector<TEPGChannelID> PairedSourceChannels(const TPairingSession& session) {
  std::vector<TEPGChannelID> channels;
  for (std::size_t s = 0; s < session.SourceCount(); ++s)
    if (!session.TargetsOf(s).empty()) channels.push_back(session.SourceChannel(s).rEPGChannelID);
  return channels;
}

// Gives one pair per target, so a source with two targets appears twice. The pointers lead to the
// session's own channels and own nothing.
std::vector<std::pair<TDVBVChannel*, TDVBVChannel*>> SessionPairs(const TPairingSession& session) {
  std::vector<std::pair<TDVBVChannel*, TDVBVChannel*>> pairs;
  pairs.reserve(session.PairedCount());
  // The gaps only read the channels; they name them by pointer.
  for (std::size_t s = 0; s < session.SourceCount(); ++s)
    for (const std::uint32_t t : session.TargetsOf(s))
      pairs.emplace_back(const_cast<TDVBVChannel*>(&session.SourceChannel(s)),
                         const_cast<TDVBVChannel*>(&session.TargetChannel(t)));
  return pairs;
}

// Sums over the gaps, so a target listed in two gaps counts twice.
std::size_t GapTargetCount(const std::vector<TGuideGap>& gaps) {
  std::size_t targets = 0;
  for (const TGuideGap& gap : gaps) targets += gap.Targets.size();
  return targets;
}

std::string TakeGuideNotice(TProgrammeGuide* guide) {
  // Tests the pointer only and not HasGuide, because the notice concerns a guide that is
  // unavailable.
  if (!guide || !guide->TakeUnavailableNotice()) return {};
  return Tr("DVBViewer gives no programme guide.");
}

}  // namespace zentrano
