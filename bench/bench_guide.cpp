// The programme guide through the POSIX stand-in: one channel's day (what the guide line
// asks at a selection) and 5,000 channels' day in one batch (what marking by the guide
// asks).

#include <benchmark/benchmark.h>

#if defined(ZENTRANO_STANDIN_PATH)

#include <ctime>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "dvbviewer/automation.h"
#include "guide_file.h"
#include "standin_support.h"

namespace zentrano {
namespace {

constexpr int kEvents = 24;

// A stand-in serving the guide of `channels` channels from a file of its own.
class GuideStandin {
 public:
  explicit GuideStandin(int channels)
      : FFolder(MakeFolder()), FFile(Write(FFolder, channels)), FStandin(FFile) {}
  ~GuideStandin() {
    std::error_code ec;
    std::filesystem::remove_all(FFolder, ec);
  }
  bool Ready() const { return FStandin.Ready(); }

 private:
  static std::string MakeFolder() {
    char pattern[] = "/tmp/zentrano-bench-file-XXXXXX";
    return ::mkdtemp(pattern) ? pattern : "/tmp";
  }
  static std::string Write(const std::string& folder, int channels) {
    const std::string file = folder + "/guide.json";
    bench::WriteGuideChannelFile(file, channels, kEvents);
    return file;
  }

  std::string FFolder, FFile;
  bench::RunningStandin FStandin;
};

void BM_Guide_StandinOneChannel(benchmark::State& state) {
  GuideStandin standin(500);
  if (!standin.Ready()) return state.SkipWithError("the stand-in did not start");
  const auto client = CreateDVBViewerClient();
  client->GetDataFolder();  // connected before the timing starts
  const TGuideTime now = std::time(nullptr);
  std::size_t events = 0;
  for (auto _ : state) {
    const auto guide = client->GetGuide(250, 1000, now, now + kGuideAhead);
    events = guide ? guide->size() : 0;
  }
  state.counters["events"] = static_cast<double>(events);
}
BENCHMARK(BM_Guide_StandinOneChannel)->Unit(benchmark::kMillisecond);

void BM_Guide_Standin5000Channels(benchmark::State& state) {
  constexpr int kChannels = 5000;
  GuideStandin standin(kChannels);
  if (!standin.Ready()) return state.SkipWithError("the stand-in did not start");
  const auto client = CreateDVBViewerClient();
  client->GetDataFolder();
  std::vector<std::pair<std::uint16_t, std::uint16_t>> channels;
  for (int i = 0; i < kChannels; ++i)
    channels.emplace_back(static_cast<std::uint16_t>(i + 1), 1000);
  const TGuideTime now = std::time(nullptr);
  const bench::ResidentCounters memory;
  std::size_t events = 0;
  for (auto _ : state) {
    std::vector<std::optional<TGuideEvents>> answers;
    client->GetGuides(channels, now, now + kGuideAhead, answers);
    events = 0;
    for (const auto& guide : answers) events += guide ? guide->size() : 0;
  }
  memory.Report(state);
  state.counters["events"] = static_cast<double>(events);
}
BENCHMARK(BM_Guide_Standin5000Channels)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

}  // namespace
}  // namespace zentrano

#endif
