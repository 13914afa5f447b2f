// dvbviewer-standin.exe as its own process: the real client reaches it through the
// running-object table and cross-process COM (its calls marshalled by the stand-in's
// registered type library). The import of the bundled demo list must give what the
// import of the same file through the in-memory path gives, and what the POSIX
// stand-in's test knows of that list.

#include <gtest/gtest.h>

#include <windows.h>

#include <objbase.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ini_document.h"
#include "channel_file.h"
#include "dvbviewer/automation.h"
#include "dvbviewer/channel_import.h"
#include "dvbviewer/fake_dvbviewer.h"
#include "dvbviewer/presence.h"
#include "dvbviewer/running_objects.h"
#include "dvbviewer/win32/dvbviewer_interfaces.h"
#include "dvbviewer/win32_process.h"
#include "model/channel.h"
#include "model/channel_manager.h"
#include "platform/error.h"
#include "platform/utf8.h"
#include "test_support.h"

namespace zentrano {
namespace {

namespace fs = std::filesystem;
using testing::Process;
using testing::Wide;

// A path of the build as the Windows program sees it: Wine shows the Unix root as Z:.
std::string WindowsPath(std::string path) {
  // The drive goes in front before the slashes are turned, so "/build/demo.json" becomes
  // "Z:\build\demo.json". A path that does not start with a slash just has its slashes turned. The
  // check for an empty path must come before the look at its first character.
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

const std::string kStandin = WindowsPath(ZENTRANO_STANDIN_PATH);
const std::string kDemo = WindowsPath(ZENTRANO_DEMO_CHANNEL_FILE);

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(fs::path(Wide(path)), std::ios::binary);
  out << text;
}

// The in-memory client over the rows and favourites of a channel file.
testing::FakeDVBViewer FromChannelFile(const std::string& path) {
  const standin::TChannelFile file = standin::LoadChannelFile(path);
  testing::FakeDVBViewer fake;
  for (const nlohmann::json& row : file.Rows) {
    // Texts and integers keep their type, integers with 64 bits; what is left, such as null,
    // becomes the empty cell.
    std::vector<TCell> cells;
    for (const nlohmann::json& cell : row) {
      if (cell.is_string())
        cells.emplace_back(cell.get<std::string>());
      else if (cell.is_number_integer())
        cells.emplace_back(cell.get<std::int64_t>());
      else
        cells.emplace_back(std::monostate{});
    }
    fake.Rows.push_back(std::move(cells));
  }
  fake.Favourites.insert(file.Favourites.begin(), file.Favourites.end());
  return fake;
}

std::vector<TDVBVChannel> Channels(const TChannelManager& manager) {
  // Copies, so the result can be used after the manager is gone. They stand in the manager's own
  // order, which lets two imports be compared index by index.
  std::vector<TDVBVChannel> channels;
  manager.ForEachChannel([&](TDVBVChannel& ch) { channels.push_back(ch); });
  return channels;
}

class WinStandin : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  }
  void TearDown() override {
    standin_.reset();
    ::CoUninitialize();
  }

  // Starts the stand-in on `channelFile` with the data folder `data_` and `more` options.
  void Start(const std::string& channelFile, const std::vector<std::string>& more = {}) {
    std::vector<std::string> command{kStandin, channelFile, "--data-folder", data_};
    command.insert(command.end(), more.begin(), more.end());
    standin_.emplace(command);
    ASSERT_EQ(standin_->ReadLine(), "ready") << standin_->Stderr();
  }
  void Stop() {
    standin_->CloseInput();
    EXPECT_EQ(standin_->Wait(), 0u);
    standin_.reset();
  }

  // The order of the members matters: data_ is built from dir_, and standin_, declared last, is
  // destroyed first, before the folder is removed.
  testing::TempDir dir_;
  std::string data_ = dir_.path().string() + "\\dvbviewer data";
  std::optional<Process> standin_;
};

