/*
 * Turns the proposals for channels or pairings found again into the rows of one review window.
 * Both builders make one item per proposal, in the same order, and join the items with the spec
 * for their step. An item carries its tick, its kind as a number and three texts.
 */
#include "pairing/moved_channels_review.h"

#include <string>
#include <utility>
#include <vector>

#include "model/channel.h"
#include "platform/translate.h"

namespace zentrano {

// The items' three texts fill the columns after the tick column, in this order, so a column moved
// here has to move in both builders too.
TReviewSpec MovedChannelsSpec(bool pairings) {
  TReviewSpec spec;
  spec.Title = Tr("Moved Channels");
  // The rows' texts are what tells them apart: none is cut off.
  spec.Columns = {{Tr("Re-link"), TReviewSort::Ticked, 60},
                  {Tr("Found by"), TReviewSort::Kind, 160, true},
                  {pairings ? Tr("Pairing") : Tr("Old entry"), TReviewSort::Text, 465, true},
                  {pairings ? Tr("Moved (old \u2192 new)") : Tr("Proposed channel"),
                   TReviewSort::Text, pairings ? 250 : 465, true}};
  spec.OkLabel = Tr("&Re-link ticked");
  spec.Name = "frmMovedChannels";
  spec.Width = 1180;
  spec.TickKindCommand = Tr("Tick all of this type");
  return spec;
}

TReviewModel OrphanRelinkReview(std::span<const TOrphanEntry> entries,
                                std::span<const TOrphanRelink> relinks) {
  std::vector<TReviewItem> items;
  items.reserve(relinks.size());
  // No proposal is skipped, since a row's position is what leads back to its proposal. An entry
  // number past the end gives an empty text instead of dropping the row.
  for (const TOrphanRelink& relink : relinks)
    items.push_back({relink.Proposal.Ticked,
                     static_cast<int>(relink.Proposal.Found),
                     {RelinkFoundText(relink.Proposal.Found, relink.Proposal.Count),
                      relink.Entry < entries.size() ? OrphanEntryText(entries[relink.Entry]) : "",
                      relink.Channel->GetNamePath() + "  " + relink.Channel->GetEPGIDStr()}});
  return TReviewModel(MovedChannelsSpec(false), std::move(items));
}

TReviewModel PairingRelinkReview(std::span<const TMovedLine> lines,
                                 std::span<const TPairingRelink> relinks,
                                 const TPairingSession& session) {
  std::vector<TReviewItem> items;
  items.reserve(relinks.size());
  for (const TPairingRelink& relink : relinks) {
    // With three lines, a Line of 3 or more leaves the last text empty, and the row still keeps
    // its place.
    const bool shown = relink.Line < lines.size();
    items.push_back(
        {relink.Ticked,
         static_cast<int>(relink.Found),
         {RelinkFoundText(relink.Found, relink.Count), RelinkPairingText(relink, session),
          shown ? RelinkMovedText(lines[relink.Line], relink, session) : ""}});
  }
  return TReviewModel(MovedChannelsSpec(true), std::move(items));
}

}  // namespace zentrano
