/*
 * Checks the channel record and the helpers around it: the packed 64-bit id with its views,
 * copying and the name path, single bits, and the lookup by id. The searcher takes pairs of an id
 * and a channel pointer, is sorted once they are all in, and is then asked.
 */
#include "model/channel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "model/bits.h"

namespace zentrano {
namespace {

TEST(EPGChannelID, WorkedExampleAndViews) {
  // The fields are packed from the low end: 28106 + 1101 * 2^16 + 1 * 2^32 + 2 * 2^48 =
  // 562954320571850. SID, TID and NID take 16 bits each, the tuner type and the source 8 each.
  const TEPGChannelID id = TEPGChannelID::Make(28106, 1101, 1, 2, 0);
  EXPECT_EQ(id.ID, 562954320571850);
  EXPECT_EQ(EPGIDToStr(id.ID), "562954320571850");
  EXPECT_EQ(id.SID(), 28106);
  EXPECT_EQ(id.TID(), 1101);
  EXPECT_EQ(id.NID(), 1);
  EXPECT_EQ(id.TunerType(), 2);
  EXPECT_EQ(id.Source(), 0);
  EXPECT_EQ(id.Lo(), 28106u + 1101u * 65536u);
  EXPECT_EQ(id.Hi(), 1u + 2u * 65536u);

  TEPGChannelID sliced;
  sliced.SetLo(id.Lo());
  sliced.SetHi(id.Hi());
  EXPECT_EQ(sliced, id);
}

TEST(EPGChannelID, TextForm) {
  EXPECT_EQ(EPGIDToStr(0), "0");
  // A source of 128 sets the top bit of the id, which is the sign, so the value is -2^63 + 1.
  const TEPGChannelID negative = TEPGChannelID::Make(1, 0, 0, 0, 128);
  EXPECT_LT(negative.ID, 0);
  EXPECT_EQ(EPGIDToStr(negative.ID), "-9223372036854775807");
  // The lowest value has no positive counterpart in 64 bits, so a conversion that negates first
  // would overflow.
  EXPECT_EQ(EPGIDToStr(INT64_MIN), "-9223372036854775808");
  // Setting one view leaves the others alone.
  TEPGChannelID id = TEPGChannelID::Make(0xFFFF, 0xFFFF, 0xFFFF, 0xFF, 0xFF);
  id.SetTID(0);
  EXPECT_EQ(id.SID(), 0xFFFF);
  EXPECT_EQ(id.TID(), 0);
  EXPECT_EQ(id.NID(), 0xFFFF);
  EXPECT_EQ(id.Source(), 0xFF);
}

TEST(DVBVChannel, CopyAndNamePath) {
  TDVBVChannel a;
  a.rEPGChannelID.ID = 42;
  a.SourceOrTarget = sotTarget;
  a.IsEncrypted = a.IsRadio = true;
  a.SetFavorite(true);
  a.FavoritesPart = 1019;
  a.Root = "R";
  a.Category = "C";
  a.Name = "N";
  TDVBVChannel b;
  a.CopyTo(b);
  EXPECT_EQ(a, b);
  b.Name = "changed";
  EXPECT_EQ(a.Name, "N");
  TDVBVChannel c;
  c.CopyFrom(a);
  EXPECT_EQ(c, a);

  EXPECT_EQ(a.GetNamePath(), "R\\C\\N");
  a.Category = "";
  a.Name = "x\\y";
  // The parts are joined as they are: an empty category leaves two backslashes side by side, and
  // one inside the name is not escaped.
  EXPECT_EQ(a.GetNamePath(), "R\\\\x\\y");
  EXPECT_EQ(a.GetEPGIDStr(), "42");

  const TDVBVChannel fresh;
  EXPECT_EQ(fresh.rEPGChannelID.ID, 0);
  EXPECT_EQ(fresh.SourceOrTarget, sotNot);
  EXPECT_FALSE(fresh.IsEncrypted || fresh.IsFavorite() || fresh.IsRadio);
  EXPECT_EQ(fresh.FavoriteMark, fmUnknown);
}

TEST(Bits, IsBitSetAndSetBit) {
  // Bits count from 0 at the low end: 0x19 is 0001 1001, with bits 0, 3 and 4 set.
  EXPECT_TRUE(IsBitSet(0x19, 3));
  EXPECT_FALSE(IsBitSet(0x19, 1));
  EXPECT_TRUE(IsBitSet(0x80, 7));
  std::uint8_t v = 0;
  SetBit(v, 0);
  SetBit(v, 1);
  SetBit(v, 2);
  EXPECT_EQ(v, 7);
  // Setting a bit that is already set must leave 7 as it is, neither adding to it nor toggling the
  // bit.
  SetBit(v, 1);
  EXPECT_EQ(v, 7);
}

TEST(Searcher, FindsOnlyAfterSortingAndFirstOfEqualIdsAnswers) {
  TSearcher s;
  EXPECT_EQ(s.GetChannel(0), nullptr);
  TDVBVChannel ch[6];
  // INT64_MAX next to -7 needs a real comparison, since subtracting the two would overflow.
  const std::int64_t ids[] = {50, -7, 50, 3, INT64_MAX, 50};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(s.AddChannel({ids[i], &ch[i]}), std::size_t(i));
  s.SortChannels();
  EXPECT_EQ(s.GetChannel(-7), &ch[1]);
  EXPECT_EQ(s.GetChannel(3), &ch[3]);
  EXPECT_EQ(s.GetChannel(INT64_MAX), &ch[4]);
  EXPECT_EQ(s.GetChannel(INT64_MIN), nullptr);
  EXPECT_EQ(s.GetChannel(4), nullptr);
  EXPECT_EQ(s.GetChannel(51), nullptr);
  TDVBVChannel* fifty = s.GetChannel(50);
  // The sort need not keep equal ids in order, so any of the three entries may answer.
  EXPECT_TRUE(fifty == &ch[0] || fifty == &ch[2] || fifty == &ch[5]);
  s.Clear();
  EXPECT_EQ(s.GetChannel(50), nullptr);
}

TEST(Searcher, FirstOfEqualIdsInSortedOrder) {
  // Entries added already sorted stay in place with an introsort of this size, so
  // the first of the equal ones is the one that answers.
  TSearcher s;
  TDVBVChannel ch[5];
  const std::int64_t ids[] = {1, 2, 2, 2, 3};
  for (int i = 0; i < 5; ++i) s.AddChannel({ids[i], &ch[i]});
  s.SortChannels();
  // A binary search over five entries that stops at its first hit would give the middle one,
  // ch[2]. The answer has to be the first of the run.
  EXPECT_EQ(s.GetChannel(2), &ch[1]);
}

TEST(Searcher, AgreesWithLinearSearchOnRandomData) {
  std::mt19937_64 rng(7);
  for (int round = 0; round < 50; ++round) {
    TSearcher s;
    // The vector gets its final size before addresses are taken, so the pointers stay valid. The
    // fixed seed gives the same data on every run.
    std::vector<TDVBVChannel> ch(static_cast<std::size_t>(rng() % 40));
    for (auto& c : ch) {
      c.rEPGChannelID.ID = static_cast<std::int64_t>(rng() % 20) - 10;
      s.AddChannel({c.rEPGChannelID.ID, &c});
    }
    s.SortChannels();
    // Stored ids lie between -10 and 9, so the range asked for also covers misses below and above
    // them.
    for (std::int64_t id = -12; id <= 12; ++id) {
      TDVBVChannel* found = s.GetChannel(id);
      const bool exists =
          std::any_of(ch.begin(), ch.end(), [&](auto& c) { return c.rEPGChannelID.ID == id; });
      EXPECT_EQ(found != nullptr, exists);
      if (found) {
        EXPECT_EQ(found->rEPGChannelID.ID, id);
      }
    }
  }
}

}  // namespace
}  // namespace zentrano
