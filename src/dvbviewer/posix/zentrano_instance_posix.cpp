/*
 * Lets one copy of the program own a working folder and lets later copies ask the owner to come to
 * the front. A lock file decides who owns the folder, and a Unix socket registered under the same
 * name carries the request. ClaimWorkingFolder returns either a claim holding both, or the result
 * of sending the request to the copy that has the lock. The claim's TakeFrontRequest never waits,
 * so it can be called again and again to collect requests.
 */
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "dvbviewer/posix/line_socket.h"
#include "dvbviewer/posix/running_objects_posix.h"
#include "dvbviewer/zentrano_instance.h"
#include "platform/error.h"
#include "platform/translate.h"

namespace zentrano {

namespace {

using posix::TFd;

constexpr char kFrontRequest[] = "front\n";

class TPosixClaim final : public TInstanceClaim {
 public:
  TPosixClaim(TFd lock, std::unique_ptr<posix::TRegistration> registration)
      : FLock(std::move(lock)), FRegistration(std::move(registration)) {
    // The accept loop in TakeFrontRequest ends when no connection is pending; on a blocking socket
    // it would hang there instead.
    const int fd = FRegistration->ListenFd();
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  }

  bool TakeFrontRequest() override {
    for (;;) {
      TFd peer(
          ::accept4(FRegistration->ListenFd(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
      if (!peer) break;
      FPeers.push_back(std::move(peer));
    }
    // A peer that only looks whether the socket answers (a scan of the running-object
    // table) closes without a word; a later copy sends its request.
    bool asked = false;
    // Peers that have sent nothing yet are kept for the next call, up to 16. The others have
    // spoken, closed or failed, and are dropped.
    std::vector<TFd> waiting;
    for (TFd& peer : FPeers) {
      char buffer[64];
      const ssize_t n = ::recv(peer.Get(), buffer, sizeof buffer, 0);
      if (n > 0) {
        asked |= std::string_view(buffer, static_cast<std::size_t>(n)).starts_with("front");
      } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waiting.size() < 16) {
        waiting.push_back(std::move(peer));
      }
    }
    FPeers = std::move(waiting);
    return asked;
  }

 private:
  // Declared before the registration, so destroyed after it: the lock is held until the
  // registration is gone.
  TFd FLock;
  std::unique_ptr<posix::TRegistration> FRegistration;
  std::vector<TFd> FPeers;
};

bool SendFrontRequest(const std::string& path) {
  TFd fd = posix::ConnectUnixSocket(path);
  if (!fd) return false;
  // The array's size counts the closing NUL: 7 - 1 = 6 bytes are sent.
  const std::size_t size = sizeof kFrontRequest - 1;
  return ::send(fd.Get(), kFrontRequest, size, MSG_NOSIGNAL) == static_cast<ssize_t>(size);
}

}  // namespace

// Resolving links and ".." gives every spelling of a folder the same key, so the folder must
// exist.
std::string InstanceFolderKey(const std::string& folder) {
  char* real = ::realpath(folder.c_str(), nullptr);
  if (!real) ThrowErrno([&] { return FillIn(Tr("Cannot find the folder \"%s\""), {folder}); });
  std::string key = real;
  std::free(real);
  return key;
}

TInstanceStart ClaimWorkingFolder(const std::string& folder) {
  const std::string objects = posix::OpenRunningObjectFolder();
  const std::string name = InstanceName(InstanceFolderKey(folder));
  const std::string lockPath = objects + "/" + name + ".lock";
  // O_CLOEXEC matters for the lock: a child program inheriting the descriptor would keep it held
  // after this copy ends.
  TFd lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!lock) ThrowErrno([&] { return FillIn(Tr("Cannot open %s"), {"\"" + lockPath + "\""}); });
  TInstanceStart start;
  // The kernel drops the lock when its holder dies, so a leftover lock file blocks nobody.
  if (::flock(lock.Get(), LOCK_EX | LOCK_NB) == 0) {
    // The claim is ours; a socket left by a killed copy is replaced.
    auto registration = std::make_unique<posix::TRegistration>(objects, name);
    start.Claim = std::make_unique<TPosixClaim>(std::move(lock), std::move(registration));
    return start;
  }
  if (errno != EWOULDBLOCK)
    ThrowErrno([&] { return FillIn(Tr("Cannot lock %s"), {"\"" + lockPath + "\""}); });
  // The first copy may hold the lock and not listen yet.
  const std::string path = posix::RegistrationPath(objects, name);
  // The request is tried at least once, then every 50 ms for about ten seconds. On a timeout
  // FirstAsked is false and Claim stays empty.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!(start.FirstAsked = SendFrontRequest(path)) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return start;
}

}  // namespace zentrano
