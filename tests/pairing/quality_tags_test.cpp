#include "pairing/quality_tags.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <iterator>
#include <vector>

#include "pairing/auto_pair.h"
#include "pairing/match_type.h"
#include "platform/utf8.h"

namespace zentrano {
namespace {

std::string Removed(const std::string& name) {
  return utf8::FromUtf16(RemoveQualityTags(utf8::ToUtf16(name)));
}

TEST(QualityTags, RemovedOnlyWhereTheyStandAsWholeWords) {
  struct Case {
    const char* name;
    const char* result;
  } cases[] = {
      {"Das Erste HD", "Das Erste"},
      {"RTL HD+", "RTL"},            // "+" belongs to the tag
      {"RTL+", "RTL+"},              // no tag
      {"ZDFneo", "ZDFneo"},          // no tag
      {"ZDF HDTV", "ZDF HDTV"},      // part of a word
      {"HD2 Kanal", "HD2 Kanal"},    // part of a word
      {"Kanal HD+1", "Kanal HD+1"},  // "+" followed by more than a delimiter
      {"ORF1 hd", "ORF1"},           // case ignored
      {"Sky Sport 4K UHD", "Sky Sport"},
      {"4k UHD Sky Sport", "Sky Sport"},  // leading tags take the blanks after them
      {"Sky Cinema HD Action", "Sky Cinema Action"},
      {"arte-HD", "arte"},
      {"SD-Kanal", "Kanal"},
      {"ProSieben (HD)", "ProSieben"},  // brackets round nothing but tags go too
      {"ProSieben [FHD] Maxx", "ProSieben Maxx"},
      {"Sat.1 {HEVC}", "Sat.1"},
      {"Kabel (HD, 4K)", "Kabel (HD,)"},  // a comma is no delimiter: "HD," is no tag
      {"Kabel (Eins HD)", "Kabel (Eins)"},
      {"Welt.HD", "Welt.HD"},  // a dot is no delimiter
      {"HD", "HD"},            // only tags: the name stays
      {"HD+", "HD+"},
      {"4K - UHD", "4K - UHD"},
      {"(HD)", "(HD)"},
      {"", ""},
      {"  Eins  HD  ", "  Eins  "},  // blanks not next to a removed tag stay
      // Not ASCII: the tags are found beside any letters, and only whole.
      {"Россия 1 HD", "Россия 1"},
      {"Ελληνική HD", "Ελληνική"},
      {"Télé Bretagne UHD", "Télé Bretagne"},
      {"ÖHD", "ÖHD"},
      {"Ｈｄ", "Ｈｄ"},  // full-width letters are no tag
      {"\xF0\x9F\x93\xBA HD", "\xF0\x9F\x93\xBA"},
  };
  for (const Case& c : cases) EXPECT_EQ(Removed(c.name), c.result) << c.name;
}

TEST(QualityTags, TheListNamesEveryTagAndTheHelpPageShowsIt) {
  EXPECT_EQ(QualityTagList(), "HD, SD, UHD, FHD, 4K, HEVC");
  std::ifstream in(ZENTRANO_HELP_FILE, std::ios::binary);
  const std::string help((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(help.empty());
  EXPECT_NE(help.find("<b>Ignore quality tags (" + QualityTagList() + ")</b>"), std::string::npos);
  // Every example the Help page gives is what the names are compared as.
  const std::string table = help.substr(help.find("<table id=\"qualitytags\">"));
  const std::string row = "<tr><td>";
  std::size_t examples = 0;
  for (std::size_t at = table.find(row); at != std::string::npos && at < table.find("</table>");
       at = table.find(row, at + 1)) {
    const std::size_t nameEnd = table.find("</td><td>", at);
    const std::string name = table.substr(at + row.size(), nameEnd - at - row.size());
    const std::size_t resultBegin = nameEnd + 9;
    std::string result = table.substr(resultBegin, table.find("</td>", resultBegin) - resultBegin);
    result = result.substr(0, result.find(" ("));
    EXPECT_EQ(Removed(name), result) << name;
    ++examples;
  }
  EXPECT_GE(examples, 5u);
}

TEST(QualityTags, ExactMatchesWithTheOptionTicked) {
  struct Case {
    const char* source;
    const char* target;
    bool match;         // with the option ticked
    bool matchWithout;  // with it off
  } cases[] = {
      {"Das Erste", "Das Erste HD", true, false},
      {"RTL", "RTL HD+", true, false},
      {"ZDF", "ZDFneo", false, false},
      {"ZDF", "ZDFneo HD", false, false},
      {"ZDF HD", "ZDF", true, false},
      {"ZDF HD", "zdf uhd", true, false},
      {"Sky Sport 1 (HD)", "Sky Sport 1", true, false},
      {"ProSieben", "Pro-Sieben HEVC", true, false},
      {"HD", "HD", true, true},  // a name of tags only stays whole: still equal to itself
      {"HD", "SD", false, false},
      {"Россия 1", "РОССИЯ 1 HD", true, false},
      {"Ελληνική HD", "ελληνική", true, false},
      {"Télé HD", "Télé SD", true, false},
      {"Kanal HD2", "Kanal", false, false},
  };
  TAutoPairSettings settings;
  settings.Criteria = {true, false, false, false, false};
  for (const Case& c : cases) {
    settings.IgnoreQualityTags = true;
    EXPECT_EQ(ProposeAutoPairings({c.source}, {c.target}, {}, settings).size(), c.match ? 1u : 0u)
        << c.source << " / " << c.target;
    settings.IgnoreQualityTags = false;
    EXPECT_EQ(ProposeAutoPairings({c.source}, {c.target}, {}, settings).size(),
              c.matchWithout ? 1u : 0u)
        << c.source << " / " << c.target << " (option off)";
  }
}

TEST(QualityTags, TagsGoBeforeSpacesAndDashes) {
  // Tags are found by the blanks around them, so they are removed while the blanks stand:
  // "ARD-HD" loses its tag, and with blanks kept "ARD HD" still equals "ARD".
  TAutoPairSettings settings;
  settings.Criteria = {true, false, false, false, false};
  settings.IgnoreQualityTags = true;
  EXPECT_EQ(NormaliseName(u"ARD-HD", settings), u"ARD");
  settings.IgnoreSpaces = false;
  EXPECT_EQ(NormaliseName(u"ARD HD", settings), u"ARD");
  EXPECT_EQ(NormaliseName(u"Das Erste HD", settings), u"Das Erste");
  EXPECT_EQ(ProposeAutoPairings({"Das Erste"}, {"Das Erste HD"}, {}, settings).size(), 1u);
}

}  // namespace
}  // namespace zentrano
