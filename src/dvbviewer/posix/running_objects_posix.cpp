/*
 * Keeps the table of running servers as a folder of listening Unix sockets. OpenRunningObjectTable
 * creates and checks the folder; each enumeration then walks it and probes the sockets with
 * Answers, so that only names whose server takes connections come out. TRegistration works from
 * the server's side: it binds and listens under a dot name, probes the final name and renames onto
 * it. Its destructor removes that name only while it still leads to the same inode.
 */
#include "dvbviewer/posix/running_objects_posix.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/error.h"
#include "platform/translate.h"
#include "platform/utf8.h"

namespace zentrano::posix {

namespace {

std::string Quoted(const std::string& s) {
  return "\"" + s + "\"";
}

std::string OctalMode(mode_t mode) {
  // The mask leaves at most four octal digits, so the text fits: a folder's 040775 becomes "0775".
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  // The path must be shorter than sun_path, so that a zero byte from the memset still ends it.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  return true;
}

class TFolderEnumerator final : public TMonikerEnumerator {
 public:
  // Takes over `dir`, which the destructor closes. The folder's path is kept as well because
  // Answers connects by full path, while fstatat works relative to the open folder.
  TFolderEnumerator(DIR* dir, std::string folder) : FDir(dir), FFolder(std::move(folder)) {}
  ~TFolderEnumerator() override { ::closedir(FDir); }

