#include <windows.h>

#include <chrono>
#include <system_error>
#include <thread>

#include "dvbviewer/zentrano_instance.h"
#include "platform/text.h"
#include "platform/translate.h"
#include "platform/utf8.h"

namespace zentrano {

namespace {

std::wstring Wide(const std::string& text) {
  const std::u16string w = utf8::ToUtf16(text);
  return std::wstring(w.begin(), w.end());
}

// `error` is read before the text is made: making it may change the thread's
// last error.
[[noreturn]] void ThrowWin32Error(DWORD error, const std::string& what) {
  throw std::system_error(static_cast<int>(error), std::system_category(), what);
}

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
    return WaitForSingleObject(FRequest.Get(), 0) == WAIT_OBJECT_0;  // resets it
  }

 private:
  THandle FMutex;
  THandle FRequest;
};

}  // namespace

std::string InstanceFolderKey(const std::string& folder) {
  const std::wstring wide = Wide(folder);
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
      // This copy was started by the user: it may give the first copy the
      // foreground.
      AllowSetForegroundWindow(ASFW_ANY);
      start.FirstAsked = SetEvent(request.Get()) != 0;
      return start;
    }
    if (std::chrono::steady_clock::now() >= until) return start;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace zentrano
