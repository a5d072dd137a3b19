#include "quillon/quotes/QuotationView.h"

#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

StockClassEntry Class(const char* utf8Name, int kind) {
  StockClassEntry entry{};
  const std::string name = platform::Utf8ToAnsi(utf8Name);
  std::memcpy(entry.name, name.data(), std::min(name.size(), sizeof(entry.name)));
  entry.kind = kind;
  return entry;
}

TEST(QuotationView, ListTypeOfEachKindOfClass) {
  struct Case {
    int market;
    StockClassEntry entry;
    int type;
  };
  const Case cases[] = {
      {0, Class("上证指数", 16), 0}, {1, Class("深证指数", 16), 0}, {0, Class("上证A股", 0), 1},
      {0, Class("债券", 8), 2},      {1, Class("基金", 4), 3},      {3, Class("期货", 0), 4},
      {3, Class("期权", 12), 2},
  };
  for (const Case& c : cases) EXPECT_EQ(ListTypeOfClass(c.market, c.entry), c.type) << c.market << "/" << c.entry.kind;
}

TEST(QuotationView, HiddenCaptionsOfTheListTypes) {
  auto hides = [](int type, const char* caption) {
    const std::vector<std::string> hidden = HiddenCaptions(type, 2026);
    return std::find(hidden.begin(), hidden.end(), caption) != hidden.end();
  };
  EXPECT_EQ(HiddenCaptions(1, 2026).size(), 8u);
  for (int type = 0; type <= 4; ++type) {
    EXPECT_TRUE(hides(type, "index"));
    EXPECT_TRUE(hides(type, "MarketID"));
    EXPECT_EQ(hides(type, "单位净值"), type != 3) << type;
    EXPECT_EQ(hides(type, "持仓"), type != 4) << type;
  }
  EXPECT_TRUE(hides(0, "2026中期收益"));
  EXPECT_FALSE(hides(1, "2026中期收益"));
  EXPECT_TRUE(hides(2, "最新"));
  EXPECT_FALSE(hides(2, "证券只数"));
  EXPECT_FALSE(hides(0, "上涨家数"));
  EXPECT_TRUE(hides(4, "成交金额(万)"));
}

}  // namespace
