// Pairing list reading and writing, auto pair against its plain reference.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../tests/pairing/auto_pair_reference.h"
#include "../tests/test_support.h"
#include "model/channel.h"
#include "model/channel_manager.h"
#include "pairing/auto_pair.h"
#include "pairing/match_type.h"
#include "pairing/pairing_list.h"
#include "pairing/pairing_session.h"
#include "pairing/ustrings.h"
#include "realistic_names.h"

namespace zentrano {
namespace {

// Times three parts of pairing: the auto-pair engine, the pairing list file, and a session with
// its undo history. The list and session benchmarks at 10,000 channels share one set of sources
// and targets, in which source i and target i belong together, and reach the channels through
// SourceId and TargetId. The reference run also checks correctness, and the huge-input runs make
// their own text and need no channels. Texts, trees and proposals are prepared before the timed
// loops unless building them is part of what is measured.
constexpr int k10k = 10000;

using bench::SourceNames;
using bench::TargetNames;

// Starts from the default settings and empties only Ask, so the criteria stay as the defaults have
// them.
TAutoPairSettings AllCriteriaNoQuestions() {
  TAutoPairSettings s;
  s.Ask = {};
  return s;
}

// Answers at once if a question comes up in spite of the empty Ask, so a benchmark cannot wait for
// a user.
const TAskAutoPair kNeverAsked = [](std::size_t, std::size_t, TMatchType) {
  return TPairAnswer::Stop;
};

void BM_AutoPair(benchmark::State& state, int n, bool reference) {
  const std::vector<std::string> sources = SourceNames(n);
  const std::vector<std::string> targets = TargetNames(n);
  // All false: each run starts with every target still unpaired.
  const std::vector<bool> paired(targets.size(), false);
  const TAutoPairSettings settings = AllCriteriaNoQuestions();
  TAutoPairResult r;
  for (auto _ : state) {
    // The parameter named reference does not hide the namespace here, because a name before :: is
    // looked up only among namespaces, types and templates.
    r = reference ? reference::RunAutoPairReference(sources, targets, paired, settings, kNeverAsked)
                  : RunAutoPair(sources, targets, paired, settings, kNeverAsked);
    benchmark::DoNotOptimize(r.Pairings.data());
  }
  state.counters["pairings"] = static_cast<double>(r.Pairings.size());
  // Runs the engine once more on the same input after the timed loop and compares the pairings, so
  // a difference fails the benchmark without adding to its time.
  if (reference &&
      RunAutoPair(sources, targets, paired, settings, kNeverAsked).Pairings != r.Pairings)
    state.SkipWithError("the engine and the reference disagree");
}

void BM_AutoPair_10k(benchmark::State& state) {
  BM_AutoPair(state, k10k, false);
}
BENCHMARK(BM_AutoPair_10k)->Unit(benchmark::kMillisecond);

void BM_AutoPair_2k(benchmark::State& state) {
  BM_AutoPair(state, 2000, false);
}
BENCHMARK(BM_AutoPair_2k)->Unit(benchmark::kMillisecond);

void BM_AutoPairReference_2k(benchmark::State& state) {
  BM_AutoPair(state, 2000, true);
}
BENCHMARK(BM_AutoPairReference_2k)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---------------------------------------------------------------------------------------
// The pairing list file.

std::int64_t SourceId(int i) {
  return TEPGChannelID::Make(static_cast<std::uint16_t>(i), 1, 1, 0).ID;
}
// Differs from SourceId in the second and fourth numbers, so no source shares its ID with a
// target. Callers pass i below 10,000, which fits the 16-bit cast.
std::int64_t TargetId(int i) {
  return TEPGChannelID::Make(static_cast<std::uint16_t>(i), 2, 1, 1).ID;
}

struct Channels {
  TSourceChannelManager sources;
  TTargetChannelManager targets;
  Channels() {
    // Source i and target i take the same name, the target with " Kabel" added, so the two sides
    // resemble each other without being equal.
    const std::vector<std::string> names = SourceNames(k10k);
    for (int i = 0; i < k10k; ++i) {
      auto s = std::make_unique<TDVBVChannel>();
      s->rEPGChannelID.ID = SourceId(i);
      s->Root = "Astra 19.2E";
      s->Category = "Provider " + std::to_string(i % 50);
      s->Name = names[static_cast<std::size_t>(i)];
      sources.Add(std::move(s));
      auto t = std::make_unique<TDVBVChannel>();
      t->rEPGChannelID.ID = TargetId(i);
      t->Root = "Cable";
      t->Category = "Package " + std::to_string(i % 30);
      t->Name = names[static_cast<std::size_t>(i)] + " Kabel";
      targets.Add(std::move(t));
    }
    sources.SortChannels();
    targets.SortChannels();
  }
};

const Channels& TenThousandEach() {
  // Built on the first call and never deleted, so the channel pointers kept in trees and sessions
  // stay valid until the process ends.
  static const auto* channels = new Channels();
  return *channels;
}

// 10,000 lines: each of the 10,000 sources with its own one of the 10,000 targets, a hundred
// of the lines made faulty: the lines Save would write.
std::vector<std::string> TenThousandLines() {
  const Channels& ch = TenThousandEach();
  std::vector<TSourceWithTargets> tree;
  for (int i = 0; i < k10k; ++i)
    tree.push_back(
        {ch.sources.GetChannelByEPGID(SourceId(i)), {ch.targets.GetChannelByEPGID(TargetId(i))}});
  std::vector<std::string> lines = BuildPairingLines(tree);
  for (std::size_t i = 0; i < lines.size(); i += 100) lines[i].insert(0, "x");  // faulty
  return lines;
}

void BM_PairingListRead_10k(benchmark::State& state) {
  const Channels& ch = TenThousandEach();
  testing::TempDir dir;
  const std::string path = dir.File("VORUzozingList.txt");
  const std::vector<std::string> lines = TenThousandLines();
  WritePairingList(path, lines);
  const TEPGIDLookup sources = LookupIn(ch.sources), targets = LookupIn(ch.targets);
  std::size_t report = 0;
  for (auto _ : state) {
    // Reads the file anew in each iteration, so disk access and parsing are timed together.
    const std::optional<TPairingListLoad> load = LoadPairingList(path, sources, targets);
    report = load->ErrorReport.size();
    benchmark::DoNotOptimize(load->Pairings.data());
  }
  state.counters["lines"] = static_cast<double>(lines.size());
  state.counters["report_lines"] = static_cast<double>(report);
}
BENCHMARK(BM_PairingListRead_10k)->Unit(benchmark::kMillisecond);

void BM_PairingListWrite_10k(benchmark::State& state) {
  const Channels& ch = TenThousandEach();
  std::vector<TSourceWithTargets> tree;
  for (int i = 0; i < k10k; ++i) {
    tree.push_back(
        {ch.sources.GetChannelByEPGID(SourceId(i)), {ch.targets.GetChannelByEPGID(TargetId(i))}});
  }
  testing::TempDir dir;
  const std::string path = dir.File("VORUzozingList.txt");
  // BuildPairingLines runs inside the loop, so the figure covers turning the tree into text as
  // well as writing it.
  for (auto _ : state) WritePairingList(path, BuildPairingLines(tree));
  state.counters["bytes"] = static_cast<double>(testing::ReadBytes(path).size());
}
BENCHMARK(BM_PairingListWrite_10k)->Unit(benchmark::kMillisecond);

// Huge input: the time per byte stays flat from 1 MB to 128 MB, for one endless line (quoted
// items, blanks and tabs among the commas, a comment) and for a file of many lines. Every
// ID is new and names a channel (even: source, odd: target), so nothing is reported and
// the sets of IDs seen grow with the input.
std::string HugeText(std::size_t bytes, bool oneLine) {
  std::string text;
  // The loops stop only after passing the wanted size. The 64 spare bytes hold that last item and
  // the closing comment, or the last line, so the string does not have to grow.
  text.reserve(bytes + 64);
  if (oneLine) {
    text = "0";
    static const char* separators[] = {",", ", ", " ", "\t,", ",\""};
    for (std::int64_t id = 1; text.size() < bytes; id += 2) {
      // The odd IDs step through all five separators: 1, 3, 5, 7 and 9 pick entries 1, 3, 0, 2 and
      // 4, so the text begins with 0, then 1 after a comma and blank, 3 after a tab and comma, 5
      // after a comma, 7 after a blank and 9 in quotes.
      const char* sep = separators[id % 5];
      text += sep;
      text += std::to_string(id);
      // For a separator of one character, index 1 is the terminating zero, so this read stays
      // inside the string. Only the last entry has opened a quote that must be closed.
      if (sep[1] == '"') text += '"';
    }
    // The second pair of slashes lies inside the comment, so the reader also meets a comment mark
    // within a comment.
    text += "  // the end // really";
  } else {
    // Each line takes the next even ID as source and the odd one after it as target: 0,1 and then
    // 2,3.
    for (std::int64_t id = 0; text.size() < bytes; id += 2) {
      text += std::to_string(id) + "," + std::to_string(id + 1) +
              "  //Sat\\News\\Channel -> \"Cable\\Info\\Channel HD\"\r\n";
    }
  }
  return text;
}

void BM_PairingListRead_Huge(benchmark::State& state, bool oneLine) {
  // The argument counts megabytes: 128 becomes 134,217,728 bytes.
  const std::size_t bytes = static_cast<std::size_t>(state.range(0)) << 20;
  const std::string text = HugeText(bytes, oneLine);
  // Deciding by parity costs the same for any ID, so a channel table's lookup time cannot bend the
  // curve as the input grows.
  const TEPGIDLookup isSource = [](std::int64_t id) { return id % 2 == 0; };
  const TEPGIDLookup isTarget = [](std::int64_t id) { return id % 2 != 0; };
  for (auto _ : state) {
    const TPairingListLoad load =
        LoadPairingLines(SplitPairingListText(text, "huge"), isSource, isTarget);
    if (!load.ErrorReport.empty()) state.SkipWithError("unexpected report");
    benchmark::DoNotOptimize(load.Pairings.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  // Uses the real length of the text, which runs slightly past the requested size, as N for the
  // linear fit.
  state.SetComplexityN(static_cast<std::int64_t>(text.size()));
}

void BM_PairingListRead_HugeLine(benchmark::State& state) {
  BM_PairingListRead_Huge(state, true);
}
// Runs at 1, 4, 16, 64 and 128 MB and fits the times to a straight line, which shows whether the
// cost per byte stays flat.
BENCHMARK(BM_PairingListRead_HugeLine)
    ->RangeMultiplier(4)
    ->Range(1, 128)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_PairingListRead_HugeFile(benchmark::State& state) {
  BM_PairingListRead_Huge(state, false);
}
BENCHMARK(BM_PairingListRead_HugeFile)
    ->RangeMultiplier(4)
    ->Range(1, 128)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// ---------------------------------------------------------------------------------------
// The pairing session: the memory the session and its history take at 10,000 x 10,000
// (a 10,000-line list loaded, Remove All, its undo, a full auto-pair run as one step after
// a second Remove All, the undo and redo of that run), and the time of those steps.

void BM_PairingSessionHistory_10k(benchmark::State& state) {
  const Channels& ch = TenThousandEach();
  // Both lists are filled in the order of i, and the names below follow them, so the indexes in
  // the auto-pair result also select the right channels in the session.
  std::vector<const TDVBVChannel*> sources, targets;
  for (int i = 0; i < k10k; ++i) {
    sources.push_back(ch.sources.GetChannelByEPGID(SourceId(i)));
    targets.push_back(ch.targets.GetChannelByEPGID(TargetId(i)));
  }
  const TPairingListLoad load =
      LoadPairingLines(TenThousandLines(), LookupIn(ch.sources), LookupIn(ch.targets));
  std::vector<std::string> sourceNames, targetNames;
  for (const TDVBVChannel* c : sources) sourceNames.push_back(c->Name);
  for (const TDVBVChannel* c : targets) targetNames.push_back(c->Name);
  // The proposals are worked out once, outside the timing; the loop measures only how the session
  // applies them.
  const TAutoPairResult run =
      RunAutoPair(sourceNames, targetNames, std::vector<bool>(targets.size(), false),
                  AllCriteriaNoQuestions(), kNeverAsked);
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  for (const TAutoPairing& p : run.Pairings) pairs.emplace_back(p.Source, p.Target);

  double megabytes = 0;
  std::size_t autoPaired = 0;
  for (auto _ : state) {
    // Bytes the allocator has in use before the session exists. The second reading comes while the
    // session is still alive, so the difference includes its undo history.
    const std::size_t before = mallinfo2().uordblks;
    auto session = std::make_unique<TPairingSession>(sources, targets);
    session->ApplyLoad(load);
    session->RemoveAll();
    session->Undo();
    // Clears the pairings that Undo has just brought back. The proposals were computed with every
    // target unpaired, and the session has to be in that state when they are applied.
    session->RemoveAll();
    autoPaired = session->AutoPair(pairs).size();
    session->Undo();
    session->Redo();
    megabytes = static_cast<double>(mallinfo2().uordblks - before) / (1024.0 * 1024.0);
    benchmark::DoNotOptimize(session.get());
  }
  state.counters["session_MB"] = megabytes;
  state.counters["auto_pairings"] = static_cast<double>(autoPaired);
}
BENCHMARK(BM_PairingSessionHistory_10k)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zentrano
