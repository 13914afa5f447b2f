#pragma once

#include <string>
#include <string_view>

namespace zentrano {

// Paths derived from the running executable's own path (nothing else is consulted).
std::string GetIniFileName();        // the path with its extension replaced by ".ini"
std::string GetExeFolder();          // the folder, ending with the path delimiter
std::string GetExePathWithoutExt();  // the path without its extension
std::string GetExeBaseName();        // the file name without folder and extension

// The same rules applied to a given path, with `delimiter` separating folders.
namespace paths {
std::string ChangeExt(std::string_view path, std::string_view ext, char delimiter);
std::string FolderOf(std::string_view path, char delimiter);
std::string WithoutExt(std::string_view path, char delimiter);
std::string FileNameOf(std::string_view path, char delimiter);
std::string BaseName(std::string_view path, char delimiter);
}  // namespace paths

}  // namespace zentrano
