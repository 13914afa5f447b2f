#include "step2/moved_channels.h"

#include <wx/intl.h>

namespace zentrano {

TReviewTexts MovedChannelsTexts(bool pairings) {
  return {_("Moved Channels"),
          {_("Re-link"), _("Found by"), pairings ? _("Old pairing") : _("Old entry"),
           pairings ? _("Proposed pairing") : _("Proposed channel")},
          _("&Re-link ticked"),
          "frmMovedChannels"};
}

std::vector<std::size_t> ReviewMovedChannels(std::vector<TReviewRow> rows, bool pairings) {
  TAutoPairReview review(std::move(rows));
  TfrmAutoPairReview window(review, MovedChannelsTexts(pairings));
  if (window.ShowModal() != wxID_OK) return {};
  std::vector<std::size_t> ticked;
  for (const TAutoPairing& row : review.TickedProposals()) ticked.push_back(row.Source);
  return ticked;
}

}  // namespace zentrano
