// One channel's programme guide on Windows as the guide line asks it at a selection: from
// dvbviewer-standin.exe in another process, through cross-process COM, where every
// property of every event is a call of its own. A plain program rather than a Google
// Benchmark (not built for Windows here); run it under Wine like zentrano_com_import:
//   zentrano_com_guide.exe STANDIN.exe [--repeat N]
// prints the wall time of each GetGuide of a whole day, the median, and the COM calls one
// day makes; then the same for the guide line itself (a programme guide of its own for each
// run, so that nothing is kept from the run before), which glances at the next hours.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "com_wine.h"
#include "dvbviewer/automation.h"
#include "dvbviewer/dvbviewer_guide.h"
#include "dvbviewer/dvbviewer_server.h"
#include "guide_file.h"

namespace zentrano {
namespace {

using bench::Clock;

constexpr int kChannels = 500;
constexpr int kEvents = 24;

int Measure(const std::string& standin, int repeat) {
  const std::filesystem::path folder = bench::ScratchFolder("zentrano-com-guide");
  const std::string file = (folder / "guide.json").string();
  bench::WriteGuideChannelFile(file, kChannels, kEvents);
  const auto server = bench::StartStandin(standin, file, (folder / "data").string());
  if (!server) return 1;
  std::vector<double> times, lineTimes;
  std::size_t events = 0, lineEvents = 0;
  {
    auto client = CreateDVBViewerClient();
    client->GetDataFolder();  // bound before the timing starts
    const TGuideTime now = std::time(nullptr);
    for (int r = 0; r <= repeat; ++r) {
      const auto start = Clock::now();
      const auto guide = client->GetGuide(250, 1000, now, now + kGuideAhead);
      const double ms = bench::Ms(Clock::now() - start);
      events = guide ? guide->size() : 0;
      // The first asks for the guide manager too; the others reuse it.
      std::printf("run %d: %.1f ms, %zu events, %zu COM calls\n", r, ms, events,
                  (r == 0 ? 3 : 2) + 7 * events);
      if (r > 0) times.push_back(ms);
    }
    StartDVBViewerServer(std::move(client));
    for (int r = 0; r <= repeat; ++r) {
      TProgrammeGuide guide(MakeDVBViewerGuide());
      const auto start = Clock::now();
      const auto line = guide.OnAir(TEPGChannelID::Make(250, 1000, 1, 1));
      const double ms = bench::Ms(Clock::now() - start);
      lineEvents = line ? line->Count : 0;
      std::printf("guide line %d: %.1f ms, %zu events, %s\n", r, ms, lineEvents,
                  line ? GuideLineText(*line).c_str() : "no guide");
      if (r > 0) lineTimes.push_back(ms);
    }
    StopDVBViewerServer();
  }
  if (!times.empty()) {
    const auto [median, best] = bench::MedianAndBest(times);
    std::printf("one channel's guide: median %.1f ms, best %.1f ms of %zu runs (%zu events)\n",
                median, best, times.size(), events);
  }
  if (!lineTimes.empty()) {
    const auto [median, best] = bench::MedianAndBest(lineTimes);
    std::printf("the guide line: median %.1f ms, best %.1f ms of %zu runs (%zu events)\n", median,
                best, lineTimes.size(), lineEvents);
  }
  bench::StopStandin(*server);
  bench::RemoveScratchFolder(folder);
  return 0;
}

}  // namespace
}  // namespace zentrano

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::fprintf(stderr, "usage: zentrano_com_guide STANDIN.exe [--repeat N]\n");
    return 2;
  }
  int repeat = 10;
  if (args.size() >= 3 && args[1] == "--repeat") repeat = std::max(1, std::atoi(args[2].c_str()));
  return zentrano::bench::RunInComApartment("zentrano_com_guide",
                                            [&] { return zentrano::Measure(args[0], repeat); });
}
