#include "dvbviewer/channel_import.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "app/ini_document.h"
#include "dvbviewer/automation.h"
#include "dvbviewer/dvbviewer_server.h"
#include "model/bits.h"
#include "model/channel.h"
#include "model/channel_manager.h"
#include "model/channels_file.h"
#include "model/flat_table.h"
#include "model/load_channels.h"
#include "platform/error.h"
#include "platform/translate.h"

namespace zentrano {

std::string FavoritesKey(std::uint8_t TunerType, std::int64_t FavoritesPart, std::uint16_t SID,
                         std::string_view Name) {
  const std::uint32_t a = static_cast<std::uint32_t>(TunerType) << 29;
  const auto b = static_cast<std::int32_t>(static_cast<std::uint32_t>(FavoritesPart) << 16);
  const std::int64_t k = static_cast<std::int64_t>(a) + b + SID;
  std::string key = std::to_string(k);
  key += '|';
  key += Name;
  return key;
}

void ImportDVBViewerChannels(TDVBViewerClient& client, TChannelManager& channels,
                             const TMemIniFile& channelsIni, std::string& dataFolder,
                             TImportProgress* progress) {
  dataFolder = client.GetDataFolder();

  // Identifiers met so far. Equal identifiers have equal texts, so the numbers serve.
  // A set in one array: a node per identifier cost a tenth of a large import.
  FlatIdSet seen;
  // The kept channels and their favourites keys, asked once the list is read, in slices
  // (a client whose server answers many keys at once takes each slice in one round trip;
  // one per channel would cost more than the whole list), between which the progress shows.
  std::vector<std::unique_ptr<TDVBVChannel>> kept;
  std::vector<std::string> keys;
  // A faulty row ends the reading; the channels before it still go to the manager
  // with their favourite marks, and then its error propagates.
  std::exception_ptr rowError;

  try {
    if (progress) progress->ReadingChannelList();
    const std::unique_ptr<TChannelList> list = client.GetChannelList();
    const std::int32_t count = list->RowCount();
    // The count comes from the server: reserve no more than a large real list needs.
    if (count > 0) {
      const auto expected = static_cast<std::size_t>(std::min(count, 1 << 20));
      seen.Reserve(expected);
      kept.reserve(expected);
      keys.reserve(expected);
    }

    for (std::int32_t r = 0; r < count; ++r) {
      const auto tunerType = static_cast<std::uint8_t>(list->Integer(r, column::TunerType));
      TEPGChannelID id;
      if (tunerType == 6) {
        const auto v = static_cast<std::uint32_t>(list->Integer(r, column::ServiceAndStream));
        const auto sid = static_cast<std::uint16_t>(v);
        const auto tid = static_cast<std::uint16_t>(v >> 16);
        const auto nid = static_cast<std::uint16_t>(list->Integer(r, column::Network));
        id.SetSID(sid == 0 ? 1 : sid);
        id.SetTID(tid == 0 ? 1 : tid);
        id.SetNID(nid == 0 ? 1 : nid);
      } else {
        id.SetSID(static_cast<std::uint16_t>(list->Integer(r, column::SID)));
        id.SetTID(static_cast<std::uint16_t>(list->Integer(r, column::TID)));
        id.SetNID(static_cast<std::uint16_t>(list->Integer(r, column::NID)));
      }
      id.SetTunerType(static_cast<std::uint8_t>(tunerType + 1));
      id.SetSource(0);

      const auto flags = static_cast<std::uint8_t>(list->Integer(r, column::Flags));

      // The first row of an identifier decides, even when the kind filter drops it.
      if (!seen.Insert(id.ID)) continue;
      if (!IsBitSet(flags, channelflag::TV) && !IsBitSet(flags, channelflag::Radio)) continue;

      auto ch = std::make_unique<TDVBVChannel>();
      ch->rEPGChannelID = id;
      ch->Root = list->Text(r, column::Root);
      ch->Category = list->Text(r, column::Category);
      ch->Name = list->Text(r, column::Name);
      ch->IsRadio = !IsBitSet(flags, channelflag::TV);
      ch->IsEncrypted = IsBitSet(flags, channelflag::Encrypted);
      ch->SourceOrTarget = GetSourceOrTarget(channelsIni, id);
      keys.push_back(FavoritesKey(id.TunerType(), list->Integer(r, column::FavoritesPart), id.SID(),
                                  ch->Name));
      kept.push_back(std::move(ch));
    }
  } catch (...) {
    if (keys.empty()) throw;
    rowError = std::current_exception();
  }

  // Channels whose answer is known go to the manager even when the favourites query
  // fails part way, as they did when each channel was asked on its own.
  std::vector<bool> favourites;
  auto addAnswered = [&] {
    const std::size_t n = std::min(favourites.size(), kept.size());
    for (std::size_t i = 0; i < n; ++i) {
      kept[i]->IsFavorite = favourites[i];
      channels.Add(std::move(kept[i]));
    }
  };
  try {
    if (progress && !keys.empty()) progress->FavouritesKnown(0, keys.size());
    for (std::size_t from = 0; from < keys.size() && favourites.size() == from;
         from += kFavouritesSlice) {
      const std::size_t to = std::min(keys.size(), from + kFavouritesSlice);
      client.AreFavorites(std::vector<std::string>(keys.begin() + static_cast<std::ptrdiff_t>(from),
                                                   keys.begin() + static_cast<std::ptrdiff_t>(to)),
                          favourites);
      if (progress) progress->FavouritesKnown(favourites.size(), keys.size());
    }
  } catch (...) {
    addAnswered();
    throw;
  }
  addAnswered();
  if (favourites.size() != keys.size())
    throw Error(
        FillIn(TrN("DVBViewer's favourites query gave %s answers for %s channel",
                   "DVBViewer's favourites query gave %s answers for %s channels", keys.size()),
               {PlainNumberText(static_cast<long long>(favourites.size())),
                PlainNumberText(static_cast<long long>(keys.size()))}));
  if (rowError) std::rethrow_exception(rowError);

  channels.SortChannels();
}

void ImportDVBViewerChannels(TImportProgress* progress) {
  // A fault of the start-up order, not of DVBViewer.
  if (!DVBViewerServer)
    throw std::logic_error("ImportDVBViewerChannels: DVBViewerServer does not exist");
  ImportDVBViewerChannels(*DVBViewerServer, *AllChannels, *ChannelsIni, DVBViewerDataFolder,
                          progress);
}

}  // namespace zentrano
