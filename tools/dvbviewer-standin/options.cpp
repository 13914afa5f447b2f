/*
 * Reads the arguments once from left to right into the caller's TOptions, so a repeated option
 * keeps its last value. An empty result means run; otherwise the result is the exit code and the
 * text for the user is already printed. Help ends the reading at once, whatever follows it.
 * `options` may be partly filled when a code comes back.
 */
#include "options.h"

#include <cstddef>

namespace zentrano::standin {

std::optional<int> ParseOptions(const std::vector<std::string>& args, std::string_view usage,
                                std::ostream& out, std::ostream& err, TOptions& options) {
  // An empty `what` prints the usage alone.
  const auto fault = [&](const std::string& what) {
    if (!what.empty()) err << "dvbviewer-standin: " << what << "\n";
    err << usage;
    return std::optional<int>(kUsageError);
  };
  std::optional<std::string> channelFile;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-h" || arg == "--help") {
      out << usage;
      return 0;
    }
    if (arg == "--data-folder" && i + 1 < args.size()) {
      options.DataFolder = args[++i];
    } else if (arg.rfind("--data-folder=", 0) == 0) {
      options.DataFolder = arg.substr(14);
    } else if (arg == "--interface-version" || arg.rfind("--interface-version=", 0) == 0) {
      std::string value;
      // The bare option has 19 characters, so a longer one has "=" at index 19 and its value from
      // 20. "--interface-version=" gives an empty value, which the check below refuses.
      if (arg.size() > 19)
        value = arg.substr(20);
      else if (i + 1 < args.size())
        value = args[++i];
      if (value.size() != 1 || value[0] < '0' || value[0] > '3')
        return fault("--interface-version takes 0, 1, 2 or 3, not \"" + value + "\"");
      options.InterfaceVersion = value[0] - '0';
    } else if (arg == "--count-calls") {
      if (i + 1 >= args.size() || args[i + 1].empty()) return fault("--count-calls needs a file");
      options.CountCalls = args[++i];
    } else if (arg == "--favourite-delay") {
      const std::string value = i + 1 < args.size() ? args[++i] : std::string();
      // At most seven digits, so std::stoi below can neither throw nor overflow.
      const bool digits = !value.empty() && value.size() <= 7 &&
                          value.find_first_not_of("0123456789") == std::string::npos;
      if (!digits)
        return fault("--favourite-delay takes microseconds (0 to 9999999), not \"" + value + "\"");
      options.FavouriteDelayMicroseconds = std::stoi(value);
    } else if (!arg.empty() && arg[0] == '-') {
      return fault("unknown option " + arg);
    } else if (!channelFile) {
      channelFile = arg;
    } else {
      return fault("");
    }
  }
  if (!channelFile) return fault("");
  if (options.DataFolder && options.DataFolder->empty()) {
    err << "dvbviewer-standin: --data-folder needs a folder\n";
    return kUsageError;
  }
  options.ChannelFile = *channelFile;
  return std::nullopt;
}

}  // namespace zentrano::standin
