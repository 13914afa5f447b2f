// dvbviewer-standin.exe as its own process: the real client reaches it through the
// running-object table and cross-process COM (its calls marshalled by the stand-in's
// registered type library). The import of the bundled demo list must give what the
// import of the same file through the in-memory path gives, and what the POSIX
// stand-in's test knows of that list.

#include <gtest/gtest.h>

#include <windows.h>

#include <objbase.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/ini_document.h"
#include "channel_file.h"
#include "dvbviewer/automation.h"
#include "dvbviewer/channel_import.h"
#include "dvbviewer/fake_dvbviewer.h"
#include "dvbviewer/presence.h"
#include "model/channel_manager.h"
#include "platform/error.h"
#include "platform/utf8.h"
#include "test_support.h"

namespace zentrano {
namespace {

namespace fs = std::filesystem;

// A path of the build as the Windows program sees it: Wine shows the Unix root as Z:.
std::string WindowsPath(std::string path) {
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

const std::string kStandin = WindowsPath(ZENTRANO_STANDIN_PATH);
const std::string kDemo = WindowsPath(ZENTRANO_DEMO_CHANNEL_FILE);

std::wstring Wide(const std::string& text) {
  const std::u16string wide = utf8::ToUtf16(text);
  return std::wstring(wide.begin(), wide.end());
}

// One argument as CommandLineToArgvW takes it apart again.
std::wstring Quoted(const std::string& argument) {
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : Wide(argument)) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

// The stand-in (or any program) started with pipes for its standard streams.
class Process {
 public:
  explicit Process(const std::vector<std::string>& command) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE childIn = nullptr, childOut = nullptr, childErr = nullptr;
    if (!::CreatePipe(&childIn, &FIn, &inherit, 0) ||
        !::CreatePipe(&FOut, &childOut, &inherit, 0) ||
        !::CreatePipe(&FErr, &childErr, &inherit, 0))
      throw Error("CreatePipe failed");
    for (HANDLE ours : {FIn, FOut, FErr}) ::SetHandleInformation(ours, HANDLE_FLAG_INHERIT, 0);

    std::wstring line;
    for (const std::string& argument : command)
      line += (line.empty() ? L"" : L" ") + Quoted(argument);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childIn;
    startup.hStdOutput = childOut;
    startup.hStdError = childErr;
    PROCESS_INFORMATION info = {};
    const BOOL started = ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                          nullptr, &startup, &info);
    for (HANDLE theirs : {childIn, childOut, childErr}) ::CloseHandle(theirs);
    if (!started) throw Error("cannot start " + command.front());
    ::CloseHandle(info.hThread);
    FProcess = info.hProcess;
    FId = info.dwProcessId;
  }
  ~Process() {
    CloseInput();
    if (::WaitForSingleObject(FProcess, 30000) != WAIT_OBJECT_0) ::TerminateProcess(FProcess, 99);
    for (HANDLE h : {FProcess, FOut, FErr}) ::CloseHandle(h);
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  DWORD Id() const { return FId; }

  // The next line of its standard output; empty at its end.
  std::string ReadLine() {
    std::string line;
    char c;
    DWORD read = 0;
    while (::ReadFile(FOut, &c, 1, &read, nullptr) && read == 1 && c != '\n') line += c;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }
  void WriteLine(const std::string& line) {
    const std::string bytes = line + "\n";
    DWORD written = 0;
    ASSERT_TRUE(
        ::WriteFile(FIn, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
  }
  void CloseInput() {
    if (FIn) ::CloseHandle(FIn);
    FIn = nullptr;
  }
  // Its exit code; a process that does not end within a minute is ended and fails the test.
  DWORD Wait() {
    if (::WaitForSingleObject(FProcess, 60000) != WAIT_OBJECT_0) {
      ::TerminateProcess(FProcess, 99);
      ::WaitForSingleObject(FProcess, INFINITE);
      ADD_FAILURE() << "the process did not end";
    }
    DWORD code = 0;
    ::GetExitCodeProcess(FProcess, &code);
    return code;
  }
  // All of its standard error (once it has ended), its line ends (CR LF in a Windows
  // program's text output) made LF.
  std::string Stderr() {
    std::string text;
    char buffer[512];
    DWORD read = 0;
    while (::ReadFile(FErr, buffer, sizeof buffer, &read, nullptr) && read > 0)
      text.append(buffer, read);
    for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
    return text;
  }

 private:
  HANDLE FIn = nullptr, FOut = nullptr, FErr = nullptr, FProcess = nullptr;
  DWORD FId = 0;
};

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(fs::path(Wide(path)), std::ios::binary);
  out << text;
}

// The in-memory client over the rows and favourites of a channel file.
testing::FakeDVBViewer FromChannelFile(const std::string& path) {
  const standin::TChannelFile file = standin::LoadChannelFile(path);
  testing::FakeDVBViewer fake;
  for (const nlohmann::json& row : file.Rows) {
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

  // Starts the stand-in on `channelFile` with the data folder `data_`.
  void Start(const std::string& channelFile) {
    standin_.emplace(std::vector<std::string>{kStandin, channelFile, "--data-folder", data_});
    ASSERT_EQ(standin_->ReadLine(), "ready") << standin_->Stderr();
  }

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
  ini.SetText("[Sources]\n" + EPGIDToStr(dasErsteHD.ID) + "=x\n[Targets]\n" +
              EPGIDToStr(skyCinemaHD.ID) + "=y\n");
  TChannelManager imported;
  std::string folder;
  {
    const auto client = CreateDVBViewerClient();
    ImportDVBViewerChannels(*client, imported, ini, folder);
  }

  EXPECT_EQ(folder, data_ + "\\");
  EXPECT_TRUE(fs::is_directory(dir_.path() / "dvbviewer data"));

  // The same file through the in-memory path.
  testing::FakeDVBViewer fake = FromChannelFile(kDemo);
  TChannelManager expected;
  std::string fakeFolder;
  ImportDVBViewerChannels(fake, expected, ini, fakeFolder);
  const std::vector<TDVBVChannel> got = Channels(imported), want = Channels(expected);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_EQ(got[i], want[i]) << i << ": " << got[i].GetNamePath() << " " << got[i].GetEPGIDStr()
                               << " instead of " << want[i].GetNamePath() << " "
                               << want[i].GetEPGIDStr();

  // What is known of the demo list.
  EXPECT_EQ(imported.ChannelCount(), 568u);  // 590 rows less 22 data services
  int radio = 0, encrypted = 0, favourites = 0;
  for (const TDVBVChannel& ch : got) {
    radio += ch.IsRadio;
    encrypted += ch.IsEncrypted;
    favourites += ch.IsFavorite;
  }
  EXPECT_EQ(radio, 100);
  EXPECT_EQ(encrypted, 203);
  EXPECT_EQ(favourites, 60);
  const TDVBVChannel* erste = imported.GetChannelByEPGID(dasErsteHD.ID);
  ASSERT_NE(erste, nullptr);
  EXPECT_EQ(erste->GetNamePath(), "Astra 19.2E\\Public HDTV FTA\\Das Erste HD");
  EXPECT_EQ(erste->SourceOrTarget, sotSource);
  EXPECT_FALSE(erste->IsFavorite);
  const TDVBVChannel* threeSat =
      imported.GetChannelByEPGID(TEPGChannelID::Make(28007, 1079, 1, 2).ID);
  ASSERT_NE(threeSat, nullptr);
  EXPECT_TRUE(threeSat->IsFavorite);  // the first TV channel of its group
  const TDVBVChannel* sky = imported.GetChannelByEPGID(skyCinemaHD.ID);
  ASSERT_NE(sky, nullptr);
  EXPECT_EQ(sky->SourceOrTarget, sotTarget);
  EXPECT_TRUE(sky->IsEncrypted);
  EXPECT_FALSE(sky->IsRadio);

  standin_->CloseInput();
  EXPECT_EQ(standin_->Wait(), 0u);
  EXPECT_FALSE(IsDVBViewerRunning());
}

TEST_F(WinStandin, TheCellsCrossAsTheFileHasThem) {
  const std::string file = dir_.File("cells.json");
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
  EXPECT_EQ(list->Integer(0, column::SID), 42);  // a text holding a number
  EXPECT_EQ(list->Integer(0, column::TID), 7);
  EXPECT_EQ(list->Text(0, column::Flags), "8");
  EXPECT_EQ(list->Integer(1, 5), 5000000000);  // beyond 32 bits
  EXPECT_EQ(list->Integer(1, 6), -3);
  EXPECT_THROW(list->Text(1, column::Category), Error);  // null is neither text nor number
  // The array is as wide as the longest row; a shorter row's missing cells are empty.
  EXPECT_EQ(list->Integer(2, column::SID), 0);
  EXPECT_EQ(list->Text(1, column::SID), "");
  EXPECT_THROW(list->Integer(0, column::Count), Error);  // past the last column
  EXPECT_THROW(list->Integer(3, 0), Error);              // past the last row

  EXPECT_TRUE(client->IsFavorite("1073741866|Ärger TV"));
  EXPECT_FALSE(client->IsFavorite("1073741866|Arger TV"));
  EXPECT_FALSE(client->IsFavorite(""));
}

TEST_F(WinStandin, AnEmptyListImportsNoChannelsButTheFolder) {
  const std::string file = dir_.File("empty.json");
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

  standin_->WriteLine("quit");
  EXPECT_EQ(standin_->Wait(), 0u);
  EXPECT_FALSE(IsDVBViewerRunning());
}

BOOL CALLBACK CloseStandinWindow(HWND window, LPARAM processId) {
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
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

TEST(WinStandinChannelFile, FaultsEndItWithCode2NamingFileLineAndWhat) {
  testing::TempDir dir;
  struct Case {
    std::string name, text, message;
  } cases[] = {
      {"float.json", "{\"channels\": [\n  [1.5]\n]}",
       ":2: channels[0][0]: 1.5 is not an integer (a cell is a text, an integer or null)\n"},
      {"unknown.json", "{\"channels\": [],\n \"favorites\": []}",
       ":2: unknown key \"favorites\" (the keys are dataFolder, channels and favourites)\n"},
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
  const std::string expected = "dvbviewer-standin: " + missing + ": cannot read the file: ";
  EXPECT_EQ(standin.Stderr().substr(0, expected.size()), expected);
  EXPECT_FALSE(fs::exists(dir.path() / "data"));  // nothing made for a file that fails
  EXPECT_FALSE(IsDVBViewerRunning());
}

}  // namespace
}  // namespace zentrano
