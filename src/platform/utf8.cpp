/*
 * Validates UTF-8, converts between it, UTF-16 and Windows-1252, and repairs text that was encoded
 * twice. One strict decoder decides what is well-formed for validation, conversion to UTF-16 and
 * repair alike, so they agree on every sequence. Validation reports the first bad offset, whereas
 * the conversions put U+FFFD in place of bad input and go on.
 */
#include "platform/utf8.h"

#include "platform/error.h"
#include "platform/translate.h"

#include <cstdint>
#include <cstring>

namespace zentrano::utf8 {

namespace {

// Decodes one sequence at text[i]; returns its length, or 0 when malformed.
std::size_t Decode(std::string_view text, std::size_t i, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  std::size_t len;
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is malformed; this also keeps the loop below within
  // bounds.
  if (i + len > text.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // min catches overlong forms: C0 AF decodes to 0x2F, which is below 0x80 and so should have been
  // one byte.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

std::size_t FindInvalid(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    // Fast path over ASCII runs, eight bytes at a time.
    while (i + 8 <= n) {
      std::uint64_t chunk;
      std::memcpy(&chunk, text.data() + i, 8);
      // A set high bit in one of the eight bytes means non-ASCII. The position stays at the start
      // of the chunk, and Decode then advances one character before the fast path is tried again.
      if (chunk & 0x8080808080808080ull) break;
      i += 8;
    }
    if (i >= n) break;
    char32_t cp;
    const std::size_t len = Decode(text, i, cp);
    if (len == 0) return i;
    i += len;
  }
  return std::string_view::npos;
}

void CheckFileText(std::string_view bytes, const std::string& fileName) {
  if (const std::size_t bad = FindInvalid(bytes); bad != std::string_view::npos) {
    throw Error(FillIn(Tr("The file \"%s\" is not valid UTF-8 (byte offset %s)."),
                       {fileName, std::to_string(bad)}));
  }
}

std::u16string ToUtf16(std::string_view text) {
  std::u16string out;
  // Enough for any input, since no sequence gives more UTF-16 units than it has bytes.
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    char32_t cp;
    std::size_t len = Decode(text, i, cp);
    // Only one byte is skipped, so decoding can pick up again at the next one; a cut-off E2 82
    // gives two U+FFFD.
    if (len == 0) {
      cp = 0xFFFD;
      len = 1;
    }
    i += len;
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600, whose upper ten bits give D83D and lower ten DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string FromUtf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      // A surrogate without its partner has no valid UTF-8 form.
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

std::size_t Utf16Length(std::string_view text) {
  std::size_t n = 0;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    // Counts lead bytes and skips continuation bytes; a lead from F0 up starts a four-byte
    // sequence, which takes a surrogate pair. The count matches ToUtf16 for valid UTF-8 only, as
    // nothing is validated here.
    if ((b & 0xC0) != 0x80) n += (b >= 0xF0) ? 2 : 1;
  }
  return n;
}

namespace {

// Windows-1252 bytes 0x80 to 0x9F; the undefined ones keep their own value.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t Windows1252ToUnicode(unsigned char b) {
  return b >= 0x80 && b <= 0x9F ? kWindows1252High[b - 0x80] : b;
}

// The byte a character had in Latin-1 or Windows-1252, or -1 when it had none.
int ByteOf(char32_t cp) {
  // Code points up to 0xFF are their own byte, the controls 0x80 to 0x9F included, so the table
  // matters only for characters above that, such as U+20AC for byte 0x80.
  if (cp <= 0xFF) return static_cast<int>(cp);
  for (int i = 0; i < 32; ++i)
    if (kWindows1252High[i] == cp) return 0x80 + i;
  return -1;
}

}  // namespace

std::string FromWindows1252(std::string_view bytes) {
  std::u16string text;
  text.reserve(bytes.size());
  for (const char c : bytes) text.push_back(Windows1252ToUnicode(static_cast<unsigned char>(c)));
  return FromUtf16(text);
}

std::string DecodeEditedText(std::string_view bytes) {
  // The mark goes first; otherwise the Windows-1252 fallback would turn its three bytes into
  // visible characters.
  if (bytes.starts_with(kBom)) bytes.remove_prefix(kBom.size());
  if (FindInvalid(bytes) == std::string_view::npos) return std::string(bytes);
  return FromWindows1252(bytes);
}

std::string RepairDoubleEncoding(std::string_view text) {
  // Past this check Decode cannot return 0, so the loop below always advances.
  if (FindInvalid(text) != std::string_view::npos) return std::string(text);
  std::string once;
  once.reserve(text.size());
  bool multiByte = false;
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    i += Decode(text, i, cp);
    const int b = ByteOf(cp);
    // One character that never was a single byte shows that the text was not encoded twice, so all
    // of it stays unchanged.
    if (b < 0) return std::string(text);
    multiByte = multiByte || b >= 0x80;
    once.push_back(static_cast<char>(b));
  }
  // U+00C3 U+00A9 gives the bytes C3 A9, a valid "é", and is repaired. A correct "é" gives the
  // lone byte E9, which is invalid, so it stays. Pure ASCII has nothing to repair.
  if (!multiByte || FindInvalid(once) != std::string::npos) return std::string(text);
  return once;
}

}  // namespace zentrano::utf8
