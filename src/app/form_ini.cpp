/*
 * Holds the shared window-geometry document between StartFormIni and StopFormIni, and copies
 * sections from one document to another.
 */
#include "app/form_ini.h"

#include <cstddef>

namespace zentrano {

std::unique_ptr<TMemIniFile> SizesIni;

void StartFormIni() {
  SizesIni = std::make_unique<TMemIniFile>();
}

void StopFormIni() {
  SizesIni.reset();
}

void CopyIniSections(const TMemIniFile& source, TMemIniFile& dest,
                     const std::vector<std::string>& sections) {
  for (const std::string& section : sections) {
    for (const std::string& line : source.ReadSectionValues(section)) {
      // Only the first "=" splits, so "a=b=c" becomes key "a" with value "b=c".
      const std::size_t eq = line.find('=');
      dest.WriteString(section, line.substr(0, eq),
                       eq == std::string::npos ? std::string() : line.substr(eq + 1));
    }
  }
}

}  // namespace zentrano
