#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/ini_document.h"

namespace zentrano {

// The one section of window geometry, shared by every writer and reader of it.
inline constexpr std::string_view SizesSection = "Sizes";

// The window-geometry document (in memory, no file): every window reads and writes its
// placement here while the program runs.
extern std::unique_ptr<TMemIniFile> SizesIni;

// Creates SizesIni, empty.
void StartFormIni();
// Frees SizesIni.
void StopFormIni();

// Copies the entries of each named section of `source` into the same section of
// `dest` with WriteString (key before the first "=", value after it). The
// destination section is not emptied first.
void CopyIniSections(const TMemIniFile& source, TMemIniFile& dest,
                     const std::vector<std::string>& sections);

}  // namespace zentrano
