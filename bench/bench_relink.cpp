// Finding moved channels again after a rescan: the proposals of Step 1 (orphan entries
// against all channels) and of Step 2 (pairing-list lines against sources and targets).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "model/channel.h"
#include "model/channel_manager.h"
#include "model/relink.h"
#include "pairing/pairing_list.h"
#include "pairing/pairing_session.h"
#include "pairing/relink_pairings.h"
#include "realistic_names.h"

namespace zentrano {
namespace {

// Times the search for channels whose ID has changed, for orphan role entries and for pairing-list
// lines. Each rescan struct builds the present channels and, from them, entries as they stood
// before, with a fixed share made stale in a known way by the last digit of the index. The
// benchmarks keep their struct in a static pointer, so repeated calls reuse it, and time only the
// search. The counters show how many proposals came out of the known input.
constexpr int k50k = 50000;
constexpr int k10k = 10000;

std::string Category(int i) {
  static const char* providers[] = {"ARD", "ZDFvision", "Sky Deutschland", "ORF",
                                    "HD+", "RTL World", "Discovery",       "MTV Networks"};
  // The remainder is taken before the division, so the number runs from 0 to 19 and there are 160
  // categories: i = 170 gives providers[2] with the number 1.
  return std::string(providers[i % 8]) + " " + std::to_string(i % 160 / 8);
}

// 50,000 channels after a rescan, and 5,000 orphan entries of the file made before it:
// 4,000 name a channel by its path (moved), 500 by its name in another category, 500
// name channels that are gone.
struct TStep1Rescan {
  TChannelManager Channels;
  std::vector<TOrphanEntry> Orphans;
  TStep1Rescan() {
    const std::vector<std::string> names = bench::SourceNames(k50k);
    static const char* roots[] = {"Astra 19.2E", "Hotbird 13.0E", "Astra 28.2E", "Eutelsat 9.0E"};
    for (int i = 0; i < k50k; ++i) {
      auto channel = std::make_unique<TDVBVChannel>();
      // The second argument would step up when the first wraps at 65536, which keeps IDs distinct
      // for larger counts; with 50,000 channels it is 1 throughout.
      channel->rEPGChannelID = TEPGChannelID::Make(static_cast<std::uint16_t>(i),
                                                   static_cast<std::uint16_t>(i / 65536 + 1), 1, 0);
      channel->Root = roots[i % 4];
      channel->Category = Category(i);
      channel->Name = names[static_cast<std::size_t>(i)];
      Channels.Add(std::move(channel));
    }
    Channels.SortChannels();
    // Pointers into the manager, which must not lose channels while the orphans are being made.
    std::vector<const TDVBVChannel*> all;
    Channels.ForEachChannel([&all](TDVBVChannel& c) { all.push_back(&c); });
    for (int e = 0; e < 5000; ++e) {
      // Takes every tenth channel, so 5,000 orphans spread over the whole list and no channel is
      // used twice.
      const TDVBVChannel& c = *all[static_cast<std::size_t>(e) * 10];
      std::string path = c.GetNamePath();
      // Last digit 8 keeps root and name but changes the category, 9 names a channel that does not
      // exist, and the other eight digits keep the present path.
      if (e % 10 == 8) path = c.Root + "\\Old Bouquet\\" + c.Name;
      if (e % 10 == 9) path = c.Root + "\\Gone\\Gone Channel " + std::to_string(e);
      // Roles alternate with e, so orphans ending in 8 are all sources and those ending in 9 all
      // targets: e = 9 is a target with the ID -1000009.
      Orphans.push_back({e % 2 ? sotTarget : sotSource, std::to_string(-1000000 - e), path});
    }
  }
};

void BM_RelinkOrphans_50k(benchmark::State& state) {
  static const TStep1Rescan* rescan = new TStep1Rescan;
  std::size_t proposals = 0;
  for (auto _ : state) {
    // Built inside the loop, so whatever the relinker prepares from the 50,000 channels is part of
    // the time.
    const TOrphanRelinker relinker(rescan->Channels);
    proposals = relinker.Propose(rescan->Orphans).size();
  }
  state.counters["orphans"] = static_cast<double>(rescan->Orphans.size());
  state.counters["proposals"] = static_cast<double>(proposals);
}
BENCHMARK(BM_RelinkOrphans_50k)->Unit(benchmark::kMillisecond);

// 10,000 sources and 10,000 targets after a rescan, and the 10,000-line list written before
// it: 3,000 lines name channels under their old IDs (1,000 a moved source, 1,000 a moved
// target, 1,000 both).
struct TStep2Rescan {
  // Owns the channels that Sources and Targets point to. Growth of this vector moves only the
  // unique_ptrs, so the raw pointers stay valid.
  std::vector<std::unique_ptr<TDVBVChannel>> Owned;
  std::vector<const TDVBVChannel*> Sources, Targets;
  std::vector<std::string> Lines;
  TStep2Rescan() {
    const std::vector<std::string> sourceNames = bench::SourceNames(k10k);
    const std::vector<std::string> targetNames = bench::TargetNames(k10k);
    const auto make = [this](std::int64_t id, const char* root, std::string category,
                             std::string name) {
      auto c = std::make_unique<TDVBVChannel>();
      c->rEPGChannelID.ID = id;
      c->Root = root;
      c->Category = std::move(category);
      c->Name = std::move(name);
      Owned.push_back(std::move(c));
      return Owned.back().get();
    };
    for (int i = 0; i < k10k; ++i) {
      const auto sid = static_cast<std::uint16_t>(i);
      Sources.push_back(make(TEPGChannelID::Make(sid, 1, 1, 2).ID, "Astra 19.2E", Category(i),
                             sourceNames[static_cast<std::size_t>(i)]));
      // The factor 7 gives most targets another category than the source of the same index.
      Targets.push_back(make(TEPGChannelID::Make(sid, 2, 1, 1).ID, "Cable", Category(i * 7),
                             targetNames[static_cast<std::size_t>(i)]));
    }
    for (int i = 0; i < k10k; ++i) {
      const TDVBVChannel* source = Sources[static_cast<std::size_t>(i)];
      const TDVBVChannel* target = Targets[static_cast<std::size_t>(i)];
      // Copies that differ from the present channels only in the TID. The present ones use 1 and
      // 2, so 101 and 102 give IDs that no present channel has.
      TDVBVChannel oldSource = *source, oldTarget = *target;
      oldSource.rEPGChannelID.SetTID(101);
      oldTarget.rEPGChannelID.SetTID(102);
      const int kind = i % 10;  // 0: source moved, 1: target moved, 2: both
      // One target for each line, either the present channel or its old copy. The copies die at
      // the end of the pass, so WrittenLine has to be called here: i = 12 is kind 2 and writes
      // both old IDs.
      const TDVBVChannel* targets[] = {kind == 1 || kind == 2 ? &oldTarget : target};
      Lines.push_back(WrittenLine(kind == 0 || kind == 2 ? oldSource : *source, targets));
    }
  }
};

// The rescan's pairing list loaded into a session, with the lookups of the load.
struct TLoadedRescan {
  explicit TLoadedRescan(const TStep2Rescan& rescan) : session(rescan.Sources, rescan.Targets) {
    for (const auto* list : {&rescan.Sources, &rescan.Targets})
      for (const TDVBVChannel* c : *list) {
        auto copy = std::make_unique<TDVBVChannel>(*c);
        (list == &rescan.Sources ? sources : targets).Add(std::move(copy));
      }
    sources.SortChannels();
    targets.SortChannels();
    load = LoadPairingLines(rescan.Lines, LookupIn(sources), LookupIn(targets));
    session.ApplyLoad(load);
  }
  std::vector<TMovedLine> MovedLines() const {
    return CollectMovedLines(load.Original, LookupIn(sources), LookupIn(targets));
  }
  TChannelManager sources, targets;
  TPairingListLoad load;
  TPairingSession session;
};

void BM_RelinkPairings_10k(benchmark::State& state) {
  static const TStep2Rescan* rescan = new TStep2Rescan;
  TLoadedRescan loaded(*rescan);
  std::size_t proposals = 0, moved = 0;
  for (auto _ : state) {
    const std::vector<TMovedLine> lines = loaded.MovedLines();
    moved = lines.size();
    proposals = ProposePairingRelinks(lines, loaded.session).size();
  }
  state.counters["moved_lines"] = static_cast<double>(moved);
  state.counters["proposals"] = static_cast<double>(proposals);
}
BENCHMARK(BM_RelinkPairings_10k)->Unit(benchmark::kMillisecond);

// What the pairing window asks after each pair: whether the moved lines still propose
// anything, of a relinker made once. Arg 0: before re-linking (the first line answers);
// 1: after every proposal was made, so that every line is asked.
void BM_RelinkPairingsAnyLeft_10k(benchmark::State& state) {
  static const TStep2Rescan* rescan = new TStep2Rescan;
  TLoadedRescan loaded(*rescan);
  const std::vector<TMovedLine> lines = loaded.MovedLines();
  const TPairingRelinker relinker(lines, loaded.session);
  if (state.range(0) == 1) ApplyPairingRelinks(lines, relinker.Propose(), loaded.session);
  bool any = false;
  for (auto _ : state) {
    any = relinker.AnyProposal();
    benchmark::DoNotOptimize(any);
  }
  state.counters["any_left"] = any ? 1 : 0;
}
BENCHMARK(BM_RelinkPairingsAnyLeft_10k)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zentrano
