/*
 * Does the file work on Windows: reads files with a stamp, replaces them through a temporary file
 * and a rename, and clears away what ended saves left behind. Paths come in as UTF-8 and are
 * widened for each system call. File times and process start times both stay in FILETIME ticks, so
 * SaveMayRun can compare them directly. Missing files and refused writes are reported as errno
 * codes, which shared code can test; other failures keep their Windows error number.
 */
#include <windows.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/translate.h"
#include "platform/utf8.h"

namespace zentrano::fileio {

// FILETIME counts steps of 100 ns, so a second has 10,000,000 of them.
const std::int64_t kStampUnitsPerSecond = 10000000;

namespace {

std::wstring Wide(const std::string& path) {
  const std::u16string w = utf8::ToUtf16(path);
  // wchar_t is 16 bits wide on Windows, so the units are copied one for one and surrogate pairs
  // stay whole.
  return std::wstring(w.begin(), w.end());
}

[[noreturn]] void ThrowLastError(const std::string& what) {
  // GetLastError gives a Windows number, not an errno value, hence system_category here and not
  // ThrowSystemError.
  throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), what);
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
  // Others may read and write meanwhile, but without FILE_SHARE_DELETE the file cannot be deleted
  // or replaced while it is being read.
  HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD e = GetLastError();
    // Both codes become ENOENT, because that is what ReadFileIfExists takes for a missing file. A
    // missing folder thus counts as a missing file too.
    if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND)
      ThrowSystemError(ENOENT, FillIn(Tr("Cannot open %s"), {Quoted(path)}));
    ThrowLastError(FillIn(Tr("Cannot open %s"), {Quoted(path)}));
  }
  BY_HANDLE_FILE_INFORMATION info{};
  // Asked of the open handle before the first read, so the stamp belongs to the file being read
  // even if the path changes.
  if (stamp && !GetFileInformationByHandle(h, &info)) {
    CloseHandle(h);
    ThrowLastError(FillIn(Tr("Cannot read %s"), {Quoted(path)}));
  }
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    DWORD n = 0;
    // The leading :: picks the system call; a plain ReadFile would mean the function we are in.
    if (!::ReadFile(h, buffer, sizeof buffer, &n, nullptr)) {
      CloseHandle(h);
      ThrowLastError(FillIn(Tr("Cannot read %s"), {Quoted(path)}));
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
    ThrowLastError(FillIn(Tr("Cannot open %s"), {Quoted(path)}));
  }
  return StampOf(data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime);
}

std::uint64_t CurrentProcessId() {
  return GetCurrentProcessId();
}

bool ProcessRuns(std::uint64_t pid) {
  // Checked before the cast to DWORD, which would turn 4294967300 into 4, another process.
  if (pid == 0 || pid > 0xFFFFFFFFull) return false;
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (!process) return GetLastError() == ERROR_ACCESS_DENIED;  // it runs, beyond our reach
  DWORD code = 0;
  // An ended process can still be opened while someone holds a handle to it, so opening it proves
  // nothing yet.
  const bool runs = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  CloseHandle(process);
  return runs;
}

std::optional<std::int64_t> ProcessStartTime(std::uint64_t pid) {
  if (pid == 0 || pid > 0xFFFFFFFFull) return std::nullopt;
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  // A process beyond our reach has no known start time; SaveMayRun then leaves its files alone.
  if (!process) return std::nullopt;
  FILETIME created{}, ended{}, kernel{}, user{};
  const bool known = GetProcessTimes(process, &created, &ended, &kernel, &user);
  CloseHandle(process);
  if (!known) return std::nullopt;
  return Ticks(created);
}

