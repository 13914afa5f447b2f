// dvbviewer-standin.exe: plays DVBViewer's automation (COM) server for Zentrano on
// Windows without DVBViewer. Serves the channel list of a JSON channel file through
// DVBViewer's interfaces, registered in the running-object table under DVBViewer's
// class, until it is closed.

#include <windows.h>

#include <objbase.h>
#include <oleauto.h>
#include <shellapi.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "channel_file.h"
#include "dvbviewer/win32/com_support.h"
#include "options.h"
#include "platform/utf8.h"
#include "standin_objects.h"

// In oleaut32 since Windows Vista; mingw-w64's headers do not declare it.
extern "C" HRESULT WINAPI RegisterTypeLibForUser(ITypeLib* library, OLECHAR* path,
                                                 OLECHAR* helpFolder);

namespace {

using zentrano::com::DescribeHResult;
namespace utf8 = zentrano::utf8;

constexpr int kFileError = 2;
constexpr int kRunError = 1;

// {D0B1ACAD-1190-4E6D-BD60-41DFA6A28E30}: DVBViewer's automation server.
constexpr CLSID kDVBViewerClass = {
    0xD0B1ACAD, 0x1190, 0x4E6D, {0xBD, 0x60, 0x41, 0xDF, 0xA6, 0xA2, 0x8E, 0x30}};

// Posted to the main thread by the console and standard-input watchers.
constexpr UINT kStopMessage = WM_APP + 1;

DWORD gMainThread = 0;
HANDLE gStopped = nullptr;  // set once the registration is revoked

void RequestStop() {
  ::PostThreadMessageW(gMainThread, kStopMessage, 0, 0);
}

// Ctrl+C, Ctrl+Break, closing the console, logging off, shutting down. Windows ends the
// process when this returns from the last three: wait until the registration is gone.
BOOL WINAPI OnConsoleEvent(DWORD) {
  RequestStop();
  ::WaitForSingleObject(gStopped, 10000);
  return TRUE;
}

// Reads standard input; its end or a line "quit" stops the server.
DWORD WINAPI WatchStandardInput(void* input) {
  std::string line;
  char buffer[256];
  for (;;) {
    DWORD read = 0;
    if (!::ReadFile(static_cast<HANDLE>(input), buffer, sizeof buffer, &read, nullptr) || read == 0)
      break;
    bool quit = false;
    for (DWORD i = 0; i < read && !quit; ++i) {
      if (buffer[i] != '\n') {
        line += buffer[i];
        continue;
      }
      while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
      quit = line == "quit";
      line.clear();
    }
    if (quit) break;
  }
  RequestStop();
  return 0;
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    ::PostQuitMessage(0);
    return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

// A hidden top-level window, so that WM_CLOSE (from a task manager, taskkill or a test)
// reaches the server. Null when none can be made; the other ways to stop remain.
HWND CreateStopWindow() {
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = WindowProcedure;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"ZentranoDVBViewerStandin";
  if (!::RegisterClassW(&windowClass)) return nullptr;
  return ::CreateWindowExW(0, windowClass.lpszClassName, L"DVBViewer stand-in", WS_OVERLAPPED,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                           nullptr, windowClass.hInstance, nullptr);
}

constexpr const char* kUsage =
    "usage: dvbviewer-standin CHANNELS.json [--data-folder DIR] [--interface-version N]\n"
    "                         [--count-calls FILE]\n"
    "Plays DVBViewer's automation server with the channel list of CHANNELS.json;\n"
    "prints \"ready\" once it answers and serves until it is closed (WM_CLOSE or\n"
    "WM_QUIT), Ctrl+C, the end of its standard input or a line \"quit\" on it.\n"
    "--data-folder DIR replaces the file's dataFolder. Prints \"channel list asked\"\n"
    "when a client asks for the channel list.\n"
    "--interface-version N gives out DVBViewer's main interface up to version N:\n"
    "1 IDVBViewer alone (as older DVBViewers), 2 also IDVBViewer2, 3 (the default)\n"
    "also IDVBViewer3; 0 none of them.\n"
    "--count-calls FILE writes, when it ends, how often each method was served and\n"
    "how many favourites keys were asked.\n";

std::vector<std::string> Arguments() {
  std::vector<std::string> arguments;
  int count = 0;
  LPWSTR* words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!words) return arguments;
  for (int i = 1; i < count; ++i)
    arguments.push_back(utf8::FromUtf16(reinterpret_cast<const char16_t*>(words[i])));
  ::LocalFree(words);
  return arguments;
}

// DVBViewer reports an absolute folder ending with a separator; so does its stand-in.
std::u16string NormalizedFolder(const std::string& folder) {
  const std::u16string wide = utf8::ToUtf16(folder);
  const auto* name = reinterpret_cast<const wchar_t*>(wide.c_str());
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetFullPathNameW(name, static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) {
      full = std::wstring(name);
      break;
    }
    if (length < full.size()) {
      full.resize(length);
      break;
    }
    full.resize(length);
  }
  if (full.empty() || (full.back() != L'\\' && full.back() != L'/')) full += L'\\';
  return std::u16string(full.begin(), full.end());
}

// Loads the type library in this executable and registers it (for this user where the
// system offers that), so that COM marshals calls on its interfaces between processes.
HRESULT RegisterTypeLibrary(ITypeLib** library) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return HRESULT_FROM_WIN32(::GetLastError());
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  HRESULT hr = ::LoadTypeLibEx(path.c_str(), REGKIND_NONE, library);
  if (FAILED(hr)) return hr;
  hr = ::RegisterTypeLibForUser(*library, path.data(), nullptr);
  if (FAILED(hr)) hr = ::RegisterTypeLib(*library, path.data(), nullptr);
  return hr;
}

