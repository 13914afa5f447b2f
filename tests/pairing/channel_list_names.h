#pragma once

// Channel names of the real channel lists (VDR channels.conf: "Name[,Short][;Provider]:...";
// lines beginning with ':' are group headings). Shared by the tests and the benchmarks.

#include <fstream>
#include <string>
#include <vector>

namespace zentrano::testing {

inline std::string ChannelListsDir() {
  return ZENTRANO_CHANNEL_LISTS_DIR;
}

inline std::vector<std::string> ReadChannelListNames(const std::string& fileName) {
  std::ifstream in(ChannelListsDir() + "/" + fileName, std::ios::binary);
  std::vector<std::string> names;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == ':') continue;
    std::string name = line.substr(0, line.find(':'));
    name = name.substr(0, name.find(';'));
    name = name.substr(0, name.find(','));
    names.push_back(name);
  }
  return names;
}

}  // namespace zentrano::testing
