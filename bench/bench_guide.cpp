// Mark by Guide and Check Guide over a whole branch, the guide already asked.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/programme_guide.h"
#include "pairing/guide_marks.h"
#include "pairing/matching_rules.h"
#include "realistic_names.h"

namespace zentrano {
namespace {

constexpr TGuideTime kNow = 1799090100;

// Every channel answers from memory: two in five have a day of events, the others none.
class MemoryGuide : public TGuideSource {
 public:
  using TGuideSource::Events;
  std::optional<TGuideEvents> Events(TEPGChannelID channel, TGuideTime from, TGuideTime) override {
    if (channel.ID % 5 >= 2) return TGuideEvents{};
    TGuideEvents day;
    for (TGuideTime t = from - 1800; t < from + kGuideAhead; t += 5400)
      day.push_back({t, t + 5400, "Sendung " + std::to_string(t % 97), "", "", 0});
    return day;
  }
};

struct GuideBranch {
  std::vector<std::unique_ptr<TDVBVChannel>> Owned;
  std::vector<TDVBVChannel*> Channels;
  TProgrammeGuide Guide{std::make_unique<MemoryGuide>(), [] { return kNow; }};
  TMatchingRules Rules;

  // Names of the real lists with their HD and other twins; one in ten already marked.
  explicit GuideBranch(int n) {
    const std::vector<std::string> names = bench::SourceNames(n);
    std::vector<TEPGChannelID> ids;
    for (int i = 0; i < n; ++i) {
      auto channel = std::make_unique<TDVBVChannel>();
      channel->rEPGChannelID.ID = i;
      channel->Root = "Astra 19.2E";
      channel->Category = "TV";
      channel->Name = names[static_cast<std::size_t>(i)] + (i % 3 == 0 ? " HD" : "");
      channel->SourceOrTarget = i % 10 == 9 ? sotSource : sotNot;
      ids.push_back(channel->rEPGChannelID);
      Channels.push_back(channel.get());
      Owned.push_back(std::move(channel));
    }
    Guide.Ask(ids);
    std::string rules = "[Aliases]\n";
    for (int g = 0; g + 1 < n && g < 2000; g += 2)
      rules += names[static_cast<std::size_t>(g)] + " = " + names[static_cast<std::size_t>(g + 1)] +
               "\n";
    Rules = TMatchingRules::Parse(rules);
  }
};

void BM_GuideMarks(benchmark::State& state) {
  const GuideBranch branch(static_cast<int>(state.range(0)));
  std::size_t targets = 0;
  for (auto _ : state) {
    const std::vector<TGuideMarkProposal> proposals =
        ProposeMarksByGuide(branch.Channels, branch.Guide, branch.Rules);
    targets = 0;
    for (const TGuideMarkProposal& p : proposals) targets += p.Source != nullptr;
    benchmark::DoNotOptimize(proposals.data());
  }
  state.counters["fed_targets"] = static_cast<double>(targets);
}
BENCHMARK(BM_GuideMarks)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The review's rows of all proposals, as the window builds them.
void BM_GuideMarksReviewItems(benchmark::State& state) {
  const GuideBranch branch(static_cast<int>(state.range(0)));
  const std::vector<TGuideMarkProposal> proposals =
      ProposeMarksByGuide(branch.Channels, branch.Guide, branch.Rules);
  for (auto _ : state) {
    std::vector<TReviewItem> items = MarkByGuideItems(proposals);
    benchmark::DoNotOptimize(items.data());
  }
}
BENCHMARK(BM_GuideMarksReviewItems)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

// Check Guide: every channel a target of one of a thousand sources.
void BM_GuideGaps(benchmark::State& state) {
  const GuideBranch branch(static_cast<int>(state.range(0)));
  std::vector<std::pair<TDVBVChannel*, TDVBVChannel*>> pairs;
  for (std::size_t i = 0; i < branch.Channels.size(); ++i)
    pairs.emplace_back(branch.Channels[i % 1000], branch.Channels[i]);
  for (auto _ : state) {
    const std::vector<TGuideGap> gaps = FindGuideGaps(pairs, branch.Guide);
    std::string text = GuideGapsText(gaps);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_GuideGaps)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zentrano