TEST_F(WinStandin, ServesTheDemoListToTheImportAcrossProcessesUntilItsInputEnds) {
  ASSERT_NO_FATAL_FAILURE(Start(kDemo));
  EXPECT_TRUE(IsDVBViewerRunning());

  const auto dasErsteHD = TEPGChannelID::Make(10301, 1019, 1, 2);
  const auto skyCinemaHD = TEPGChannelID::Make(131, 6, 133, 2);
  TMemIniFile ini;
  // Set before the import, which takes the roles from here. The same document serves the in-memory
  // import further down, so both give out the same roles.
  ini.SetText("[Sources]\n" + EPGIDToStr(dasErsteHD.ID) + "=x\n[Targets]\n" +
              EPGIDToStr(skyCinemaHD.ID) + "=y\n");
  TChannelManager imported;
  std::string folder;
  {
    const auto client = CreateDVBViewerClient();
    ImportDVBViewerChannels(*client, imported, ini, folder);
    // The favourites, as the trees ask them when they show the channels.
    testing::AskAllFavourites(*client, imported);
  }

  // The option was given without the closing backslash; the folder arrives with one.
  EXPECT_EQ(folder, data_ + "\\");
  EXPECT_TRUE(fs::is_directory(dir_.path() / "dvbviewer data"));

  // The same file through the in-memory path.
  testing::FakeDVBViewer fake = FromChannelFile(kDemo);
  TChannelManager expected;
  // Filled by the import but not compared: the fake has no data folder on the command line to
  // agree with.
  std::string fakeFolder;
  ImportDVBViewerChannels(fake, expected, ini, fakeFolder);
  testing::AskAllFavourites(fake, expected);
  const std::vector<TDVBVChannel> got = Channels(imported), want = Channels(expected);
  // An ASSERT, because the loop below uses one index for both lists and would run past the shorter
  // one.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_EQ(got[i], want[i]) << i << ": " << got[i].GetNamePath() << " " << got[i].GetEPGIDStr()
                               << " instead of " << want[i].GetNamePath() << " "
                               << want[i].GetEPGIDStr();

  // What is known of the demo list.
  EXPECT_EQ(imported.ChannelCount(), 568u);  // 590 rows less 22 data services
  // Known totals catch what the comparison cannot: a fault in the import itself would change both
  // lists alike and leave them equal.
  int radio = 0, encrypted = 0, favourites = 0;
  for (const TDVBVChannel& ch : got) {
    radio += ch.IsRadio;
    encrypted += ch.IsEncrypted;
    favourites += ch.IsFavorite();
  }
  EXPECT_EQ(radio, 100);
  EXPECT_EQ(encrypted, 203);
  EXPECT_EQ(favourites, 60);
  const TDVBVChannel* erste = imported.GetChannelByEPGID(dasErsteHD.ID);
  ASSERT_NE(erste, nullptr);
  // The path is not in the order of the file's cells: a row holds the root, the name and then the
  // category, while the name comes last here.
  EXPECT_EQ(erste->GetNamePath(), "Astra 19.2E\\Public HDTV FTA\\Das Erste HD");
  EXPECT_EQ(erste->SourceOrTarget, sotSource);
  EXPECT_FALSE(erste->IsFavorite());
  const TDVBVChannel* threeSat =
      imported.GetChannelByEPGID(TEPGChannelID::Make(28007, 1079, 1, 2).ID);
  ASSERT_NE(threeSat, nullptr);
  EXPECT_TRUE(threeSat->IsFavorite());  // the first TV channel of its group
  const TDVBVChannel* sky = imported.GetChannelByEPGID(skyCinemaHD.ID);
  ASSERT_NE(sky, nullptr);
  EXPECT_EQ(sky->SourceOrTarget, sotTarget);
  EXPECT_TRUE(sky->IsEncrypted);
  EXPECT_FALSE(sky->IsRadio);

  standin_->CloseInput();
  EXPECT_EQ(standin_->Wait(), 0u);
  EXPECT_FALSE(IsDVBViewerRunning());
}

