/*
 * Collects language names from the environment: the entries of the LANGUAGE list in order, then at
 * most one locale variable. Names are kept as written, encoding suffixes and duplicates included.
 */
#include "platform/ui_languages.h"

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace zentrano {

std::vector<std::string> UserInterfaceLanguages() {
  std::vector<std::string> languages;
  if (const char* list = std::getenv("LANGUAGE"); list && *list) {
    std::string_view rest = list;
    while (!rest.empty()) {
      const std::size_t colon = rest.find(':');
      const std::string_view one = rest.substr(0, colon);
      // Empty entries are dropped, so "de::en" gives "de" and "en".
      if (!one.empty()) languages.emplace_back(one);
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* value = std::getenv(name); value && *value) {
      languages.emplace_back(value);
      break;
    }
  }
  return languages;
}

}  // namespace zentrano
