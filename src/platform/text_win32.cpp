/*
 * Maps and compares case through the Windows locale functions, under the user's default locale.
 * FoldCase works on UTF-16, UpperCase and FoldKey wrap it in conversions, and SameText lets the
 * system compare instead of comparing folds.
 */
#include <windows.h>

#include <string>
#include <string_view>

#include "platform/text.h"
#include "platform/utf8.h"

namespace zentrano::text {

std::u16string FoldCase(std::u16string_view s) {
  std::u16string out(s);
  // LCMapStringEx fails on a source length of zero, so empty text returns before the call.
  if (out.empty()) return out;
  // LCMAP_UPPERCASE maps code unit for code unit, so the length is kept.
  const int n =
      LCMapStringEx(LOCALE_NAME_USER_DEFAULT, LCMAP_UPPERCASE, reinterpret_cast<LPCWSTR>(s.data()),
                    static_cast<int>(s.size()), reinterpret_cast<LPWSTR>(out.data()),
                    static_cast<int>(out.size()), nullptr, nullptr, 0);
  // The call returns zero on failure; the text then comes back unmapped.
  if (n != static_cast<int>(s.size())) return std::u16string(s);
  return out;
}

std::string UpperCase(std::string_view utf8) {
  return utf8::FromUtf16(FoldCase(utf8::ToUtf16(utf8)));
}

std::string FoldKey(std::string_view utf8) {
  return UpperCase(utf8);
}

bool SameText(std::string_view a, std::string_view b) {
  if (a == b) return true;
  const std::u16string wa = utf8::ToUtf16(a);
  const std::u16string wb = utf8::ToUtf16(b);
  // A linguistic comparison can call strings of different lengths equal, so these are refused
  // first.
  if (wa.size() != wb.size()) return false;
  return CompareStringEx(LOCALE_NAME_USER_DEFAULT, NORM_IGNORECASE,
                         reinterpret_cast<LPCWSTR>(wa.data()), static_cast<int>(wa.size()),
                         reinterpret_cast<LPCWSTR>(wb.data()), static_cast<int>(wb.size()), nullptr,
                         nullptr, 0) == CSTR_EQUAL;
}

}  // namespace zentrano::text
