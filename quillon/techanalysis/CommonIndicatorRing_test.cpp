/*
 * Checks stepping, wrap-around and toggling on small lists, including an empty one and an index
 * beyond the end.
 */
#include "quillon/techanalysis/CommonIndicatorRing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CommonIndicatorRing, StepsWrapAtBothEnds) {
  CCommonIndicatorRing ring;
  ring.names = {"MACD", "KDJ", "RSI"};
  // Next moves before Current is read, so the first name seen is the second of the list and the
  // third step wraps to index 0.
  const std::vector<std::string> forward = {"KDJ", "RSI", "MACD"};
  for (const std::string& name : forward) {
    ring.Next();
    EXPECT_EQ(ring.Current(), name);
  }
  // The index is 0 again here, so this step wraps backwards to 2.
  ring.Prev();
  EXPECT_EQ(ring.Current(), "RSI");
  ring.index = 7;
  EXPECT_EQ(ring.Current(), "");
  CCommonIndicatorRing empty;
  empty.Next();
  empty.Prev();
  EXPECT_EQ(empty.index, 0);
  EXPECT_EQ(empty.Current(), "");
}

TEST(CommonIndicatorRing, ToggleAddsOrDrops) {
  CCommonIndicatorRing ring;
  ring.names = {"MACD", "KDJ"};
  ring.Toggle("KDJ");
  EXPECT_EQ(ring.names, std::vector<std::string>{"MACD"});
  ring.Toggle("WR");
  EXPECT_EQ(ring.names, (std::vector<std::string>{"MACD", "WR"}));
  EXPECT_TRUE(ring.Contains("WR"));
  EXPECT_FALSE(ring.Contains("KDJ"));
}

}  // namespace