// As DVBViewer does, the stand-in registers its class in the running-object table under
// "!" and the braced class identifier in upper case: the name the presence check scans for.
TEST_F(WinStandin, RegistersTheDisplayNameThePresenceCheckScansFor) {
  ASSERT_NO_FATAL_FAILURE(Start(kDemo));
  std::vector<std::u16string> names;
  const auto table = OpenRunningObjectTable();
  const auto monikers = table->EnumRunning();
  // EnumRunning can give null when the enumeration cannot start, hence the ASSERT before its use.
  ASSERT_NE(monikers, nullptr);
  while (const auto name = monikers->Next()) names.push_back(*name);
  // The name is built from the constant the client uses, and the next check pins that constant to
  // its literal text. Without it, a changed constant would change both sides and go unnoticed.
  const std::u16string scanned = u"!" + utf8::ToUtf16(DVBViewerClassIdText);
  EXPECT_EQ(scanned, u"!{D0B1ACAD-1190-4E6D-BD60-41DFA6A28E30}");
  EXPECT_EQ(std::count(names.begin(), names.end(), scanned), 1);
}

// An older DVBViewer gives out IDVBViewer alone (or IDVBViewer2 too); the import through
// it is the same, channel for channel, favourite marks and roles included.
TEST_F(WinStandin, OlderInterfaceVersionsImportTheSameChannels) {
  const auto dasErsteHD = TEPGChannelID::Make(10301, 1019, 1, 2);
  TMemIniFile ini;
  ini.SetText("[Targets]\n" + EPGIDToStr(dasErsteHD.ID) + "=x\n");
  auto import = [&](const std::vector<std::string>& options, std::string& folder) {
    std::vector<TDVBVChannel> channels;
    Start(kDemo, options);
    // ASSERT cannot be used in a function that returns a value, so a failed Start is noticed here
    // and gives an empty list, on which the caller's ASSERT on the size then ends the test. The
    // leading "::" is needed because a plain testing would mean this project's own namespace.
    if (::testing::Test::HasFatalFailure()) return channels;
    TChannelManager imported;
    {
      const auto client = CreateDVBViewerClient();
      ImportDVBViewerChannels(*client, imported, ini, folder);
    }
    Stop();
    return Channels(imported);
  };
  std::string newestFolder;
  // The run without options is the yardstick for the older versions; its known size keeps empty
  // lists from passing as equal.
  const std::vector<TDVBVChannel> newest = import({}, newestFolder);
  ASSERT_EQ(newest.size(), 568u);
  for (const std::string version : {"1", "2"}) {
    std::string folder;
    const std::vector<TDVBVChannel> older = import({"--interface-version", version}, folder);
    EXPECT_EQ(folder, newestFolder) << version;
    ASSERT_EQ(older.size(), newest.size()) << version;
    for (std::size_t i = 0; i < older.size(); ++i)
      EXPECT_EQ(older[i], newest[i])
          << "version " << version << ", " << i << ": " << older[i].GetNamePath() << " instead of "
          << newest[i].GetNamePath();
  }
}

// A server under DVBViewer's class that gives out none of its interfaces: the import
// fails with an error saying what was asked for, having read and changed nothing.
TEST_F(WinStandin, AServerGivingOutNoInterfaceVersionFailsTheImport) {
  ASSERT_NO_FATAL_FAILURE(Start(kDemo, {"--interface-version", "0"}));
  // The presence check goes by the registered name alone, so this server counts as running
  // although the client cannot use it.
  EXPECT_TRUE(IsDVBViewerRunning());
  TChannelManager imported;
  TMemIniFile ini;
  // A marker that would be overwritten if the import stored a folder before it failed.
  std::string folder = "unchanged";
  const auto client = CreateDVBViewerClient();
  try {
    ImportDVBViewerChannels(*client, imported, ini, folder);
    // Reached only when the import returns normally; the failure would otherwise go unseen, as
    // there would be no exception to check.
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    const std::string expected =
        "DVBViewer automation, asking DVBViewer for IDVBViewer3, IDVBViewer2 or IDVBViewer: "
        "HRESULT 0x80004002";
    // The HRESULT is E_NOINTERFACE. Just the beginning is compared, as text may follow the number.
    EXPECT_EQ(std::string(e.what()).substr(0, expected.size()), expected) << e.what();
  }
  EXPECT_EQ(folder, "unchanged");
  EXPECT_EQ(imported.ChannelCount(), 0u);
  EXPECT_TRUE(fs::is_empty(fs::path(Wide(data_))));
}

