#pragma once

// Fills a channel manager with DVBViewer's channel list.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

// The key DVBViewer's favourites query takes: a + b + SID as a signed 64-bit number,
// where a = TunerType * 2^29 modulo 2^32 (unsigned) and b = column 20 shifted left by
// 16 bits in 32-bit signed arithmetic; then "|" and the channel name.
std::string FavoritesKey(std::uint8_t TunerType, std::int64_t FavoritesPart, std::uint16_t SID,
                         std::string_view Name);

// Told how far an import has come, so that a window can show it. Where each favourites
// query is a call into another process (DVBViewer on Windows), a large list takes seconds.
class TImportProgress {
 public:
  virtual ~TImportProgress() = default;
  // The channel list is about to be asked for: one call whose length cannot be told.
  virtual void ReadingChannelList() = 0;
  // The favourites of `done` of the `total` kept channels are known.
  virtual void FavouritesKnown(std::size_t done, std::size_t total) = 0;
};

// The favourites are asked in slices of this many keys, each followed by a progress report.
inline constexpr std::size_t kFavouritesSlice = 500;

// Stores DVBViewer's data folder in `dataFolder`, then appends the kept rows of its
// channel list to `channels` (roles from `channelsIni`) and sorts its index. On an
// error after the data folder was read, the channels added so far stay, unsorted,
// and the error propagates. `progress`, when given, hears how far it has come.
void ImportDVBViewerChannels(TDVBViewerClient& client, TChannelManager& channels,
                             const TMemIniFile& channelsIni, std::string& dataFolder,
                             TImportProgress* progress = nullptr);

// The same on the program's globals: DVBViewerServer into AllChannels, roles from
// ChannelsIni, the folder into DVBViewerDataFolder.
void ImportDVBViewerChannels(TImportProgress* progress = nullptr);

}  // namespace zentrano
