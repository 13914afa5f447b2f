#include "pairing/ustrings.h"

#include <gtest/gtest.h>

namespace zentrano {
namespace {

TEST(UStrings, SplitAtSubstring) {
  struct Case {
    std::string s, sub, head, rest;
  };
  const Case cases[] = {
      {"123,456  //Sat\\A -> B", "//", "123,456  ", "Sat\\A -> B"},
      {"1,2 //c // more", "//", "1,2 ", "c // more"},  // the first occurrence counts
      {"1,2", "//", "1,2", ""},                        // none: all goes to Head
      {"//x", "//", "", "x"},
      {"a//", "//", "a", ""},
      {"abc", "", "abc", ""},  // an empty search text is never found
  };
  for (const Case& c : cases) {
    std::string s = c.s, head = "stale";
    SplitAtSubstring(s, c.sub, head);
    EXPECT_EQ(head, c.head) << c.s;
    EXPECT_EQ(s, c.rest) << c.s;
  }
}

TEST(UStrings, IsContainedIn) {
  struct Case {
    std::u16string part, whole;
    bool ignoreCase, result;
  };
  const Case cases[] = {
      {u"News", u"World News HD", false, true},
      {u"news", u"World News HD", false, false},
      {u"news", u"World News HD", true, true},
      {u"HD", u"World News HD", false, true},  // at the very end
      {u"World", u"World", false, true},
      {u"Worlds", u"World", true, false},  // longer than the whole
      {u"", u"", false, true},             // empty part: in every whole
      {u"", u"abc", true, true},
      {u"ÄRGER", u"der ärger", true, true},  // letters outside ASCII
      {u"ÄRGER", u"der ärger", false, false},
      {u"ΑΘΗΝΑ", u"tv αθηνα", true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsContainedIn(c.part, c.whole, c.ignoreCase), c.result);
    EXPECT_EQ(IsContainedInDecision(c.part, c.whole, c.ignoreCase),
              c.result ? TPairAnswer::Yes : TPairAnswer::NoMatch);
  }
}

TEST(UStrings, FirstAndAnyCharsCountUtf16CodeUnits) {
  struct Case {
    std::u16string a, b;
    int n;
    bool ignoreCase, first, any;
  };
  const Case cases[] = {
      {u"Sat One", u"Sat Two", 3, false, true, true},
      {u"Sat One", u"sat Two", 3, false, false, true},  // "at " is in both
      {u"Sat One", u"sAT Two", 3, false, false, false},
      {u"Sat One", u"sat Two", 3, true, true, true},  // "Sat" is also a piece of both
      {u"World News", u"News World", 5, false, false, true},
      {u"News", u"World News", 5, false, false, false},  // 4 units < N: never
      {u"Newsroom", u"World News", 5, false, false, false},
      {u"ab", u"ab", 2, false, true, true},
      {u"ab", u"ab", 3, false, false, false},
      // A supplementary character is two code units.
      {u"\U0001F4FAa", u"\U0001F4FAb", 2, false, true, true},
      {u"\U0001F4FAa", u"\U0001F4FAb", 3, false, false, false},
      {u"x\U0001F4FA", u"\U0001F4FA", 2, false, false, true},
      // N of 0 or less asks for nothing: any two names match.
      {u"", u"xyz", 0, false, true, true},
      {u"a", u"b", -1, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(&c - cases));
    EXPECT_EQ(FirstCharsMatch(c.a, c.b, c.n, c.ignoreCase), c.first);
    EXPECT_EQ(AnyCharsMatch(c.a, c.b, c.n, c.ignoreCase), c.any);
    EXPECT_EQ(AnyCharsMatch(c.b, c.a, c.n, c.ignoreCase), c.any);
    EXPECT_EQ(FirstCharsMatchDecision(c.a, c.b, c.n, c.ignoreCase),
              c.first ? TPairAnswer::Yes : TPairAnswer::NoMatch);
    EXPECT_EQ(AnyCharsMatchDecision(c.a, c.b, c.n, c.ignoreCase),
              c.any ? TPairAnswer::Yes : TPairAnswer::NoMatch);
  }
}

TEST(UStrings, RemoveSpacesAndDashesRemovesOnlyThose) {
  EXPECT_EQ(RemoveSpacesAndDashes(u"Alpha-TV HD"), u"AlphaTVHD");
  EXPECT_EQ(RemoveSpacesAndDashes(u" - -"), u"");
  // Tab, no-break space, en dash and minus sign stay.
  EXPECT_EQ(RemoveSpacesAndDashes(u"a\tb\u00A0c\u2013d\u2212e"), u"a\tb\u00A0c\u2013d\u2212e");
}

}  // namespace
}  // namespace zentrano
