#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/translate.h"
#include "platform/utf8.h"

namespace zentrano::fileio {

namespace {

std::wstring Wide(const std::string& path) {
  const std::u16string w = utf8::ToUtf16(path);
  // wchar_t is 16 bits wide on Windows, so the units are copied one for one and surrogate pairs
  // stay whole.
  return std::wstring(w.begin(), w.end());
}

// The system's reason is taken before the message is made, which may change it.
template <class Message>
[[noreturn]] void ThrowLastError(Message message) {
  const DWORD error = GetLastError();
  throw std::system_error(static_cast<int>(error), std::system_category(), message());
}

std::string Quoted(const std::string& path) {
  return "\"" + path + "\"";
}

std::int64_t Ticks(const FILETIME& t) {
  // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined. High
  // 1 and low 5 give 4294967301.
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) |
                                   t.dwLowDateTime);
}

TFileStamp StampOf(DWORD sizeHigh, DWORD sizeLow, const FILETIME& written) {
  TFileStamp stamp;
  stamp.Exists = true;
  stamp.Size = (static_cast<std::uint64_t>(sizeHigh) << 32) | sizeLow;
  stamp.Modified = Ticks(written);
  return stamp;
}

std::size_t LastSeparator(const std::string& path) {
  return path.find_last_of("\\/");
}

std::string FolderOf(const std::string& path) {
  const std::size_t at = LastSeparator(path);
  // For "\a.txt" this is an empty text; callers add a backslash again and so still reach the root.
  return at == std::string::npos ? std::string(".") : path.substr(0, at);
}

std::string NameOf(const std::string& path) {
  const std::size_t at = LastSeparator(path);
  return at == std::string::npos ? path : path.substr(at + 1);
}

std::string Narrow(const wchar_t* text) {
  const std::wstring w(text);
  return utf8::FromUtf16(std::u16string(w.begin(), w.end()));
}

// Six characters that differ between the temporary files one process makes.
std::string UniquePart() {
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  static std::uint64_t counter = 0;
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  // The counter makes v differ between two calls that read the same clock value.
  std::uint64_t v = static_cast<std::uint64_t>(now.QuadPart) * 6364136223846793005ull + ++counter;
  std::string part;
  // Digits come out lowest first: v = 63 gives "110000". Only letters and digits are used, as
  // TempFileOwner requires.
  for (int i = 0; i < 6; ++i) {
    part += kDigits[v % 62];
    v /= 62;
  }
  return part;
}

}  // namespace

bool FileExists(const std::string& path) {
  const DWORD a = GetFileAttributesW(Wide(path).c_str());
  // A lookup that fails for another reason, such as denied access, also answers false, whereas
  // StatFile throws.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string ReadFile(const std::string& path, TFileStamp* stamp) {
  HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD e = GetLastError();
    if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND)
      ThrowSystemError(ENOENT, FillIn(Tr("Cannot open %s"), {Quoted(path)}));
    ThrowLastError([&] { return FillIn(Tr("Cannot open %s"), {Quoted(path)}); });
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (stamp && !GetFileInformationByHandle(h, &info)) {
    CloseHandle(h);
    ThrowLastError([&] { return FillIn(Tr("Cannot read %s"), {Quoted(path)}); });
  }
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    DWORD n = 0;
    if (!::ReadFile(h, buffer, sizeof buffer, &n, nullptr)) {
      CloseHandle(h);
      ThrowLastError([&] { return FillIn(Tr("Cannot read %s"), {Quoted(path)}); });
    }
    if (n == 0) break;
    bytes.append(buffer, n);
  }
  CloseHandle(h);
  if (stamp) {
    *stamp = StampOf(info.nFileSizeHigh, info.nFileSizeLow, info.ftLastWriteTime);
    stamp->Hash = HashBytes(bytes);
  }
  return bytes;
}

TFileStamp StatFile(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data)) {
    const DWORD e = GetLastError();
    if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) return TFileStamp();
    ThrowLastError([&] { return FillIn(Tr("Cannot open %s"), {Quoted(path)}); });
  }
  return StampOf(data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime);
}

std::uint64_t CurrentProcessId() {
  return GetCurrentProcessId();
}

