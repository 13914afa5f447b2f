/*
 * Turns relink proposals into rows for the auto-pair review list, shows that list modally and
 * hands back the proposals left ticked. Both row builders store a proposal's index in the row's
 * Source field, and ReviewMovedChannels returns those same indices. A caller must therefore apply
 * the answer to the very sequence of relinks the rows were built from, in unchanged order. The
 * `pairings` flag changes only headings and widths, so it has to agree with the builder that made
 * the rows.
 */
#include "step2/moved_channels.h"

#include <wx/intl.h>

#include "dialogs/wx_text.h"
#include "platform/translate.h"

namespace zentrano {

TReviewTexts MovedChannelsTexts(bool pairings) {
  TReviewTexts texts{_("Moved Channels"),
                     {_("Re-link"), _("Found by"), pairings ? _("Pairing") : _("Old entry"),
                      // Tr: the arrow is UTF-8, which _() would read in the locale's encoding.
                      pairings ? ToWx(Tr("Moved (old \u2192 new)")) : _("Proposed channel")},
                     _("&Re-link ticked"),
                     "frmMovedChannels",
                     {60, 160, 465, pairings ? 250 : 465},
                     {1180, 560}};
  // The rows' texts are what tells them apart: none is cut off.
  texts.FitTexts = true;
  return texts;
}

std::vector<std::size_t> ReviewMovedChannels(std::vector<TReviewRow> rows, bool pairings) {
  // The ticks are read from `review` after the window closes, so it is a separate object declared
  // before the window and outlives it.
  TAutoPairReview review(std::move(rows));
  TfrmAutoPairReview window(review, MovedChannelsTexts(pairings));
  // Cancelling gives the same empty answer as OK with nothing ticked, so callers cannot tell the
  // two apart.
  if (window.ShowModal() != wxID_OK) return {};
  std::vector<std::size_t> ticked;
  // Source is a proposal number here, not a source channel: three rows with the middle one
  // unticked give {0, 2}.
  for (const TAutoPairing& row : review.TickedProposals()) ticked.push_back(row.Source);
  return ticked;
}

std::vector<TReviewRow> OrphanReviewRows(std::span<const TOrphanEntry> entries,
                                         std::span<const TOrphanRelink> relinks) {
  std::vector<TReviewRow> rows;
  rows.reserve(relinks.size());
  for (std::size_t i = 0; i < relinks.size(); ++i) {
    const TOrphanRelink& relink = relinks[i];
    rows.push_back({{i, 0, static_cast<TMatchType>(relink.Proposal.Found)},
                    relink.Proposal.Ticked,
                    RelinkFoundText(relink.Proposal.Found, relink.Proposal.Count),
                    relink.Entry < entries.size() ? OrphanEntryText(entries[relink.Entry]) : "",
                    relink.Channel->GetNamePath() + "  " + relink.Channel->GetEPGIDStr()});
  }
  return rows;
}

std::vector<TReviewRow> PairingReviewRows(std::span<const TMovedLine> lines,
                                          std::span<const TPairingRelink> relinks,
                                          const TPairingSession& session) {
  std::vector<TReviewRow> rows;
  rows.reserve(relinks.size());
  for (std::size_t i = 0; i < relinks.size(); ++i) {
    const TPairingRelink& relink = relinks[i];
    // A line number out of range leaves the last text empty but still adds the row, so row i stays
    // proposal i.
    const bool shown = relink.Line < lines.size();
    rows.push_back({{i, 0, static_cast<TMatchType>(relink.Found)},
                    relink.Ticked,
                    RelinkFoundText(relink.Found, relink.Count),
                    RelinkPairingText(relink, session),
                    shown ? RelinkMovedText(lines[relink.Line], relink, session) : ""});
  }
  return rows;
}

}  // namespace zentrano
