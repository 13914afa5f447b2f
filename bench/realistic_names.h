#pragma once

// Channel names for benchmarks, made from the real channel lists in data/channel-lists.

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "../tests/pairing/channel_list_names.h"

namespace zentrano::bench {

// Names: the real channel lists, repeated with the variations real lists show (HD and
// regional twins, other spelling of blanks and dashes, other letter case).

inline std::vector<std::string> BaseNames() {
  std::vector<std::string> names;
  for (const char* f : {"astra19e-a.conf", "astra19e-b.conf", "astra19e-c.conf"}) {
    for (std::string& n : testing::ReadChannelListNames(f)) names.push_back(std::move(n));
  }
  return names;
}

inline std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

inline std::vector<std::string> SourceNames(int n) {
  static const std::vector<std::string> base = BaseNames();
  static const char* suffix[] = {"", " HD", " Austria", " Schweiz", " +1", " Extra", " 2", " Plus"};
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) {
    const std::size_t k = static_cast<std::size_t>(i) / base.size();
    // Appended piece by piece: GCC 12 warns (-Wrestrict) about " " + std::to_string(k).
    std::string name = base[static_cast<std::size_t>(i) % base.size()] + suffix[k % 8];
    if (k >= 8) name.append(" ").append(std::to_string(k));
    out.push_back(std::move(name));
  }
  return out;
}

// A made-up word that rarely shares three letters with a real name.
inline std::string MadeUpName(std::mt19937& rng) {
  static const char* syllables[] = {"qu", "zy", "xo", "vek", "jyx", "wob", "fiz", "yq", "kw"};
  std::string name;
  for (unsigned k = 0, n = 3 + rng() % 4; k < n; ++k) name += syllables[rng() % 9];
  name[0] = static_cast<char>(name[0] - 'a' + 'A');
  return name + " " + std::to_string(rng() % 1000);
}

// Targets: three in four are variations of real names, one in four matches nothing.
inline std::vector<std::string> TargetNames(int n) {
  static const std::vector<std::string> base = BaseNames();
  std::mt19937 rng(7);
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) {
    std::string name = base[rng() % base.size()];
    if (rng() % 4 == 0) {
      out.push_back(MadeUpName(rng));
      continue;
    }
    switch (rng() % 8) {
      case 0:
        name += " HD";
        break;
      case 1:
        name = Upper(name);
        break;
      case 2:
        std::erase(name, ' ');
        break;
      case 3:
        std::replace(name.begin(), name.end(), ' ', '-');
        break;
      case 4:
        name = "TV " + name + " Regional";
        break;
      case 5:
        name = name.substr(0, name.find(' '));
        break;
      case 6:
        name.append(" ").append(std::to_string(rng() % 100));
        break;
      default:
        break;
    }
    out.push_back(name);
  }
  return out;
}

}  // namespace zentrano::bench
