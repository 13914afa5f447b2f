/*
 * Drives DVBViewer through its automation server to read the data folder, channels, favourites and
 * programme guide. Calls reach the server through Server(), which connects on first use and keeps
 * the interface; the favourites and guide managers are kept likewise. Each HRESULT that can stop
 * the work is turned into an error naming the interface method and its number. A channel list is
 * handed out as a TComChannelList, which owns the returned array and converts cells on demand.
 */
#include "dvbviewer/win32/dvbviewer_com.h"

#include <algorithm>
#include <cstring>

#include "dvbviewer/ole_date.h"
#include "platform/error.h"
#include "platform/translate.h"
#include "platform/utf8.h"

namespace zentrano::com {

namespace {

// What the program asked of DVBViewer's automation server, as its errors begin.
std::string About(const std::string& what) {
  // TRANSLATORS: %s says what was asked of DVBViewer's automation server
  // ("IDVBViewer.OSD (method 1)", "starting DVBViewer's automation server").
  return FillIn(Tr("DVBViewer automation, %s"), {what});
}

// A method of DVBViewer's interfaces as errors name it: "IDVBViewer.OSD (method 1)".
std::string Method(const char* name, int number) {
  // TRANSLATORS: an interface's method (not translated) and its number.
  return FillIn(Tr("%s (method %s)"), {name, std::to_string(number)});
}
std::string Method(const char* name, int number, const std::string& purpose) {
  // TRANSLATORS: an interface's method (not translated), its number and what it is for.
  return FillIn(Tr("%s (method %s, %s)"), {name, std::to_string(number), purpose});
}

// Covers both ways a call can fail: a failing HRESULT, and success with a null pointer. The
// HRESULT goes first because its text says more.
template <class T>
void CheckObject(HRESULT hr, const TComPtr<T>& object, const std::string& what) {
  Check(hr, what);
  if (!object) throw Error(FillIn(Tr("%s: no object returned"), {what}));
}

}  // namespace

// FServer is set only once an interface has been obtained, so a failed attempt leaves it null and
// the next call starts over.
IDVBViewer& TDVBViewer::Server() {
  if (!FServer) {
    TComPtr<IUnknown> running;
    // A failure to find a running server is no error: it leads to starting one, and only a failure
    // of that is reported.
    if (FAILED(::GetActiveObject(CLSID_DVBViewer, nullptr, running.Put())) || !running) {
      Check(::CoCreateInstance(CLSID_DVBViewer, nullptr, CLSCTX_LOCAL_SERVER | CLSCTX_INPROC_SERVER,
                               IID_IUnknown, running.PutVoid()),
            About(Tr("starting DVBViewer's automation server")));
    }
    // Newest first; each version is an IDVBViewer with methods added at its end.
    HRESULT hr = E_NOINTERFACE;
    // Whichever version answers is held as a plain IDVBViewer. That works because later versions
    // keep the earlier methods in the same places. When none answers, hr holds the result of the
    // last query, for IDVBViewer.
    for (const IID* version : {&IID_IDVBViewer3, &IID_IDVBViewer2, &IID_IDVBViewer}) {
      TComPtr<IDVBViewer> server;
      hr = running->QueryInterface(*version, server.PutVoid());
      if (SUCCEEDED(hr) && server) {
        FServer = std::move(server);
        break;
      }
    }
    if (!FServer) {
      // Without this a success code would slip through Check, and the function would return a
      // reference through a null pointer.
      if (SUCCEEDED(hr)) hr = E_NOINTERFACE;  // "given", but as no object
      Check(hr, About(Tr("asking DVBViewer for IDVBViewer3, IDVBViewer2 or IDVBViewer")));
    }
  }
  return *FServer.Get();
}

std::string TDVBViewer::GetDataFolder() {
  TComPtr<IDVBOSD> osd;
  CheckObject(Server().get_OSD(osd.Put()), osd, About(Method("IDVBViewer.OSD", 1)));
  TBstr folder;
  Check(osd->SettingDir(folder.Put()), About(Method("IDVBOSD.SettingDir", 16, Tr("data folder"))));
  return FromBstr(folder.Get());
}

// Also fetches the favourites manager anew, so later IsFavorite calls use the one obtained with
// this list.
std::unique_ptr<TChannelList> TDVBViewer::GetChannelList() {
  IDVBViewer& server = Server();
  TComPtr<IChannelCollection> channels;
  CheckObject(server.get_ChannelManager(channels.Put()), channels,
              About(Method("IDVBViewer.ChannelManager", 6)));
  CheckObject(server.get_FavoritesManager(FFavorites.Put()), FFavorites,
              About(Method("IDVBViewer.FavoritesManager", 28)));
  // A raw VARIANT frees nothing by itself: it is cleared by hand before Check can throw, and
  // otherwise handed to the TComChannelList.
  VARIANT list;
  ::VariantInit(&list);
  int rowCount = 0;
  const HRESULT hr = channels->GetChannelList(&list, &rowCount);
  if (FAILED(hr)) ::VariantClear(&list);
  Check(hr, About(Method("IChannelCollection.GetChannelList", 8)));
  return std::make_unique<TComChannelList>(list, rowCount);
}

bool TDVBViewer::IsFavorite(const std::string& key) {
  // Needed when no channel list has been fetched yet, or when fetching the manager there failed.
  if (!FFavorites)
    CheckObject(Server().get_FavoritesManager(FFavorites.Put()), FFavorites,
                About(Method("IDVBViewer.FavoritesManager", 28)));
  const TBstr text(utf8::ToUtf16(key));
  VARIANT_BOOL favourite = VARIANT_FALSE;
  // Asked for every channel: the error's text is made only on a failure.
  const HRESULT hr = FFavorites->IsFavoritebyChannelID(text.Get(), &favourite);
  if (FAILED(hr))
    Check(hr, About(Method("IFavoritesManager.IsFavoritebyChannelID", 8, Tr("favourites query"))));
  // VARIANT_TRUE is -1, not 1, so the test is against VARIANT_FALSE.
  return favourite != VARIANT_FALSE;
}

namespace {

// Reading a guide's events: each call's error text is made only on a failure.
void CheckGuideRead(HRESULT hr, const char* name, int number) {
  if (FAILED(hr)) Check(hr, About(Method(name, number, Tr("programme guide"))));
}

// A time of an event, in seconds since 1970 UTC.
std::int64_t EventSeconds(std::optional<std::int64_t> seconds, const char* name, int number,
                          int index, double value) {
  // The raw value serves the message alone. One unreadable date ends the whole guide read, not
  // just its event.
  if (!seconds)
    // TRANSLATORS: the call, the event's place in the collection, then the value given.
    throw Error(FillIn(Tr("%s: event %s: %s is not a date"),
                       {About(Method(name, number, Tr("programme guide"))), std::to_string(index),
                        std::to_string(value)}));
  return *seconds;
}

}  // namespace

// Returns nullopt when there is no guide manager, but an empty list when the manager knows nothing
// of the channel; callers can tell the two apart.
std::optional<TGuideEvents> TDVBViewer::GetGuide(std::uint16_t sid, std::uint16_t tid,
                                                 TGuideTime from, TGuideTime to) {
  // A manager is kept once obtained. Its absence is not remembered, so the next call asks again.
  if (!FGuide) {
    const HRESULT hr = Server().get_EPGManager(FGuide.Put());
    // A DVBViewer without a guide manager: no guide, rather than a failure.
    if (hr == E_NOTIMPL || hr == E_NOINTERFACE || (SUCCEEDED(hr) && !FGuide)) {
      // Drops any pointer that came with a failing code; otherwise the next call would take it for
      // a working manager.
      FGuide.Reset();
      return std::nullopt;
    }
    Check(hr, About(Method("IDVBViewer.EPGManager", 4, Tr("programme guide"))));
  }
  TComPtr<IEPGCollection> events;
  // The window arrives in UTC seconds, while the guide counts in local DATEs.
  CheckGuideRead(FGuide->Get(sid, tid, LocalDateOf(from), LocalDateOf(to), events.Put()),
                 "IEPGManager.Get", 3);
  TGuideEvents guide;
  if (!events) return guide;  // nothing known of the channel
  int count = 0;
  CheckGuideRead(events->get_Count(&count), "IEPGCollection.Count", 2);
  // A negative count cast to size_t would be an enormous reservation. With it the loop below runs
  // zero times.
  guide.reserve(static_cast<std::size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) {
    // Declared inside the loop, so each event is released before the next is fetched.
    TComPtr<IEPGItem> item;
    CheckGuideRead(events->get_Item(i, item.Put()), "IEPGCollection.Item", 1);
    if (!item)
      throw Error(FillIn(Tr("%s: no object returned"),
                         {About(Method("IEPGCollection.Item", 1, Tr("programme guide")))}));
    TBstr title, shortText, description;
    // Both are counted in days: a duration of 0.0625 is 5400 seconds, an hour and a half.
    DATE start = 0, duration = 0;
    int content = 0;
    CheckGuideRead(item->get_Title(title.Put()), "IEPGItem.Title", 17);
    CheckGuideRead(item->get_Time(&start), "IEPGItem.Time", 15);
    CheckGuideRead(item->get_Duration(&duration), "IEPGItem.Duration", 9);
    CheckGuideRead(item->get_Event(shortText.Put()), "IEPGItem.Event", 11);
    CheckGuideRead(item->get_Description(description.Put()), "IEPGItem.Description", 7);
    CheckGuideRead(item->get_Content(&content), "IEPGItem.Content", 5);
    TGuideEvent event;
    event.Start = EventSeconds(UtcSecondsOf(start), "IEPGItem.Time", 15, i, start);
    const std::int64_t length =
        EventSeconds(OleSpanToSeconds(duration), "IEPGItem.Duration", 9, i, duration);
    // A length of zero is accepted; such an event ends at its start.
    if (length < 0)
      throw Error(FillIn(
          Tr("%s: event %s ends before it starts"),
          {About(Method("IEPGItem.Duration", 9, Tr("programme guide"))), std::to_string(i)}));
    // The length counts in real time, also across a change of the clocks.
    event.End = event.Start + length;
    event.Title = FromBstr(title.Get());
    event.ShortText = FromBstr(shortText.Get());
    event.Description = FromBstr(description.Get());
    event.Content = content;
    guide.push_back(std::move(event));
  }
  return guide;
}

// Moves the variant's contents into FList and leaves the caller's empty, so exactly one side frees
// the array. The caller must not clear its own copy beforehand.
TComChannelList::TComChannelList(VARIANT& list, int rowCount) : FList(list), FRowCount(rowCount) {
  ::VariantInit(&list);  // ours now
  // Read before anything is cleared, because the error below still names it.
  const VARTYPE type = V_VT(&FList);
  // With VT_BYREF the variant holds the address of an array pointer, so one more step is needed.
  // For any other type FArray stays null and is refused below.
  if (type & VT_ARRAY) FArray = (type & VT_BYREF) ? *V_ARRAYREF(&FList) : V_ARRAY(&FList);
  if (!FArray || ::SafeArrayGetDim(FArray) != 2) {
    ::VariantClear(&FList);
    // A constructor that throws gets no destructor call, which is why FList is cleared just
    // before.
    throw Error(
        FillIn(Tr("%s: the channel list is not a two-dimensional array (variant type %s)"),
               {About(Method("IChannelCollection.GetChannelList", 8)), std::to_string(type)}));
  }
  // Strips the array and by-reference flags: 0x200C, an array of variants, leaves 0x000C,
  // VT_VARIANT.
  FElementType = type & VT_TYPEMASK;
  LONG rowHigh = 0, columnHigh = 0;
  ::SafeArrayGetLBound(FArray, 1, &FRowLow);
  ::SafeArrayGetUBound(FArray, 1, &rowHigh);
  ::SafeArrayGetLBound(FArray, 2, &FColumnLow);
  ::SafeArrayGetUBound(FArray, 2, &columnHigh);
  // Both bounds are inclusive: 1 to 5 gives five rows, and an upper bound one below the lower
  // gives none. The lock that follows keeps the data in place for the pointers Cell takes, until
  // the destructor.
  FRows = rowHigh - FRowLow + 1;
  FColumns = columnHigh - FColumnLow + 1;
  ::SafeArrayLock(FArray);
}

// The unlock must come first, since Windows refuses to destroy a locked array.
TComChannelList::~TComChannelList() {
  ::SafeArrayUnlock(FArray);
  ::VariantClear(&FList);
}

// Row and column count from 0 whatever the array's own bounds are. The result borrows strings and
// objects from the array, so it must not be cleared nor outlive this list.
VARIANT TComChannelList::Cell(std::int32_t row, std::int32_t column) const {
  // Checked against the array's real size, not FRowCount, which is the number DVBViewer reported
  // separately.
  if (row < 0 || row >= FRows)
    throw Error(
        FillIn(TrN("%s lies outside the array: it has %s row",
                   "%s lies outside the array: it has %s rows", static_cast<unsigned long>(FRows)),
               {ChannelListCellName(row, column), PlainNumberText(FRows)}));
  if (column < 0 || column >= FColumns)
    throw Error(FillIn(
        TrN("%s lies outside the array: it has %s column",
            "%s lies outside the array: it has %s columns", static_cast<unsigned long>(FColumns)),
        {ChannelListCellName(row, column), PlainNumberText(FColumns)}));
  // With a lower bound of 1, row 0 becomes index 1.
  LONG index[2] = {FRowLow + row, FColumnLow + column};
  void* element = nullptr;
  // Every cell passes here: the error's text is made only on a failure.
  const HRESULT hr = ::SafeArrayPtrOfIndex(FArray, index, &element);
  if (FAILED(hr)) Check(hr, ChannelListCellName(row, column));
  VARIANT view;
  ::VariantInit(&view);
  const UINT size = ::SafeArrayGetElemsize(FArray);
  if (FElementType == VT_VARIANT) {
    // A plain structure copy: no string is duplicated and no reference is added.
    view = *static_cast<const VARIANT*>(element);
  } else if (FElementType == VT_DECIMAL && size == sizeof(DECIMAL)) {
    std::memcpy(&V_DECIMAL(&view), element, size);
    // Set after the copy, because a DECIMAL fills the whole variant and its first bytes overlie
    // the type field.
    V_VT(&view) = VT_DECIMAL;
  } else if (size <= sizeof(V_I8(&view)) && FElementType != VT_RECORD) {
    // An array of plain values: wrap the element in a variant of its type.
    V_VT(&view) = FElementType;
    // The variant's plain values share one address, so copying the element's bytes there suits
    // each type of up to eight bytes.
    std::memcpy(&V_I8(&view), element, size);
  } else {
    throw Error(FillIn(Tr("%s: arrays of variant type %s are not supported"),
                       {ChannelListCellName(row, column), std::to_string(FElementType)}));
  }
  return view;
}

// Converts through Windows, so a cell holding the text "42" also yields 42. An 8-byte integer owns
// no memory, so number needs no clearing.
std::int64_t TComChannelList::Integer(std::int32_t row, std::int32_t column) const {
  VARIANT cell = Cell(row, column);
  VARIANT number;
  ::VariantInit(&number);
  const HRESULT hr = ::VariantChangeType(&number, &cell, 0, VT_I8);
  if (FAILED(hr))
    Check(hr, FillIn(Tr("%s (variant type %s) does not convert to an integer"),
                     {ChannelListCellName(row, column), std::to_string(V_VT(&cell))}));
  return V_I8(&number);
}

std::string TComChannelList::Text(std::int32_t row, std::int32_t column) const {
  VARIANT cell = Cell(row, column);
  // Text cells are read straight from the array, without a conversion that would allocate another
  // string.
  if (V_VT(&cell) == VT_BSTR) return FromBstr(V_BSTR(&cell));
  VARIANT text;
  ::VariantInit(&text);
  const HRESULT hr = ::VariantChangeType(&text, &cell, 0, VT_BSTR);
  if (FAILED(hr))
    Check(hr, FillIn(Tr("%s (variant type %s) does not convert to a text"),
                     {ChannelListCellName(row, column), std::to_string(V_VT(&cell))}));
  // The converted string belongs to this call, so it is copied out before being cleared.
  std::string result = FromBstr(V_BSTR(&text));
  ::VariantClear(&text);
  return result;
}

}  // namespace zentrano::com

namespace zentrano {

// Creating the client joins the calling thread to a COM apartment but does not contact DVBViewer
// yet; its first call does. The client should be used and destroyed on this same thread, as
// leaving the apartment counts per thread.
std::unique_ptr<TDVBViewerClient> CreateDVBViewerClient() {
  return std::make_unique<com::TDVBViewer>();
}

}  // namespace zentrano
