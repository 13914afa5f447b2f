/*
 * Stands in for the link's folder, path and connect functions: connecting queues all of gAnswers
 * in one end of a socket pair, then hands the client the other, on one thread.
 */
#include "fuzz_connection.h"

#include <sys/socket.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "dvbviewer/posix/dvbviewer_posix.h"
#include "dvbviewer/posix/line_socket.h"

namespace zentrano::fuzz {

void Check(bool ok) {
  if (!ok) std::abort();
}

std::string gAnswers;

namespace {
// Kept past the connect call so the client's requests still have an open peer.
posix::TFd gServerEnd;
}  // namespace

}  // namespace zentrano::fuzz

namespace zentrano::posix {

std::string OpenRunningObjectFolder() {
  return "/fuzz/running-objects";
}

std::string RegistrationPath(const std::string& folder, std::string_view displayName) {
  return folder + "/" + std::string(displayName);
}

// The path is ignored, so nothing need exist under the folder named above.
TFd ConnectUnixSocket(const std::string&) {
  using fuzz::Check;
  using fuzz::gAnswers;
  using fuzz::gServerEnd;
  int ends[2];
  Check(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0);
  TFd client(ends[0]);
  gServerEnd = TFd(ends[1]);
  std::size_t sent = 0;
  while (sent < gAnswers.size()) {
    // Nobody reads yet, so a blocking send on a full buffer would hang; this one fails the check.
    const ssize_t n = ::send(gServerEnd.Get(), gAnswers.data() + sent, gAnswers.size() - sent,
                             MSG_NOSIGNAL | MSG_DONTWAIT);
    Check(n > 0);  // an input fits the socket's buffer
    sent += static_cast<std::size_t>(n);
  }
  gAnswers.clear();  // a second connection of the same input gets nothing
  ::shutdown(gServerEnd.Get(), SHUT_WR);
  return client;
}

}  // namespace zentrano::posix
