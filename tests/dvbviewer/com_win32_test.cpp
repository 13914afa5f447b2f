// The COM link against a DVBViewer of the test, registered in the real running-object
// table. The test server builds its method tables by hand from the method numbers, so
// the client's interface declarations are checked against those numbers, not against
// themselves.

#include <gtest/gtest.h>

#include <windows.h>

#include <objbase.h>
#include <oleauto.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/ini_document.h"
#include "dvbviewer/automation.h"
#include "dvbviewer/channel_import.h"
#include "dvbviewer/fake_dvbviewer.h"
#include "dvbviewer/presence.h"
#include "dvbviewer/running_objects.h"
#include "dvbviewer/win32/dvbviewer_interfaces.h"
#include "model/channel.h"
#include "model/channel_manager.h"
#include "platform/error.h"
#include "platform/utf8.h"

namespace zentrano {
namespace {

using com::MethodSlot;
using Method = void (*)();

// RawObject points back at its server, and TestServer holds RawObjects by value, so one of the two
// names has to be known ahead of its definition.
struct TestServer;

// A COM object: a method table and the server it belongs to.
struct RawObject {
  // Must stay the first member: a COM interface pointer points at the address of a method table,
  // so a pointer to this struct can be handed out as an interface pointer as it is.
  const Method* table;
  TestServer* server;
  // Counted but never acted on. The objects are owned by the TestServer, so a count that falls to
  // zero frees nothing.
  ULONG references;
  bool isViewer;
  std::size_t index;  // a guide event's place
};

// An event as the test server's guide gives it.
struct GuideItem {
  std::wstring title, shortText, description;
  // Both are in days, the length as a fraction of one: 90.0 / 1440 is 90 minutes.
  DATE time, duration;
  int content;
};

// The DVBViewer of the test.
struct TestServer {
  std::wstring dataFolder = L"C:\\ProgramData\\CM\\DVBViewer\\";
  std::vector<std::vector<VARIANT>> rows;  // owned; cleared by the destructor
  LONG rowLow = 1, columnLow = 1;          // bounds as another server may choose them
  std::set<std::wstring> favourites;
  // Compared with a counter raised before the comparison, so the first call is 1 and the default 0
  // matches no call.
  int failFavouriteCall = 0;               // the IsFavorite call (from 1) that fails with E_FAIL
  // The row count given beside the list still comes from rows, even when this function supplies
  // the list.
  std::function<void(VARIANT&)> makeList;  // replaces the list when set
  std::vector<std::string> calls;
  int favouriteCalls = 0;
  // The versions of IDVBViewer the server gives out, and those the client asked for.
  std::vector<const IID*> givenViewers = {&com::IID_IDVBViewer3, &com::IID_IDVBViewer2,
                                          &com::IID_IDVBViewer};
  // In the order asked, including the versions that were refused.
  std::vector<std::string> askedViewers;

  // The guide: the manager's answer (a failure, or S_OK with no object when null), the
  // collection Get answers (none when null), its events, and the window asked.
  HRESULT guideManagerResult = S_OK;
  bool nullGuideManager = false, nullCollection = false;
  std::vector<GuideItem> guide;
  std::vector<RawObject> guideObjects;  // one per event
  // Holds the bare name, such as "Item", without the index recorded with it. Empty lets every
  // guide call through.
  std::string failGuideCall;            // the guide call that fails with E_FAIL
  std::vector<double> askedWindow;      // sid, tid, start, end

  // Each object holds a pointer to this server, so a TestServer has to stay where it was
  // constructed; a copy's objects would still point at the first one.
  RawObject viewer, osd, channels, favouritesManager, guideManager, guideCollection;

  TestServer();
  // Frees the strings in the cells. The lists given to the client hold copies of the cells, so
  // nothing is freed twice.
  ~TestServer() {
    for (auto& row : rows)
      for (VARIANT& v : row) ::VariantClear(&v);
  }

