/*
 * Pins which texts the integer parsers accept: a table of spellings for the 64-bit one, then the
 * range edges of the 32-bit one. A text is taken whole or refused with nullopt, so a stray blank
 * or a trailing letter refuses it.
 */
#include "platform/int_parse.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace zentrano {
namespace {

TEST(IntParse, Int64Grammar) {
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  struct Case {
    const char* text;
    std::optional<std::int64_t> value;
  };
  // A leading zero does not mean octal: 0123 is 123, not 83. The decimal limit depends on the
  // sign, so 9223372036854775808 is refused alone but accepted after a minus.
  const Case cases[] = {
      {"0", 0},
      {"562954320571850", 562954320571850},
      {"+123", 123},
      {"-123", -123},
      {"0123", 123},
      {"$1F", 31},
      {"x1f", 31},
      {"X1F", 31},
      {"0x1F", 31},
      {"0X1f", 31},
      {"-$10", -16},
      {"$FFFFFFFFFFFFFFFF", -1},  // hex gives the bit pattern
      {"$8000000000000000", kMin},
      {"$10000000000000000", std::nullopt},  // more than 64 bits
      {"9223372036854775807", kMax},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775808", kMin},
      {"-9223372036854775809", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"$", std::nullopt},
      {"0x", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"12a", std::nullopt},
      {"1e3", std::nullopt},
      {"--1", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseInt64(c.text), c.value) << '"' << c.text << '"';
}

TEST(IntParse, Int32RangeAndPattern) {
  EXPECT_EQ(ParseInt32("2147483647"), 2147483647);
  EXPECT_EQ(ParseInt32("2147483648"), std::nullopt);
  EXPECT_EQ(ParseInt32("-2147483648"), std::numeric_limits<std::int32_t>::min());
  // Eight hex digits fill the 32 bits and give -1; $100000000 would need a 33rd.
  EXPECT_EQ(ParseInt32("$FFFFFFFF"), -1);
  EXPECT_EQ(ParseInt32("$100000000"), std::nullopt);
  EXPECT_EQ(ParseInt32("true"), std::nullopt);
}

}  // namespace
}  // namespace zentrano
