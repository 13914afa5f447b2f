#include "call_counts.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

namespace zentrano::standin {

std::string TCallCounts::Text() const {
  std::string text;
  for (const auto& [name, count] : FCalls) text += name + " " + std::to_string(count) + "\n";
  text += "favourite keys " + std::to_string(FKeys) + "\n";
  text += "different favourite keys " + std::to_string(FDifferentKeys.size()) + "\n";
  return text;
}

bool TCallCounts::Write(const std::string& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << Text();
  out.close();
  if (out) return true;
  std::cerr << "dvbviewer-standin: cannot write the call counts to " << path << ": "
            << std::strerror(errno) << "\n";
  return false;
}

}  // namespace zentrano::standin
