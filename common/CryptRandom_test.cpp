/*
 * Checks that two 64-byte draws succeed and differ from each other and from zeros, and that a
 * missing buffer is refused.
 */
#include "common/CryptRandom.h"

#include <gtest/gtest.h>

#include <vector>

TEST(CryptRandom, FillsTheBuffer) {
  EXPECT_EQ(CryptInit(), 0);
  std::vector<uint8_t> first(64, 0), second(64, 0);
  ASSERT_EQ(RandomBytes(first), 0);
  ASSERT_EQ(RandomBytes(second), 0);
  EXPECT_NE(first, second);
  EXPECT_NE(first, std::vector<uint8_t>(64, 0));
  EXPECT_EQ(RandomBytes(std::span<uint8_t>()), 1);
}
