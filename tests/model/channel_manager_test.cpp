/*
 * Checks how a flat stream of channels becomes a tree of roots, categories and channels, and how
 * the tree is searched, split by role and written out. Walk turns the tree into one text per
 * channel, so grouping, order and kept spelling are compared together. Lookups by id come after
 * SortChannels. The later tests put roles on the channels and follow them through the counts, the
 * copies in the two role managers and the ini text.
 */
#include "model/channel_manager.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "app/ini_document.h"
#include "model/model_fixtures.h"

namespace zentrano {
namespace {

using testing::MakeChannel;

// Root/category/name texts in walk order.
std::vector<std::string> Walk(const TChannelManager& m) {
  std::vector<std::string> out;
  // The root and category texts come from the group nodes, not from the channel's own record, so
  // the output shows which spelling the group kept.
  for (const TRootEntry& r : m.Roots())
    for (const TCategoryEntry& c : r.Categories)
      for (const TChannelEntry& e : c.Channels) out.push_back(r.Name + "/" + c.Name + "/" + e.Name);
  return out;
}

// The first arrival names the group: channel 3 says NEWS and ard but is listed under News/ARD.
// Folding also covers Ä and ä. The null Add leaves no entry, so eight calls give a count of 7.
TEST(ChannelManager, GroupsIgnoringCaseInArrivalOrderKeepingFirstForm) {
  TChannelManager m;
  m.Add(MakeChannel(1, "News", "ARD", "Das Erste"));
  m.Add(MakeChannel(2, "Astra", "ZDF", "ZDF"));
  m.Add(MakeChannel(3, "NEWS", "ard", "Das Erste"));  // same root and category, same name
  m.Add(MakeChannel(4, "News ", "ARD", "Trailing"));  // a trailing blank is another root
  m.Add(MakeChannel(5, "astra", "Zdf", "ZDFinfo"));
  m.Add(MakeChannel(6, "Ärzte", "x", "a"));
  m.Add(MakeChannel(7, "ÄRZTE", "X", "b"));
  m.Add(nullptr);
  EXPECT_EQ(Walk(m), (std::vector<std::string>{"News/ARD/Das Erste", "News/ARD/Das Erste",
                                               "Astra/ZDF/ZDF", "Astra/ZDF/ZDFinfo",
                                               "News /ARD/Trailing", "Ärzte/x/a", "Ärzte/x/b"}));
  m.SortChannels();
  ASSERT_NE(m.GetChannelByEPGID(1), nullptr);
  ASSERT_NE(m.GetChannelByEPGID(3), nullptr);
  EXPECT_NE(m.GetChannelByEPGID(1), m.GetChannelByEPGID(3));
  EXPECT_EQ(m.GetChannelByEPGID(3)->Root, "NEWS");  // the record keeps its own text
  EXPECT_EQ(m.GetChannelByEPGID(8), nullptr);
  EXPECT_EQ(m.ChannelCount(), 7u);
}

TEST(ChannelManager, StateIndexByClass) {
  TDVBVChannel ch;
  const TChannelManager all;
  const TSourceChannelManager sources;
  const TTargetChannelManager targets;
  const std::pair<TSourceOrTarget, int> base[] = {{sotNot, 1}, {sotSource, 2}, {sotTarget, 3}};
  for (auto [role, index] : base) {
    ch.SourceOrTarget = role;
    EXPECT_EQ(all.GetStateIndex(ch), index);
    EXPECT_EQ(sources.GetStateIndex(ch), -1);
    EXPECT_EQ(targets.GetStateIndex(ch), 1);
  }
  // Called through the base class, the override answers.
  const TChannelManager& asBase = targets;
  // The base class answers 3 for a target, as the table above shows, so a 1 can only come from the
  // override.
  ch.SourceOrTarget = sotTarget;
  EXPECT_EQ(asBase.GetStateIndex(ch), 1);
}

TEST(ChannelManager, CountsAndSplitIntoRoleManagers) {
  TChannelManager all;
  // Starting at -1 shows that the call writes both zeros itself for an empty manager.
  int s = -1, t = -1;
  all.GetSourceAndTargetCounts(s, t);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(t, 0);

  all.Add(MakeChannel(10, "Sat", "Private", "RTL", sotTarget));
  all.Add(MakeChannel(11, "Sat", "Public", "ARD", sotSource));
  all.Add(MakeChannel(12, "Cable", "Public", "ZDF", sotNot));
  all.Add(MakeChannel(13, "Sat", "Private", "RTL HD", sotSource));
  all.Add(MakeChannel(14, "Cable", "Extra", "Sky", sotTarget));
  all.SortChannels();
  all.GetSourceAndTargetCounts(s, t);
  EXPECT_EQ(s, 2);
  EXPECT_EQ(t, 2);

  TSourceChannelManager sources;
  TTargetChannelManager targets;
  for (int pass = 0; pass < 2; ++pass) {  // twice: no duplicates the second time
    all.GetSourceTargetChannels(sources, targets);
    // The order is that of the full tree, not of arrival: channel 10 opened Private before channel
    // 11 opened Public, so 13 comes before 11 although it was added later.
    EXPECT_EQ(Walk(sources), (std::vector<std::string>{"Sat/Private/RTL HD", "Sat/Public/ARD"}));
    EXPECT_EQ(Walk(targets), (std::vector<std::string>{"Sat/Private/RTL", "Cable/Extra/Sky"}));
  }
  for (std::int64_t id : {11, 13}) {
    // No SortChannels call is made on the role managers: the split leaves them ready for lookups.
    TDVBVChannel* copy = sources.GetChannelByEPGID(id);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, all.GetChannelByEPGID(id));
    EXPECT_EQ(*copy, *all.GetChannelByEPGID(id));
    EXPECT_EQ(targets.GetChannelByEPGID(id), nullptr);
  }
  EXPECT_EQ(sources.GetChannelByEPGID(10), nullptr);
  // Copies are independent of the originals.
  targets.GetChannelByEPGID(10)->SourceOrTarget = sotNot;
  EXPECT_EQ(all.GetChannelByEPGID(10)->SourceOrTarget, sotTarget);

  all.Clear();
  EXPECT_TRUE(all.Roots().empty());
  EXPECT_EQ(all.GetChannelByEPGID(11), nullptr);
}

TEST(ChannelManager, SourceAndTargetToMemIniFileClearsAndFollowsWalkOrder) {
  TChannelManager all;
  all.Add(MakeChannel(5, "Root A", "News", "Target=One", sotTarget));
  all.Add(MakeChannel(-3, "Root A", "News", "Source One", sotSource));
  all.Add(MakeChannel(7, "Root A", "Misc", "Nothing", sotNot));
  TMemIniFile ini;
  ini.WriteString("Other", "k", "v");
  all.SourceAndTargetToMemIniFile(ini);
  // The section Other is gone, targets come before sources, and channel 7 without a role is not
  // written. The equals sign in Target=One is kept as it is, so only the first one in a line ends
  // the id.
  EXPECT_EQ(ini.GetStrings(),
            (std::vector<std::string>{"[Targets]", "5=Root A\\News\\Target=One", "", "[Sources]",
                                      "-3=Root A\\News\\Source One", ""}));
}

}  // namespace
}  // namespace zentrano
