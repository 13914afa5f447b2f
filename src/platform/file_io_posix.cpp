#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <system_error>

#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/int_parse.h"
#include "platform/translate.h"

namespace zentrano::fileio {

const std::int64_t kStampUnitsPerSecond = 1000000000;

namespace {

std::string Quoted(const std::string& path) {
  return "\"" + path + "\"";
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

void WriteAll(int fd, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowSystemError(errno, FillIn(Tr("Cannot write %s"), {Quoted(path)}));
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

TFileStamp StampOf(const struct stat& st) {
  TFileStamp stamp;
  stamp.Exists = true;
  stamp.Size = static_cast<std::uint64_t>(st.st_size);
  stamp.Modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return stamp;
}

// The folder of `path` ("." for a bare name) and the name in it.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Makes a rename in the folder survive a power loss. A folder whose file system cannot
// be flushed (some network and FUSE systems refuse) is left as the system keeps it: the
// file itself is flushed and in place by now.
void SyncFolder(const std::string& folder) {
  Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) ::fsync(fd.get());
}

}  // namespace

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ReadFile(const std::string& path, TFileStamp* stamp) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) ThrowSystemError(errno, FillIn(Tr("Cannot open %s"), {Quoted(path)}));
  struct stat st;
  if (::fstat(fd.get(), &st) != 0)
    ThrowSystemError(errno, FillIn(Tr("Cannot read %s"), {Quoted(path)}));
  if (S_ISDIR(st.st_mode)) ThrowSystemError(EISDIR, FillIn(Tr("Cannot read %s"), {Quoted(path)}));
  std::string bytes;
  if (st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowSystemError(errno, FillIn(Tr("Cannot read %s"), {Quoted(path)}));
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  if (stamp) {
    *stamp = StampOf(st);
    stamp->Hash = HashBytes(bytes);
  }
  return bytes;
}

TFileStamp StatFile(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    const int error = errno;
    if (error == ENOENT) return TFileStamp();
    // A link that leads nowhere readable (a loop): the link itself is what is there.
    if (::lstat(path.c_str(), &st) != 0)
      ThrowSystemError(error, FillIn(Tr("Cannot open %s"), {Quoted(path)}));
  }
  return StampOf(st);
}

std::uint64_t CurrentProcessId() {
  return static_cast<std::uint64_t>(::getpid());
}

