#pragma once

// The stand-in for benchmarks: a running stand-in in a private running-object folder,
// the 50,000-row channel list made of the demo list's rows, and resident memory figures.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include <benchmark/benchmark.h>

extern char** environ;

namespace zentrano::bench {

// Resident memory in MB from a /proc status file ("VmRSS", "VmHWM"); 0 when unknown.
inline double ResidentMB(std::string_view field,
                         const std::string& statusFile = "/proc/self/status") {
  std::ifstream status(statusFile);
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field, 0) == 0 && line.size() > field.size() && line[field.size()] == ':')
      return std::strtod(line.c_str() + field.size() + 1, nullptr) / 1024.0;
  return 0;
}

// Makes the next VmHWM the peak from now on (Linux 4.0 and later); false when refused.
inline bool ResetPeakResident() {
  std::ofstream clear("/proc/self/clear_refs");
  return static_cast<bool>(clear << "5" << std::flush);
}

// The client side's memory around the timed runs: resident before, and the peak since
// (the whole process's peak where the kernel cannot reset it).
class ResidentCounters {
 public:
  ResidentCounters() : FBefore(ResidentMB("VmRSS")), FReset(ResetPeakResident()) {}
  void Report(benchmark::State& state) const {
    state.counters["rss_before_MB"] = FBefore;
    state.counters[FReset ? "peak_rss_MB" : "process_peak_rss_MB"] = ResidentMB("VmHWM");
  }

 private:
  double FBefore;
  bool FReset;
};

// A stand-in process serving `channelFile` in a private running-object folder, for
// the lifetime of the object.
class RunningStandin {
 public:
  explicit RunningStandin(const std::string& channelFile) {
    char folderPattern[] = "/tmp/zentrano-bench-XXXXXX";
    if (!::mkdtemp(folderPattern)) return;
    FRuntime = folderPattern;
    if (const char* old = ::getenv("XDG_RUNTIME_DIR")) FSavedRuntime = old;
    ::setenv("XDG_RUNTIME_DIR", FRuntime.c_str(), 1);
    std::filesystem::create_directory(FRuntime + "/data");

    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::string program = ZENTRANO_STANDIN_PATH, file = channelFile, option = "--data-folder",
                data = FRuntime + "/data";
    char* argv[] = {program.data(), file.data(), option.data(), data.data(), nullptr};
    const int spawned = ::posix_spawn(&FPid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string ready;
    char c;
    pollfd p{out[0], POLLIN, 0};
    while (spawned == 0 && ::poll(&p, 1, 30000) > 0 && ::read(out[0], &c, 1) == 1 && c != '\n')
      ready += c;
    ::close(out[0]);
    FReady = ready == "ready";
  }
  ~RunningStandin() {
    if (FPid > 0) {
      ::kill(FPid, SIGTERM);
      ::waitpid(FPid, nullptr, 0);
    }
    if (FSavedRuntime)
      ::setenv("XDG_RUNTIME_DIR", FSavedRuntime->c_str(), 1);
    else
      ::unsetenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    if (!FRuntime.empty()) std::filesystem::remove_all(FRuntime, ec);
  }
  RunningStandin(const RunningStandin&) = delete;
  RunningStandin& operator=(const RunningStandin&) = delete;

  bool Ready() const { return FReady; }
  std::string Folder() const { return FRuntime; }

 private:
  std::string FRuntime;
  std::optional<std::string> FSavedRuntime;
  pid_t FPid = -1;
  bool FReady = false;
};

}  // namespace zentrano::bench
