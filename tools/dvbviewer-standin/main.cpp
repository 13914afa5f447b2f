// dvbviewer-standin: plays DVBViewer's automation server for Zentrano on systems
// without DVBViewer. Serves the channel list of a JSON channel file over the socket
// DVBViewer registers in the running-object folder, until SIGINT or SIGTERM.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "channel_file.h"
#include "options.h"
#include "standin_server.h"

namespace {

// Exit code for a channel file that cannot be used, including one that leaves the data folder
// open; kRunError covers failures after that.
constexpr int kFileError = 2;
constexpr int kRunError = 1;

// Read end, then write end. Global because a signal handler gets no argument of its own through
// which to reach them.
int gStopPipe[2] = {-1, -1};

// Does nothing but write(), which is allowed in a signal handler, and leaves the actual stopping
// to Serve(), which is given the read end.
void OnStopSignal(int) {
  const char byte = 0;
  [[maybe_unused]] const ssize_t n = ::write(gStopPipe[1], &byte, 1);
}

void PrintReady() {
  // std::endl flushes, so a program that reads this output through a pipe gets the line at once.
  std::cout << "ready" << std::endl;
}

constexpr const char* kUsage =
    "usage: dvbviewer-standin CHANNELS.json [--data-folder DIR] [--count-calls FILE]\n"
    "                         [--favourite-delay MICROSECONDS]\n"
    "Plays DVBViewer's automation server with the channel list of CHANNELS.json;\n"
    "prints \"ready\" once it answers and serves until SIGINT or SIGTERM.\n"
    "--data-folder DIR replaces the file's dataFolder.\n"
    "--count-calls FILE writes, when it ends, how often each call was served and how\n"
    "many favourites keys were asked.\n"
    "--favourite-delay MICROSECONDS answers each favourites key so much later, as\n"
    "DVBViewer does across processes.\n";

// DVBViewer reports an absolute folder ending with a separator; so does its stand-in.
std::string NormalizedFolder(const std::string& folder) {
  // Works on the text of the path, so the folder need not exist yet: "data/../tv" started in
  // /home/me becomes "/home/me/tv/".
  std::string absolute = std::filesystem::absolute(folder).lexically_normal().string();
  if (absolute.empty() || absolute.back() != '/') absolute += '/';
  return absolute;
}

}  // namespace

int main(int argc, char** argv) {
  zentrano::standin::TOptions options;
  // A value means the program should end now with that exit code; without one, the options are
  // filled in.
  if (const auto exitCode = zentrano::standin::ParseOptions(
          std::vector<std::string>(argv + 1, argv + argc), kUsage, std::cout, std::cerr, options))
    return *exitCode;
  if (options.InterfaceVersion) {
    std::cerr << "dvbviewer-standin: --interface-version: only the Windows stand-in serves "
                 "DVBViewer's interfaces\n";
    return zentrano::standin::kUsageError;
  }
  std::optional<std::string> dataFolder = options.DataFolder;

  zentrano::standin::TChannelFile file;
  try {
    file = zentrano::standin::LoadChannelFile(options.ChannelFile);
  } catch (const zentrano::standin::TChannelFileError& e) {
    std::cerr << "dvbviewer-standin: " << e.Message() << "\n";
    return kFileError;
  }
  // The command line wins over the file, so a file without a folder is fine as long as the option
  // is given.
  if (!dataFolder) {
    if (!file.HasDataFolder || file.DataFolder.empty()) {
      std::cerr << "dvbviewer-standin: " << options.ChannelFile
                << ": no dataFolder; give one in the file or with --data-folder\n";
      return kFileError;
    }
    dataFolder = file.DataFolder;
  }
  const std::string folder = NormalizedFolder(*dataFolder);
  // DVBViewer's data folder always exists; the program writes its pairing list there.
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    // False without an error only means that nothing had to be created, so both are tested.
    if (!std::filesystem::create_directories(folder, ec) && ec) {
      std::cerr << "dvbviewer-standin: cannot create the data folder " << folder << ": "
                << ec.message() << "\n";
      return kRunError;
    }
    std::cerr << "dvbviewer-standin: created the data folder " << folder << "\n";
  }

  // Made before the handlers are installed, so that a signal cannot find the write end still at
  // -1.
  if (::pipe2(gStopPipe, O_CLOEXEC) != 0) {
    std::perror("dvbviewer-standin: pipe");
    return kRunError;
  }
  struct sigaction stop = {};
  stop.sa_handler = OnStopSignal;
  sigemptyset(&stop.sa_mask);
  for (const int s : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(s, &stop, nullptr);
  ::signal(SIGPIPE, SIG_IGN);

  // Declared outside the try block so that it outlives `answers`, which is handed its address, and
  // can still be written after serving.
  zentrano::standin::TCallCounts counts;
  try {
    zentrano::standin::TAnswers answers(folder, file);
    if (options.CountCalls) answers.CountInto(&counts);
    answers.DelayFavourites(options.FavouriteDelayMicroseconds.value_or(0));
    zentrano::standin::Serve(answers, gStopPipe[0], PrintReady);
  } catch (const std::exception& e) {
    std::cerr << "dvbviewer-standin: " << e.what() << "\n";
    return kRunError;
  }
  // Reached only when Serve() returns normally; after an exception no counts are written. Failing
  // to write them makes the exit code an error even though serving went well, so a caller does not
  // go on without its counts.
  if (options.CountCalls && !counts.Write(*options.CountCalls)) return kRunError;
  return 0;
}
