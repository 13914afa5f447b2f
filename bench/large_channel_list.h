#pragma once

// A 50,000-row channel list made of the demo list's rows (data/demo), row by row.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "dvbviewer/automation.h"
#include "dvbviewer/channel_import.h"

namespace zentrano::bench {

constexpr int kLargeRows = 50000;

// The rows of a 50,000-row channel list made of the demo list's rows: each copy on another
// network (NID), a quarter of the copies per satellite, names of later copies numbered.
class TLargeChannelRows {
 public:
  explicit TLargeChannelRows(const std::string& demoFile = ZENTRANO_DEMO_CHANNEL_FILE) {
    std::ifstream in(demoFile);
    FDemo = nlohmann::json::parse(in).at("channels");
  }
  nlohmann::json Row(int i) const {
    static const char* const roots[] = {"Astra 19.2E", "Hotbird 13.0E", "Astra 28.2E",
                                        "Eutelsat 9.0E"};
    const int copy = i / static_cast<int>(FDemo.size());
    nlohmann::json row = FDemo[static_cast<std::size_t>(i) % FDemo.size()];
    row[column::Root] = roots[copy % 4];
    if (copy >= 4)
      row[column::Name] =
          row[column::Name].get<std::string>() + " (" + std::to_string(copy / 4) + ")";
    row[column::NID] = row[column::NID].get<std::int64_t>() + copy;
    return row;
  }
  // The row as the automation client's cells.
  std::vector<TCell> Cells(int i) const {
    std::vector<TCell> cells;
    for (const nlohmann::json& cell : Row(i)) {
      if (cell.is_string())
        cells.emplace_back(cell.get<std::string>());
      else
        cells.emplace_back(cell.get<std::int64_t>());
    }
    return cells;
  }
  // The favourites key of a row, and whether the written file makes it a favourite (every
  // tenth TV channel).
  static std::string Key(const nlohmann::json& row) {
    return FavoritesKey(static_cast<std::uint8_t>(row[column::TunerType].get<int>() + 1),
                        row[column::FavoritesPart].get<std::int64_t>(),
                        static_cast<std::uint16_t>(row[column::SID].get<int>()),
                        row[column::Name].get<std::string>());
  }
  static bool IsFavourite(int i, const nlohmann::json& row) {
    return i % 10 == 0 && (row[column::Flags].get<int>() & 8);
  }

 private:
  nlohmann::json FDemo;
};

// The channel file of the first `rows` rows for the stand-in, streamed row by row so that
// the measuring process holds no large document. Returns the favourites keys of every
// row, in order.
inline std::vector<std::string> WriteLargeChannelFile(
    const std::string& path, int rows = kLargeRows,
    const TLargeChannelRows& large = TLargeChannelRows()) {
  std::vector<std::string> keys;
  std::vector<std::string> favourites;
  std::ofstream out(path);
  out << "{\n\"dataFolder\": \"/tmp/unused/\",\n\"channels\": [\n";
  for (int i = 0; i < rows; ++i) {
    const nlohmann::json row = large.Row(i);
    const std::string key = TLargeChannelRows::Key(row);
    if (TLargeChannelRows::IsFavourite(i, row)) favourites.push_back(key);
    keys.push_back(key);
    out << row.dump() << (i + 1 < rows ? ",\n" : "\n");
  }
  out << "],\n\"favourites\": " << nlohmann::json(favourites).dump() << "\n}\n";
  return keys;
}

}  // namespace zentrano::bench
