#include "core/recentlyused.h"

#include <gtest/gtest.h>

#include <string>

namespace menu {
namespace {

TEST(RecentlyUsed, WhenFullTheLeastRecentlyUsedGoes) {
  RecentlyUsed<int, std::string> kept(3);
  kept.Keep(1, "one");
  kept.Keep(2, "two");
  kept.Keep(3, "three");
  ASSERT_NE(kept.Find(1), nullptr);  // 1 is now the most recently used, 2 the least
  EXPECT_EQ(*kept.Find(1), "one");
  EXPECT_EQ(kept.Keep(4, "four"), "four");
  EXPECT_EQ(kept.Size(), 3u);
  EXPECT_EQ(kept.Find(2), nullptr);
  for (int key : {1, 3, 4}) EXPECT_NE(kept.Find(key), nullptr) << key;
  // A found value can be changed where it is kept.
  *kept.Find(3) = "THREE";
  EXPECT_EQ(*kept.Find(3), "THREE");
}

TEST(RecentlyUsed, ACapacityOfZeroStillKeepsTheLatest) {
  RecentlyUsed<int, int> kept(0);
  kept.Keep(1, 10);
  kept.Keep(2, 20);
  EXPECT_EQ(kept.Find(1), nullptr);
  ASSERT_NE(kept.Find(2), nullptr);
  EXPECT_EQ(*kept.Find(2), 20);
}

}  // namespace
}  // namespace menu
