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

// Windows-1252 text as UTF-8. The five bytes the code page leaves undefined become the
// control characters of the same number, as Windows decodes them.
std::string FromWindows1252(std::string_view bytes);

// Text of a file people edit by hand: without a leading byte-order mark, and decoded as
// Windows-1252 when it is not valid UTF-8 (written by an old editor).
std::string DecodeEditedText(std::string_view bytes);

// Text that was UTF-8 encoded twice (its UTF-8 bytes read as Latin-1 or Windows-1252
// and encoded again) decoded once more. Text stays as it is unless every character maps
// back to one byte and those bytes are valid UTF-8 with at least one multi-byte sequence.
std::string RepairDoubleEncoding(std::string_view text);

// Number of UTF-16 code units the UTF-8 text occupies.
std::size_t Utf16Length(std::string_view text);

}  // namespace zentrano::utf8
