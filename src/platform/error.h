#pragma once

#include <cerrno>
#include <stdexcept>
#include <string>

namespace zentrano {

// A format or protocol fault: a file or a peer said something we cannot accept.
// The message names the file or the call. I/O failures use std::system_error instead.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// std::system_error for errno `code`, with a message such as: Cannot open "path"
[[noreturn]] void ThrowSystemError(int code, const std::string& what);

// The same for the errno of the call that just failed, taken before `message` makes the
// text (making it may change errno).
template <class Message>
[[noreturn]] void ThrowErrno(Message message) {
  const int code = errno;
  ThrowSystemError(code, message());
}

}  // namespace zentrano
