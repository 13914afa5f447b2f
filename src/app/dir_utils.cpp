/*
 * Cuts a path into folder, name and extension by searching its text, without looking at the file
 * system. The functions in `paths` take any path and delimiter; the Get functions hand them the
 * executable's path and the platform's delimiter.
 */
#include "app/dir_utils.h"

#include <cstddef>

#include "platform/exe_path.h"

namespace zentrano {

namespace paths {

namespace {

// Position of the extension's dot in the file-name part, or npos.
std::size_t ExtDot(std::string_view path, char delimiter) {
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string_view::npos) return dot;
  const std::size_t sep = path.find_last_of(delimiter);
  // A dot before the last delimiter belongs to a folder: in "/opt/app.d/zentrano" the dot is at 8
  // and the delimiter at 10, so there is no extension.
  if (sep != std::string_view::npos && sep > dot) return std::string_view::npos;
  return dot;
}

}  // namespace

std::string WithoutExt(std::string_view path, char delimiter) {
  // With npos as the length, substr takes the whole path, so a path without an extension comes
  // back unchanged.
  return std::string(path.substr(0, ExtDot(path, delimiter)));
}

std::string ChangeExt(std::string_view path, std::string_view ext, char delimiter) {
  return WithoutExt(path, delimiter) + std::string(ext);
}

std::string FolderOf(std::string_view path, char delimiter) {
  const std::size_t sep = path.find_last_of(delimiter);
  if (sep == std::string_view::npos) return std::string();
  return std::string(path.substr(0, sep + 1));
}

std::string FileNameOf(std::string_view path, char delimiter) {
  const std::size_t sep = path.find_last_of(delimiter);
  return std::string(sep == std::string_view::npos ? path : path.substr(sep + 1));
}

std::string BaseName(std::string_view path, char delimiter) {
  return FileNameOf(WithoutExt(path, delimiter), delimiter);
}

}  // namespace paths

std::string GetIniFileName() {
  return paths::ChangeExt(GetExecutablePath(), ".ini", kPathDelimiter);
}

std::string GetExeFolder() {
  return paths::FolderOf(GetExecutablePath(), kPathDelimiter);
}

std::string GetExePathWithoutExt() {
  return paths::WithoutExt(GetExecutablePath(), kPathDelimiter);
}

std::string GetExeBaseName() {
  return paths::FileNameOf(GetExePathWithoutExt(), kPathDelimiter);
}

}  // namespace zentrano
