#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "model/relink.h"
#include "pairing/auto_pair_review.h"
#include "pairing/relink_pairings.h"
#include "step2/auto_pair_review.h"

namespace zentrano {

// What the "Moved Channels" window says; Step 2 shows pairings, Step 1 channels.
TReviewTexts MovedChannelsTexts(bool pairings);

// The channels (or pairings) found again after a rescan, in the auto-pair review's list:
// the tick, how each was found, then Step 1's old entry and the channel proposed, Step 2's
// pairing and what moved. "&Re-link ticked" is the
// default button; Cancel and Escape change nothing. Each row's Pairing.Source numbers
// its proposal: the answer is the numbers of the ticked rows in their first order,
// empty when the user cancels.
std::vector<std::size_t> ReviewMovedChannels(std::vector<TReviewRow> rows, bool pairings);

// The rows of Step 1's proposals (for the orphan entries they name) and of Step 2's, each
// numbered by its place in the proposals.
std::vector<TReviewRow> OrphanReviewRows(std::span<const TOrphanEntry> entries,
                                         std::span<const TOrphanRelink> relinks);
std::vector<TReviewRow> PairingReviewRows(std::span<const TMovedLine> lines,
                                          std::span<const TPairingRelink> relinks,
                                          const TPairingSession& session);

}  // namespace zentrano
