#pragma once

#include <cstddef>
#include <vector>

#include "pairing/auto_pair_review.h"
#include "step2/auto_pair_review.h"

namespace zentrano {

// What the "Moved Channels" window says; Step 2 shows pairings, Step 1 channels.
TReviewTexts MovedChannelsTexts(bool pairings);

// The channels (or pairings) found again after a rescan, in the auto-pair review's list:
// the tick, how each was found, the old entry and the proposal. "&Re-link ticked" is the
// default button; Cancel and Escape change nothing. Each row's Pairing.Source numbers
// its proposal: the answer is the numbers of the ticked rows in their first order,
// empty when the user cancels.
std::vector<std::size_t> ReviewMovedChannels(std::vector<TReviewRow> rows, bool pairings);

}  // namespace zentrano
