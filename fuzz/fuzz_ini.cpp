// The INI loader on any bytes: no crash, no undefined behaviour, and a document written
// and read back is written the same way again.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/ini_document.h"
#include "platform/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using zentrano::TMemIniFile;
  TMemIniFile ini;
  ini.SetText(std::string_view(reinterpret_cast<const char*>(data), size));

  const std::string bytes = ini.GetFileBytes();
  std::string fromLines(zentrano::utf8::kBom);
  for (const std::string& line : ini.GetStrings()) fromLines += line + "\r\n";
  if (bytes != fromLines) std::abort();

  for (const std::string& section : ini.ReadSections()) {
    if (!ini.SectionExists(section)) std::abort();
    for (const std::string& key : ini.ReadSection(section))
      if (!ini.ValueExists(section, key)) std::abort();
  }

  TMemIniFile again;
  again.SetText(bytes);
  if (again.GetFileBytes() != bytes) std::abort();
  return 0;
}