TEST_F(WinStandin, TheCellsCrossAsTheFileHasThem) {
  const std::string file = dir_.File("cells.json");
  // Three rows of different width: the first fills the columns up to SID, the second stops after
  // seven cells, the third holds a single text. The checks below cover texts, numbers, null and
  // cells that a row does not have.
  WriteFile(file, R"({"channels": [
  ["Sat", "Ärger TV", "Cat", 8, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 1, "42"],
  ["Sat", "Big", null, 24, 1, 5000000000, -3],
  ["Short"]
], "favourites": ["1073741866|Ärger TV"]})");
  ASSERT_NO_FATAL_FAILURE(Start(file));

  const auto client = CreateDVBViewerClient();
  EXPECT_EQ(client->GetDataFolder(), data_ + "\\");
  const auto list = client->GetChannelList();
  ASSERT_EQ(list->RowCount(), 3);
  EXPECT_EQ(list->Text(0, column::Name), "Ärger TV");
  // Conversion works in both directions: the text "42" is read as a number here, and the number 8
  // as a text two lines on.
  EXPECT_EQ(list->Integer(0, column::SID), 42);  // a text holding a number
  EXPECT_EQ(list->Integer(0, column::TID), 7);
  EXPECT_EQ(list->Text(0, column::Flags), "8");
  EXPECT_EQ(list->Integer(1, 5), 5000000000);  // beyond 32 bits
  EXPECT_EQ(list->Integer(1, 6), -3);
  EXPECT_THROW(list->Text(1, column::Category), Error);  // null is neither text nor number
  // The array is as wide as the longest row; a shorter row's missing cells are empty.
  EXPECT_EQ(list->Integer(2, column::SID), 0);
  EXPECT_EQ(list->Text(1, column::SID), "");
  // Indexes start at 0, so column::Count and row 3 are the first ones outside. They must throw,
  // where a missing cell inside the array gives a default.
  EXPECT_THROW(list->Integer(0, column::Count), Error);  // past the last column
  EXPECT_THROW(list->Integer(3, 0), Error);              // past the last row

  // Keys are compared exactly, so the same number with "A" for "Ä" is no favourite, and the empty
  // key is none either.
  EXPECT_TRUE(client->IsFavorite("1073741866|Ärger TV"));
  EXPECT_FALSE(client->IsFavorite("1073741866|Arger TV"));
  EXPECT_FALSE(client->IsFavorite(""));
}

TEST_F(WinStandin, AnEmptyListImportsNoChannelsButTheFolder) {
  const std::string file = dir_.File("empty.json");
  // A valid file without rows, and not a fault: the import must succeed and still deliver the data
  // folder.
  WriteFile(file, R"({"channels": []})");
  ASSERT_NO_FATAL_FAILURE(Start(file));

  const auto client = CreateDVBViewerClient();
  TChannelManager imported;
  TMemIniFile ini;
  std::string folder;
  ImportDVBViewerChannels(*client, imported, ini, folder);
  EXPECT_EQ(imported.ChannelCount(), 0u);
  EXPECT_EQ(folder, data_ + "\\");
}

