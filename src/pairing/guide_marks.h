#pragma once

// What the programme guide proposes and reports: the roles of a branch's unmarked channels
// by their guide data ("Mark by Guide"), and the pairings whose source has nothing to give
// ("Check Guide").

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "app/review_model.h"
#include "model/channel.h"
#include "model/programme_guide.h"

namespace zentrano {

class TMatchingRules;

// One proposal of Mark by Guide.
struct TGuideMarkProposal {
  TDVBVChannel* Channel = nullptr;  // not owned
  TSourceOrTarget Role = sotNot;    // sotSource or sotTarget
  bool Ticked = false;
  // For a target: the channel with guide data that would feed it, or null ("no source
  // found").
  TDVBVChannel* Source = nullptr;
  std::size_t EventCount = 0;  // in the next 24 hours
  std::string OnAirTitle;      // empty when nothing is on air
};

// The proposals for `branch` (the channels of a root or a category, in tree order): every
// channel without a role whose guide answer `guide` knows (channels already marked, and
// channels not asked, are left out):
// - a channel with guide data in the next 24 hours: Source, ticked;
// - one without, where a channel of the branch with guide data (marked or not) has the
//   same name once the quality tags are removed, or is named with it in an alias group of
//   `rules`: Target, ticked, naming that channel (the first such in branch order);
// - one without and no such channel: Target, not ticked.
std::vector<TGuideMarkProposal> ProposeMarksByGuide(const std::vector<TDVBVChannel*>& branch,
                                                    const TProgrammeGuide& guide,
                                                    const TMatchingRules& rules);

// The review's caption ("Mark by Guide"), columns (tick, role, channel, guide, source),
// default button "&Mark ticked", and rows.
TReviewSpec MarkByGuideSpec();
std::vector<TReviewItem> MarkByGuideItems(const std::vector<TGuideMarkProposal>& proposals);
// What a proposal's guide column says: "14 events, on air: Tatort", "14 events" or
// "no guide data".
std::string GuideSummaryText(const TGuideMarkProposal& proposal);

// The undo step's text: "Mark by guide: 120 sources, 80 targets".
std::string MarkByGuideStepText(std::size_t sources, std::size_t targets);

// One source with paired targets whose guide has nothing in the next 24 hours.
struct TGuideGap {
  TDVBVChannel* Source = nullptr;
  std::vector<TDVBVChannel*> Targets;
};

// The paired sources (each with its targets, in pairing-list order) whose known guide
// answer has no events in the next 24 hours; sources whose guide is not known are left
// out. `pairs` holds (source, target) of every pairing.
std::vector<TGuideGap> FindGuideGaps(
    const std::vector<std::pair<TDVBVChannel*, TDVBVChannel*>>& pairs,
    const TProgrammeGuide& guide);
// The text viewer's report: one block per source (its name path, then "→ " and each target's
// name path), or a line saying every paired source has guide data.
std::string GuideGapsText(const std::vector<TGuideGap>& gaps);
// The counts line's addition: "N paired to a source without guide data" (N the targets).
std::string GuideGapsCountText(std::size_t targets);

// The target's guide line's addition when both sides have something on air: "same
// programme on air" or "different programme on air"; empty otherwise.
std::string SameOnAirText(TSameOnAir same);
// The auto-pair review's "On air" column: "same", "different", "no guide data" (the source
// has none) or empty (not asked).
std::string OnAirColumnText(TSameOnAir same);

}  // namespace zentrano
