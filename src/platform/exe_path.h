#pragma once

#include <string>

namespace zentrano {

// The platform's path delimiter: '\\' on Windows, '/' elsewhere.
#ifdef _WIN32
inline constexpr char kPathDelimiter = '\\';
#else
inline constexpr char kPathDelimiter = '/';
#endif

// Full path (UTF-8) of the running executable.
std::string GetExecutablePath();

}  // namespace zentrano
