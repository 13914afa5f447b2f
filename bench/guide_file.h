#pragma once

// A channel file with a programme guide for the guide benchmarks: `channels` channels
// (service ids 1.., transport stream 1000, network 1, satellite), each with a day of
// `events` events of an hour, the first starting an hour before the stand-in's start
// (relative starts), with texts of the lengths a real guide has.

#include <cstdint>
#include <fstream>
#include <string>

namespace zentrano::bench {

// The EPG ID of guide channel `index` (from 0): SID index + 1, TID 1000, NID 1, satellite.
inline std::int64_t GuideChannelID(int index) {
  return (std::int64_t{2} << 48) | (std::int64_t{1} << 32) | (std::int64_t{1000} << 16) |
         (index + 1);
}

inline void WriteGuideChannelFile(const std::string& path, int channels, int events) {
  std::ofstream out(path, std::ios::binary);
  out << "{\"channels\": [], \"guide\": {\n";
  const std::string description(240, 'x');
  for (int c = 0; c < channels; ++c) {
    out << (c ? ",\n" : "") << '"' << GuideChannelID(c) << "\": [";
    for (int e = 0; e < events; ++e)
      out << (e ? "," : "") << "{\"start\": " << (e - 1) * 60
          << ", \"minutes\": 60, \"title\": \"Programme " << e << " of channel " << c
          << "\", \"event\": \"Episode " << e << "\", \"description\": \"" << description
          << "\", \"content\": " << 16 * (1 + e % 10) << "}";
    out << "]";
  }
  out << "\n}}\n";
}

}  // namespace zentrano::bench
