/*
 * Asks Windows for the user's preferred interface languages and, if that yields none, for the one
 * default interface language.
 */
#include "platform/ui_languages.h"

#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>
#include "platform/utf8.h"

namespace zentrano {

std::vector<std::string> UserInterfaceLanguages() {
  std::vector<std::string> languages;
  ULONG count = 0;
  ULONG size = 0;
  // Called without a buffer, the function only reports the size needed; the second call fills the
  // buffer.
  if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) && size > 0) {
    std::wstring buffer(size, L'\0');
    if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, buffer.data(), &size)) {
      // Names separated by nulls, ended by an empty one.
      for (const wchar_t* name = buffer.c_str(); *name; name += wcslen(name) + 1)
        languages.push_back(utf8::FromUtf16(reinterpret_cast<const char16_t*>(name)));
    }
  }
  // Reached with an empty list or after either call failed; if this lookup fails too, the result
  // stays empty.
  if (languages.empty()) {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name,
                         LOCALE_NAME_MAX_LENGTH, 0) > 0)
      languages.push_back(utf8::FromUtf16(reinterpret_cast<const char16_t*>(name)));
  }
  return languages;
}

}  // namespace zentrano
