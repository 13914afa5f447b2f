#pragma once

// What needs the user's locale: upper-casing and case-insensitive comparison of names.
// One implementation per platform (ICU on Linux, the Win32 locale API on Windows).
//
// Case is mapped one code point to one code point, so a mapped text keeps its UTF-16
// length: two names that differ only in letter case have equal length, and the
// program's character counts (first N, any N) stay valid after mapping.

#include <string>
#include <string_view>

namespace zentrano::text {

// Upper-cases UTF-8 text by the user's locale.
std::string UpperCase(std::string_view utf8);

// True when the two UTF-8 texts are equal ignoring letter case (and nothing else).
bool SameText(std::string_view a, std::string_view b);

// Case fold of UTF-16 text for comparisons: equal folds mean SameText. Keeps the
// length. Fast: meant to be called once per name, after which folds are compared
// with plain equality.
std::u16string FoldCase(std::u16string_view utf16);

// Case fold of UTF-8 text as UTF-8, for hash keys of case-insensitive lookups.
std::string FoldKey(std::string_view utf8);

}  // namespace zentrano::text
