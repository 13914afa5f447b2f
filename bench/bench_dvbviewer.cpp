// The channel import: from an in-memory automation client, and through the stand-in.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "app/ini_document.h"
#include "dvbviewer/automation.h"
#include "dvbviewer/channel_import.h"
#include "large_channel_list.h"
#include "model/channel.h"
#include "model/channel_manager.h"

#if defined(ZENTRANO_STANDIN_PATH)
#include <algorithm>
#include <filesystem>

#include "standin_support.h"
#endif

namespace zentrano {
namespace {

constexpr int kRows = 50000;
constexpr int kIniKeys = 10000;

// Serves one prepared table; the table is shared, not copied, by every import.
class MemoryDVBViewer : public TDVBViewerClient {
 public:
  MemoryDVBViewer() {
    std::vector<std::vector<TCell>> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
      // Cells not assigned below keep the integer 0, so every row has the full column::Count
      // cells.
      std::vector<TCell> row(column::Count, TCell{std::int64_t{0}});
      row[column::Root] = std::string(i % 3 ? "Astra 19.2E" : "Hotbird 13.0E");
      row[column::Name] = "Channel " + std::to_string(i) + (i % 4 ? " HD" : "");
      row[column::Category] = "Provider " + std::to_string(i % 150);
      // The test for 5 comes before the test for 7, so row 35 gets 0x11, while row 7 gets 0x09 and
      // row 1 gets 0x08.
      row[column::Flags] = std::int64_t{i % 5 == 0 ? 0x11 : (i % 7 == 0 ? 0x09 : 0x08)};
      row[column::TunerType] = std::int64_t{i % 10 == 0 ? 6 : 1};
      // The number also stored in TID goes above the low 16 bits: row 40 gives 1002 * 65536 + 41.
      // The largest product, 3499 * 65536, still fits the int it is computed in.
      row[column::ServiceAndStream] = std::int64_t{(1000 + i / 20) * 65536 + i % 20000 + 1};
      row[column::Network] = std::int64_t{1 + i / 30000};
      row[column::FavoritesPart] = std::int64_t{1000 + i / 20};
      row[column::TID] = std::int64_t{1000 + i / 20};
      row[column::NID] = std::int64_t{1 + i / 40000};
      // With 50,000 rows the modulus never takes effect, and the highest value, 50,000, fits the
      // 16 bits that the favourites key casts it to.
      row[column::SID] = std::int64_t{i % 60000 + 1};
      rows.push_back(std::move(row));
    }
    FTable = std::make_unique<TCellTable>(std::move(rows), kRows);
    // Every 50th row adds a key, 1,000 in all, from the same number and name formulas as the row
    // itself: row 50 gives 1002, 51 and "Channel 50 HD". A changed row formula must be changed
    // here too.
    for (int i = 0; i < kRows; i += 50)
      FFavourites.insert(FavoritesKey(2, 1000 + i / 20, static_cast<std::uint16_t>(i % 60000 + 1),
                                      "Channel " + std::to_string(i) + (i % 4 ? " HD" : "")));
  }

  std::string GetDataFolder() override { return "C:\\ProgramData\\DVBViewer\\"; }
  std::unique_ptr<TChannelList> GetChannelList() override {
    struct View : TChannelList {
      // A reference into the server's table, so a list must not outlive the MemoryDVBViewer that
      // handed it out.
      const TCellTable& table;
      explicit View(const TCellTable& t) : table(t) {}
      std::int32_t RowCount() const override { return table.RowCount(); }
      std::int64_t Integer(std::int32_t r, std::int32_t c) const override {
        return table.Integer(r, c);
      }
      std::string Text(std::int32_t r, std::int32_t c) const override { return table.Text(r, c); }
    };
    return std::make_unique<View>(*FTable);
  }
  bool IsFavorite(const std::string& key) override { return FFavourites.count(key) > 0; }

