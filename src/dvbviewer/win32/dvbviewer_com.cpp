/*
 * Reads DVBViewer's data folder, channel list and favourites over COM. TDVBViewer connects when a
 * call first needs the server and keeps the interface for later calls. GetChannelList hands the
 * returned variant to a TComChannelList, which owns it, keeps its array locked and reads cells
 * directly from its memory. Integer and Text fetch a borrowed view through Cell and convert that.
 */
#include "dvbviewer/win32/dvbviewer_com.h"

#include <cstring>

#include "platform/error.h"
#include "platform/utf8.h"

namespace zentrano::com {

namespace {

const std::string kAbout = "DVBViewer automation, ";

std::string CellName(std::int32_t row, std::int32_t column) {
  return "DVBViewer's channel list: cell [" + std::to_string(row) + ", " + std::to_string(column) +
         "]";
}

// A call may report success and still leave the pointer null, which counts as a failure here. The
// object comes by reference, so it is read after the call that fills it, whichever argument is
// evaluated first.
template <class T>
void CheckObject(HRESULT hr, const TComPtr<T>& object, const std::string& what) {
  Check(hr, what);
  if (!object) throw Error(what + ": no object returned");
}

}  // namespace

IDVBViewer& TDVBViewer::Server() {
  if (!FServer) {
    TComPtr<IUnknown> running;
    // Finding no running instance is not an error; it leads to starting one.
    if (FAILED(::GetActiveObject(CLSID_DVBViewer, nullptr, running.Put())) || !running) {
      Check(::CoCreateInstance(CLSID_DVBViewer, nullptr, CLSCTX_LOCAL_SERVER | CLSCTX_INPROC_SERVER,
                               IID_IUnknown, running.PutVoid()),
            kAbout + "starting DVBViewer's automation server");
    }
    // Newest first; each version is an IDVBViewer with methods added at its end.
    HRESULT hr = E_NOINTERFACE;
    for (const IID* version : {&IID_IDVBViewer3, &IID_IDVBViewer2, &IID_IDVBViewer}) {
      TComPtr<IDVBViewer> server;
      hr = running->QueryInterface(*version, server.PutVoid());
      if (SUCCEEDED(hr) && server) {
        FServer = std::move(server);
        break;
      }
    }
    if (!FServer) {
      // Check lets success codes pass, and the return below would then dereference a null pointer.
      if (SUCCEEDED(hr)) hr = E_NOINTERFACE;  // "given", but as no object
      Check(hr, kAbout + "asking DVBViewer for IDVBViewer3, IDVBViewer2 or IDVBViewer");
    }
  }
  return *FServer.Get();
}

std::string TDVBViewer::GetDataFolder() {
  TComPtr<IDVBOSD> osd;
  CheckObject(Server().get_OSD(osd.Put()), osd, kAbout + "IDVBViewer.OSD (method 1)");
  TBstr folder;
  Check(osd->SettingDir(folder.Put()), kAbout + "IDVBOSD.SettingDir (method 16, data folder)");
  return FromBstr(folder.Get());
}

std::unique_ptr<TChannelList> TDVBViewer::GetChannelList() {
  IDVBViewer& server = Server();
  TComPtr<IChannelCollection> channels;
  CheckObject(server.get_ChannelManager(channels.Put()), channels,
              kAbout + "IDVBViewer.ChannelManager (method 6)");
  // Put releases the manager of an earlier call, so each new list comes with a freshly fetched
  // one, which later IsFavorite calls use.
  CheckObject(server.get_FavoritesManager(FFavorites.Put()), FFavorites,
              kAbout + "IDVBViewer.FavoritesManager (method 28)");
  VARIANT list;
  ::VariantInit(&list);
  int rowCount = 0;
  const HRESULT hr = channels->GetChannelList(&list, &rowCount);
  // No TComChannelList exists yet to clear the variant, so this must happen before Check throws.
  if (FAILED(hr)) ::VariantClear(&list);
  Check(hr, kAbout + "IChannelCollection.GetChannelList (method 8)");
  return std::make_unique<TComChannelList>(list, rowCount);
}

bool TDVBViewer::IsFavorite(const std::string& key) {
  if (!FFavorites)
    CheckObject(Server().get_FavoritesManager(FFavorites.Put()), FFavorites,
                kAbout + "IDVBViewer.FavoritesManager (method 28)");
  const TBstr text(utf8::ToUtf16(key));
  VARIANT_BOOL favourite = VARIANT_FALSE;
  Check(FFavorites->IsFavoritebyChannelID(text.Get(), &favourite),
        kAbout + "IFavoritesManager.IsFavoritebyChannelID (method 8, favourites query)");
  // VARIANT_TRUE is -1, not 1, so the test is against VARIANT_FALSE.
  return favourite != VARIANT_FALSE;
}

TComChannelList::TComChannelList(VARIANT& list, int rowCount) : FList(list), FRowCount(rowCount) {
  ::VariantInit(&list);  // ours now
  const VARTYPE type = V_VT(&FList);
  // With VT_BYREF the variant holds the address of the array pointer, hence the extra dereference.
  // Without VT_ARRAY, FArray stays null and the next test rejects the list.
  if (type & VT_ARRAY) FArray = (type & VT_BYREF) ? *V_ARRAYREF(&FList) : V_ARRAY(&FList);
  // The destructor does not run when a constructor throws, so the variant is cleared here first.
  if (!FArray || ::SafeArrayGetDim(FArray) != 2) {
    ::VariantClear(&FList);
    throw Error(kAbout +
                "IChannelCollection.GetChannelList (method 8): the channel list is not a "
                "two-dimensional array (variant type " +
                std::to_string(type) + ")");
  }
  FElementType = type & VT_TYPEMASK;
  LONG rowHigh = 0, columnHigh = 0;
  ::SafeArrayGetLBound(FArray, 1, &FRowLow);
  ::SafeArrayGetUBound(FArray, 1, &rowHigh);
  ::SafeArrayGetLBound(FArray, 2, &FColumnLow);
  ::SafeArrayGetUBound(FArray, 2, &columnHigh);
  // Both bounds are inclusive: 0 to 4 and 1 to 5 each give 5 rows.
  FRows = rowHigh - FRowLow + 1;
  FColumns = columnHigh - FColumnLow + 1;
  ::SafeArrayLock(FArray);
}

TComChannelList::~TComChannelList() {
  ::SafeArrayUnlock(FArray);
  ::VariantClear(&FList);
}

VARIANT TComChannelList::Cell(std::int32_t row, std::int32_t column) const {
  // Checked against the array's real bounds, not the count DVBViewer reported, which is what
  // RowCount returns.
  if (row < 0 || row >= FRows)
    throw Error(CellName(row, column) + " lies outside the array: it has " + std::to_string(FRows) +
                " rows");
  if (column < 0 || column >= FColumns)
    throw Error(CellName(row, column) + " lies outside the array: it has " +
                std::to_string(FColumns) + " columns");
  // Callers count from 0; with lower bounds of 1, cell [0, 2] becomes index {1, 3}.
  LONG index[2] = {FRowLow + row, FColumnLow + column};
  void* element = nullptr;
  Check(::SafeArrayPtrOfIndex(FArray, index, &element), CellName(row, column));
  VARIANT view;
  ::VariantInit(&view);
  const UINT size = ::SafeArrayGetElemsize(FArray);
  if (FElementType == VT_VARIANT) {
    // A shallow copy: any string or object in it still belongs to the array, so clearing the view
    // would free the array's data.
    view = *static_cast<const VARIANT*>(element);
  } else if (FElementType == VT_DECIMAL && size == sizeof(DECIMAL)) {
    // A DECIMAL overlays the whole variant, type field included, so the type must be set after the
    // copy.
    std::memcpy(&V_DECIMAL(&view), element, size);
    V_VT(&view) = VT_DECIMAL;
  } else if (size <= sizeof(V_I8(&view)) && FElementType != VT_RECORD) {
    // An array of plain values: wrap the element in a variant of its type.
    V_VT(&view) = FElementType;
    // The variant's value members share one address, so the 4 bytes of a VT_I4 element copied here
    // read back correctly through V_I4.
    std::memcpy(&V_I8(&view), element, size);
  } else {
    throw Error(CellName(row, column) + ": arrays of variant type " + std::to_string(FElementType) +
                " are not supported");
  }
  return view;
}

std::int64_t TComChannelList::Integer(std::int32_t row, std::int32_t column) const {
  VARIANT cell = Cell(row, column);
  VARIANT number;
  ::VariantInit(&number);
  // Text cells convert too, "42" becoming 42. The VT_I8 result owns no memory and needs no
  // clearing.
  const HRESULT hr = ::VariantChangeType(&number, &cell, 0, VT_I8);
  Check(hr, CellName(row, column) + " (variant type " + std::to_string(V_VT(&cell)) +
                ") does not convert to an integer");
  return V_I8(&number);
}

std::string TComChannelList::Text(std::int32_t row, std::int32_t column) const {
  VARIANT cell = Cell(row, column);
  // A string cell is read in place; other types are converted into a new BSTR, which is ours to
  // free once its text is copied.
  if (V_VT(&cell) == VT_BSTR) return FromBstr(V_BSTR(&cell));
  VARIANT text;
  ::VariantInit(&text);
  Check(::VariantChangeType(&text, &cell, 0, VT_BSTR), CellName(row, column) + " (variant type " +
                                                           std::to_string(V_VT(&cell)) +
                                                           ") does not convert to a text");
  std::string result = FromBstr(V_BSTR(&text));
  ::VariantClear(&text);
  return result;
}

}  // namespace zentrano::com

namespace zentrano {

std::unique_ptr<TDVBViewerClient> CreateDVBViewerClient() {
  return std::make_unique<com::TDVBViewer>();
}

}  // namespace zentrano