std::size_t RemoveTempFilesOfEndedSaves(const std::string& path) {
  const std::string folder = FolderOf(path);
  const std::string name = NameOf(path);
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(Wide(folder + "\\" + name + ".*.tmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  std::size_t removed = 0;
  do {
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
      continue;
    const std::string candidate = Narrow(found.cFileName);
    if (!TempFileOwner(name, candidate)) continue;
    // A save keeps its temporary file open without delete sharing until the file has its
    // final name, and Windows closes the handles of a process that ends, however it ends:
    // a file that can be deleted is no save's any more; a live save's refuses.
    if (DeleteFileW(Wide(folder + "\\" + candidate).c_str())) ++removed;
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return removed;
}

TFileStamp WriteFileAtomically(const std::string& path, std::string_view bytes) {
  const std::wstring target = Wide(path);
  // A rename may replace a read-only file on some file systems (and under Wine), so
  // the read-only mark is checked here rather than left to the rename.
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    ThrowSystemError(EACCES, FillIn(Tr("Cannot write %s"), {Quoted(path)}));
  // The rename below takes the new name whole; a relative one would mean another thing.
  std::wstring fullTarget(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetFullPathNameW(target.c_str(), static_cast<DWORD>(fullTarget.size()),
                                     fullTarget.data(), nullptr);
    if (n == 0) ThrowLastError([&] { return FillIn(Tr("Cannot write %s"), {Quoted(path)}); });
    if (n < fullTarget.size()) {
      fullTarget.resize(n);
      break;
    }
    fullTarget.resize(n);
  }
  // Open without any sharing from its making to its final name: that tells other saves
  // this file is no leftover (see RemoveTempFilesOfEndedSaves).
  std::wstring tmp;
  HANDLE h = INVALID_HANDLE_VALUE;
  for (int attempt = 0; h == INVALID_HANDLE_VALUE; ++attempt) {
    tmp =
        Wide(FolderOf(path) + "\\" + TempFileName(NameOf(path), CurrentProcessId(), UniquePart()));
    h = CreateFileW(tmp.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE && (GetLastError() != ERROR_FILE_EXISTS || attempt == 100))
      ThrowLastError([&] { return FillIn(Tr("Cannot write %s"), {Quoted(path)}); });
  }
  const auto fail = [&](DWORD e) {
    // Marked for deletion through the handle itself: nobody else may open it to delete it.
    FILE_DISPOSITION_INFO dispose{};
    dispose.DeleteFile = TRUE;
    SetFileInformationByHandle(h, FileDispositionInfo, &dispose, sizeof dispose);
    CloseHandle(h);
    if (e == ERROR_ACCESS_DENIED || e == ERROR_SHARING_VIOLATION)
      ThrowSystemError(EACCES, FillIn(Tr("Cannot write %s"), {Quoted(path)}));
    throw std::system_error(static_cast<int>(e), std::system_category(),
                            FillIn(Tr("Cannot write %s"), {Quoted(path)}));
  };
  DWORD written = 0;
  const BOOL ok = bytes.empty() ||
                  ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  if (!ok || !FlushFileBuffers(h)) fail(GetLastError());
  if (!bytes.empty() && written != bytes.size()) fail(ERROR_WRITE_FAULT);
  // Renamed through the open handle, over the old file.
  const std::size_t nameBytes = fullTarget.size() * sizeof(wchar_t);
  std::string buffer(sizeof(FILE_RENAME_INFO) + nameBytes, '\0');
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  rename->ReplaceIfExists = TRUE;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(nameBytes);
  std::memcpy(rename->FileName, fullTarget.c_str(), nameBytes + sizeof(wchar_t));
  // Before the new bytes show: whoever sees them sees the leftovers gone.
  RemoveTempFilesOfEndedSaves(path);
  // Replacing fails with ERROR_ACCESS_DENIED for a read-only or locked target.
  if (!SetFileInformationByHandle(h, FileRenameInfo, rename, static_cast<DWORD>(buffer.size())))
    fail(GetLastError());
  // The new name on the disk before the save counts as done.
  FlushFileBuffers(h);
  CloseHandle(h);
  // Taken once the handle is closed: closing may still move the time of last change.
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(target.c_str(), GetFileExInfoStandard, &data))
    ThrowLastError([&] { return FillIn(Tr("Cannot write %s"), {Quoted(path)}); });
  TFileStamp stamp = StampOf(data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime);
  stamp.Hash = HashBytes(bytes);
  return stamp;
}

}  // namespace zentrano::fileio
