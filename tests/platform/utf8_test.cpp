#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

namespace zentrano {
namespace {

TEST(Utf8, EditedTextDropsTheMarkAndFallsBackToWindows1252) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"\xEF\xBB\xBFwith mark", "with mark"},
      {"\xEF\xBB\xBF", ""},
      {"Gr\xC3\xBC\xC3\x9F"
       "e",
       "Grüße"},
      // Not UTF-8: each byte is a Windows-1252 character.
      {"Gr\xFC\xDF"
       "e \x80 \x93quoted\x94",
       "Grüße € “quoted”"},
      // Undefined bytes of the code page stay the control characters of their number.
      {"\x81\x8D", "\xC2\x81\xC2\x8D"},
      // A mark before text that is not UTF-8 goes as well.
      {"\xEF\xBB\xBF"
       "caf\xE9",
       "café"},
      // Valid UTF-8 mixed with a stray byte: the whole text is Windows-1252.
      {"\xC3\xBC \xFC", "Ã¼ ü"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(utf8::DecodeEditedText(bytes), text) << bytes;
}

TEST(Utf8, RepairDoubleEncodingOnlyWhereDecodingOnceMoreGivesUtf8) {
  const std::pair<std::string, std::string> cases[] = {
      {"BR Fernsehen SÃ¼d", "BR Fernsehen Süd"},
      {"MDR ThÃ¼ringen", "MDR Thüringen"},
      {"Ã„Ã–Ãœ Ã¤Ã¶Ã¼ ÃŸ", "ÄÖÜ äöü ß"},
      // Through Windows-1252: the right quote's bytes E2 80 99 read as â € ™.
      {"Rock â€™n Roll", "Rock ’n Roll"},
      // Single-encoded text is left alone: its bytes are no valid UTF-8 once decoded.
      {"BR Fernsehen Süd", "BR Fernsehen Süd"},
      {"Das Erste HD", "Das Erste HD"},
      {"", ""},
      // Characters beyond one byte cannot have been read from bytes.
      {"SÃ¼d €", "SÃ¼d €"},
      {"日本", "日本"},
      // A lone Ã followed by an ASCII letter is no encoded sequence.
      {"Ãx", "Ãx"},
      // Bytes that are not UTF-8 at all stay untouched.
      {"S\xFC"
       "d",
       "S\xFC"
       "d"},
  };
  for (const auto& [text, repaired] : cases)
    EXPECT_EQ(utf8::RepairDoubleEncoding(text), repaired) << text;
}

}  // namespace
}  // namespace zentrano
