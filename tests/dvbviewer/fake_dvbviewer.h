#pragma once

// An automation client that serves a channel table from memory and records the calls.

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "dvbviewer/automation.h"
#include "dvbviewer/channel_import.h"
#include "model/channel_manager.h"
#include "model/favourite_marks.h"

namespace zentrano::testing {

// The cells of one row of DVBViewer's channel list; the rest of the 27 columns are 0.
struct RowSpec {
  TCell Root = std::string("Sat");
  TCell Name = std::string("Channel");
  TCell Category = std::string("News");
  TCell Flags = std::int64_t{8};
  TCell TunerType = std::int64_t{1};
  TCell ServiceAndStream = std::int64_t{0};  // column 6
  TCell Network = std::int64_t{0};           // column 7
  TCell FavoritesPart = std::int64_t{0};     // column 20
  TCell TID = std::int64_t{0};
  TCell NID = std::int64_t{0};
  TCell SID = std::int64_t{0};
};

inline std::vector<TCell> Row(const RowSpec& s) {
  std::vector<TCell> row(column::Count, TCell{std::int64_t{0}});
  row[column::Root] = s.Root;
  row[column::Name] = s.Name;
  row[column::Category] = s.Category;
  row[column::Flags] = s.Flags;
  row[column::TunerType] = s.TunerType;
  row[column::ServiceAndStream] = s.ServiceAndStream;
  row[column::Network] = s.Network;
  row[column::FavoritesPart] = s.FavoritesPart;
  row[column::TID] = s.TID;
  row[column::NID] = s.NID;
  row[column::SID] = s.SID;
  return row;
}

// Asks `client` the favourites of every channel of `channels`, as the trees ask them when
// they show the channels; a failed question is thrown.
inline void AskAllFavourites(TDVBViewerClient& client, TChannelManager& channels) {
  std::vector<TDVBVChannel*> all;
  channels.ForEachChannel([&](TDVBVChannel& ch) { all.push_back(&ch); });
  TFavouriteMarks marks(
      [&client](const std::vector<std::string>& keys, std::vector<bool>& answers) {
        client.AreFavorites(keys, answers);
      });
  marks.Know(all);
  if (const std::exception_ptr failure = marks.TakeFailure()) std::rethrow_exception(failure);
}

class FakeDVBViewer : public TDVBViewerClient {
 public:
  std::string DataFolder = "C:\\ProgramData\\DVBViewer\\";
  std::vector<std::vector<TCell>> Rows;
  std::optional<std::int32_t> Count;  // the row count reported; default: the rows' number
  std::set<std::string> Favourites;
  std::vector<std::string> Calls;

  std::string GetDataFolder() override {
    Calls.push_back("GetDataFolder");
    return DataFolder;
  }
  std::unique_ptr<TChannelList> GetChannelList() override {
    Calls.push_back("GetChannelList");
    return std::make_unique<TCellTable>(Rows,
                                        Count.value_or(static_cast<std::int32_t>(Rows.size())));
  }
  bool IsFavorite(const std::string& key) override {
    Calls.push_back("IsFavorite " + key);
    return Favourites.count(key) > 0;
  }
};

}  // namespace zentrano::testing
