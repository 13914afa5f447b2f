#include <windows.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/utf8.h"

namespace zentrano::fileio {

namespace {

std::wstring Wide(const std::string& path) {
  const std::u16string w = utf8::ToUtf16(path);
  return std::wstring(w.begin(), w.end());
}

[[noreturn]] void ThrowLastError(const std::string& what) {
  throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), what);
}

std::string Quoted(const std::string& path) {
  return "\"" + path + "\"";
}

}  // namespace

bool FileExists(const std::string& path) {
  const DWORD a = GetFileAttributesW(Wide(path).c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string ReadFile(const std::string& path) {
  HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD e = GetLastError();
    if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND)
      ThrowSystemError(ENOENT, "Cannot open " + Quoted(path));
    ThrowLastError("Cannot open " + Quoted(path));
  }
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    DWORD n = 0;
    if (!::ReadFile(h, buffer, sizeof buffer, &n, nullptr)) {
      CloseHandle(h);
      ThrowLastError("Cannot read " + Quoted(path));
    }
    if (n == 0) break;
    bytes.append(buffer, n);
  }
  CloseHandle(h);
  return bytes;
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
  const std::wstring target = Wide(path);
  // Unique per process, so two running copies never share a temporary file.
  const std::wstring tmp = target + L"." + std::to_wstring(GetCurrentProcessId()) + L".tmp";
  // A rename may replace a read-only file on some file systems (and under Wine), so
  // the read-only mark is checked here rather than left to MoveFileExW.
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    ThrowSystemError(EACCES, "Cannot write " + Quoted(path));
  HANDLE h = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) ThrowLastError("Cannot write " + Quoted(path));
  DWORD written = 0;
  const BOOL ok = bytes.empty() ||
                  ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  const BOOL flushed = ok && FlushFileBuffers(h);
  CloseHandle(h);
  if (!ok || !flushed || (!bytes.empty() && written != bytes.size())) {
    const DWORD e = GetLastError();
    DeleteFileW(tmp.c_str());
    throw std::system_error(static_cast<int>(e), std::system_category(),
                            "Cannot write " + Quoted(path));
  }
  // Replacing fails with ERROR_ACCESS_DENIED for a read-only or locked target.
  if (!MoveFileExW(tmp.c_str(), target.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD e = GetLastError();
    DeleteFileW(tmp.c_str());
    if (e == ERROR_ACCESS_DENIED || e == ERROR_SHARING_VIOLATION)
      ThrowSystemError(EACCES, "Cannot write " + Quoted(path));
    throw std::system_error(static_cast<int>(e), std::system_category(),
                            "Cannot write " + Quoted(path));
  }
}

}  // namespace zentrano::fileio
