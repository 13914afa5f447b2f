#pragma once

// The calls a stand-in served, counted for tests that check how often Zentrano asks
// DVBViewer (--count-calls FILE): written when the stand-in ends, one line per call name
// ("AreFavorites 3"), then the favourites keys asked over all calls ("favourite keys 240")
// and how many of them were different ("different favourite keys 240").

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <unordered_set>

namespace zentrano::standin {

class TCallCounts {
 public:
  void Call(std::string_view name) { ++FCalls[std::string(name)]; }
  void FavouriteKey(std::string_view key) {
    ++FKeys;
    FDifferentKeys.insert(std::string(key));
  }
  std::string Text() const;
  // Writes Text() to `path`; false (with the reason on standard error) when it cannot.
  bool Write(const std::string& path) const;

 private:
  std::map<std::string, std::size_t, std::less<>> FCalls;
  std::size_t FKeys = 0;
  std::unordered_set<std::string> FDifferentKeys;
};

}  // namespace zentrano::standin
