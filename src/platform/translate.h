#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace zentrano {

// The core's texts go through this hook so that the program can show them in the user's
// language without the core knowing any window library. Start-up connects it to the
// program's catalogs; without that, every text comes back as the English it was given.
//
// Mark a text with Tr("...") (or TrN("one ...", "%s ...", n) for a text with a count) where it
// is shown; mark it with TrNoop("...") where it is only stored and translated later. The
// template's extraction knows these three names.
struct Translator {
  // The translation of `english`; never null.
  const char* (*Translate)(const char* english) = nullptr;
  // The form of `singular`/`plural` for the count `n`; never null.
  const char* (*TranslatePlural)(const char* singular, const char* plural,
                                 unsigned long n) = nullptr;
};

// Connects (or, with an empty Translator, disconnects) the hook.
void SetTranslator(const Translator& translator);

// UTF-8 in, UTF-8 out.
std::string Tr(const char* english);
// For a text kept in a constant marked with TrNoop.
inline std::string Tr(std::string_view english) {
  return Tr(std::string(english).c_str());
}
std::string TrN(const char* singular, const char* plural, unsigned long n);
constexpr const char* TrNoop(const char* english) {
  return english;
}

// Catalogs break lines with LF alone; the program's texts break them with CR LF.
std::string WithCrLf(std::string_view text);

// A number as texts show it in the user's language: "1,204" in English, "1.204" in German.
// Only texts use it; files always carry plain digits.
std::string NumberText(long long value);
// The same for a count ("7", "1,032").
std::string GroupedNumber(std::size_t count);
// The same for the texts whose English writes the digits without separators ("1204"), which
// German still groups ("1.204").
std::string PlainNumberText(long long value);

// Puts `values` into `pattern`'s placeholders: each "%s" takes the next value, "%2$s" the
// second (so that a translation may reorder them). Texts put in are never scanned again, so
// a channel name with "%s" in it stays as it is. A placeholder without a value stays.
std::string FillIn(std::string_view pattern, std::initializer_list<std::string_view> values);

}  // namespace zentrano
