/*
 * Reads the target of the link Linux keeps to the running program's file, doubling the buffer
 * until the path fits.
 */
#include <unistd.h>

#include <cstddef>
#include <string>

#include "platform/error.h"
#include "platform/exe_path.h"
#include "platform/translate.h"

namespace zentrano {

std::string GetExecutablePath() {
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) ThrowErrno([&] { return FillIn(Tr("Cannot read %s"), {"\"/proc/self/exe\""}); });
    // readlink cuts a long target without an error, so a completely filled buffer counts as too
    // small.
    if (static_cast<std::size_t>(n) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(n));
      return buffer;
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace zentrano
