// From process start to the Step 1 window showing 50,000 channels through the stand-in,
// and the program's peak memory (needs a display: run under xvfb-run).
//
// Ready means: the window titled as Step 1 is mapped, the program's event loop answers a
// window-manager ping sent to it (the first showing imports and fills the trees inside
// Show(), so the answer comes only after the fill; the window is mapped long before), and
// then its CPU time stops growing (idle-time work done). The time is that of the last
// growth.

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <system_error>
#include <thread>

#include "large_channel_list.h"
#include "standin_support.h"

namespace zentrano {
namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kStep1Title = "Define EPG Source and Target Channels - Step 1";

// The generated channel file and a copy of the program with its files, for the process.
class TProgramCopy {
 public:
  TProgramCopy() {
    char pattern[] = "/tmp/zentrano-start-XXXXXX";
    if (!::mkdtemp(pattern)) return;
    Folder = pattern;
    namespace fs = std::filesystem;
    const fs::path built = fs::path(ZENTRANO_PROGRAM_PATH).parent_path();
    std::error_code ec;
    fs::copy_file(ZENTRANO_PROGRAM_PATH, Folder + "/Zentrano", ec);
    fs::copy_file(built / "Orphants.txt", Folder + "/Orphants.txt", ec);
    fs::copy(built / "Help", Folder + "/Help", fs::copy_options::recursive, ec);
    ChannelFile = Folder + "/channels-50k.json";
    bench::WriteLargeChannelFile(ChannelFile);
  }
  ~TProgramCopy() {
    std::error_code ec;
    if (!Folder.empty()) std::filesystem::remove_all(Folder, ec);
  }
  std::string Folder, ChannelFile;
};

// User plus system CPU time of a process in ms, from /proc/PID/stat; -1 when gone.
double CpuMs(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  for (int i = 3; i <= 13; ++i) fields >> field;  // state .. cmajflt
  long utime = 0, stime = 0;
  fields >> utime >> stime;
  return 1000.0 * static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Waits for the next X event up to the deadline; false on timeout.
bool NextEvent(Display* display, XEvent& event, Clock::time_point deadline) {
  while (!XPending(display)) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd p{ConnectionNumber(display), POLLIN, 0};
    ::poll(&p, 1, static_cast<int>(left.count()));
  }
  XNextEvent(display, &event);
  return true;
}

std::string WindowTitle(Display* display, Window window) {
  char* name = nullptr;
  std::string title;
  if (XFetchName(display, window, &name) && name) title = name;
  if (name) XFree(name);
  return title;
}

// Ends the program as its window's close box would, or by force after 10 s; its exit code.
int CloseProgram(Display* display, Window window, pid_t pid) {
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = window;
  close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  close.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &close);
  XFlush(display);
  int status = 0;
  for (int i = 0; i < 1000; ++i) {
    if (::waitpid(pid, &status, WNOHANG) == pid)
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return -2;
}

void BM_StartToStep1Window_50k(benchmark::State& state) {
  static TProgramCopy program;
  if (program.Folder.empty()) return state.SkipWithError("no program folder");
  Display* display = XOpenDisplay(nullptr);
  if (!display) return state.SkipWithError("no display");
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(display, "_NET_WM_PING", False);

  double windowS = 0, mapS = 0, pingS = 0, peakMB = 0, cpuAfterMs = 0, cpuMs = 0;
  int closedCleanly = 0, runs = 0;
  for (auto _ : state) {
    bench::RunningStandin standin(program.ChannelFile);  // sets XDG_RUNTIME_DIR for the program
    if (!standin.Ready()) {
      state.SkipWithError("the stand-in did not start");
      break;
    }
    while (XPending(display)) {
      XEvent stale;
      XNextEvent(display, &stale);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, program.Folder.c_str());
    std::string path = program.Folder + "/Zentrano";
    char* argv[] = {path.data(), nullptr};
    pid_t pid = -1;
    const auto start = Clock::now();
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      state.SkipWithError("the program did not start");
      break;
    }

    const auto deadline = start + std::chrono::seconds(60);
    Window step1 = 0;
    Clock::time_point created{}, mapped{}, ready{};
    XEvent event;
    while (ready == Clock::time_point{} && NextEvent(display, event, deadline)) {
      if (event.type == CreateNotify && created == Clock::time_point{}) created = Clock::now();
      if (event.type == MapNotify && !step1 &&
          WindowTitle(display, event.xmap.window) == kStep1Title) {
        mapped = Clock::now();
        step1 = event.xmap.window;
        XEvent question{};
        question.xclient.type = ClientMessage;
        question.xclient.window = step1;
        question.xclient.message_type = protocols;
        question.xclient.format = 32;
        question.xclient.data.l[0] = static_cast<long>(ping);
        question.xclient.data.l[1] = CurrentTime;
        question.xclient.data.l[2] = static_cast<long>(step1);
        XSendEvent(display, step1, False, NoEventMask, &question);
        XFlush(display);
      }
      if (event.type == ClientMessage && step1 && event.xclient.message_type == protocols &&
          static_cast<Atom>(event.xclient.data.l[0]) == ping &&
          static_cast<Window>(event.xclient.data.l[2]) == step1)
        ready = Clock::now();
    }
    if (ready == Clock::time_point{}) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      state.SkipWithError("the Step 1 window was not ready within 60 s");
      break;
    }
    // Idle: the process's CPU time (10 ms ticks) unchanged for 150 ms after the answer;
    // the time is that of its last change.
    Clock::time_point idle = ready;
    double cpu = CpuMs(pid);
    const double cpuAtReady = cpu;
    for (auto lastChange = Clock::now();
         Clock::now() - lastChange < std::chrono::milliseconds(150) &&
         Clock::now() - ready < std::chrono::seconds(10);) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      const double now = CpuMs(pid);
      if (now != cpu) idle = lastChange = Clock::now();
      cpu = now;
    }
    state.SetIterationTime(std::chrono::duration<double>(idle - start).count());
    const double cpuLater = cpu;
    peakMB =
        std::max(peakMB, bench::ResidentMB("VmHWM", "/proc/" + std::to_string(pid) + "/status"));
    const int exitCode = CloseProgram(display, step1, pid);
    closedCleanly += exitCode == 0;
    ++runs;
    windowS += std::chrono::duration<double>(created - start).count();
    mapS += std::chrono::duration<double>(mapped - start).count();
    pingS += std::chrono::duration<double>(ready - start).count();
    cpuMs += cpuAtReady;
    cpuAfterMs += cpuLater - cpuAtReady;
  }
  XCloseDisplay(display);
  if (runs == 0) return;
  state.counters["first_window_s"] = windowS / runs;
  state.counters["step1_mapped_s"] = mapS / runs;
  state.counters["cpu_to_ready_ms"] = cpuMs / runs;
  state.counters["ping_answered_s"] = pingS / runs;
  state.counters["cpu_after_ping_ms"] = cpuAfterMs / runs;
  state.counters["peak_rss_MB"] = peakMB;
  state.counters["closed_cleanly"] = closedCleanly;
}
BENCHMARK(BM_StartToStep1Window_50k)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
}  // namespace zentrano
