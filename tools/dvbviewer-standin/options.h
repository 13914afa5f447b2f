#pragma once

// The stand-in's command line, the same on every system:
//   dvbviewer-standin CHANNELS.json [--data-folder DIR] [--interface-version N]
//                     [--count-calls FILE] [--favourite-delay MICROSECONDS]
// (the interface version only where DVBViewer's interfaces are served, on Windows; the
// favourites delay only on POSIX systems, where the favourites do not cross processes).

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace zentrano::standin {

inline constexpr int kUsageError = 2;

struct TOptions {
  std::string ChannelFile;
  std::optional<std::string> DataFolder;
  // The versions of DVBViewer's main interface to give out: 0 to 3.
  std::optional<int> InterfaceVersion;
  // Where to write the counts of the calls served when the stand-in ends.
  std::optional<std::string> CountCalls;
  // How long each favourites key takes to answer, as across processes on Windows.
  std::optional<int> FavouriteDelayMicroseconds;
};

// Reads the arguments (without the program name). Answers nothing when the stand-in is
// to run; else the exit code, having printed `usage` (for --help to `out`, after a faulty
// command line to `err`, with what was wrong).
std::optional<int> ParseOptions(const std::vector<std::string>& args, std::string_view usage,
                                std::ostream& out, std::ostream& err, TOptions& options);

}  // namespace zentrano::standin