std::size_t RemoveTempFilesOfEndedSaves(const std::string& path) {
  const std::string folder = FolderOf(path);
  const std::string name = NameOf(path);
  WIN32_FIND_DATAW found;
  // The pattern only narrows the search: "a.txt.backup.tmp" fits it too, and TempFileOwner turns
  // that down.
  HANDLE search = FindFirstFileW(Wide(folder + "\\" + name + ".*.tmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  std::size_t removed = 0;
  do {
    // In a do-while loop, continue goes to the condition, so the search still moves on to the next
    // entry.
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
      continue;
    const std::string candidate = Narrow(found.cFileName);
    const std::optional<std::uint64_t> owner = TempFileOwner(name, candidate);
    if (!owner || SaveMayRun(*owner, Ticks(found.ftLastWriteTime))) continue;
    if (DeleteFileW(Wide(folder + "\\" + candidate).c_str())) ++removed;
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return removed;
}

// Until MoveFileExW succeeds, the target is untouched, and the failure branches after the
// temporary file is created delete it. It lies in the target's folder, so the rename stays on one
// volume.
TFileStamp WriteFileAtomically(const std::string& path, std::string_view bytes) {
  const std::wstring target = Wide(path);
  // A rename may replace a read-only file on some file systems (and under Wine), so
  // the read-only mark is checked here rather than left to MoveFileExW.
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    ThrowSystemError(EACCES, FillIn(Tr("Cannot write %s"), {Quoted(path)}));
  // The process id in the name tells a later save whether its writer still runs.
  std::wstring tmp;
  HANDLE h = INVALID_HANDLE_VALUE;
  // CREATE_NEW refuses a name already in use, and the loop tries another one. Other errors end it
  // at once, as does the 101st taken name.
  for (int attempt = 0; h == INVALID_HANDLE_VALUE; ++attempt) {
    tmp =
        Wide(FolderOf(path) + "\\" + TempFileName(NameOf(path), CurrentProcessId(), UniquePart()));
    h = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                    nullptr);
    if (h == INVALID_HANDLE_VALUE && (GetLastError() != ERROR_FILE_EXISTS || attempt == 100))
      ThrowLastError(FillIn(Tr("Cannot write %s"), {Quoted(path)}));
  }
  DWORD written = 0;
  const BOOL ok = bytes.empty() ||
                  ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  // Flushed before the rename, so that the target's name does not come to stand for data not yet
  // written out.
  const BOOL flushed = ok && FlushFileBuffers(h);
  CloseHandle(h);
  if (!ok || !flushed || (!bytes.empty() && written != bytes.size())) {
    const DWORD e = GetLastError();
    DeleteFileW(tmp.c_str());
    throw std::system_error(static_cast<int>(e), std::system_category(),
                            FillIn(Tr("Cannot write %s"), {Quoted(path)}));
  }
  // Taken once the handle is closed: closing may still move the time of last change.
  WIN32_FILE_ATTRIBUTE_DATA data{};
  // A rename keeps size and time of last change, so a later StatFile of the target can be compared
  // with this stamp.
  if (!GetFileAttributesExW(tmp.c_str(), GetFileExInfoStandard, &data)) {
    const DWORD e = GetLastError();
    DeleteFileW(tmp.c_str());
    throw std::system_error(static_cast<int>(e), std::system_category(),
                            FillIn(Tr("Cannot write %s"), {Quoted(path)}));
  }
  TFileStamp stamp = StampOf(data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime);
  stamp.Hash = HashBytes(bytes);
  // Replacing fails with ERROR_ACCESS_DENIED for a read-only or locked target.
  if (!MoveFileExW(tmp.c_str(), target.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    // Saved first, because DeleteFileW may change the last error.
    const DWORD e = GetLastError();
    DeleteFileW(tmp.c_str());
    // A locked target gives the same EACCES as the read-only check above, so callers need to test
    // just one code.
    if (e == ERROR_ACCESS_DENIED || e == ERROR_SHARING_VIOLATION)
      ThrowSystemError(EACCES, FillIn(Tr("Cannot write %s"), {Quoted(path)}));
    throw std::system_error(static_cast<int>(e), std::system_category(),
                            FillIn(Tr("Cannot write %s"), {Quoted(path)}));
  }
  // Runs only after the rename has succeeded; its count is ignored, as leftovers that stay do not
  // make the save a failure.
  RemoveTempFilesOfEndedSaves(path);
  return stamp;
}

}  // namespace zentrano::fileio
