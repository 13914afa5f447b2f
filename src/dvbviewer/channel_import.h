#pragma once

// Fills a channel manager with DVBViewer's channel list.

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/favourite_marks.h"

namespace zentrano {

class TChannelManager;
class TDVBViewerClient;
class TMemIniFile;

// Columns of DVBViewer's channel list that the import reads.
namespace column {
inline constexpr std::int32_t Root = 0;
inline constexpr std::int32_t Name = 1;
inline constexpr std::int32_t Category = 2;
inline constexpr std::int32_t Flags = 3;
inline constexpr std::int32_t TunerType = 4;
inline constexpr std::int32_t ServiceAndStream = 6;  // tuner type 6: SID low, TID high
inline constexpr std::int32_t Network = 7;           // tuner type 6: NID
inline constexpr std::int32_t FavoritesPart = 20;
inline constexpr std::int32_t TID = 23;
inline constexpr std::int32_t NID = 25;
inline constexpr std::int32_t SID = 26;
inline constexpr std::int32_t Count = 27;  // columns 0..26
}  // namespace column

// Bits of the flags column.
namespace channelflag {
inline constexpr std::uint16_t Encrypted = 0;
inline constexpr std::uint16_t TV = 3;
inline constexpr std::uint16_t Radio = 4;
}  // namespace channelflag

// Told how far an import has come, so that a window can show it.
class TImportProgress {
 public:
  virtual ~TImportProgress() = default;
  // The channel list is about to be asked for: one call whose length cannot be told.
  virtual void ReadingChannelList() = 0;
};

// Stores DVBViewer's data folder in `dataFolder`, then appends the kept rows of its
// channel list to `channels` (roles from `channelsIni`) and sorts its index. Favourites
// are not asked: each channel keeps what its key needs, and its mark is asked when a
// node shows it (model/favourite_marks). On an error after the data folder was read,
// the channels added so far stay, unsorted, and the error propagates. `progress`, when
// given, hears how far it has come.
void ImportDVBViewerChannels(TDVBViewerClient& client, TChannelManager& channels,
                             const TMemIniFile& channelsIni, std::string& dataFolder,
                             TImportProgress* progress = nullptr);

// The same on the program's globals: DVBViewerServer into AllChannels, roles from
// ChannelsIni, the folder into DVBViewerDataFolder.
void ImportDVBViewerChannels(TImportProgress* progress = nullptr);

}  // namespace zentrano