bool ProcessRuns(std::uint64_t pid) {
  if (pid == 0 || pid > static_cast<std::uint64_t>(INT32_MAX)) return false;
  // EPERM: it runs, under another user.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

std::optional<std::int64_t> ProcessStartTime(std::uint64_t pid) {
  if (pid == 0 || pid > static_cast<std::uint64_t>(INT32_MAX)) return std::nullopt;
  // Field 22 of /proc/<pid>/stat: clock ticks from boot to the start. The name in field 2
  // may hold spaces and parentheses, so the fields are counted after its last ')'.
  std::string stat;
  try {
    stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  } catch (const std::system_error&) {
    return std::nullopt;
  }
  const std::size_t nameEnd = stat.rfind(')');
  if (nameEnd == std::string::npos) return std::nullopt;
  std::size_t at = nameEnd + 1;
  std::string_view field;
  for (int index = 3; index <= 22; ++index) {
    at = stat.find_first_not_of(' ', at);
    if (at == std::string::npos) return std::nullopt;
    const std::size_t end = std::min(stat.find(' ', at), stat.size());
    field = std::string_view(stat).substr(at, end - at);
    at = end;
  }
  const std::optional<std::int64_t> ticks = ParseInt64(field);
  const long perSecond = ::sysconf(_SC_CLK_TCK);
  timespec now{}, sinceBoot{};
  if (!ticks || *ticks < 0 || perSecond <= 0 || ::clock_gettime(CLOCK_REALTIME, &now) != 0 ||
      ::clock_gettime(CLOCK_BOOTTIME, &sinceBoot) != 0)
    return std::nullopt;
  const std::int64_t boot =
      (now.tv_sec - sinceBoot.tv_sec) * kStampUnitsPerSecond + (now.tv_nsec - sinceBoot.tv_nsec);
  return boot + *ticks / perSecond * kStampUnitsPerSecond +
         *ticks % perSecond * kStampUnitsPerSecond / perSecond;
}

std::size_t RemoveTempFilesOfEndedSaves(const std::string& path) {
  const std::string folder = FolderOf(path);
  const std::string name = NameOf(path);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  std::size_t removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::optional<std::uint64_t> owner = TempFileOwner(name, entry->d_name);
    if (!owner) continue;
    const std::string leftover = folder + "/" + entry->d_name;
    struct stat st;
    if (::lstat(leftover.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        !SaveMayRun(*owner, StampOf(st).Modified) && ::unlink(leftover.c_str()) == 0)
      ++removed;
  }
  ::closedir(dir);
  return removed;
}

TFileStamp WriteFileAtomically(const std::string& linkOrPath, std::string_view bytes) {
  // Write through a symbolic link: the user's link stays, the file it names is replaced.
  std::string path = linkOrPath;
  struct stat lst;
  if (::lstat(linkOrPath.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    if (char* real = ::realpath(linkOrPath.c_str(), nullptr)) {
      path = real;
      std::free(real);
    }
  }

  // A file the user made read-only stays read-only: refuse it as Windows would, even
  // for a user (such as root) whom the permission bits would not stop.
  struct stat st;
  mode_t mode = 0644;
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists) {
    if (S_ISDIR(st.st_mode))
      ThrowSystemError(EISDIR, FillIn(Tr("Cannot write %s"), {Quoted(path)}));
    if ((st.st_mode & S_IWUSR) == 0)
      ThrowSystemError(EACCES, FillIn(Tr("Cannot write %s"), {Quoted(path)}));
    // Otherwise the system's own reason, such as a read-only file system.
    if (::access(path.c_str(), W_OK) != 0)
      ThrowSystemError(errno, FillIn(Tr("Cannot write %s"), {Quoted(path)}));
    mode = st.st_mode & 07777;
  }

  std::string tmp = FolderOf(path) + "/" + TempFileName(NameOf(path), CurrentProcessId(), "XXXXXX");
  Fd fd(::mkstemps(tmp.data(), 4));
  if (fd.get() < 0) ThrowSystemError(errno, FillIn(Tr("Cannot write %s"), {Quoted(path)}));
  TFileStamp stamp;
  try {
    if (exists) {
      if (::fchmod(fd.get(), mode) != 0)
        ThrowSystemError(errno, FillIn(Tr("Cannot write %s"), {Quoted(path)}));
    } else {
      const mode_t mask = ::umask(0);
      ::umask(mask);
      if (::fchmod(fd.get(), 0666 & ~mask) != 0)
        ThrowSystemError(errno, FillIn(Tr("Cannot write %s"), {Quoted(path)}));
    }
    WriteAll(fd.get(), bytes, path);
    if (::fsync(fd.get()) != 0)
      ThrowSystemError(errno, FillIn(Tr("Cannot write %s"), {Quoted(path)}));
    struct stat written;
    if (::fstat(fd.get(), &written) != 0)
      ThrowSystemError(errno, FillIn(Tr("Cannot write %s"), {Quoted(path)}));
    stamp = StampOf(written);
    stamp.Hash = HashBytes(bytes);
    if (::close(fd.release()) != 0)
      ThrowSystemError(errno, FillIn(Tr("Cannot write %s"), {Quoted(path)}));
    if (::rename(tmp.c_str(), path.c_str()) != 0)
      ThrowSystemError(errno, FillIn(Tr("Cannot write %s"), {Quoted(path)}));
  } catch (...) {
    ::unlink(tmp.c_str());
    throw;
  }
  SyncFolder(FolderOf(path));
  RemoveTempFilesOfEndedSaves(path);
  return stamp;
}

}  // namespace zentrano::fileio