TEST_F(WinStandin, ASecondStandinIsRefusedAndAQuitLineStopsTheFirst) {
  ASSERT_NO_FATAL_FAILURE(Start(kDemo));
  Process second({kStandin, kDemo, "--data-folder", data_});
  EXPECT_EQ(second.ReadLine(), "");
  EXPECT_EQ(second.Wait(), 1u);
  EXPECT_EQ(second.Stderr(),
            "dvbviewer-standin: a DVBViewer (or another stand-in) is already registered in the "
            "running-object table\n");
  EXPECT_TRUE(IsDVBViewerRunning());

  ASSERT_TRUE(standin_->WriteLine("quit"));
  EXPECT_EQ(standin_->Wait(), 0u);
  EXPECT_FALSE(IsDVBViewerRunning());
}

BOOL CALLBACK CloseStandinWindow(HWND window, LPARAM processId) {
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
  // Zeroed, so that a failed call leaves an empty name, which does not match.
  wchar_t name[64] = {};
  ::GetClassNameW(window, name, 64);
  if (owner == static_cast<DWORD>(processId) && std::wstring(name) == L"ZentranoDVBViewerStandin")
    ::PostMessageW(window, WM_CLOSE, 0, 0);
  return TRUE;
}

TEST_F(WinStandin, ClosingItsWindowStopsIt) {
  ASSERT_NO_FATAL_FAILURE(Start(kDemo));
  EXPECT_TRUE(IsDVBViewerRunning());
  ::EnumWindows(CloseStandinWindow, static_cast<LPARAM>(standin_->Id()));
  EXPECT_EQ(standin_->Wait(), 0u);
  EXPECT_FALSE(IsDVBViewerRunning());
}

// The guide across processes: the events of the file, their times crossing as local DATEs
// and read back as they were, the relative ones counted from the stand-in's start.
TEST_F(WinStandin, ServesTheFilesGuideAcrossProcesses) {
  const std::string file = dir_.File("guide.json");
  // 2026-07-04 20:15 UTC: in summer, when many zones keep another offset than in January.
  const std::int64_t summer = 1783196100;
  WriteFile(file, R"({"channels": [], "guide": {
  "562954315180093": [
    {"start": "2026-07-04T20:15:00Z", "minutes": 90, "title": "Tatort", "event": "Das Opfer",
     "description": "Ein \"Fall\" für zwei.", "content": 16},
    {"start": -30, "minutes": 60, "title": "Jetzt"}
  ],
  "562971495049277": [{"start": 0, "minutes": 5, "title": "Never: another network"}],
  "562954320571850": []
}})");
  const std::int64_t before = std::time(nullptr);
  ASSERT_NO_FATAL_FAILURE(Start(file));
  const std::int64_t after = std::time(nullptr);

  const auto client = CreateDVBViewerClient();
  // The window reaches one hour to either side of the start. The event runs 90 minutes, 5400
  // seconds, and so ends half an hour after the window; it comes back whole and not cut.
  EXPECT_EQ(
      client->GetGuide(10301, 1019, summer - 3600, summer + 3600),
      (TGuideEvents{{summer, summer + 5400, "Tatort", "Das Opfer", "Ein \"Fall\" für zwei.", 16}}));
  const auto now = client->GetGuide(10301, 1019, before - 3600, before + 3600);
  ASSERT_TRUE(now);
  ASSERT_EQ(now->size(), 1u);
  const std::int64_t started = (*now)[0].Start + 30 * 60;
  EXPECT_EQ(started % 60, 0);
  // That time is a full minute, so the lower bound is rounded down as well: a start at 12:00:47
  // counts from 12:00:00, which is earlier than the time noted before it.
  EXPECT_GE(started, before - before % 60);
  EXPECT_LE(started, after);
  // 60 minutes from 30 before the start end 30 after it, hence 1800 seconds to either side.
  // Members left out of the file arrive as empty texts and 0.
  EXPECT_EQ((*now)[0], (TGuideEvent{started - 1800, started + 1800, "Jetzt", "", "", 0}));
  // A service with an empty guide and one the file does not name give the same answer, an empty
  // list. The missing value is kept for a server without a guide manager, as the next test shows.
  EXPECT_EQ(client->GetGuide(28106, 1101, 0, summer * 2), TGuideEvents{});
  EXPECT_EQ(client->GetGuide(10302, 1019, 0, summer * 2), TGuideEvents{});
}

