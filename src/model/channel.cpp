/*
 * Writes EPG IDs as decimal text and finds channels by ID in a sorted array. Positions returned by
 * AddChannel hold only until SortChannels reorders the entries.
 */
#include "model/channel.h"

#include <algorithm>
#include <charconv>
#include <memory>

namespace zentrano {

std::string EPGIDToStr(std::int64_t id) {
  // The longest 64-bit value takes 20 characters with its sign, so to_chars has room.
  char buffer[24];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, id);
  return std::string(buffer, r.ptr);
}

void TSearcher::Clear() {
  FEPGIDSearchList.clear();
  FEPGIDSearchList.shrink_to_fit();
}

std::size_t TSearcher::AddChannel(const TChannelEPGIDSearch& entry) {
  FEPGIDSearchList.push_back(entry);
  return FEPGIDSearchList.size() - 1;
}

void TSearcher::SortChannels() {
  std::sort(FEPGIDSearchList.begin(), FEPGIDSearchList.end(),
            [this](const TChannelEPGIDSearch& l, const TChannelEPGIDSearch& r) {
              return FEPGIDComparer.Compare(l, r) < 0;
            });
}

TDVBVChannel* TSearcher::GetChannel(std::int64_t EPGID) const {
  const TChannelEPGIDSearch probe{EPGID, nullptr};
  std::ptrdiff_t lo = 0;
  std::ptrdiff_t hi = static_cast<std::ptrdiff_t>(FEPGIDSearchList.size()) - 1;
  bool found = false;
  while (lo <= hi) {
    const std::ptrdiff_t mid = lo + (hi - lo) / 2;
    const int c = FEPGIDComparer.Compare(FEPGIDSearchList[static_cast<std::size_t>(mid)], probe);
    if (c < 0) {
      lo = mid + 1;
    } else {
      // A match also moves hi down, so lo ends on the first equal entry: with IDs 3, 5, 5 and 5
      // sought, mid is 1, then 0, and lo ends at 1.
      hi = mid - 1;
      if (c == 0) found = true;
    }
  }
  return found ? FEPGIDSearchList[static_cast<std::size_t>(lo)].DVBVChannel : nullptr;
}

}  // namespace zentrano