  // VARIANT is a plain struct whose copy shares its string, so the row is moved in and the server
  // becomes the one that clears it.
  void AddRow(std::vector<VARIANT> row) { rows.push_back(std::move(row)); }
  void SetGuide(std::vector<GuideItem> items);
};

VARIANT Int(LONG v) {
  VARIANT x;
  ::VariantInit(&x);
  V_VT(&x) = VT_I4;
  V_I4(&x) = v;
  return x;
}

// The string is allocated here and belongs to the variant; whoever holds the variant must clear
// it.
VARIANT Str(const wchar_t* s) {
  VARIANT x;
  ::VariantInit(&x);
  V_VT(&x) = VT_BSTR;
  V_BSTR(&x) = ::SysAllocString(s);
  return x;
}

// VT_NULL is not the same as the VT_EMPTY that VariantInit leaves: the import reads an empty cell
// as 0 but refuses a null one.
VARIANT Null() {
  VARIANT x;
  ::VariantInit(&x);
  V_VT(&x) = VT_NULL;
  return x;
}

// A channel row of 27 cells: the given ones, 0 elsewhere.
std::vector<VARIANT> ChannelRow(const wchar_t* name, LONG flags, LONG tunerType, LONG sid, LONG tid,
                                LONG nid) {
  // The integer cells own no memory, so the named columns can be overwritten below without
  // clearing them first.
  std::vector<VARIANT> row;
  for (int c = 0; c < column::Count; ++c) row.push_back(Int(0));
  row[column::Root] = Str(L"Astra 19.2E");
  row[column::Name] = Str(name);
  row[column::Category] = Str(L"Öffentlich");
  row[column::Flags] = Int(flags);
  row[column::TunerType] = Int(tunerType);
  row[column::SID] = Int(sid);
  row[column::TID] = Int(tid);
  row[column::NID] = Int(nid);
  return row;
}

// ----- the method tables -----

TestServer& ServerOf(void* self) {
  // Works for each object of the server, since self is the RawObject whose table the call came
  // through.
  return *static_cast<RawObject*>(self)->server;
}

// The name of a version of IDVBViewer, or empty for another identifier.
std::string ViewerVersion(REFIID iid) {
  if (iid == com::IID_IDVBViewer3) return "IDVBViewer3";
  if (iid == com::IID_IDVBViewer2) return "IDVBViewer2";
  if (iid == com::IID_IDVBViewer) return "IDVBViewer";
  return {};
}

HRESULT STDMETHODCALLTYPE QueryInterface(void* self, REFIID iid, void** out) {
  auto* object = static_cast<RawObject*>(self);
  bool given = false;
  // Versions of IDVBViewer are considered for the viewer alone; the other objects answer to
  // IUnknown and IDispatch.
  if (object->isViewer && !ViewerVersion(iid).empty()) {
    TestServer& server = *object->server;
    // Recorded before the decision, so that a test sees the whole series of attempts and not just
    // the one that succeeded.
    server.askedViewers.push_back(ViewerVersion(iid));
    for (const IID* version : server.givenViewers) given = given || iid == *version;
  }
  if (iid == IID_IUnknown || iid == IID_IDispatch || given) {
    // One table serves every interface of the object, so the same pointer is returned for each
    // accepted identifier, with a reference that the caller must release.
    ++object->references;
    *out = self;
    return S_OK;
  }
  *out = nullptr;
  // COM requires the out pointer to be null whenever an interface is refused, which is why it is
  // set before this return.
  return E_NOINTERFACE;
}
ULONG STDMETHODCALLTYPE AddRef(void* self) {
  return ++static_cast<RawObject*>(self)->references;
}
// Does no cleanup at zero, because the memory belongs to the TestServer and not to the reference
// count.
ULONG STDMETHODCALLTYPE Release(void* self) {
  return --static_cast<RawObject*>(self)->references;
}
HRESULT STDMETHODCALLTYPE GetTypeInfoCount(void*, UINT* count) {
  *count = 0;
  return S_OK;
}
// Fills each slot the test does not implement. A client that calls a wrong method number therefore
// gets E_NOTIMPL as a visible failure, unless the number is that of another filled slot.
HRESULT STDMETHODCALLTYPE NotImplemented(void*) {
  return E_NOTIMPL;
}

// Returning an object passes a reference to the caller under COM's rules, so the count goes up
// before the pointer leaves.
HRESULT Hand(RawObject& object, void** out) {
  ++object.references;
  *out = &object;
  return S_OK;
}
// Like the other getters, it records its name first, so the tests can compare the exact order of
// the client's calls.
HRESULT STDMETHODCALLTYPE GetOSD(void* self, void** out) {
  ServerOf(self).calls.push_back("OSD");
  return Hand(ServerOf(self).osd, out);
}
HRESULT STDMETHODCALLTYPE GetChannelManager(void* self, void** out) {
  ServerOf(self).calls.push_back("ChannelManager");
  return Hand(ServerOf(self).channels, out);
}
HRESULT STDMETHODCALLTYPE GetFavoritesManager(void* self, void** out) {
  ServerOf(self).calls.push_back("FavoritesManager");
  return Hand(ServerOf(self).favouritesManager, out);
}
// A fresh string for each call; the caller owns it and has to free it.
HRESULT STDMETHODCALLTYPE GetDataFolder(void* self, BSTR* folder) {
  ServerOf(self).calls.push_back("DataFolder");
  *folder = ::SysAllocString(ServerOf(self).dataFolder.c_str());
  return S_OK;
}
HRESULT STDMETHODCALLTYPE GetChannelList(void* self, VARIANT* list, LONG* rowCount) {
  TestServer& server = ServerOf(self);
  server.calls.push_back("ChannelList");
  *rowCount = static_cast<LONG>(server.rows.size());
  // Lets a test return a list of the wrong shape. The count has already been set from rows by
  // then.
  if (server.makeList) {
    server.makeList(*list);
    return S_OK;
  }
  // The first dimension is the rows and the second the columns. Each bound holds the number of
  // elements and then the lowest index.
  SAFEARRAYBOUND bounds[2] = {{static_cast<ULONG>(server.rows.size()), server.rowLow},
                              {static_cast<ULONG>(column::Count), server.columnLow}};
  SAFEARRAY* array = ::SafeArrayCreate(VT_VARIANT, 2, bounds);
  for (LONG r = 0; r < static_cast<LONG>(server.rows.size()); ++r) {
    for (LONG c = 0; c < static_cast<LONG>(server.rows[r].size()); ++c) {
      // Shifts the zero-based position by the lower bounds: with both at 1, row 0 and column 26 go
      // to [1, 27]. SafeArrayPutElement stores a copy of the cell, strings included, so rows stays
      // intact for the next call.
      LONG index[2] = {server.rowLow + r, server.columnLow + c};
      ::SafeArrayPutElement(array, index, &server.rows[r][c]);
    }
  }
  V_VT(list) = VT_ARRAY | VT_VARIANT;
  // The array passes to the caller inside the variant, and clearing that variant destroys it.
  V_ARRAY(list) = array;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE IsFavorite(void* self, BSTR key, VARIANT_BOOL* favourite) {
  TestServer& server = ServerOf(self);
  // Takes the length stored with the BSTR instead of searching for a terminator, so the key is
  // compared exactly as it was sent.
  const std::wstring text(key, ::SysStringLen(key));
  // wchar_t has 16 bits on Windows, so the characters can be copied one by one into a UTF-16
  // string before the conversion.
  server.calls.push_back("IsFavorite " + utf8::FromUtf16(std::u16string(text.begin(), text.end())));
  // The call is recorded and counted before it may fail, and on failure the answer is left
  // unwritten.
  if (++server.favouriteCalls == server.failFavouriteCall) return E_FAIL;
  *favourite = server.favourites.count(text) ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

RawObject& GuideObject(void* self) {
  return *static_cast<RawObject*>(self);
}
// Records a guide call; false when the test wants it to fail.
bool GuideCall(void* self, const std::string& call) {
  TestServer& server = ServerOf(self);
  server.calls.push_back(call);
  // Compares the part before the first space, so "Item 3" fails when failGuideCall is "Item". With
  // no space, find gives npos and the whole name is compared.
  return call.substr(0, call.find(' ')) != server.failGuideCall;
}
HRESULT STDMETHODCALLTYPE GetGuideManager(void* self, void** out) {
  TestServer& server = ServerOf(self);
  server.calls.push_back("EPGManager");
  *out = nullptr;
  // With the null flag set and the result left at S_OK, this returns success without an object, a
  // case the client has to tell apart from a failure.
  if (FAILED(server.guideManagerResult) || server.nullGuideManager)
    return server.guideManagerResult;
  return Hand(server.guideManager, out);
}
HRESULT STDMETHODCALLTYPE GetGuideEvents(void* self, int sid, int tid, DATE start, DATE end,
                                         void** out) {
  TestServer& server = ServerOf(self);
  *out = nullptr;
  if (!GuideCall(self, "Get")) return E_FAIL;
  // Written only when the call does not fail, and overwritten each time, so it holds the window of
  // the last Get that succeeded.
  server.askedWindow = {double(sid), double(tid), start, end};
  // Success with a null collection: the client must treat this as a channel without events.
  if (server.nullCollection) return S_OK;
  return Hand(server.guideCollection, out);
}
HRESULT STDMETHODCALLTYPE GetGuideCount(void* self, int* count) {
  if (!GuideCall(self, "Count")) return E_FAIL;
  *count = static_cast<int>(ServerOf(self).guide.size());
  return S_OK;
}
HRESULT STDMETHODCALLTYPE GetGuideItem(void* self, int index, void** out) {
  TestServer& server = ServerOf(self);
  *out = nullptr;
  if (!GuideCall(self, "Item " + std::to_string(index))) return E_FAIL;
  // Gives out the address of an element of guideObjects, which stays valid only until SetGuide
  // fills that vector again.
  return Hand(server.guideObjects.at(static_cast<std::size_t>(index)), out);
}
// The object carries just its position; the data is looked up in the server's guide, so guide and
// guideObjects must stay in step.
const GuideItem& ItemOf(void* self) {
  return ServerOf(self).guide[GuideObject(self).index];
}
// An empty text yields an empty BSTR and not a null one. The caller frees the string.
HRESULT STDMETHODCALLTYPE GetItemText(const std::wstring& text, BSTR* out) {
  *out = ::SysAllocString(text.c_str());
  return S_OK;
}
HRESULT STDMETHODCALLTYPE GetItemTitle(void* self, BSTR* out) {
  if (!GuideCall(self, "Title")) return E_FAIL;
  return GetItemText(ItemOf(self).title, out);
}
// The method called Event carries the short text, not the title.
HRESULT STDMETHODCALLTYPE GetItemEvent(void* self, BSTR* out) {
  if (!GuideCall(self, "Event")) return E_FAIL;
  return GetItemText(ItemOf(self).shortText, out);
}
HRESULT STDMETHODCALLTYPE GetItemDescription(void* self, BSTR* out) {
  if (!GuideCall(self, "Description")) return E_FAIL;
  return GetItemText(ItemOf(self).description, out);
}
HRESULT STDMETHODCALLTYPE GetItemTime(void* self, DATE* out) {
  if (!GuideCall(self, "Time")) return E_FAIL;
  *out = ItemOf(self).time;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE GetItemDuration(void* self, DATE* out) {
  if (!GuideCall(self, "Duration")) return E_FAIL;
  *out = ItemOf(self).duration;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE GetItemContent(void* self, int* out) {
  if (!GuideCall(self, "Content")) return E_FAIL;
  *out = ItemOf(self).content;
  return S_OK;
}

// Brings methods of different signatures to one pointer type for the table. The compiler no longer
// checks them afterwards, so each signature here must match what the client calls through that
// slot.
template <class F>
Method M(F f) {
  return reinterpret_cast<Method>(f);
}

// A method table of `size` slots: IUnknown and IDispatch, the given methods at their
// numbers, and a failing placeholder everywhere else.
std::vector<Method> MethodTable(int lastMethod, std::vector<std::pair<int, Method>> methods) {
  // The table reaches up to lastMethod, not just to the highest implemented number. A call to a
  // number in between meets the placeholder instead of reading past the end.
  std::vector<Method> table(static_cast<std::size_t>(MethodSlot(lastMethod) + 1),
                            M(&NotImplemented));
  table[0] = M(&QueryInterface);
  table[1] = M(&AddRef);
  table[2] = M(&Release);
  // Slots 4 to 6, the rest of IDispatch, keep the placeholder. Calls by name through Invoke
  // therefore fail, and the client has to use the method slots directly.
  table[3] = M(&GetTypeInfoCount);
  for (auto [number, method] : methods)
    table[static_cast<std::size_t>(MethodSlot(number))] = method;
  return table;
}

// The tables are constant vectors that never grow, so the pointers taken with data() stay valid
// for every server. The numbers are written out here on purpose and must not be taken from the
// client's declarations, or the tests would compare those with themselves.
const std::vector<Method> kViewerTable = MethodTable(40, {{1, M(&GetOSD)},
                                                          {4, M(&GetGuideManager)},
                                                          {6, M(&GetChannelManager)},
                                                          {28, M(&GetFavoritesManager)}});
const std::vector<Method> kOSDTable = MethodTable(20, {{16, M(&GetDataFolder)}});
const std::vector<Method> kChannelsTable = MethodTable(10, {{8, M(&GetChannelList)}});
const std::vector<Method> kFavouritesTable = MethodTable(10, {{8, M(&IsFavorite)}});
// The guide's interfaces, by the methods' numbers in DVBViewer's type library.
const std::vector<Method> kGuideManagerTable = MethodTable(11, {{3, M(&GetGuideEvents)}});
// Item comes before Count in the numbering, so exchanging the two would send an index to the wrong
// method.
const std::vector<Method> kGuideCollectionTable =
    MethodTable(3, {{1, M(&GetGuideItem)}, {2, M(&GetGuideCount)}});
const std::vector<Method> kGuideItemTable = MethodTable(22, {{5, M(&GetItemContent)},
                                                             {7, M(&GetItemDescription)},
                                                             {9, M(&GetItemDuration)},
                                                             {11, M(&GetItemEvent)},
                                                             {15, M(&GetItemTime)},
                                                             {17, M(&GetItemTitle)}});

// Every object starts with one reference held by the server itself, so balanced calls from the
// client bring the count back to 1.
TestServer::TestServer()
    : viewer{kViewerTable.data(), this, 1, true, 0},
      osd{kOSDTable.data(), this, 1, false, 0},
      channels{kChannelsTable.data(), this, 1, false, 0},
      favouritesManager{kFavouritesTable.data(), this, 1, false, 0},
      guideManager{kGuideManagerTable.data(), this, 1, false, 0},
      guideCollection{kGuideCollectionTable.data(), this, 1, false, 0} {}

// Drops the old event objects, so no client may still hold one of them when a test sets a new
// guide.
void TestServer::SetGuide(std::vector<GuideItem> items) {
  guide = std::move(items);
  guideObjects.clear();
  for (std::size_t i = 0; i < guide.size(); ++i)
    guideObjects.push_back({kGuideItemTable.data(), this, 1, false, i});
}

// The local DATE of a moment in seconds since 1970 UTC, by the system's local clock and its
// own date arithmetic.
DATE LocalDate(std::int64_t utc) {
  // FILETIME counts steps of 100 nanoseconds from 1601. 11644473600 is the number of seconds from
  // 1601 to 1970, and each second has 10000000 steps.
  const std::uint64_t ticks = static_cast<std::uint64_t>(utc + 11644473600) * 10000000;
  // The low half comes first; the cast cuts the upper 32 bits off, and the shift brings them down
  // for the second member.
  const FILETIME file = {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  SYSTEMTIME universal, local;
  ::FileTimeToSystemTime(&file, &universal);
  ::SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local);
  // Counts days from 1899-12-30, with the time of day as the fraction: 46391.0 is 2027-01-04 at
  // midnight. The null time zone above selects the system's own, with the daylight rule that
  // applies on the given date.
  DATE date = 0;
  ::SystemTimeToVariantTime(&local, &date);
  return date;
}

// 2027-01-04 at 20:15 and 21:45 UTC; in summer, 2027-07-04 20:15 UTC.
constexpr std::int64_t k2015 = 1799093700, k2145 = 1799099100, kSummer = 1814732100;

// ----- the tests -----

class ComLink : public ::testing::Test {
 protected:
  void SetUp() override {
    // COM has to be initialised on this thread before the running-object table is used. SUCCEEDED
    // also accepts S_FALSE, which reports that it already was.
    ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  }
  void TearDown() override {
    // Has to come before CoUninitialize, and it also covers a test that stopped early with the
    // server still registered.
    Revoke();
    ::CoUninitialize();
  }

  void Register() {
    // The cast works because the viewer begins with its table pointer, as an interface does. The
    // strong registration keeps its own reference until it is revoked.
    ASSERT_EQ(::RegisterActiveObject(reinterpret_cast<IUnknown*>(&server_.viewer),
                                     com::CLSID_DVBViewer, ACTIVEOBJECT_STRONG, &cookie_),
              S_OK);
  }
  void Revoke() {
    // The cookie is cleared afterwards, so a second call, such as TearDown's after a test's own
    // Revoke, does nothing.
    if (cookie_) ::RevokeActiveObject(cookie_, nullptr);
    cookie_ = 0;
  }

  std::vector<std::string> Import() {
    // Each import creates its own client, so an interface or manager bound by an earlier one
    // cannot influence the result.
    const auto client = CreateDVBViewerClient();
    ImportDVBViewerChannels(*client, channels_, ini_, folder_);
    // The favourites, as the trees ask them when they show the channels.
    testing::AskAllFavourites(*client, channels_);
    // The names come in the order of the channel manager. Nothing here empties channels_ or
    // folder_ beforehand, so a test that imports repeatedly clears them itself where that matters.
    std::vector<std::string> names;
    channels_.ForEachChannel([&](TDVBVChannel& ch) { names.push_back(ch.Name); });
    return names;
  }

  TestServer server_;
  DWORD cookie_ = 0;
  TChannelManager channels_;
  TMemIniFile ini_;
  std::string folder_;
};

TEST_F(ComLink, TheScanFindsDVBViewerByItsRegistration) {
  // Needs a machine on which no DVBViewer is running, as one would already be registered under the
  // same class.
  EXPECT_FALSE(IsDVBViewerRunning());
  Register();

  std::vector<std::u16string> names;
  const auto table = OpenRunningObjectTable();
  const auto monikers = table->EnumRunning();
  ASSERT_NE(monikers, nullptr);
  while (const auto name = monikers->Next()) names.push_back(*name);
  // The display name of an object registered by class is an exclamation mark followed by the class
  // identifier in braces.
  EXPECT_NE(std::find(names.begin(), names.end(), u"!{D0B1ACAD-1190-4E6D-BD60-41DFA6A28E30}"),
            names.end());
  EXPECT_TRUE(IsDVBViewerRunning());

  Revoke();
  EXPECT_FALSE(IsDVBViewerRunning());
}

TEST_F(ComLink, ImportsThroughTheRealCalls) {
  // Flag 8 marks television, 16 radio, and 1 added to either means encrypted: 9 is an encrypted TV
  // channel and 17 an encrypted radio channel. The row with flags 0 is neither and must be missing
  // from the result.
  server_.AddRow(ChannelRow(L"Das Erste HD", 8, 1, 10301, 1019, 1));
  server_.AddRow(ChannelRow(L"BR Fernsehen Süd", 9, 1, 28107, 1101, 1));
  server_.AddRow(ChannelRow(L"Data", 0, 1, 5, 5, 5));
  server_.AddRow(ChannelRow(L"Bayern 1", 17, 3, 28400, 1093, 1));
  // The key is a number and the channel's name. Here the number is 1073741824 + 28107, the second
  // part being the SID.
  server_.favourites = {L"1073769931|BR Fernsehen Süd"};
  Register();

  EXPECT_EQ(Import(), (std::vector<std::string>{"Das Erste HD", "BR Fernsehen Süd", "Bayern 1"}));
  EXPECT_EQ(folder_, "C:\\ProgramData\\CM\\DVBViewer\\");
  // Fixes the order of the calls as well as their keys. The data row is left out by the import, so
  // no favourite is asked for it.
  EXPECT_EQ(server_.calls,
            (std::vector<std::string>{"OSD", "DataFolder", "ChannelManager", "FavoritesManager",
                                      "ChannelList", "IsFavorite 1073752125|Das Erste HD",
                                      "IsFavorite 1073769931|BR Fernsehen Süd",
                                      "IsFavorite 2147512048|Bayern 1"}));
  // The last argument is the row's tuner type plus one: 2 for type 1 here, and 4 for Bayern 1 with
  // type 3.
  const TDVBVChannel* br = channels_.GetChannelByEPGID(TEPGChannelID::Make(28107, 1101, 1, 2).ID);
  ASSERT_NE(br, nullptr);
  EXPECT_EQ(br->GetNamePath(), "Astra 19.2E\\Öffentlich\\BR Fernsehen Süd");
  EXPECT_TRUE(br->IsFavorite());
  EXPECT_TRUE(br->IsEncrypted);
  const TDVBVChannel* bayern =
      channels_.GetChannelByEPGID(TEPGChannelID::Make(28400, 1093, 1, 4).ID);
  ASSERT_NE(bayern, nullptr);
  EXPECT_TRUE(bayern->IsRadio);
  EXPECT_TRUE(bayern->IsEncrypted);
}

TEST_F(ComLink, CellsConvertAsVariantsDo) {
  std::vector<VARIANT> row = ChannelRow(L"Converted", 8, 1, 0, 0, 0);
  ::VariantClear(&row[column::SID]);
  row[column::SID] = Str(L"42");     // text holding a number
  ::VariantInit(&row[column::TID]);  // empty: 0
  ::VariantClear(&row[column::Name]);
  row[column::Name] = Int(112);  // a number where text is read
  // The cell held an integer, which owns nothing, so its type can be changed in place without a
  // clear.
  V_VT(&row[column::NID]) = VT_R8;
  V_R8(&row[column::NID]) = 7.0;
  server_.AddRow(std::move(row));
  // With the lower bounds at 0 instead of 1, an import that assumed a fixed first index would read
  // shifted cells.
  server_.rowLow = 0;
  server_.columnLow = 0;
  Register();
  EXPECT_EQ(Import(), (std::vector<std::string>{"112"}));
  // Shows each conversion in the identifier: the text "42" became 42, the empty cell 0 and the
  // floating-point 7.0 became 7.
  EXPECT_NE(channels_.GetChannelByEPGID(TEPGChannelID::Make(42, 0, 7, 2).ID), nullptr);
}

TEST_F(ComLink, FailuresRaiseErrorsNamingTheCallAndTheHResult) {
  // Runs an import and turns its outcome into text, so that a missing error shows up as "no error"
  // in the failed check.
  auto message = [&] {
    try {
      Import();
    } catch (const Error& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  auto contains = [](const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  };

  // Nothing registered, and the class is not installed either.
  const std::string notInstalled = message();
  // 0x80040154 is the system's "class not registered", so this step expects a machine without an
  // installed DVBViewer.
  EXPECT_TRUE(contains(notInstalled, "starting DVBViewer's automation server: HRESULT 0x80040154"))
      << notInstalled;

  server_.AddRow(ChannelRow(L"One", 8, 1, 1, 1, 1));
  server_.AddRow(ChannelRow(L"Two", 8, 1, 2, 1, 1));
  server_.AddRow(ChannelRow(L"Three", 8, 1, 3, 1, 1));
  // The first channel is answered and the second fails. The earlier attempt never reached the
  // server, so its counter still stands at 0.
  server_.failFavouriteCall = 2;
  Register();
  const std::string failing = message();
  EXPECT_TRUE(contains(failing,
                       "IFavoritesManager.IsFavoritebyChannelID (method 8, favourites query): "
                       "HRESULT 0x80004005"))
      << failing;
  std::vector<std::string> kept;
  channels_.ForEachChannel([&](TDVBVChannel& ch) { kept.push_back(ch.Name); });
  // The channels are read whole before their favourites are asked.
  EXPECT_EQ(kept, (std::vector<std::string>{"One", "Two", "Three"}));

  // Switched off again so that the next error can come only from the cell. Its row and column are
  // reported from zero, [1, 26], although the array's own bounds start at 1; type 1 is VT_NULL.
  server_.failFavouriteCall = 0;
  server_.rows[1][column::SID] = Null();
  channels_.Clear();
  const std::string nullCell = message();
  EXPECT_TRUE(contains(nullCell, "cell [1, 26] (variant type 1) does not convert to an integer"))
      << nullCell;

  // One dimension of three cells starting at 0. It replaces the whole list, so the null cell left
  // in rows no longer plays a part.
  server_.makeList = [](VARIANT& list) {
    SAFEARRAYBOUND bound = {3, 0};
    V_VT(&list) = VT_ARRAY | VT_VARIANT;
    V_ARRAY(&list) = ::SafeArrayCreate(VT_VARIANT, 1, &bound);
  };
  const std::string flat = message();
  EXPECT_TRUE(contains(flat, "the channel list is not a two-dimensional array")) << flat;
}

// DVBViewer's older versions give out only the older interfaces; the methods called are
// IDVBViewer's, at the same places in all of them.
TEST_F(ComLink, BindsTheNewestInterfaceVersionGivenOut) {
  const IID* const v3 = &com::IID_IDVBViewer3;
  const IID* const v2 = &com::IID_IDVBViewer2;
  const IID* const v1 = &com::IID_IDVBViewer;
  // The client asks from the newest version down and stops at the first one granted. The last case
  // leaves out version 2, which must not be noticed, because version 3 is accepted at once.
  struct Case {
    std::vector<const IID*> given;
    std::vector<std::string> asked;
  } cases[] = {
      {{v3, v2, v1}, {"IDVBViewer3"}},
      {{v2, v1}, {"IDVBViewer3", "IDVBViewer2"}},
      {{v1}, {"IDVBViewer3", "IDVBViewer2", "IDVBViewer"}},
      {{v3, v1}, {"IDVBViewer3"}},
  };
  server_.AddRow(ChannelRow(L"Das Erste HD", 8, 1, 10301, 1019, 1));
  server_.favourites = {L"1073752125|Das Erste HD"};
  Register();
  // The server stays registered throughout; a new client per case makes the question about
  // versions start afresh.
  for (const Case& c : cases) {
    server_.givenViewers = c.given;
    server_.askedViewers.clear();
    server_.calls.clear();
    channels_.Clear();
    folder_.clear();
    EXPECT_EQ(Import(), (std::vector<std::string>{"Das Erste HD"})) << c.asked.back();
    EXPECT_EQ(server_.askedViewers, c.asked);
    EXPECT_EQ(folder_, "C:\\ProgramData\\CM\\DVBViewer\\");
    // Five calls to read the list and one IsFavorite for the single channel.
    EXPECT_EQ(server_.calls.size(), 6u) << c.asked.back();
    const TDVBVChannel* erste =
        channels_.GetChannelByEPGID(TEPGChannelID::Make(10301, 1019, 1, 2).ID);
    ASSERT_NE(erste, nullptr);
    EXPECT_TRUE(erste->IsFavorite());
  }
}

TEST_F(ComLink, AServerGivingOutNoVersionFailsBeforeAnyCall) {
  server_.AddRow(ChannelRow(L"Das Erste HD", 8, 1, 10301, 1019, 1));
  server_.givenViewers.clear();
  Register();
  try {
    Import();
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    const std::string expected =
        "DVBViewer automation, asking DVBViewer for IDVBViewer3, IDVBViewer2 or IDVBViewer: "
        "HRESULT 0x80004002";
    // Only the beginning is compared, since the text after the HRESULT is not fixed by this test.
    EXPECT_EQ(std::string(e.what()).substr(0, expected.size()), expected);
  }
  EXPECT_EQ(server_.askedViewers,
            (std::vector<std::string>{"IDVBViewer3", "IDVBViewer2", "IDVBViewer"}));
  // The objects behind the viewer must not be touched before a version is bound, and the folder
  // and the channels must stay empty.
  EXPECT_TRUE(server_.calls.empty());
  EXPECT_TRUE(folder_.empty());
  EXPECT_EQ(channels_.ChannelCount(), 0u);
}

// The guide by the numbers of DVBViewer's methods: the manager's Get with the window in
// local time, the count, and each event's title, time, length and texts, in that order.
TEST_F(ComLink, ReadsAChannelsGuideThroughTheRealCallsInLocalTime) {
  // The lengths are fractions of a day: 90.0 / 1440 gives 5400 seconds, 0.5 / 24 gives 1800 and
  // 1.0 / 1440 gives 60. The summer event checks that the offset of its own date is used, where
  // the local zone has daylight time.
  server_.SetGuide(
      {{L"Tatort", L"Das Opfer", L"Ein \"Fall\" für zwei.", LocalDate(k2015), 90.0 / 1440, 0x10},
       {L"Tagesthemen", L"", L"", LocalDate(k2145), 0.5 / 24, 0x20},
       {L"Sommer", L"Ü", L"", LocalDate(kSummer), 1.0 / 1440, 0}});
  Register();
  const auto client = CreateDVBViewerClient();
  const auto events = client->GetGuide(10301, 1019, k2015 - 3600, k2015 + kGuideAhead);
  EXPECT_EQ(events, (TGuideEvents{
                        {k2015, k2015 + 5400, "Tatort", "Das Opfer", "Ein \"Fall\" für zwei.", 16},
                        {k2145, k2145 + 1800, "Tagesthemen", "", "", 32},
                        {kSummer, kSummer + 60, "Sommer", "Ü", "", 0},
                    }));
  ASSERT_EQ(server_.askedWindow.size(), 4u);
  EXPECT_EQ(server_.askedWindow[0], 10301);
  EXPECT_EQ(server_.askedWindow[1], 1019);
  // A DATE is a double, so the times are compared with a tolerance of a hundredth of a second.
  EXPECT_NEAR(server_.askedWindow[2], LocalDate(k2015 - 3600), 0.01 / 86400);
  EXPECT_NEAR(server_.askedWindow[3], LocalDate(k2015 + kGuideAhead), 0.01 / 86400);
  std::vector<std::string> calls = {"EPGManager", "Get", "Count"};
  for (int i = 0; i < 3; ++i)
    for (const char* call :
         {"Item", "Title", "Time", "Duration", "Event", "Description", "Content"})
      calls.push_back(call == std::string("Item") ? "Item " + std::to_string(i) : call);
  EXPECT_EQ(server_.calls, calls);

  // The manager is kept; a channel DVBViewer gives no collection for has no events.
  server_.calls.clear();
  server_.nullCollection = true;
  EXPECT_EQ(client->GetGuide(1, 2, 0, 1), TGuideEvents{});
  // A single call: the manager is not fetched again, and without a collection the count is not
  // asked either.
  EXPECT_EQ(server_.calls, std::vector<std::string>{"Get"});
  // Many channels: one after the other.
  server_.nullCollection = false;
  server_.SetGuide({});
  std::vector<std::optional<TGuideEvents>> answers;
  client->GetGuides({{1, 2}, {3, 4}}, 0, 1, answers);
  // Both answers hold an empty list, which is different from an optional without a value: the
  // channels were asked and have no events.
  EXPECT_EQ(answers, (std::vector<std::optional<TGuideEvents>>{TGuideEvents{}, TGuideEvents{}}));
  // The window keeps the last request, so a SID of 3 shows that the second channel was asked after
  // the first.
  EXPECT_EQ(server_.askedWindow[0], 3);
}

TEST_F(ComLink, NoGuideManagerMeansNoGuideAndOtherFailuresRaise) {
  Register();
  // A manager that is not implemented, not supported or null means that there is no guide at all,
  // returned as nullopt. Any other failure has to surface as an error.
  const struct {
    const char* what;
    HRESULT result;
    bool null;
    const char* message;  // none: no guide
  } managers[] = {
      {"not implemented", E_NOTIMPL, false, nullptr},
      {"no such interface", E_NOINTERFACE, false, nullptr},
      {"no object", S_OK, true, nullptr},
      {"failing", E_FAIL, false,
       "DVBViewer automation, IDVBViewer.EPGManager (method 4, programme guide): HRESULT "
       "0x80004005"},
  };
  for (const auto& c : managers) {
    server_.guideManagerResult = c.result;
    server_.nullGuideManager = c.null;
    // A client keeps its manager once it has it, so each case needs a new one.
    const auto client = CreateDVBViewerClient();
    try {
      EXPECT_EQ(client->GetGuide(1, 2, 0, 1), std::nullopt) << c.what;
      // Reached only without an error, so the case must not have named a message; the handler
      // below checks the opposite.
      EXPECT_EQ(c.message, nullptr) << c.what;
    } catch (const Error& e) {
      ASSERT_NE(c.message, nullptr) << c.what << ": " << e.what();
      EXPECT_EQ(std::string(e.what()).substr(0, std::strlen(c.message)), c.message);
    }
  }

  server_.guideManagerResult = S_OK;
  server_.nullGuideManager = false;
  // The first nine cases make one call fail with a sound event: 46391.0 is a valid day and 0.1 a
  // length of 2 hours 24 minutes. The last three name no failing call; there the value itself has
  // to be refused.
  const struct {
    const char* what;
    std::string failing;
    GuideItem item;
    const char* message;
  } faults[] = {
      {"Get",
       "Get",
       {L"T", L"", L"", 46391.0, 0.1, 0},
       "IEPGManager.Get (method 3, programme guide)"},
      {"Count", "Count", {L"T", L"", L"", 46391.0, 0.1, 0}, "IEPGCollection.Count (method 2"},
      {"Item", "Item", {L"T", L"", L"", 46391.0, 0.1, 0}, "IEPGCollection.Item (method 1"},
      {"Title", "Title", {L"T", L"", L"", 46391.0, 0.1, 0}, "IEPGItem.Title (method 17"},
      {"Time", "Time", {L"T", L"", L"", 46391.0, 0.1, 0}, "IEPGItem.Time (method 15"},
      {"Duration", "Duration", {L"T", L"", L"", 46391.0, 0.1, 0}, "IEPGItem.Duration (method 9"},
      {"Event", "Event", {L"T", L"", L"", 46391.0, 0.1, 0}, "IEPGItem.Event (method 11"},
      {"Description",
       "Description",
       {L"T", L"", L"", 46391.0, 0.1, 0},
       "IEPGItem.Description (method 7"},
      {"Content", "Content", {L"T", L"", L"", 46391.0, 0.1, 0}, "IEPGItem.Content (method 5"},
      {"a negative length",
       "",
       {L"T", L"", L"", 46391.0, -0.1, 0},
       "IEPGItem.Duration (method 9, programme guide): event 0 ends before it starts"},
      {"no date",
       "",
       {L"T", L"", L"", 1e300, 0.1, 0},
       "IEPGItem.Time (method 15, programme guide): event 0: "},
      {"no length",
       "",
       {L"T", L"", L"", 46391.0, std::nan(""), 0},
       "IEPGItem.Duration (method 9, programme guide): event 0: "},
  };
  for (const auto& c : faults) {
    server_.failGuideCall = c.failing;
    // Set before the client exists, and the client of the previous case is already gone, so no
    // event object is in use when the vector is refilled.
    server_.SetGuide({c.item});
    const auto client = CreateDVBViewerClient();
    try {
      (void)client->GetGuide(1, 2, 0, 1);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << c.what << ": " << e.what();
      // The cases with a bad value come from calls that succeeded, so no HRESULT is expected in
      // their text.
      if (!c.failing.empty()) {
        EXPECT_NE(std::string(e.what()).find("HRESULT 0x80004005"), std::string::npos) << c.what;
      }
    }
  }
}

}  // namespace
}  // namespace zentrano
