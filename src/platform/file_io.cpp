#include "platform/file_io.h"

#include <cerrno>
#include <system_error>

namespace zentrano::fileio {

bool ReadFileIfExists(const std::string& path, std::string& bytes) {
  try {
    bytes = ReadFile(path);
    return true;
  } catch (const std::system_error& e) {
    if (e.code() == std::errc::no_such_file_or_directory) {
      bytes.clear();
      return false;
    }
    throw;
  }
}

}  // namespace zentrano::fileio
