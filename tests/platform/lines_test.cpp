/*
 * Checks that text is split at CR LF, CR and LF, the pair counting as one break. A final break
 * only ends its line: "a\r\n" gives one line, "a\r\n\r\n" gives two.
 */
#include "platform/lines.h"

#include <gtest/gtest.h>

namespace zentrano {
namespace {

using Lines = std::vector<std::string>;

TEST(Lines, SplitAtEveryKindOfBreak) {
  struct Case {
    std::string text;
    Lines lines;
  };
  const Case cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"a\r\n", {"a"}},
      {"a\r\n\r\n", {"a", ""}},
      {"\n\nx", {"", "", "x"}},
      {"a\n\rb", {"a", "", "b"}},  // LF CR is two breaks
      {"a\r\r\nb", {"a", "", "b"}},
      {"Zentrano.channels = ok\t\xC3\xA4", {"Zentrano.channels = ok\t\xC3\xA4"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
}

}  // namespace
}  // namespace zentrano
