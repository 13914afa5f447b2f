#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "dvbviewer/automation.h"
#include "dvbviewer/win32/com_support.h"
#include "dvbviewer/win32/dvbviewer_interfaces.h"

namespace zentrano::com {

// The automation client on Windows. At its first call it takes the DVBViewer
// registered in the running-object table, or starts one, and binds the newest of
// IDVBViewer3, IDVBViewer2 and IDVBViewer that it gives out: the methods called belong
// to IDVBViewer and keep their places in every later version.
class TDVBViewer final : public TDVBViewerClient {
 public:
  TDVBViewer() = default;

  std::string GetDataFolder() override;
  std::unique_ptr<TChannelList> GetChannelList() override;
  bool IsFavorite(const std::string& key) override;
  // IDVBViewer.EPGManager, its Get, and the collection's events one by one: 3 calls and 7
  // for each event. std::nullopt where DVBViewer gives no guide manager.
  std::optional<TGuideEvents> GetGuide(std::uint16_t sid, std::uint16_t tid, TGuideTime from,
                                       TGuideTime to) override;

 private:
  IDVBViewer& Server();

  TComApartment FApartment;  // first in, last out
  TComPtr<IDVBViewer> FServer;
  TComPtr<IFavoritesManager> FFavorites;
  TComPtr<IEPGManager> FGuide;
};

// The channel list in the variant DVBViewer returned: a two-dimensional array whose
// [row, column] counts from each dimension's lower bound.
class TComChannelList final : public TChannelList {
 public:
  // Takes over `list`; throws when it holds no two-dimensional array.
  TComChannelList(VARIANT& list, int rowCount);
  ~TComChannelList() override;
  TComChannelList(const TComChannelList&) = delete;
  TComChannelList& operator=(const TComChannelList&) = delete;

  std::int32_t RowCount() const override { return FRowCount; }
  std::int64_t Integer(std::int32_t row, std::int32_t column) const override;
  std::string Text(std::int32_t row, std::int32_t column) const override;

 private:
  // The cell as a variant (a view: not to be cleared).
  VARIANT Cell(std::int32_t row, std::int32_t column) const;

  VARIANT FList;
  SAFEARRAY* FArray = nullptr;
  VARTYPE FElementType = VT_EMPTY;
  LONG FRowLow = 0, FRows = 0, FColumnLow = 0, FColumns = 0;
  std::int32_t FRowCount = 0;
};

}  // namespace zentrano::com
