#pragma once

// What the pairing window shows of the programme guide: the lines under the trees, the
// suggestions' and the auto-pair review's columns, the channels each command asks, and the
// notice of a guide that went away. Everything here reads only what the guide already
// knows; the window asks the guide (once a selection rests, or with a progress window) and
// then draws these answers.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "model/channel.h"
#include "model/programme_guide.h"
#include "pairing/auto_pair.h"
#include "pairing/guide_marks.h"
#include "pairing/pairing_session.h"

namespace zentrano {

// The guide lines of a source and a target channel.
struct TGuideLines {
  std::string Source;
  std::string Target;
  friend bool operator==(const TGuideLines&, const TGuideLines&) = default;
};

// The lines of a source and a target channel (either may be null): each channel's
// GuideLineText, empty for a channel whose guide is not known and for both when there is
// no guide (null or unavailable). When both have a programme on air, the target's line adds
// whether it is the same programme.
TGuideLines GuideLinesOf(const TProgrammeGuide* guide, const TDVBVChannel* source,
                         const TDVBVChannel* target);

// The channels (nulls left out, each once) of which `guide` knows nothing fresh yet, not
// even a glance: what the window asks (by a glance). None when there is no guide.
std::vector<TEPGChannelID> GuideNotKnown(const TProgrammeGuide* guide,
                                         const std::vector<const TDVBVChannel*>& channels);

// The suggestions' "On air" column: the title on air, "no guide data", or empty when the
// source's guide is not known.
std::string SuggestionOnAirText(const TProgrammeGuide* guide, const TDVBVChannel& source);

// Whether two channels show the same programme, from what the guide knows: NotKnown when
// the guide of either was not asked.
TSameOnAir KnownSameOnAir(const TProgrammeGuide& guide, const TDVBVChannel& source,
                          const TDVBVChannel& target);

// The channels the auto-pair review asks: every proposal's source and target, each once,
// in the run's order.
std::vector<TEPGChannelID> ProposalChannels(const TPairingSession& session,
                                            const std::vector<TAutoPairing>& proposals);
// The review's "On air" texts, by proposal; none at all without a guide.
std::vector<std::string> ProposalOnAirTexts(const TProgrammeGuide* guide,
                                            const TPairingSession& session,
                                            const std::vector<TAutoPairing>& proposals);

// Check Guide: the sources that have paired targets, in the session's order, and every
// (source, target) pairing in the order the pairing list writes them.
std::vector<TEPGChannelID> PairedSourceChannels(const TPairingSession& session);
std::vector<std::pair<TDVBVChannel*, TDVBVChannel*>> SessionPairs(const TPairingSession& session);
// The count of targets paired to a source without guide data, from Check Guide's gaps.
std::size_t GapTargetCount(const std::vector<TGuideGap>& gaps);

// "DVBViewer gives no programme guide." the first time it is asked after the guide became
// unavailable; empty otherwise.
std::string TakeGuideNotice(TProgrammeGuide* guide);

}  // namespace zentrano
