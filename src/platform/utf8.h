#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zentrano::utf8 {

inline constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Offset of the first byte that does not start or continue a well-formed UTF-8
// sequence (overlong forms, surrogates and code points above U+10FFFF count as
// malformed), or npos when the whole text is valid.
std::size_t FindInvalid(std::string_view text);

// Throws zentrano::Error naming `fileName` and the byte offset when `bytes` is not
// valid UTF-8: files the program rewrites must not have bytes replaced.
void CheckFileText(std::string_view bytes, const std::string& fileName);

// Conversions between valid UTF-8 and UTF-16. Malformed input is replaced by
// U+FFFD; callers that must not lose data validate first.
std::u16string ToUtf16(std::string_view text);
std::string FromUtf16(std::u16string_view text);

// Number of UTF-16 code units the UTF-8 text occupies.
std::size_t Utf16Length(std::string_view text);

}  // namespace zentrano::utf8