TEST_F(WinStandin, WithoutAGuideMemberThereIsNoGuideManager) {
  const std::string file = dir_.File("no-guide.json");
  WriteFile(file, R"({"channels": [
  ["Astra 19.2E", "Das Erste HD", "Public HDTV FTA", 8, 1, 11493, 0, 0, 22000, 5101, 5102, 5104, 0, 0, 0, 0, 0, 0, 0, 0, 1019, 0, 0, 1019, 0, 1, 10301]
]})");
  ASSERT_NO_FATAL_FAILURE(Start(file));
  const auto client = CreateDVBViewerClient();
  // No value, as opposed to an empty list: the caller can tell a server without a guide from a
  // guide without events.
  EXPECT_EQ(client->GetGuide(10301, 1019, 0, 2000000000), std::nullopt);
  // The rest of the link is untouched by it.
  EXPECT_EQ(client->GetDataFolder(), data_ + "\\");
}

// The stand-in's type library against the client's declarations: the identifiers (and
// their text as DVBViewer's type library gives it) and the methods at the places the
// client calls.
TEST(WinStandinTypeLibrary, TheGuideInterfacesHaveTheClientsIdentifiersAndMethodPlaces) {
  // This test has no fixture, so it enters and leaves COM itself.
  ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  ITypeLib* library = nullptr;
  ASSERT_EQ(::LoadTypeLibEx(Wide(kStandin).c_str(), REGKIND_NONE, &library), S_OK);
  const struct {
    const IID* iid;
    const wchar_t* text;
    const wchar_t* name;
    // Method numbers count from 1, beginning after the seven methods that IUnknown and IDispatch
    // bring. A few places per interface are listed, not the whole interface.
    std::vector<std::pair<int, std::wstring>> methods;
  } interfaces[] = {
      {&com::IID_IEPGManager,
       L"{E06CE24F-EA08-48C5-B661-EC639E3D26B5}",
       L"IEPGManager",
       {{1, L"EPGNow"}, {3, L"Get"}, {11, L"AddEPG"}}},
      {&com::IID_IEPGCollection,
       L"{605E3A97-B64F-47DF-8E7A-7DC832694F96}",
       L"IEPGCollection",
       {{1, L"Item"}, {2, L"Count"}, {3, L"_NewEnum"}}},
      {&com::IID_IEPGItem,
       L"{340BE5BA-0B5B-490A-B0C3-FB30B88FCEF5}",
       L"IEPGItem",
       {{1, L"ServiceID"},
        {5, L"Content"},
        {7, L"Description"},
        {9, L"Duration"},
        {11, L"Event"},
        {15, L"Time"},
        {17, L"Title"},
        {20, L"EndTime"},
        {22, L"put_EPGEventID"}}},
      {&com::IID_IDVBViewer,
       L"{4CD4A1BF-7E90-4AA3-9C44-B36D78020FE8}",
       L"IDVBViewer",
       {{1, L"OSD"}, {4, L"EPGManager"}, {6, L"ChannelManager"}, {28, L"FavoritesManager"}}},
  };
  for (const auto& i : interfaces) {
    wchar_t text[40] = {};
    ::StringFromGUID2(*i.iid, text, 40);
    EXPECT_EQ(std::wstring(text), i.text) << i.name;
    ITypeInfo* info = nullptr;
    // The lookup goes by the client's identifier, so a library that declares the interface under
    // another one fails at this point.
    ASSERT_EQ(library->GetTypeInfoOfGuid(*i.iid, &info), S_OK) << i.name;
    BSTR name = nullptr;
    info->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
    EXPECT_EQ(std::wstring(name, ::SysStringLen(name)), i.name);
    ::SysFreeString(name);
    TYPEATTR* attributes = nullptr;
    // The attributes and the function descriptions below belong to the type library and go back
    // through their own release calls; the names are BSTRs, which the caller frees.
    ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
    std::map<int, std::wstring> places;  // method number: name
    for (UINT f = 0; f < attributes->cFuncs; ++f) {
      FUNCDESC* function = nullptr;
      ASSERT_EQ(info->GetFuncDesc(f, &function), S_OK);
      BSTR functionName = nullptr;
      info->GetDocumentation(function->memid, &functionName, nullptr, nullptr, nullptr);
      // oVft is the byte offset in the table of methods. With 8-byte pointers the first method
      // after the seven inherited ones lies at 56, and 56 / 8 - 6 = 1. Dividing by the pointer
      // size makes the numbers the same in a 32-bit build.
      places[function->oVft / static_cast<int>(sizeof(void*)) - 6] =
          std::wstring(functionName, ::SysStringLen(functionName));
      ::SysFreeString(functionName);
      info->ReleaseFuncDesc(function);
    }
    info->ReleaseTypeAttr(attributes);
    info->Release();
    // Indexing the map with a number it lacks yields an empty name, so a missing method shows up
    // as a failed comparison with its interface and number.
    for (const auto& [number, method] : i.methods)
      EXPECT_EQ(places[number], method) << i.name << " method " << number;
  }
  library->Release();
  ::CoUninitialize();
}

