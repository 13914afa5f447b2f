/*
 * Maps case through ICU, using one table of upper-case code units filled on first use from the
 * default locale; a later change of locale does not reach it. FoldCase does the work on UTF-16,
 * and the UTF-8 functions convert and go through it, apart from shortcuts for ASCII and for
 * identical texts.
 */
#include <unicode/uchar.h>
#include <unicode/uloc.h>

#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/text.h"
#include "platform/utf8.h"

namespace zentrano::text {

namespace {

// Per-code-unit table for the Basic Multilingual Plane, built once from ICU's simple
// upper-case mapping; Turkish and Azeri map the dotted and dotless i by their rules.
class UpperTable {
 public:
  UpperTable() {
    const char* lang = uloc_getDefault();
    const bool turkic = std::strncmp(lang, "tr", 2) == 0 || std::strncmp(lang, "az", 2) == 0;
    for (UChar32 c = 0; c < 0x10000; ++c) {
      // Surrogates map to themselves; FoldCase joins proper pairs itself, so it looks up only
      // unpaired ones here.
      UChar32 u = (c >= 0xD800 && c <= 0xDFFF) ? c : u_toupper(c);
      if (u > 0xFFFF) u = c;  // keep the length
      table_[c] = static_cast<char16_t>(u);
    }
    if (turkic) {
      table_[u'i'] = u'\u0130';
      table_[u'\u0131'] = u'I';
    }
  }
  char16_t operator[](char16_t c) const { return table_[c]; }

 private:
  std::array<char16_t, 0x10000> table_{};
};

const UpperTable& Table() {
  // Never deleted, so the table stays usable while static objects are destroyed at exit.
  static const auto* table = new UpperTable();
  return *table;
}

char32_t UpperSupplementary(char32_t cp) {
  const UChar32 u = u_toupper(static_cast<UChar32>(cp));
  // A result below U+10000 would take one code unit instead of two, so the character then stays
  // unmapped.
  return u >= 0x10000 ? static_cast<char32_t>(u) : cp;
}

}  // namespace

std::u16string FoldCase(std::u16string_view s) {
  const UpperTable& t = Table();
  std::u16string out(s.size(), u'\0');
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
        s[i + 1] <= 0xDFFF) {
      // U+10428 arrives as D801 DC28, that is 0x10000 + 0x400 + 0x28; its upper case U+10400
      // leaves as D801 DC00.
      char32_t cp = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      cp = UpperSupplementary(cp) - 0x10000;
      out[i] = static_cast<char16_t>(0xD800 + (cp >> 10));
      out[i + 1] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
      ++i;
    } else {
      out[i] = t[c];
    }
  }
  return out;
}

std::string UpperCase(std::string_view utf8) {
  bool ascii = true;
  for (const char c : utf8) ascii &= static_cast<unsigned char>(c) < 0x80;
  // Under the Turkic rules "i" becomes U+0130, which is not ASCII, so the byte loop is used only
  // where "i" maps to "I".
  if (ascii && Table()[u'i'] == u'I') {
    std::string out(utf8);
    for (char& c : out)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
  }
  return utf8::FromUtf16(FoldCase(utf8::ToUtf16(utf8)));
}

std::string FoldKey(std::string_view utf8) {
  return UpperCase(utf8);
}

bool SameText(std::string_view a, std::string_view b) {
  if (a == b) return true;
  return FoldCase(utf8::ToUtf16(a)) == FoldCase(utf8::ToUtf16(b));
}

}  // namespace zentrano::text
