/*
 * Checks the text rules behind the channel search. TextMatches looks for one text inside another,
 * and TChannelFilter applies it to root, category and name, all of which must match.
 * SplitOrphanEntry goes the other way and cuts a saved line into those three texts.
 */
#include "model/channel_search.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/model_fixtures.h"

namespace zentrano {
namespace {

// An empty search text matches any field, even an empty one. Ignoring case also covers Ü and ü,
// and a search text longer than the field cannot match.
TEST(ChannelSearch, TextMatches) {
  struct Case {
    const char* search;
    const char* field;
    bool ignoreCase;
    bool matches;
  } cases[] = {
      {"", "anything", false, true},
      {"", "", true, true},
      {"news", "Sky News HD", true, true},
      {"NEWS", "Radio news", true, true},
      {"news", "Sky News HD", false, false},
      {"News", "Sky News HD", false, true},
      {"news", "Sky", true, false},
      {"süd", "BR Fernsehen Süd", true, true},
      {"SÜD", "BR Fernsehen süd", true, true},
      {"SÜD", "BR Fernsehen süd", false, false},
      {"Sky News HD+", "Sky News HD", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.search) + " in " + c.field);
    EXPECT_EQ(TextMatches(c.search, c.field, c.ignoreCase), c.matches);
    // Each row runs a second time through the filter. The empty root and category texts match
    // anything, so the name alone decides and both answers must agree.
    const TChannelFilter filter("", "", c.search, c.ignoreCase);
    EXPECT_EQ(filter.Matches(*testing::MakeChannel(1, "Root", "Category", c.field)), c.matches);
  }
}

TEST(ChannelSearch, AllThreeTextsMustMatch) {
  const auto channel = testing::MakeChannel(1, "Astra 19.2E", "Public HDTV", "ZDF HD");
  EXPECT_TRUE(TChannelFilter("astra", "hdtv", "zdf", true).Matches(*channel));
  // This call and the next two each spoil one of the three texts and leave the others matching.
  EXPECT_FALSE(TChannelFilter("astra", "sdtv", "zdf", true).Matches(*channel));
  EXPECT_FALSE(TChannelFilter("hotbird", "hdtv", "zdf", true).Matches(*channel));
  EXPECT_FALSE(TChannelFilter("astra", "hdtv", "ard", true).Matches(*channel));
  // Each text is tested against its own field only.
  EXPECT_FALSE(TChannelFilter("zdf", "", "", true).Matches(*channel));
}

TEST(ChannelSearch, SplitOrphanEntry) {
  struct Case {
    const char* entry;
    TLocateParts parts;
  } cases[] = {
      {"562954320571850=Astra 19.2E\\Public HDTV\\ZDF HD",
       {"Astra 19.2E", "Public HDTV", "ZDF HD"}},
      {"31", {"", "", ""}},
      {"31=", {"", "", ""}},
      {"31=Astra only", {"Astra only", "", ""}},
      {"31=Astra\\News", {"Astra", "News", ""}},
      {"31=Astra\\News\\A\\B", {"Astra", "News", "A"}},
      {"31=a=b\\c\\d", {"a=b", "c", "d"}},
      {"31=\\\\Name", {"", "", "Name"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    // The id ends at the first equals sign, so 31=a=b\c\d has the root a=b. Missing parts come
    // back empty, and what follows a third backslash is dropped: A\B gives the name A.
    const TLocateParts parts = SplitOrphanEntry(c.entry);
    EXPECT_EQ(parts.Root, c.parts.Root);
    EXPECT_EQ(parts.Category, c.parts.Category);
    EXPECT_EQ(parts.Name, c.parts.Name);
  }
}

}  // namespace
}  // namespace zentrano
