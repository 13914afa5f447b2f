// The channel import on Windows as the program makes it at start-up: from
// dvbviewer-standin.exe in another process, through cross-process COM, where the
// favourites query is one call per channel. The import asks none; the first paint asks
// the rows in sight, timed here as sight_ms (the favourites of kRowsInSight channels). A
// plain program rather than a Google Benchmark (not built for Windows here);
// scripts/measure-com-import runs it under Wine.
//   zentrano_com_import.exe STANDIN.exe DEMO.json [ROWS...] [--repeat N]
// prints, per row count, the wall times of the whole import and of its parts.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <ratio>
#include <string>
#include <system_error>
#include <vector>

#include "app/ini_document.h"
#include "com_wine.h"
#include "dvbviewer/automation.h"
#include "dvbviewer/channel_import.h"
#include "large_channel_list.h"
#include "model/channel_manager.h"
#include "model/favourite_marks.h"

namespace zentrano {
namespace {

using bench::Clock;
using bench::Ms;

// The channel rows a Step 1 window of full-HD height shows.
constexpr std::size_t kRowsInSight = 40;

// The platform's client, timing the calls the import makes of it.
class TTimedClient final : public TDVBViewerClient {
 public:
  // Each override below forwards to this inner client and adds the elapsed time to its own
  // counter, so the import runs unchanged. A call that throws adds nothing.
  TTimedClient() : FClient(CreateDVBViewerClient()) {}

  std::string GetDataFolder() override {
    const auto start = Clock::now();
    std::string folder = FClient->GetDataFolder();
    Connect += Clock::now() - start;
    return folder;
  }
  std::unique_ptr<TChannelList> GetChannelList() override {
    const auto start = Clock::now();
    auto list = FClient->GetChannelList();
    List += Clock::now() - start;
    return list;
  }
  bool IsFavorite(const std::string& key) override {
    const auto start = Clock::now();
    const bool answer = FClient->IsFavorite(key);
    Favourites += Clock::now() - start;
    // Counted so that Measure can work out the mean cost of one call.
    ++FavouriteCalls;
    return answer;
  }

  // Sums over all calls, starting at zero with each new client; hence ImportOnce makes a fresh one
  // per run.
  Clock::duration Connect{}, List{}, Favourites{};
  int FavouriteCalls = 0;

 private:
  std::unique_ptr<TDVBViewerClient> FClient;
};

struct TRun {
  double Total, Connect, List, Favourites, Rest;
  int Calls;
  std::size_t Channels;
  double Sight;
};

TRun ImportOnce() {
  TTimedClient client;
  TChannelManager channels;
  TMemIniFile ini;
  std::string folder;
  const auto start = Clock::now();
  ImportDVBViewerChannels(client, channels, ini, folder);
  const double total = Ms(Clock::now() - start);
  const double connect = Ms(client.Connect), list = Ms(client.List),
               favourites = Ms(client.Favourites);
  const int calls = client.FavouriteCalls;
  // The first paint: the rows in sight.
  std::vector<TDVBVChannel*> sight;
  channels.ForEachChannel([&](TDVBVChannel& ch) {
    if (sight.size() < kRowsInSight) sight.push_back(&ch);
  });
  TFavouriteMarks marks(
      [&client](const std::vector<std::string>& keys, std::vector<bool>& answers) {
        client.AreFavorites(keys, answers);
      });
  const auto sightStart = Clock::now();
  marks.Know(sight);
  const double sightMs = Ms(Clock::now() - sightStart);
  return {total,
          connect,
          list,
          favourites,
          total - connect - list - favourites,
          calls,
          channels.ChannelCount(),
          sightMs};
}

int Measure(const std::string& standin, const std::string& demo, const std::vector<int>& rowCounts,
            int repeat) {
  const std::filesystem::path folder = bench::ScratchFolder("zentrano-com-import");
  const bench::TLargeChannelRows large(demo);
  std::printf("%7s %8s %6s %9s %9s %9s %10s %9s %11s %9s\n", "rows", "channels", "run", "total_ms",
              "bind_ms", "list_ms", "favour_ms", "rest_ms", "us/favour", "sight_ms");
  for (const int rows : rowCounts) {
    const std::string file = (folder / ("channels-" + std::to_string(rows) + ".json")).string();
    bench::WriteLargeChannelFile(file, rows, large);
    const auto server = bench::StartStandin(standin, file, (folder / "data").string());
    if (!server) return 1;
    std::vector<double> totals;
    for (int r = 1; r <= repeat; ++r) {
      const TRun run = ImportOnce();
      totals.push_back(run.Total);
      std::printf("%7d %8zu %6d %9.0f %9.1f %9.0f %10.0f %9.0f %11.1f %9.0f\n", rows, run.Channels,
                  r, run.Total, run.Connect, run.List, run.Favourites, run.Rest,
                  run.Calls ? run.Favourites * 1000.0 / run.Calls : 0.0, run.Sight);
      std::fflush(stdout);
    }
    const auto [median, best] = bench::MedianAndBest(totals);
    std::printf("%7d rows: median %.0f ms, best %.0f ms of %d runs\n", rows, median, best, repeat);
    bench::StopStandin(*server);
  }
  bench::RemoveScratchFolder(folder);
  return 0;
}

}  // namespace
}  // namespace zentrano

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  int repeat = 3;
  std::vector<int> rowCounts;
  if (args.size() < 2) {
    std::fprintf(stderr,
                 "usage: zentrano_com_import STANDIN.exe DEMO.json [ROWS...] [--repeat N]\n");
    return 2;
  }
  for (std::size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--repeat" && i + 1 < args.size())
      repeat = std::max(1, std::atoi(args[++i].c_str()));
    else
      rowCounts.push_back(std::atoi(args[i].c_str()));
  }
  if (rowCounts.empty()) rowCounts = {10000, 50000};
  return zentrano::bench::RunInComApartment("zentrano_com_import", [&] {
    return zentrano::Measure(args[0], args[1], rowCounts, repeat);
  });
}
