/*
 * Renders the tallies gathered while serving as plain text, and stores that text in a file,
 * replacing what the file held before.
 */
#include "call_counts.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

namespace zentrano::standin {

std::string TCallCounts::Text() const {
  std::string text;
  const auto line = [&text](std::string_view name, std::size_t count) {
    text.append(name).append(" ").append(std::to_string(count)).append("\n");
  };
  for (const auto& [name, count] : FCalls) line(name, count);
  line("favourite keys", FKeys);
  line("different favourite keys", FDifferentKeys.size());
  return text;
}

bool TCallCounts::Write(const std::string& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << Text();
  // Closing flushes the buffer, so the check below also catches a write that fails only at the
  // end, as on a full disk.
  out.close();
  if (out) return true;
  std::cerr << "dvbviewer-standin: cannot write the call counts to " << path << ": "
            << std::strerror(errno) << "\n";
  return false;
}

}  // namespace zentrano::standin
