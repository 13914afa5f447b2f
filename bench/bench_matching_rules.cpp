// The user's matching rules at their largest expected size: 2,000 alias groups and 5,000
// never pairs, read from the rules file and applied to auto pair and the suggestions of
// 10,000 x 10,000 channels.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <ratio>
#include <string>
#include <vector>

#include "pairing/auto_pair.h"
#include "pairing/match_type.h"
#include "pairing/matching_rules.h"
#include "pairing/source_suggester.h"
#include "platform/file_io.h"
#include "realistic_names.h"

namespace zentrano {
namespace {

constexpr int k10k = 10000;
constexpr std::size_t kAliasGroups = 2000;
constexpr std::size_t kNeverPairs = 5000;

std::vector<std::string> Paths(const std::vector<std::string>& names, const char* root) {
  std::vector<std::string> paths;
  paths.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i)
    paths.push_back(std::string(root) + "\\Cat " + std::to_string(i % 40) + "\\" + names[i]);
  return paths;
}

TAutoPairSettings NoQuestions() {
  TAutoPairSettings s;
  s.Ask = {};
  return s;
}

// Rules that bite: groups joining a source to a target that share no text, and never
// pairs taken from what a run without rules would pair.
struct Fixture {
  std::vector<std::string> sources = bench::SourceNames(k10k);
  std::vector<std::string> targets = bench::TargetNames(k10k);
  std::vector<std::string> sourcePaths = Paths(sources, "Astra 19.2E");
  std::vector<std::string> targetPaths = Paths(targets, "Hot Bird 13E");
  TMatchingRules rules;

  Fixture() {
    for (std::size_t g = 0; g < kAliasGroups; ++g) {
      const std::size_t s = (g * 4973) % sources.size(), t = (g * 7919 + 13) % targets.size();
      rules.AddAliasGroup({sources[s], targets[t], "Alias " + std::to_string(g)});
    }
    const std::vector<TAutoPairing> plain =
        ProposeAutoPairings(sources, targets, {}, NoQuestions());
    for (std::size_t i = 0; i < plain.size() && rules.NeverCount() < kNeverPairs; ++i)
      rules.AddNever({sourcePaths[plain[i].Source], targetPaths[plain[i].Target]});
    // Fewer proposals than never pairs wanted: the rest name channels of no match.
    for (std::size_t i = 0; rules.NeverCount() < kNeverPairs; ++i)
      rules.AddNever({sourcePaths[i % sources.size()], targetPaths[(i * 31) % targets.size()]});
  }
};

const Fixture& Shared() {
  static const Fixture fixture;
  return fixture;
}

// The run as the pairing window makes it: the rules resolved to the channels, then auto
// pair with every criterion.
void BM_AutoPairWithRules_10k(benchmark::State& state) {
  const Fixture& f = Shared();
  const TAutoPairSettings settings = NoQuestions();
  std::size_t pairings = 0;
  for (auto _ : state) {
    TPairingRules rules(f.rules, f.sourcePaths, f.targetPaths);
    const TAutoPairResult r = RunAutoPair(f.sources, f.targets, {}, settings, {}, {}, rules);
    pairings = r.Pairings.size();
    benchmark::DoNotOptimize(r.Pairings.data());
  }
  state.counters["pairings"] = static_cast<double>(pairings);
  state.counters["alias_groups"] = static_cast<double>(f.rules.AliasCount());
  state.counters["never_pairs"] = static_cast<double>(f.rules.NeverCount());
}
BENCHMARK(BM_AutoPairWithRules_10k)->Unit(benchmark::kMillisecond);

// Reading the rules file of that size from disk.
void BM_MatchingRulesLoad(benchmark::State& state) {
  const Fixture& f = Shared();
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("zentrano-bench-" + std::to_string(::getpid()) + ".matching"))
                               .string();
  const std::string bytes = f.rules.Write();
  fileio::WriteFileAtomically(path, bytes);
  TMatchingRulesFile file(path);
  for (auto _ : state) {
    file.Load();
    benchmark::DoNotOptimize(&file.Rules());
  }
  if (file.Rules().AliasCount() != kAliasGroups || file.Rules().NeverCount() != kNeverPairs)
    state.SkipWithError("the file did not read back");
  state.counters["bytes"] = static_cast<double>(bytes.size());
  std::filesystem::remove(path);
}
BENCHMARK(BM_MatchingRulesLoad)->Unit(benchmark::kMillisecond);

// Writing it after one change: what a Never answer or an alias costs.
void BM_MatchingRulesChangeAndWrite(benchmark::State& state) {
  const Fixture& f = Shared();
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("zentrano-bench-w-" + std::to_string(::getpid()) + ".matching"))
                               .string();
  TMatchingRulesFile file(path);
  std::size_t i = 0;
  TMatchingRules rules = f.rules;
  for (auto _ : state) {
    rules.AddNever({"Bench\\Root\\" + std::to_string(i), "Bench\\Root\\x"});
    file.Replace(rules);
    ++i;
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_MatchingRulesChangeAndWrite)->Unit(benchmark::kMillisecond);

// One selection change with the rules: the suggestions of one target among 10,000
// sources; the slowest is reported too.
void BM_SourceSuggestionsWithRules_10k(benchmark::State& state) {
  const Fixture& f = Shared();
  const auto rules = std::make_shared<TPairingRules>(f.rules, f.sourcePaths, f.targetPaths);
  const TSourceSuggester suggester(f.sources, TAutoPairSettings{}, rules);
  std::size_t next = 0;
  double slowestMs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const std::vector<TSourceSuggestion> found = suggester.SuggestFor(next, f.targets[next]);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    slowestMs = std::max(slowestMs, took.count());
    benchmark::DoNotOptimize(found.data());
    next = (next + 37) % f.targets.size();
  }
  state.counters["slowest_ms"] = slowestMs;
}
BENCHMARK(BM_SourceSuggestionsWithRules_10k)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zentrano
