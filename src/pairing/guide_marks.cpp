#include "pairing/guide_marks.h"

#include <cstdint>
#include <limits>
#include <string_view>
#include <unordered_map>

#include "pairing/match_name.h"
#include "pairing/matching_rules.h"
#include "platform/blanks.h"
#include "platform/translate.h"

namespace zentrano {

namespace {

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// Names compared as auto pair's exact test compares them, quality tags left out: case,
// spaces and dashes ignored, so "Das Erste HD" meets "das erste" and the alias "Das Erste".
TAutoPairSettings NameSettings() {
  TAutoPairSettings settings;
  settings.IgnoreQualityTags = true;
  return settings;
}

// A count put into its text (already in the count's plural form).
std::string WithCount(const std::string& text, std::size_t n) {
  return FillIn(text, {GroupedNumber(n)});
}

}  // namespace

std::vector<TGuideMarkProposal> ProposeMarksByGuide(const std::vector<TDVBVChannel*>& branch,
                                                    const TProgrammeGuide& guide,
                                                    const TMatchingRules& rules) {
  const TAutoPairSettings settings = NameSettings();
  const TAliasKeys aliases(rules.AliasGroups(), settings);
  const TGuideTime now = guide.Now();

  // What the guide knows of each channel, and the key of its name where it matters: for
  // a channel with guide data (it may feed a target) or an unmarked one without.
  struct TKnown {
    bool Asked = false;
    TOnAirAndNext OnAir;
    std::u16string Key;
  };
  std::vector<TKnown> known(branch.size());
  // The first channel with guide data (in branch order) of each name and of each alias group.
  std::unordered_map<std::u16string, std::size_t> firstOfName;
  std::unordered_map<std::uint32_t, std::size_t> firstOfGroup;
  for (std::size_t i = 0; i < branch.size(); ++i) {
    const TGuideEvents* events = guide.Known(branch[i]->rEPGChannelID);
    if (!events) continue;
    TKnown& k = known[i];
    k.Asked = true;
    k.OnAir = OnAirAndNext(*events, now);
    const bool hasData = k.OnAir.Count > 0;
    if (!hasData && branch[i]->SourceOrTarget != sotNot) continue;
    k.Key = MakeMatchName(branch[i]->Name, settings).Key;
    // A name that is nothing but spaces says nothing of the channel.
    if (!hasData || k.Key.empty()) continue;
    firstOfName.try_emplace(k.Key, i);
    for (const std::uint32_t g : aliases.GroupsOf(k.Key)) firstOfGroup.try_emplace(g, i);
  }

  std::vector<TGuideMarkProposal> proposals;
  for (std::size_t i = 0; i < branch.size(); ++i) {
    const TKnown& k = known[i];
    if (!k.Asked || branch[i]->SourceOrTarget != sotNot) continue;
    TGuideMarkProposal p;
    p.Channel = branch[i];
    p.EventCount = k.OnAir.Count;
    if (k.OnAir.OnAir) p.OnAirTitle = std::string(TrimBlanks(k.OnAir.OnAir->Title));
    if (p.EventCount > 0) {
      p.Role = sotSource;
      p.Ticked = true;
    } else {
      p.Role = sotTarget;
      std::size_t feed = kNone;
      if (const auto it = firstOfName.find(k.Key); it != firstOfName.end()) feed = it->second;
      for (const std::uint32_t g : aliases.GroupsOf(k.Key))
        if (const auto it = firstOfGroup.find(g); it != firstOfGroup.end() && it->second < feed)
          feed = it->second;
      if (feed != kNone) {
        p.Source = branch[feed];
        p.Ticked = true;
      }
    }
    proposals.push_back(std::move(p));
  }
  return proposals;
}

TReviewSpec MarkByGuideSpec() {
  TReviewSpec spec;
  spec.Title = Tr("Mark by Guide");
  spec.Columns = {{Tr("Mark"), TReviewSort::Ticked, 50},
                  {Tr("Role"), TReviewSort::Kind, 80},
                  {Tr("Channel"), TReviewSort::Text, 300, true},
                  {Tr("Guide"), TReviewSort::Text, 220},
                  {Tr("Source"), TReviewSort::Text, 300, true}};
  spec.OkLabel = Tr("&Mark ticked");
  spec.Name = "frmMarkByGuide";
  spec.Width = 1000;
  spec.TickKindCommand = Tr("Tick all of this type");
  return spec;
}

std::string GuideSummaryText(const TGuideMarkProposal& proposal) {
  if (proposal.EventCount == 0) return Tr("no guide data");
  const std::string events =
      WithCount(TrN("%s event", "%s events", proposal.EventCount), proposal.EventCount);
  if (proposal.OnAirTitle.empty()) return events;
  // TRANSLATORS: the count of events, then the title of the programme on air.
  return FillIn(Tr("%s, on air: %s"), {events, proposal.OnAirTitle});
}

std::vector<TReviewItem> MarkByGuideItems(const std::vector<TGuideMarkProposal>& proposals) {
  const std::string source = Tr("Source"), target = Tr("Target"), noSource = Tr("no source found");
  std::vector<TReviewItem> items;
  items.reserve(proposals.size());
  for (const TGuideMarkProposal& p : proposals) {
    const bool isSource = p.Role == sotSource;
    items.push_back({p.Ticked,
                     static_cast<int>(p.Role),
                     {isSource ? source : target, p.Channel->GetNamePath(), GuideSummaryText(p),
                      isSource   ? std::string()
                      : p.Source ? p.Source->GetNamePath()
                                 : noSource}});
  }
  return items;
}

std::string MarkByGuideStepText(std::size_t sources, std::size_t targets) {
  // TRANSLATORS: the counts of sources and of targets marked.
  return FillIn(Tr("Mark by guide: %s, %s"),
                {WithCount(TrN("%s source", "%s sources", sources), sources),
                 WithCount(TrN("%s target", "%s targets", targets), targets)});
}

std::vector<TGuideGap> FindGuideGaps(
    const std::vector<std::pair<TDVBVChannel*, TDVBVChannel*>>& pairs,
    const TProgrammeGuide& guide) {
  const TGuideTime now = guide.Now();
  std::vector<TGuideGap> gaps;
  // Each source once: its gap's place, or kNone when it has guide data or is not known.
  std::unordered_map<const TDVBVChannel*, std::size_t> gapOf;
  for (const auto& [source, target] : pairs) {
    auto [it, first] = gapOf.try_emplace(source, kNone);
    if (first) {
      const TGuideEvents* events = guide.Known(source->rEPGChannelID);
      if (!events || OnAirAndNext(*events, now).Count > 0) continue;
      it->second = gaps.size();
      gaps.push_back({source, {}});
    }
    if (it->second != kNone) gaps[it->second].Targets.push_back(target);
  }
  return gaps;
}

std::string GuideGapsText(const std::vector<TGuideGap>& gaps) {
  if (gaps.empty()) return Tr("Every paired source has guide data for the next 24 hours.");
  std::string text;
  for (const TGuideGap& gap : gaps) {
    if (!text.empty()) text += "\r\n\r\n";
    text += gap.Source->GetNamePath();
    for (const TDVBVChannel* target : gap.Targets) text += "\r\n\u2192 " + target->GetNamePath();
  }
  return text;
}

std::string GuideGapsCountText(std::size_t targets) {
  // TRANSLATORS: the count of target channels whose source has no guide data.
  return WithCount(TrN("%s paired to a source without guide data",
                       "%s paired to a source without guide data", targets),
                   targets);
}

std::string SameOnAirText(TSameOnAir same) {
  switch (same) {
    case TSameOnAir::Same:
      return Tr("same programme on air");
    case TSameOnAir::Different:
      return Tr("different programme on air");
    case TSameOnAir::NotKnown:
    case TSameOnAir::NoSourceData:
    case TSameOnAir::NoTargetData:
      break;
  }
  return std::string();
}

std::string OnAirColumnText(TSameOnAir same) {
  switch (same) {
    case TSameOnAir::Same:
      // TRANSLATORS: the auto-pair review's "On air" column: both show the same programme.
      return Tr("same");
    case TSameOnAir::Different:
      // TRANSLATORS: the auto-pair review's "On air" column: they show different programmes.
      return Tr("different");
    case TSameOnAir::NoSourceData:
      return Tr("no guide data");
    case TSameOnAir::NotKnown:
    case TSameOnAir::NoTargetData:
      break;
  }
  return std::string();
}

}  // namespace zentrano