  std::optional<std::u16string> Next() override {
    while (const dirent* entry = ::readdir(FDir)) {
      const std::string name = entry->d_name;
      // Dot names are registrations being set up (and "." and "..").
      if (name.empty() || name[0] == '.') continue;
      struct stat st;
      // An entry can vanish between readdir and this call, when its server unregisters; it is
      // passed over. Links are not followed, so a link to a socket is not listed either.
      if (::fstatat(::dirfd(FDir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      if (!S_ISSOCK(st.st_mode)) continue;
      if (!Answers(FFolder + "/" + name)) continue;
      return utf8::ToUtf16(name);
    }
    return std::nullopt;
  }

 private:
  DIR* FDir;
  std::string FFolder;
};

}  // namespace

std::string RunningObjectFolderPath() {
  const char* runtime = ::getenv("XDG_RUNTIME_DIR");
  // Only an absolute path counts, as for every user of that variable.
  if (runtime && runtime[0] == '/') {
    std::string folder = runtime;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // The loop leaves a lone "/" standing; emptied, it gives "/running-objects" instead of
    // "//running-objects".
    if (folder == "/") folder.clear();
    return folder + "/running-objects";
  }
  return "/tmp/running-objects-" + std::to_string(::geteuid());
}

void CheckRunningObjectFolder(const std::string& path) {
  struct stat st;
  // lstat looks at the entry itself; stat would follow a link, and the test for one below could
  // never hold.
  if (::lstat(path.c_str(), &st) != 0)
    ThrowErrno(
        [&] { return FillIn(Tr("Cannot use the running-object folder %s"), {Quoted(path)}); });
  const auto refuse = [&path](const std::string& reason) {
    // TRANSLATORS: the folder, then why it is not used ("it is a symbolic link").
    throw Error(FillIn(Tr("Refusing the running-object folder %s: %s"), {Quoted(path), reason}));
  };
  if (S_ISLNK(st.st_mode)) refuse(Tr("it is a symbolic link"));
  if (!S_ISDIR(st.st_mode)) refuse(Tr("it is not a folder"));
  // Whoever can write to the folder can put sockets under any name in it, hence the tests of owner
  // and write bits: mode 0755 passes, 0775 is refused.
  if (st.st_uid != ::geteuid())
    refuse(FillIn(Tr("it belongs to another user (uid %s)"), {std::to_string(st.st_uid)}));
  if (st.st_mode & (S_IWGRP | S_IWOTH))
    refuse(FillIn(Tr("other users may write to it (mode %s)"), {OctalMode(st.st_mode)}));
}

std::string OpenRunningObjectFolder() {
  const std::string folder = RunningObjectFolderPath();
  // EEXIST says only that something has this name, so the check below runs for an existing entry
  // as for a new one.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    ThrowErrno(
        [&] { return FillIn(Tr("Cannot create the running-object folder %s"), {Quoted(folder)}); });
  CheckRunningObjectFolder(folder);
  return folder;
}

std::string RegistrationPath(const std::string& folder, std::string_view displayName) {
  const std::string name(displayName);
  // A dot name would be skipped by every scan, a slash would lead out of the folder, and a zero
  // byte would cut the path short in system calls.
  if (name.empty() || name[0] == '.' || name.find('/') != name.npos || name.find('\0') != name.npos)
    throw Error(FillIn(Tr("A running object cannot be registered as %s"), {Quoted(name)}));
  std::string path = folder + "/" + name;
  sockaddr_un address;
  if (!FillAddress(path, address))
    throw Error(FillIn(Tr("The path %s is too long for a Unix socket"), {Quoted(path)}));
  return path;
}

TFd ConnectUnixSocket(const std::string& path) {
  sockaddr_un address;
  if (!FillAddress(path, address)) {
    errno = ENAMETOOLONG;
    return TFd();
  }
  TFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd) return fd;
  int r;
  do {
    r = ::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } while (r != 0 && errno == EINTR);
  if (r != 0) {
    // Closing the descriptor may change errno, which the caller reads to learn why the connection
    // failed.
    const int error = errno;
    fd.Reset();
    errno = error;
  }
  return fd;
}

bool Answers(const std::string& path) {
  sockaddr_un address;
  if (!FillAddress(path, address)) return false;
  // Non-blocking, so that a server with a full backlog yields EAGAIN at once instead of holding up
  // the scan. The probe sends nothing, and its connection closes on return; a server must expect
  // such empty connections.
  TFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd) return false;
  if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
    return true;
  // A full backlog means a busy server, not a stale one.
  return errno == EAGAIN || errno == EINPROGRESS;
}

// When the constructor throws, the destructor does not run, so each failure after bind unlinks the
// temporary name itself; FListen, already built, still closes its socket.
TRegistration::TRegistration(const std::string& folder, std::string_view displayName) {
  const std::string path = RegistrationPath(folder, displayName);
  // Set up under a dot name, which scans pass over.
  const std::string temporary =
      folder + "/." + std::string(displayName) + "." + std::to_string(::getpid());
  sockaddr_un address;
  if (!FillAddress(temporary, address))
    throw Error(FillIn(Tr("The path %s is too long for a Unix socket"), {Quoted(temporary)}));

  FListen = TFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!FListen)
    ThrowErrno([&] { return FillIn(Tr("Cannot create a socket for %s"), {Quoted(path)}); });
  ::unlink(temporary.c_str());
  // bind fails if the name exists, hence the unlink before it: an earlier process with the same
  // pid may have left one.
  if (::bind(FListen.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    ThrowErrno([&] { return FillIn(Tr("Cannot create the socket %s"), {Quoted(temporary)}); });
  if (::listen(FListen.Get(), 16) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    ThrowSystemError(error, FillIn(Tr("Cannot listen on %s"), {Quoted(temporary)}));
  }
  // Publish only a socket that already answers, so that no scan mistakes it for a
  // stale one; the rename replaces a stale socket of the same name in one step.
  if (Answers(path)) {
    ::unlink(temporary.c_str());
    throw Error(FillIn(Tr("Another server is already registered as %s"), {Quoted(path)}));
  }
  // The rename keeps the inode, so the socket bound under the temporary name is now reached under
  // the final one.
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    ThrowSystemError(error, FillIn(Tr("Cannot register %s"), {Quoted(path)}));
  }
  struct stat st;
  // Device and inode identify this very socket file for the destructor, since the name alone may
  // later belong to another server.
  if (::lstat(path.c_str(), &st) == 0) {
    FDevice = st.st_dev;
    FInode = st.st_ino;
  }
  FPath = path;
}

TRegistration::~TRegistration() {
  struct stat st;
  if (::lstat(FPath.c_str(), &st) == 0 && st.st_dev == FDevice && st.st_ino == FInode)
    ::unlink(FPath.c_str());
}

std::unique_ptr<TMonikerEnumerator> TPosixRunningObjectTable::EnumRunning() {
  DIR* dir = ::opendir(FFolder.c_str());
  // nullptr stands for a folder that cannot be opened, which differs from an enumerator that finds
  // nothing.
  if (!dir) return nullptr;
  return std::make_unique<TFolderEnumerator>(dir, FFolder);
}

}  // namespace zentrano::posix

namespace zentrano {

std::unique_ptr<TRunningObjectTable> OpenRunningObjectTable() {
  return std::make_unique<posix::TPosixRunningObjectTable>(posix::OpenRunningObjectFolder());
}

}  // namespace zentrano
