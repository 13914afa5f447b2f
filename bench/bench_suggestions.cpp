// Suggested sources for one target: what a selection change in the pairing window costs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <map>
#include <ratio>
#include <string>
#include <vector>

#include "pairing/auto_pair.h"
#include "pairing/source_suggester.h"
#include "realistic_names.h"

namespace zentrano {
namespace {

constexpr int k10k = 10000;

// Preparing the 10,000 source names: done when the criteria change, not per selection.
void BM_SourceSuggesterBuild_10k(benchmark::State& state) {
  const std::vector<std::string> sources = bench::SourceNames(k10k);
  for (auto _ : state) {
    const TSourceSuggester suggester(sources, TAutoPairSettings{});
    benchmark::DoNotOptimize(&suggester);
  }
}
BENCHMARK(BM_SourceSuggesterBuild_10k)->Unit(benchmark::kMillisecond);

// One selection change: the suggestions of one target among 10,000 sources, the design
// defaults (all five criteria). The targets take turns; the slowest one is reported too.
void BM_SourceSuggestions_10k(benchmark::State& state, bool qualityTags) {
  const std::vector<std::string> sources = bench::SourceNames(k10k);
  const std::vector<std::string> targets = bench::TargetNames(k10k);
  TAutoPairSettings settings;
  settings.IgnoreQualityTags = qualityTags;
  const TSourceSuggester suggester(sources, settings);
  std::size_t next = 0, suggested = 0, calls = 0;
  double slowestMs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const std::vector<TSourceSuggestion> found = suggester.Suggest(targets[next]);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    slowestMs = std::max(slowestMs, took.count());
    benchmark::DoNotOptimize(found.data());
    suggested += found.size();
    ++calls;
    next = (next + 37) % targets.size();
  }
  state.counters["slowest_ms"] = slowestMs;
  state.counters["suggested_per_target"] =
      calls ? static_cast<double>(suggested) / static_cast<double>(calls) : 0;
}
void BM_SourceSuggestions_10k(benchmark::State& state) {
  BM_SourceSuggestions_10k(state, false);
}
BENCHMARK(BM_SourceSuggestions_10k)->Unit(benchmark::kMillisecond);
void BM_SourceSuggestions_10k_QualityTags(benchmark::State& state) {
  BM_SourceSuggestions_10k(state, true);
}
BENCHMARK(BM_SourceSuggestions_10k_QualityTags)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zentrano
