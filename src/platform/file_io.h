#pragma once

#include <string>
#include <string_view>

namespace zentrano::fileio {

// Paths are UTF-8 on every platform.

bool FileExists(const std::string& path);

// The whole file. Throws std::system_error naming the file when it cannot be read.
std::string ReadFile(const std::string& path);

// Like ReadFile, but a missing file reads as an empty text and answers false.
bool ReadFileIfExists(const std::string& path, std::string& bytes);

// Replaces the file with `bytes`: writes a temporary file in the same folder and
// renames it over the old one, so a crash or a full disk never leaves half a file.
// A target that is read-only fails with the system's reason (EACCES) and is left
// untouched, as is a target whose folder is missing. Throws std::system_error.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace zentrano::fileio
