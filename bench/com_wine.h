#pragma once

// What the COM measurements under Wine share: dvbviewer-standin.exe in a process of its own,
// the wall time of a step, and main's COM apartment.

#include <windows.h>

#include <objbase.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <ratio>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "dvbviewer/win32_process.h"

namespace zentrano::bench {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// A folder of `name` under the system's temporary one, made if need be.
inline std::filesystem::path ScratchFolder(const char* name) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
  std::filesystem::create_directories(folder);
  return folder;
}
// Removes the folder with all in it, as far as it can.
inline void RemoveScratchFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

// The stand-in serving `file`, with its data folder `dataFolder`, once it says it is ready;
// null, with its error on stderr, when it does not start.
inline std::unique_ptr<testing::Process> StartStandin(const std::string& standin,
                                                      const std::string& file,
                                                      const std::string& dataFolder) {
  auto server = std::make_unique<testing::Process>(
      std::vector<std::string>{standin, file, "--data-folder", dataFolder});
  if (server->ReadLine() != "ready") {
    std::fprintf(stderr, "the stand-in did not start: %s\n", server->Stderr().c_str());
    return nullptr;
  }
  return server;
}

inline void StopStandin(testing::Process& server) {
  server.WriteLine("quit");
  server.Wait();
}

// The median and the best of `times` (not empty), which it sorts.
inline std::pair<double, double> MedianAndBest(std::vector<double>& times) {
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times.front()};
}

// main's part: `measure` in a COM apartment; what it throws goes to stderr after `name`.
template <class F>
int RunInComApartment(const char* name, F&& measure) {
  ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  int result = 1;
  try {
    result = std::forward<F>(measure)();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", name, e.what());
  }
  ::CoUninitialize();
  return result;
}

}  // namespace zentrano::bench
