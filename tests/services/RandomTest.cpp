#include <gtest/gtest.h>

#include <vector>

#include "services/Random.h"

namespace {

std::vector<int> Draw(unsigned seed, int count) {
  RandomSeed(seed);
  std::vector<int> values;
  for (int i = 0; i < count; ++i) values.push_back(RandomNext());
  return values;
}

TEST(RandomTest, SeedGivesARepeatableSequenceInRange) {
  const std::vector<int> first = Draw(1234, 1000);
  EXPECT_EQ(Draw(1234, 1000), first);
  EXPECT_NE(Draw(1235, 1000), first);
  int lowest = RANDOM_MAX, highest = 0;
  for (int v : first) {
    ASSERT_GE(v, 0);
    ASSERT_LE(v, RANDOM_MAX);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
  }
  // The whole range is used, not only a part of it.
  EXPECT_LT(lowest, 1000);
  EXPECT_GT(highest, RANDOM_MAX - 1000);
}

TEST(RandomTest, KnownSequenceOfTheClassicGenerator) {
  // The C library's classic generator: seed 1 starts 41, 18467, 6334.
  EXPECT_EQ(Draw(1, 3), (std::vector<int>{41, 18467, 6334}));
}

}  // namespace