TEST(WinStandinChannelFile, FaultsEndItWithCode2NamingFileLineAndWhat) {
  testing::TempDir dir;
  // The first two files lack a data folder as well, and no option supplies one, yet the message
  // names the fault inside the file: that check comes first. Unlike the prefixes compared
  // elsewhere, these messages are compared to their last character.
  struct Case {
    std::string name, text, message;
  } cases[] = {
      {"float.json", "{\"channels\": [\n  [1.5]\n]}",
       ":2: channels[0][0]: 1.5 is not an integer (a cell is a text, an integer or null)\n"},
      {"unknown.json", "{\"channels\": [],\n \"favorites\": []}",
       ":2: unknown key \"favorites\" (the keys are dataFolder, channels, favourites and guide)\n"},
      {"nofolder.json", "{\"channels\": []}",
       ": no dataFolder; give one in the file or with --data-folder\n"},
  };
  for (const Case& c : cases) {
    const std::string file = dir.File(c.name);
    WriteFile(file, c.text);
    Process standin({kStandin, file});
    EXPECT_EQ(standin.ReadLine(), "") << c.name;
    EXPECT_EQ(standin.Wait(), 2u) << c.name;
    EXPECT_EQ(standin.Stderr(), "dvbviewer-standin: " + file + c.message);
  }

  const std::string missing = dir.File("missing.json");
  Process standin({kStandin, missing, "--data-folder", dir.File("data")});
  EXPECT_EQ(standin.Wait(), 2u);
  // The system's reason follows and is not compared, as its wording is not the program's own.
  const std::string expected = "dvbviewer-standin: " + missing + ": cannot read the file: ";
  EXPECT_EQ(standin.Stderr().substr(0, expected.size()), expected);
  EXPECT_FALSE(fs::exists(dir.path() / "data"));  // nothing made for a file that fails
  EXPECT_FALSE(IsDVBViewerRunning());
}

TEST(WinStandinOptions, AnInterfaceVersionOutside0To3EndsItWithCode2) {
  // "12" starts with a valid digit, so the value must be read as a whole. The form with "=" lets
  // the empty value be passed within the same argument.
  for (const std::string version : {"4", "", "x", "12"}) {
    Process standin({kStandin, kDemo, "--interface-version=" + version});
    EXPECT_EQ(standin.Wait(), 2u) << version;
    // The usage text follows the message; just its beginning is compared, so options can be added
    // to it without touching this test.
    const std::string expected =
        "dvbviewer-standin: --interface-version takes 0, 1, 2 or 3, not \"" + version +
        "\"\nusage: dvbviewer-standin ";
    EXPECT_EQ(standin.Stderr().substr(0, expected.size()), expected);
  }

  EXPECT_FALSE(IsDVBViewerRunning());
}

}  // namespace
}  // namespace zentrano
