#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/translate.h"

namespace zentrano::fileio {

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
      ThrowErrno([&] { return FillIn(Tr("Cannot write %s"), {Quoted(path)}); });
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

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What a save of `path` replaces: the file at the end of its chain of symbolic links,
// whether that file exists yet or not, so that the user's links stay. A relative link
// names a file beside itself.
std::string FileBehindLinks(const std::string& path) {
  std::string at = path;
  for (int hops = 0;; ++hops) {
    struct stat st;
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    if (hops == 40) ThrowSystemError(ELOOP, FillIn(Tr("Cannot write %s"), {Quoted(path)}));
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
    for (;;) {
      const ssize_t n = ::readlink(at.c_str(), target.data(), target.size());
      if (n < 0) ThrowErrno([&] { return FillIn(Tr("Cannot write %s"), {Quoted(path)}); });
      if (static_cast<std::size_t>(n) < target.size()) {
        target.resize(static_cast<std::size_t>(n));
        break;
      }
      target.resize(target.size() * 2);
    }
    if (target.empty()) ThrowSystemError(ENOENT, FillIn(Tr("Cannot write %s"), {Quoted(path)}));
    at = target.front() == '/' ? target : FolderOf(at) + "/" + target;
  }
}

// Makes the temporary file of a save of `path` and takes its lock, which the save holds
// until the file has its final name (see RemoveTempFilesOfEndedSaves). Answers the open
// file; `tmp` gets its name.
int MakeLockedTempFile(const std::string& path, std::string& tmp) {
  for (;;) {
    tmp = FolderOf(path) + "/" + TempFileName(NameOf(path), CurrentProcessId(), "XXXXXX");
    Fd fd(::mkstemps(tmp.data(), 4));
    if (fd.get() < 0) ThrowErrno([&] { return FillIn(Tr("Cannot write %s"), {Quoted(path)}); });
    while (::flock(fd.get(), LOCK_EX) != 0) {
      if (errno != EINTR) {
        const int error = errno;
        ::unlink(tmp.c_str());
        ThrowSystemError(error, FillIn(Tr("Cannot write %s"), {Quoted(path)}));
      }
    }
    // Between its making and the lock, another save may have taken the file for a
    // leftover and removed it: then the name is gone (or another's), and a new one is made.
    struct stat held, named;
    if (::fstat(fd.get(), &held) == 0 && ::lstat(tmp.c_str(), &named) == 0 && SameFile(held, named))
      return fd.release();
  }
}

}  // namespace

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ReadFile(const std::string& path, TFileStamp* stamp) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) ThrowErrno([&] { return FillIn(Tr("Cannot open %s"), {Quoted(path)}); });
  struct stat st;
  if (::fstat(fd.get(), &st) != 0)
    ThrowErrno([&] { return FillIn(Tr("Cannot read %s"), {Quoted(path)}); });
  if (S_ISDIR(st.st_mode)) ThrowSystemError(EISDIR, FillIn(Tr("Cannot read %s"), {Quoted(path)}));
  std::string bytes;
  if (st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno([&] { return FillIn(Tr("Cannot read %s"), {Quoted(path)}); });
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

std::size_t RemoveTempFilesOfEndedSaves(const std::string& path) {
  const std::string folder = FolderOf(path);
  const std::string name = NameOf(path);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  std::size_t removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (!TempFileOwner(name, entry->d_name)) continue;
    const std::string leftover = folder + "/" + entry->d_name;
    // A save holds the lock on its temporary file from the moment it made it until the
    // file has its final name; the system lets go of it when the process ends, however
    // it ends. A lock nobody holds is a save that will not come back.
    Fd fd(::open(leftover.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0 || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
    // Still the file that was locked, and still a plain file under that name.
    struct stat held, named;
    if (::fstat(fd.get(), &held) == 0 && S_ISREG(held.st_mode) &&
        ::lstat(leftover.c_str(), &named) == 0 && SameFile(held, named) &&
        ::unlink(leftover.c_str()) == 0)
      ++removed;
  }
  ::closedir(dir);
  return removed;
}

TFileStamp WriteFileAtomically(const std::string& linkOrPath, std::string_view bytes) {
  const std::string path = FileBehindLinks(linkOrPath);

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
      ThrowErrno([&] { return FillIn(Tr("Cannot write %s"), {Quoted(path)}); });
    mode = st.st_mode & 07777;
  }

  std::string tmp;
  Fd fd(MakeLockedTempFile(path, tmp));
  TFileStamp stamp;
  try {
    if (exists) {
      if (::fchmod(fd.get(), mode) != 0)
        ThrowErrno([&] { return FillIn(Tr("Cannot write %s"), {Quoted(path)}); });
    } else {
      const mode_t mask = ::umask(0);
      ::umask(mask);
      if (::fchmod(fd.get(), 0666 & ~mask) != 0)
        ThrowErrno([&] { return FillIn(Tr("Cannot write %s"), {Quoted(path)}); });
    }
    WriteAll(fd.get(), bytes, path);
    if (::fsync(fd.get()) != 0)
      ThrowErrno([&] { return FillIn(Tr("Cannot write %s"), {Quoted(path)}); });
    struct stat written;
    if (::fstat(fd.get(), &written) != 0)
      ThrowErrno([&] { return FillIn(Tr("Cannot write %s"), {Quoted(path)}); });
    stamp = StampOf(written);
    stamp.Hash = HashBytes(bytes);
    // Before the new bytes show: whoever sees them sees the leftovers gone.
    RemoveTempFilesOfEndedSaves(path);
    // Renamed while still open and locked: the lock tells other saves that this file is
    // no leftover until it has its final name.
    if (::rename(tmp.c_str(), path.c_str()) != 0)
      ThrowErrno([&] { return FillIn(Tr("Cannot write %s"), {Quoted(path)}); });
  } catch (...) {
    ::unlink(tmp.c_str());
    throw;
  }
  // The bytes are on the disk by the fsync above; closing has nothing left to report.
  ::close(fd.release());
  SyncFolder(FolderOf(path));
  return stamp;
}

}  // namespace zentrano::fileio
