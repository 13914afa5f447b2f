/*
 * Wraps an errno value in std::system_error, comparable with std::errc.
 */
#include "platform/error.h"

#include <system_error>

namespace zentrano {

void ThrowSystemError(int code, const std::string& what) {
  throw std::system_error(code, std::generic_category(), what);
}

}  // namespace zentrano