 private:
  std::unique_ptr<TCellTable> FTable;
  std::unordered_set<std::string> FFavourites;
};

// A channel-definition document of 10,000 roles, half of them for imported channels.
void FillRoles(TMemIniFile& ini) {
  std::string text = "[Sources]\n";
  for (int i = 0; i < kIniKeys; ++i) {
    // Keys belong to the section opened last, so the first 5,000 go under Sources and the rest
    // under Targets.
    if (i == kIniKeys / 2) text += "[Targets]\n";
    // Takes the odd rows 1 to 19,999, all of them within the 50,000 rows of the table.
    const int row = i * 2 + 1;
    const auto id = TEPGChannelID::Make(static_cast<std::uint16_t>(row % 60000 + 1),
                                        static_cast<std::uint16_t>(1000 + row / 20),
                                        static_cast<std::uint16_t>(1 + row / 40000), 2);
    text += EPGIDToStr(i % 2 ? id.ID : id.ID + 7) + "=Root\\Category\\Channel\n";
  }
  ini.SetText(text);
}

void BM_Import_50k(benchmark::State& state) {
  MemoryDVBViewer server;
  TMemIniFile ini;
  FillRoles(ini);
  std::string folder;
  for (auto _ : state) {
    // Each import starts with an empty manager. Creating it here and freeing its channels in the
    // second pause keeps both out of the measured time.
    state.PauseTiming();
    auto channels = std::make_unique<TChannelManager>();
    state.ResumeTiming();
    ImportDVBViewerChannels(server, *channels, ini, folder);
    benchmark::DoNotOptimize(channels->ChannelCount());
    state.PauseTiming();
    channels.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Import_50k)->Unit(benchmark::kMillisecond);

#if defined(ZENTRANO_STANDIN_PATH)

using bench::ResidentCounters;
using bench::RunningStandin;
using bench::WriteLargeChannelFile;

// The bundled demo list (590 rows) through the stand-in's socket: connecting, the three
// kinds of call, and building the channels.
void BM_Import_StandinDemo(benchmark::State& state) {
  RunningStandin standin(ZENTRANO_DEMO_CHANNEL_FILE);
  if (!standin.Ready()) return state.SkipWithError("the stand-in did not start");
  TMemIniFile ini;
  std::string folder;
  for (auto _ : state) {
    // Manager and client are made and destroyed within the timed iteration, so freeing the
    // channels counts here, unlike in BM_Import_50k.
    TChannelManager channels;
    const auto client = CreateDVBViewerClient();
    ImportDVBViewerChannels(*client, channels, ini, folder);
    benchmark::DoNotOptimize(channels.ChannelCount());
  }
}
BENCHMARK(BM_Import_StandinDemo)->Unit(benchmark::kMillisecond);

// 50,000 rows through the stand-in: the whole import as at start-up (wall time), and
// its two costly calls on their own.
class Standin50k {
 public:
  Standin50k() : FFolder(MakeFolder()), FKeys(WriteLargeChannelFile(File())), FStandin(File()) {}
  ~Standin50k() {
    std::error_code ec;
    std::filesystem::remove_all(FFolder, ec);
  }
  bool Ready() const { return FStandin.Ready(); }
  const std::vector<std::string>& Keys() const { return FKeys; }

 private:
  static std::string MakeFolder() {
    char pattern[] = "/tmp/zentrano-bench-file-XXXXXX";
    return ::mkdtemp(pattern) ? pattern : "/tmp";
  }
  std::string File() const { return FFolder + "/channels-50k.json"; }

  std::string FFolder;
  std::vector<std::string> FKeys;
  RunningStandin FStandin;
};

void BM_Import_Standin50k(benchmark::State& state) {
  Standin50k standin;
  if (!standin.Ready()) return state.SkipWithError("the stand-in did not start");
  TMemIniFile ini;
  FillRoles(ini);
  std::string folder;
  // Declared outside the loop because the manager dies with its iteration; the counter shows the
  // last import.
  std::size_t count = 0;
  const ResidentCounters memory;
  for (auto _ : state) {
    TChannelManager channels;
    const auto client = CreateDVBViewerClient();
    ImportDVBViewerChannels(*client, channels, ini, folder);
    count = channels.ChannelCount();
  }
  memory.Report(state);
  state.counters["channels"] = static_cast<double>(count);
}
BENCHMARK(BM_Import_Standin50k)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_Import_Standin50kChannelList(benchmark::State& state) {
  Standin50k standin;
  if (!standin.Ready()) return state.SkipWithError("the stand-in did not start");
  const auto client = CreateDVBViewerClient();
  client->GetDataFolder();  // connected before the timing starts
  const ResidentCounters memory;
  // The temporary list lives to the end of the statement, so each iteration asks for a new list
  // and frees it again inside the timing.
  for (auto _ : state) benchmark::DoNotOptimize(client->GetChannelList()->RowCount());
  memory.Report(state);
}
BENCHMARK(BM_Import_Standin50kChannelList)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

void BM_Import_Standin50kFavourites(benchmark::State& state) {
  Standin50k standin;
  if (!standin.Ready()) return state.SkipWithError("the stand-in did not start");
  const auto client = CreateDVBViewerClient();
  // Makes the connection ahead of the loop, as in the channel list benchmark.
  client->GetDataFolder();
  std::size_t favourites = 0;
  for (auto _ : state) {
    std::vector<bool> answers;
    // One call passes the keys of the whole file, so the figure is for the batch and not for a
    // single key.
    client->AreFavorites(standin.Keys(), answers);
    favourites = static_cast<std::size_t>(std::count(answers.begin(), answers.end(), true));
  }
  state.counters["favourites"] = static_cast<double>(favourites);
}
BENCHMARK(BM_Import_Standin50kFavourites)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

#endif

}  // namespace
}  // namespace zentrano
