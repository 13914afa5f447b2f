// dvbviewer-standin: plays DVBViewer's automation server for Zentrano on systems
// without DVBViewer. Serves the channel list of a JSON channel file over the socket
// DVBViewer registers in the running-object folder, until SIGINT or SIGTERM.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "channel_file.h"
#include "standin_server.h"

namespace {

constexpr int kFileError = 2;
constexpr int kUsageError = 2;
constexpr int kRunError = 1;

int gStopPipe[2] = {-1, -1};

void OnStopSignal(int) {
  const char byte = 0;
  [[maybe_unused]] const ssize_t n = ::write(gStopPipe[1], &byte, 1);
}

void PrintReady() {
  std::cout << "ready" << std::endl;
}

int Usage(std::ostream& out, int code) {
  out << "usage: dvbviewer-standin CHANNELS.json [--data-folder DIR]\n"
         "Plays DVBViewer's automation server with the channel list of CHANNELS.json;\n"
         "prints \"ready\" once it answers and serves until SIGINT or SIGTERM.\n"
         "--data-folder DIR replaces the file's dataFolder.\n";
  return code;
}

// DVBViewer reports an absolute folder ending with a separator; so does its stand-in.
std::string NormalizedFolder(const std::string& folder) {
  std::string absolute = std::filesystem::absolute(folder).lexically_normal().string();
  if (absolute.empty() || absolute.back() != '/') absolute += '/';
  return absolute;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::string> channelFile;
  std::optional<std::string> dataFolder;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") return Usage(std::cout, 0);
    if (arg == "--data-folder" && i + 1 < argc) {
      dataFolder = argv[++i];
    } else if (arg.rfind("--data-folder=", 0) == 0) {
      dataFolder = arg.substr(14);
    } else if (!arg.empty() && arg[0] == '-') {
      std::cerr << "dvbviewer-standin: unknown option " << arg << "\n";
      return Usage(std::cerr, kUsageError);
    } else if (!channelFile) {
      channelFile = arg;
    } else {
      return Usage(std::cerr, kUsageError);
    }
  }
  if (!channelFile) return Usage(std::cerr, kUsageError);
  if (dataFolder && dataFolder->empty()) {
    std::cerr << "dvbviewer-standin: --data-folder needs a folder\n";
    return kUsageError;
  }

  zentrano::standin::TChannelFile file;
  try {
    file = zentrano::standin::LoadChannelFile(*channelFile);
  } catch (const zentrano::standin::TChannelFileError& e) {
    std::cerr << "dvbviewer-standin: " << e.Message() << "\n";
    return kFileError;
  }
  if (!dataFolder) {
    if (!file.HasDataFolder || file.DataFolder.empty()) {
      std::cerr << "dvbviewer-standin: " << *channelFile
                << ": no dataFolder; give one in the file or with --data-folder\n";
      return kFileError;
    }
    dataFolder = file.DataFolder;
  }
  const std::string folder = NormalizedFolder(*dataFolder);
  // DVBViewer's data folder always exists; the program writes its pairing list there.
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    if (!std::filesystem::create_directories(folder, ec) && ec) {
      std::cerr << "dvbviewer-standin: cannot create the data folder " << folder << ": "
                << ec.message() << "\n";
      return kRunError;
    }
    std::cerr << "dvbviewer-standin: created the data folder " << folder << "\n";
  }

  if (::pipe2(gStopPipe, O_CLOEXEC) != 0) {
    std::perror("dvbviewer-standin: pipe");
    return kRunError;
  }
  struct sigaction stop = {};
  stop.sa_handler = OnStopSignal;
  sigemptyset(&stop.sa_mask);
  for (const int s : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(s, &stop, nullptr);
  ::signal(SIGPIPE, SIG_IGN);

  try {
    const zentrano::standin::TAnswers answers(folder, file);
    zentrano::standin::Serve(answers, gStopPipe[0], PrintReady);
  } catch (const std::exception& e) {
    std::cerr << "dvbviewer-standin: " << e.what() << "\n";
    return kRunError;
  }
  return 0;
}
