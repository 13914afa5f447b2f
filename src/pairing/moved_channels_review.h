#pragma once

// The "Moved Channels" review of both steps: the channels (Step 1) or pairings (Step 2)
// found again after a rescan, each with a tick and how it was found. Step 1 shows the old
// entry and the channel proposed, Step 2 the pairing and what moved. Each row's item is
// its proposal's place in the proposals.

#include <span>

#include "app/review_model.h"
#include "model/relink.h"
#include "pairing/pairing_session.h"
#include "pairing/relink_pairings.h"

namespace zentrano {

// The review's caption, columns and button; Step 2 shows pairings, Step 1 channels.
TReviewSpec MovedChannelsSpec(bool pairings);

// The review of Step 1's proposals, for the orphan entries they name, and of Step 2's.
TReviewModel OrphanRelinkReview(std::span<const TOrphanEntry> entries,
                                std::span<const TOrphanRelink> relinks);
TReviewModel PairingRelinkReview(std::span<const TMovedLine> lines,
                                 std::span<const TPairingRelink> relinks,
                                 const TPairingSession& session);

}  // namespace zentrano
