/*
 * Checks caseless comparison and upper-casing of UTF-8 text, then the checking and converting of
 * UTF-8 itself. The two halves meet in the length test, which measures folded and upper-cased text
 * in UTF-16 code units.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>

#include "platform/utf8.h"

namespace zentrano {
namespace {

TEST(Text, SameTextIgnoresLetterCaseOnly) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"News", "NEWS", true},
      {"news", "News", true},
      {"Müller", "MÜLLER", true},  // non-ASCII letters
      {"ΑΘΗΝΑ", "αθηνα", true},    // Greek
      {"News", "News ", false},    // a trailing blank is not case
      {"Das Erste", "DasErste", false},
      {"straße", "STRASSE", false},  // different lengths never match
      {"", "", true},
      {"a", "", false},
      {"\xF0\x9D\x90\x80", "\xF0\x9D\x90\x80", true},  // supplementary plane
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text::SameText(c.a, c.b), c.same) << c.a << " / " << c.b;
    // Equal keys must mean exactly what SameText means, or a lookup by key would disagree with a
    // direct comparison.
    EXPECT_EQ(text::FoldKey(c.a) == text::FoldKey(c.b), c.same) << c.a << " / " << c.b;
  }
}

TEST(Text, FoldKeepsUtf16Length) {
  // Full Unicode upper-casing would lengthen some of these, such as ß to SS or the ligature to FI.
  // The mapping here must not, which is also why straße and STRASSE differ above.
  for (const char* s : {"straße", "ǅemal", "ﬁle", "Ärger", "\xF0\x90\x90\xA8 Deseret", "ŉ"}) {
    const std::u16string u = utf8::ToUtf16(s);
    EXPECT_EQ(text::FoldCase(u).size(), u.size()) << s;
    EXPECT_EQ(utf8::Utf16Length(text::UpperCase(s)), u.size()) << s;
  }
}

TEST(Text, UpperCase) {
  EXPECT_EQ(text::UpperCase("Das Erste HD"), "DAS ERSTE HD");
  EXPECT_EQ(text::UpperCase("münchen"), "MÜNCHEN");
  EXPECT_EQ(text::UpperCase(""), "");
}

TEST(Utf8, FindInvalidReportsTheFirstBadByte) {
  struct Case {
    std::string text;
    std::size_t offset;
  };
  // The offset is where the bad sequence starts, not the byte that breaks it: a surrogate after
  // "xy" gives 2. Valid text gives npos.
  const Case cases[] = {
      {"plain ascii", std::string::npos},
      {"\xEF\xBB\xBF[S]\r\nk=Grüße", std::string::npos},
      {"abc\xFF", 3},
      {"ab\xC3", 2},               // truncated sequence at the end
      {"a\xC0\x80", 1},            // overlong NUL
      {"xy\xED\xA0\x80", 2},       // UTF-16 surrogate
      {"\xF4\x90\x80\x80", 0},     // above U+10FFFF
      {"12345678901234\x80", 14},  // after the ASCII fast path
  };
  for (const Case& c : cases) EXPECT_EQ(utf8::FindInvalid(c.text), c.offset) << c.text;
}

TEST(Utf8, RoundTripThroughUtf16) {
  // Has characters of one to four bytes: 14 bytes in all, but 9 UTF-16 units, as the supplementary
  // character takes two.
  const std::string s = "Ä \xF0\x9F\x93\xBA TV \xE2\x82\xAC";
  EXPECT_EQ(utf8::FromUtf16(utf8::ToUtf16(s)), s);
  EXPECT_EQ(utf8::Utf16Length(s), utf8::ToUtf16(s).size());
}

}  // namespace
}  // namespace zentrano
