// One channel's programme guide on Windows as the guide line asks it at a selection: from
// dvbviewer-standin.exe in another process, through cross-process COM, where every
// property of every event is a call of its own. A plain program rather than a Google
// Benchmark (not built for Windows here); run it under Wine like zentrano_com_import:
//   zentrano_com_guide.exe STANDIN.exe [--repeat N]
// prints the wall time of each GetGuide, the median, and the COM calls one guide makes.

#include <windows.h>

#include <objbase.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "dvbviewer/automation.h"
#include "dvbviewer/win32_process.h"
#include "guide_file.h"

namespace zentrano {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kChannels = 500;
constexpr int kEvents = 24;

int Measure(const std::string& standin, int repeat) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / "zentrano-com-guide";
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "guide.json").string();
  bench::WriteGuideChannelFile(file, kChannels, kEvents);
  testing::Process server({standin, file, "--data-folder", (folder / "data").string()});
  if (server.ReadLine() != "ready") {
    std::fprintf(stderr, "the stand-in did not start: %s\n", server.Stderr().c_str());
    return 1;
  }
  std::vector<double> times;
  std::size_t events = 0;
  {
    const auto client = CreateDVBViewerClient();
    client->GetDataFolder();  // bound before the timing starts
    const TGuideTime now = std::time(nullptr);
    for (int r = 0; r <= repeat; ++r) {
      const auto start = Clock::now();
      const auto guide = client->GetGuide(250, 1000, now, now + kGuideAhead);
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      events = guide ? guide->size() : 0;
      // The first asks for the guide manager too; the others reuse it.
      std::printf("run %d: %.1f ms, %zu events, %zu COM calls\n", r, ms, events,
                  (r == 0 ? 3 : 2) + 7 * events);
      if (r > 0) times.push_back(ms);
    }
  }
  std::sort(times.begin(), times.end());
  if (!times.empty())
    std::printf("one channel's guide: median %.1f ms, best %.1f ms of %zu runs (%zu events)\n",
                times[times.size() / 2], times.front(), times.size(), events);
  server.WriteLine("quit");
  server.Wait();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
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
  ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  int result = 1;
  try {
    result = zentrano::Measure(args[0], repeat);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zentrano_com_guide: %s\n", e.what());
  }
  ::CoUninitialize();
  return result;
}
