#include "model/flat_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace zentrano {
namespace {

// Ids that collide in few slots and the id 0, which marks a free slot: each is new once,
// and every one is still there after the set grew and after room was made for more.
TEST(FlatIdSet, KeepsEveryIdOnceThroughGrowing) {
  std::vector<std::int64_t> ids = {0, -1, std::numeric_limits<std::int64_t>::min(),
                                   std::numeric_limits<std::int64_t>::max()};
  for (std::int64_t i = 1; i <= 5000; ++i) ids.push_back(i << 32);
  FlatIdSet set;
  EXPECT_FALSE(set.Contains(0));
  for (const std::int64_t id : ids) EXPECT_TRUE(set.Insert(id)) << id;
  set.Reserve(100000);
  for (const std::int64_t id : ids) {
    EXPECT_TRUE(set.Contains(id)) << id;
    EXPECT_FALSE(set.Insert(id)) << id;
  }
  EXPECT_FALSE(set.Contains(1));
  EXPECT_FALSE(set.Contains(5001ll << 32));
}

TEST(FlatTable, RoomMadeForMoreKeepsTheEntries) {
  FlatTable table;
  const auto any = [](FlatTable::Value) { return true; };
  for (std::uint32_t i = 0; i < 100; ++i) table.Insert(std::uint64_t{i} * 7919, i);
  table.Reserve(10000);
  for (std::uint32_t i = 0; i < 100; ++i) EXPECT_EQ(table.Find(std::uint64_t{i} * 7919, any), i);
  EXPECT_EQ(table.Find(1, any), FlatTable::kEmpty);
  EXPECT_EQ(table.Size(), 100u);
}

}  // namespace
}  // namespace zentrano
