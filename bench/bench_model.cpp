// Channel model, INI documents and role lookup.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/ini_document.h"
#include "model/channel.h"
#include "model/channel_manager.h"
#include "model/channels_file.h"

namespace zentrano {
namespace {

// Times the channel model on generated data: looking up and parsing a 10,000-key INI document,
// adding, sorting and finding 50,000 channels, and working out their roles. IdOf ties the parts
// together, since both the document's keys and the channels' IDs come from it. The document is
// built once and shared by the benchmarks, which only read it.
constexpr int kChannels = 50000;
constexpr int kIniKeys = 10000;

// Different i below 100,000 give different IDs although the first number wraps at 16 bits: i =
// 9363 gives 65542, stored as 6, but the second number, 1234, is shared only by the 40 neighbours
// of i, whose first numbers are 7 apart.
std::int64_t IdOf(int i) {
  return TEPGChannelID::Make(static_cast<std::uint16_t>(i * 7 + 1),
                             static_cast<std::uint16_t>(1000 + i / 40), 1, 2)
      .ID;
}

std::vector<std::unique_ptr<TDVBVChannel>> MakeChannels(int n) {
  // The fixed seed gives the same channels on every run.
  std::mt19937 rng(42);
  std::vector<std::unique_ptr<TDVBVChannel>> out;
  out.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    auto ch = std::make_unique<TDVBVChannel>();
    // Drawn from twice as many values as there are channels, with repeats possible, so IDs arrive
    // unsorted and some may occur twice.
    ch->rEPGChannelID.ID = IdOf(static_cast<int>(rng() % (n * 2)));
    ch->Root = "Astra " + std::to_string(i % 4) + ".2E";
    ch->Category = "Provider " + std::to_string(i % 120);
    ch->Name = "Channel " + std::to_string(i);
    out.push_back(std::move(ch));
  }
  return out;
}

TMemIniFile& ChannelsDocument() {
  static TMemIniFile* ini = [] {
    auto* doc = new TMemIniFile();
    for (int i = 0; i < kIniKeys; ++i)
      doc->WriteString(i % 2 ? "Sources" : "Targets", EPGIDToStr(IdOf(i * 5)),
                       "Astra 19.2E\\Provider\\Channel " + std::to_string(i));
    return doc;
  }();
  return *ini;
}

void BM_IniLookup_10k(benchmark::State& state) {
  const TMemIniFile& ini = ChannelsDocument();
  std::vector<std::string> keys;
  // Only a multiple of 3 repeats an ID of the document, and only odd i were written under Sources:
  // i = 3 hits, i = 1 and i = 6 miss, 1,667 hits in all.
  for (int i = 0; i < kIniKeys; ++i) keys.push_back(EPGIDToStr(IdOf(i * 5 + (i % 3))));
  for (auto _ : state) {
    int hits = 0;
    for (const std::string& k : keys) hits += ini.ValueExists("Sources", k);
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * kIniKeys);
}
BENCHMARK(BM_IniLookup_10k)->Unit(benchmark::kMillisecond);

void BM_IniParse_10k(benchmark::State& state) {
  std::string text;
  for (const std::string& line : ChannelsDocument().GetStrings()) text += line + "\r\n";
  for (auto _ : state) {
    TMemIniFile ini;
    ini.SetText(text);
    benchmark::DoNotOptimize(ini);
  }
}
BENCHMARK(BM_IniParse_10k)->Unit(benchmark::kMillisecond);

void BM_Channels_AddSortLookup_50k(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto channels = MakeChannels(kChannels);
    std::vector<std::int64_t> ids;
    // The IDs are copied before the channels are moved into the manager, which leaves these
    // pointers null. For the same reason each iteration needs a new set.
    for (const auto& ch : channels) ids.push_back(ch->rEPGChannelID.ID);
    state.ResumeTiming();
    TChannelManager m;
    for (auto& ch : channels) m.Add(std::move(ch));
    m.SortChannels();
    int found = 0;
    for (const std::int64_t id : ids) found += m.GetChannelByEPGID(id) != nullptr;
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_Channels_AddSortLookup_50k)->Unit(benchmark::kMillisecond);

void BM_Roles_50k(benchmark::State& state) {
  const TMemIniFile& ini = ChannelsDocument();
  auto channels = MakeChannels(kChannels);
  for (auto _ : state) {
    int sources = 0;
    for (const auto& ch : channels)
      sources += GetSourceOrTarget(ini, ch->rEPGChannelID) == sotSource;
    benchmark::DoNotOptimize(sources);
  }
  state.SetItemsProcessed(state.iterations() * kChannels);
}
BENCHMARK(BM_Roles_50k)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zentrano