int Serve(std::shared_ptr<const zentrano::standin::TServedChannels> channels,
          int interfaceVersion) {
  zentrano::com::TComApartment apartment;
  // Before the type library: it declares DVBViewer's own interfaces, and registering it
  // would redirect the marshalling of a running DVBViewer's clients to it.
  {
    zentrano::com::TComPtr<IUnknown> running;
    if (SUCCEEDED(::GetActiveObject(kDVBViewerClass, nullptr, running.Put())) && running) {
      std::cerr << "dvbviewer-standin: a DVBViewer (or another stand-in) is already registered "
                   "in the running-object table\n";
      return kRunError;
    }
  }

  zentrano::com::TComPtr<ITypeLib> library;
  HRESULT hr = RegisterTypeLibrary(library.Put());
  if (FAILED(hr)) {
    std::cerr << "dvbviewer-standin: cannot register its type library: " << DescribeHResult(hr)
              << "\n";
    return kRunError;
  }

  zentrano::com::TComPtr<IUnknown> server;
  *server.Put() = zentrano::standin::CreateDVBViewerObject(std::move(channels), library.Get(),
                                                           interfaceVersion);
  DWORD cookie = 0;
  hr = ::RegisterActiveObject(server.Get(), kDVBViewerClass, ACTIVEOBJECT_STRONG, &cookie);
  if (FAILED(hr) || hr == MK_S_MONIKERALREADYREGISTERED) {
    if (SUCCEEDED(hr)) ::RevokeActiveObject(cookie, nullptr);
    std::cerr << "dvbviewer-standin: cannot register in the running-object table: "
              << (FAILED(hr) ? DescribeHResult(hr) : std::string("DVBViewer is already there"))
              << "\n";
    return kRunError;
  }

  // The ways to stop: the window, the console, standard input.
  const HWND window = CreateStopWindow();
  gStopped = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  if (input && input != INVALID_HANDLE_VALUE) {
    const HANDLE watcher = ::CreateThread(nullptr, 0, WatchStandardInput, input, 0, nullptr);
    if (watcher) ::CloseHandle(watcher);
  }

  std::cout << "ready" << std::endl;

  MSG message;
  BOOL got;
  while ((got = ::GetMessageW(&message, nullptr, 0, 0)) > 0) {
    if (!message.hwnd && message.message == kStopMessage) {
      ::PostQuitMessage(0);
      continue;
    }
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }

  ::RevokeActiveObject(cookie, nullptr);
  ::CoDisconnectObject(server.Get(), 0);
  server.Reset();
  if (window) ::DestroyWindow(window);
  ::SetEvent(gStopped);
  if (got < 0) {
    std::cerr << "dvbviewer-standin: its message loop failed: "
              << DescribeHResult(HRESULT_FROM_WIN32(::GetLastError())) << "\n";
    return kRunError;
  }
  return 0;
}

}  // namespace

int main() {
  gMainThread = ::GetCurrentThreadId();
  MSG queue;  // the thread's message queue exists before anyone posts to it
  ::PeekMessageW(&queue, nullptr, WM_USER, WM_USER, PM_NOREMOVE);

  zentrano::standin::TOptions options;
  if (const auto exitCode =
          zentrano::standin::ParseOptions(Arguments(), kUsage, std::cout, std::cerr, options))
    return *exitCode;
  if (options.FavouriteDelayMicroseconds) {
    std::cerr << "dvbviewer-standin: --favourite-delay: every favourites key crosses processes "
                 "here already\n";
    return zentrano::standin::kUsageError;
  }
  std::optional<std::string> dataFolder = options.DataFolder;

  auto channels = std::make_shared<zentrano::standin::TServedChannels>();
  if (options.CountCalls) channels->Counts = std::make_shared<zentrano::standin::TCallCounts>();
  const std::shared_ptr<zentrano::standin::TCallCounts> counts = channels->Counts;
  try {
    channels->File = zentrano::standin::LoadChannelFile(options.ChannelFile);
  } catch (const zentrano::standin::TChannelFileError& e) {
    std::cerr << "dvbviewer-standin: " << e.Message() << "\n";
    return kFileError;
  }
  if (!dataFolder) {
    if (!channels->File.HasDataFolder || channels->File.DataFolder.empty()) {
      std::cerr << "dvbviewer-standin: " << options.ChannelFile
                << ": no dataFolder; give one in the file or with --data-folder\n";
      return kFileError;
    }
    dataFolder = channels->File.DataFolder;
  }
  channels->DataFolder = NormalizedFolder(*dataFolder);
  if (channels->File.Guide)
    channels->Guide.emplace(*channels->File.Guide, zentrano::standin::GuideStartNow());

  // DVBViewer's data folder always exists; the program writes its pairing list there.
  const std::string shownFolder = utf8::FromUtf16(channels->DataFolder);
  const std::filesystem::path folder(
      std::wstring(channels->DataFolder.begin(), channels->DataFolder.end()));
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    if (!std::filesystem::create_directories(folder, ec) && ec) {
      std::cerr << "dvbviewer-standin: cannot create the data folder " << shownFolder << ": "
                << ec.message() << "\n";
      return kRunError;
    }
    std::cerr << "dvbviewer-standin: created the data folder " << shownFolder << "\n";
  }

  try {
    const int code =
        Serve(std::move(channels),
              options.InterfaceVersion.value_or(zentrano::standin::kNewestInterfaceVersion));
    if (counts && !counts->Write(*options.CountCalls)) return kRunError;
    return code;
  } catch (const std::exception& e) {
    std::cerr << "dvbviewer-standin: " << e.what() << "\n";
    return kRunError;
  }
}
