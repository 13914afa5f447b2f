#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "dvbviewer/zentrano_instance.h"
#include "platform/text.h"
#include "platform/translate.h"
#include "platform/utf8.h"

namespace zentrano {

namespace {

// Copies unit for unit, which is enough because wchar_t has 16 bits on Windows.
std::wstring Wide(const std::string& text) {
  const std::u16string w = utf8::ToUtf16(text);
  return std::wstring(w.begin(), w.end());
}

// `error` is read before the text is made: making it may change the thread's last error.
[[noreturn]] void ThrowWin32Error(DWORD error, const std::string& what) {
  throw std::system_error(static_cast<int>(error), std::system_category(), what);
}

// Owns one handle and closes it once. Null means none, which fits calls that fail with null but
// not those that fail with INVALID_HANDLE_VALUE.
class THandle {
 public:
  explicit THandle(HANDLE h = nullptr) : FHandle(h) {}
  ~THandle() {
    if (FHandle) CloseHandle(FHandle);
  }
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  HANDLE Get() const { return FHandle; }

 private:
  HANDLE FHandle;
};

class TWin32Claim final : public TInstanceClaim {
 public:
  TWin32Claim(HANDLE mutex, HANDLE request) : FMutex(mutex), FRequest(request) {}
  bool TakeFrontRequest() override {
    // A zero timeout makes this a poll. Several requests between two polls count as one.
    return WaitForSingleObject(FRequest.Get(), 0) == WAIT_OBJECT_0;  // resets it
  }

 private:
  THandle FMutex;
  THandle FRequest;
};

std::string Hex(const unsigned char* bytes, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  // Most significant byte first, as the number reads.
  for (std::size_t i = size; i-- > 0;) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  return text;
}

// "id:" and the folder's volume serial number and file id in hexadecimal, or nothing when
// the folder cannot be opened or its file system gives it no id.
std::optional<std::string> FolderIdentity(const std::wstring& folder) {
  const HANDLE opened = CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return std::nullopt;
  const THandle handle(opened);
  unsigned char id[16] = {};
  std::uint64_t volume = 0;
  // 128-bit ids (ReFS) where the system has them (Windows 8 and later); 64-bit ones before.
  FILE_ID_INFO info;
  if (GetFileInformationByHandleEx(handle.Get(), FileIdInfo, &info, sizeof info)) {
    volume = info.VolumeSerialNumber;
    std::memcpy(id, info.FileId.Identifier, sizeof id);
  } else {
    BY_HANDLE_FILE_INFORMATION file;
    if (!GetFileInformationByHandle(handle.Get(), &file)) return std::nullopt;
    volume = file.dwVolumeSerialNumber;
    const std::uint64_t index = (std::uint64_t{file.nFileIndexHigh} << 32) | file.nFileIndexLow;
    std::memcpy(id, &index, sizeof index);
  }
  // Some network file systems give every file the id 0: that names no folder.
  if (std::all_of(std::begin(id), std::end(id), [](unsigned char b) { return b == 0; }))
    return std::nullopt;
  return "id:" + Hex(reinterpret_cast<const unsigned char*>(&volume), sizeof volume) + ":" +
         Hex(id, sizeof id);
}

}  // namespace

std::string InstanceFolderKey(const std::string& folder) {
  const std::wstring wide = Wide(folder);
  // A folder has many names (a short 8.3 name, a junction, a subst drive, a mapped drive and
  // its UNC path), but one volume and one file id on it.
  if (const std::optional<std::string> identity = FolderIdentity(wide)) return *identity;
  const auto notFound = [&folder](DWORD error) {
    ThrowWin32Error(error, FillIn(Tr("Cannot find the folder \"%s\""), {folder}));
  };
  const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) notFound(GetLastError());
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) notFound(GetLastError());
  full.resize(length);
  while (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/')) full.pop_back();
  // Windows names a folder without regard to case.
  return text::FoldKey(utf8::FromUtf16(std::u16string(full.begin(), full.end())));
}

TInstanceStart ClaimWorkingFolder(const std::string& folder) {
  const std::string name = "Local\\" + InstanceName(InstanceFolderKey(folder));
  const std::wstring requestName = Wide(name + "-front");
  TInstanceStart start;
  HANDLE mutex = CreateMutexW(nullptr, FALSE, Wide(name).c_str());
  if (!mutex) {
    const DWORD error = GetLastError();
    ThrowWin32Error(error, FillIn(Tr("Cannot create %s"), {"\"" + name + "\""}));
  }
  if (GetLastError() != ERROR_ALREADY_EXISTS) {
    HANDLE request = CreateEventW(nullptr, FALSE, FALSE, requestName.c_str());
    if (!request) {
      const DWORD error = GetLastError();
      CloseHandle(mutex);
      ThrowWin32Error(error, FillIn(Tr("Cannot create %s"), {"\"" + name + "-front\""}));
    }
    start.Claim = std::make_unique<TWin32Claim>(mutex, request);
    return start;
  }
  CloseHandle(mutex);
  // The first copy may own the mutex and not have its event yet.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    THandle request(OpenEventW(EVENT_MODIFY_STATE, FALSE, requestName.c_str()));
    if (request.Get()) {
      // This copy was started by the user: it may give the first copy the foreground.
      AllowSetForegroundWindow(ASFW_ANY);
      start.FirstAsked = SetEvent(request.Get()) != 0;
      return start;
    }
    if (std::chrono::steady_clock::now() >= until) return start;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace zentrano
