/*
 * Carries text lines over a stream socket whose descriptor TFd owns and closes. Sending loops
 * until the system has taken the whole line; receiving gathers chunks in FBuffer and cuts one line
 * off its front per ReadLine call. FBuffer and FScanned carry over between calls, so bytes that
 * arrive behind one line feed begin the next line.
 */
#include "dvbviewer/posix/line_socket.h"

#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/error.h"
#include "platform/translate.h"

namespace zentrano::posix {

TFd& TFd::operator=(TFd&& other) noexcept {
  if (this != &other) {
    Reset();
    FFd = other.Release();
  }
  return *this;
}

void TFd::Reset() {
  if (FFd >= 0) ::close(FFd);
  FFd = -1;
}

void TLineSocket::SendLine(std::string_view line, const std::string& what) {
  std::string message(line);
  message += '\n';
  std::size_t sent = 0;
  while (sent < message.size()) {
    // send may take only part of the message, so the loop goes on from `sent`. MSG_NOSIGNAL turns
    // a closed peer into an EPIPE error; without it SIGPIPE would by default end the process.
    const ssize_t n = ::send(FFd.Get(), message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno([&] { return FillIn(Tr("%s: cannot send"), {what}); });
    }
    sent += static_cast<std::size_t>(n);
  }
}

bool TLineSocket::ReadLine(std::string& line, int timeoutMs, std::size_t maxLength,
                           const std::string& what) {
  for (;;) {
    // Resuming at FScanned spares a line that arrives in many chunks a new search from its start
    // after each one.
    const std::size_t end = FBuffer.find('\n', FScanned);
    if (end != std::string::npos) {
      if (end + 1 == FBuffer.size()) {
        // The usual case, and a long channel list is megabytes: hand the buffer over.
        line.swap(FBuffer);
        // Drops the line feed: for "ab\n" `end` is 2, and "ab" remains.
        line.resize(end);
        FBuffer.clear();
      } else {
        line.assign(FBuffer, 0, end);
        FBuffer.erase(0, end + 1);
      }
      FScanned = 0;
      return true;
    }
    FScanned = FBuffer.size();
    if (FBuffer.size() > maxLength)
      throw Error(FillIn(Tr("%s: the answer is longer than %s bytes"),
                         {what, PlainNumberText(static_cast<long long>(maxLength))}));

    pollfd p{FFd.Get(), POLLIN, 0};
    const int ready = ::poll(&p, 1, timeoutMs);
    if (ready < 0) {
      if (errno == EINTR) continue;
      ThrowErrno([&] { return FillIn(Tr("%s: cannot wait for the answer"), {what}); });
    }
    if (ready == 0)
      ThrowSystemError(ETIMEDOUT, FillIn(Tr("%s: no answer within %s s"),
                                         {what, std::to_string(timeoutMs / 1000)}));

    char chunk[65536];
    const ssize_t n = ::recv(FFd.Get(), chunk, sizeof chunk, 0);
    if (n < 0) {
      // Readiness can prove empty by the time of the read, so EAGAIN goes back to poll.
      if (errno == EINTR || errno == EAGAIN) continue;
      ThrowErrno([&] { return FillIn(Tr("%s: cannot receive"), {what}); });
    }
    if (n == 0) {
      if (FBuffer.empty()) return false;
      throw Error(FillIn(Tr("%s: the connection closed in the middle of an answer"), {what}));
    }
    FBuffer.append(chunk, static_cast<std::size_t>(n));
  }
}

}  // namespace zentrano::posix
