#include "dvbviewer/channel_import.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>

#include "app/ini_document.h"
#include "dvbviewer/automation.h"
#include "dvbviewer/dvbviewer_server.h"
#include "model/bits.h"
#include "model/channel.h"
#include "model/channel_manager.h"
#include "model/channels_file.h"
#include "model/flat_table.h"
#include "model/load_channels.h"

namespace zentrano {

void ImportDVBViewerChannels(TDVBViewerClient& client, TChannelManager& channels,
                             const TMemIniFile& channelsIni, std::string& dataFolder,
                             TImportProgress* progress) {
  dataFolder = client.GetDataFolder();

  // Identifiers met so far, in one array: a node per identifier cost a tenth of a large
  // import. Equal identifiers have equal texts, so the numbers serve.
  FlatIdSet seen;
  if (progress) progress->ReadingChannelList();
  const std::unique_ptr<TChannelList> list = client.GetChannelList();
  const std::int32_t count = list->RowCount();
  // The count comes from the server: reserve no more than a large real list needs.
  if (count > 0) seen.Reserve(static_cast<std::size_t>(std::min(count, 1 << 20)));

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
    // Only the low 16 bits reach the key.
    ch->FavoritesPart = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(list->Integer(r, column::FavoritesPart)));
    ch->SourceOrTarget = GetSourceOrTarget(channelsIni, id);
    channels.Add(std::move(ch));
  }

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
