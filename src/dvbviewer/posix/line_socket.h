#pragma once

// Stream sockets that carry one line of text per message (JSON lines).

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace zentrano::posix {

// An owned file descriptor.
class TFd {
 public:
  TFd() = default;
  explicit TFd(int fd) : FFd(fd) {}
  TFd(TFd&& other) noexcept : FFd(other.Release()) {}
  TFd& operator=(TFd&& other) noexcept;
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  ~TFd() { Reset(); }

  int Get() const { return FFd; }
  explicit operator bool() const { return FFd >= 0; }
  int Release() {
    const int fd = FFd;
    FFd = -1;
    return fd;
  }
  void Reset();

 private:
  int FFd = -1;
};

// A connected stream socket that exchanges lines ending with a line feed. Every
// failure throws with `what` (the call being made) at the start of the message:
// std::system_error for a system error or a time-out, zentrano::Error when the peer
// closes the connection in the middle of a line or sends an over-long line.
class TLineSocket {
 public:
  explicit TLineSocket(TFd fd) : FFd(std::move(fd)) {}

  int Fd() const { return FFd.Get(); }

  // Sends `line` followed by a line feed (the line must not hold one).
  void SendLine(std::string_view line, const std::string& what);
  // The next line without its line feed. Answers false when the peer closed the
  // connection cleanly before a new line began. Waits at most `timeoutMs` for each
  // piece of data (negative: no limit).
  bool ReadLine(std::string& line, int timeoutMs, std::size_t maxLength, const std::string& what);

 private:
  TFd FFd;
  std::string FBuffer;       // bytes received after the last line returned
  std::size_t FScanned = 0;  // bytes of FBuffer known to hold no line feed
};

}  // namespace zentrano::posix
