/*
 * Checks the finance texts first as plain functions, then through a table on a small test market.
 * The function tests give FinanceTexts a quote, a finance record and earnings and compare single
 * items. The table tests send replies to OnReply and keys to OnKeyDown, and read back the item
 * texts and the first item shown. For the figures to appear, the finance record has to be stored
 * in the market directory before the reply arrives.
 */
#include "quillon/quotes/FinanceTable.h"

#include "quillon/market/model/MarketDirectory.h"
#include "quillon/market/model/StockTable.h"
#include "quillon/market/records/QuoteProtocol.h"
#include "quillon/objects/BaseView.h"
#include "quillon/objects/GridColProp.h"
#include "quillon/objects/ScrollObj.h"
#include "testing/FakeFrame.h"
#include "testing/MarketTestImages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

const std::string kEmpty(kEmptyCellMark);

// By the captions for 2010, e1 is 2008, e2 the third quarter of 2009, e3 the year 2009 and e6 the
// third quarter of 2010.
ProfitRecord56 Earnings(double e1, double e2, double e3, double e4, double e5, double e6) {
  ProfitRecord56 p{};
  const double values[6] = {e1, e2, e3, e4, e5, e6};
  std::memcpy(p.values, values, sizeof(values));
  return p;
}

QuoteRecord129 Quote(float last, float prevClose) {
  QuoteRecord129 q{};
  q.last = last;
  q.prevClose = prevClose;
  return q;
}

TEST(FinanceTable, CaptionsNameTheEarningsPeriodsAfterTheLocalYear) {
  const FinanceTextArray captions = FinanceCaptions(2010);
  EXPECT_EQ(captions[0], "总股本(万)");
  EXPECT_EQ(captions[5], "每股收益(2008年)");
  EXPECT_EQ(captions[6], "每股收益(2009三季)");
  EXPECT_EQ(captions[7], "每股收益(2009年)");
  EXPECT_EQ(captions[10], "2010三季收益");
  EXPECT_EQ(captions[19], "净资产收益率%");
}

TEST(FinanceTable, PriceEarningsRatiosFollowTheEarningsThatAreThere) {
  const struct {
    const char* what;
    QuoteRecord129 quote;
    ProfitRecord56 earnings;
    std::string pe, adjusted;
  } cases[] = {
      {"last year's loss: no ratio, not the year before", Quote(10, 9), Earnings(0.2, 0, -0.1, 0, 0, 0), kEmpty,
       kEmpty},
      {"last year blank: two years back", Quote(10, 9), Earnings(0.2, 0, 0, 0, 0, 0), "=50.00", kEmpty},
      {"interim only: doubled", Quote(10, 9), Earnings(0, 0, 0.5, 0, 0.2, 0), "=20.00", "=25.00"},
      {"third quarter: four thirds", Quote(12, 9), Earnings(0, 0, 0.5, 0.1, 0.2, 0.3), "=24.00", "=30.00"},
      {"halted: the previous close", Quote(0, 8), Earnings(0, 0, 0.5, 0, 0, 0), "=16.00", "=16.00"},
  };
  // The plain ratio uses last year's earnings: 10 / 0.5 = 20. The adjusted one scales this year's:
  // 0.2 doubled gives 10 / 0.4 = 25, and 0.3 * 4 / 3 gives 12 / 0.4 = 30. With nothing reported
  // this year it falls back to last year, 8 / 0.5 = 16, but not to two years back. A loss is a
  // reported value, so it stops the search.
  for (const auto& c : cases) {
    const FinanceTextArray t = FinanceTexts(c.quote, FinanceRecord120{}, c.earnings, 2);
    EXPECT_EQ(t[3], c.pe) << c.what;
    EXPECT_EQ(t[4], c.adjusted) << c.what;
  }
}

TEST(FinanceTable, ValuesKeepTheirFormatsAndDecimals) {
  FinanceRecord120 f{};
  f.totalShares = 123456.4;
  f.tradableShares = 50000;
  f.revenue = 25000;
  f.totalProfit = -1234.5;
  f.equity = 30000;
  f.debtRatio = 45.678;
  f.adjustedNetAssetsPerShare = 3.5;
  f.returnOnEquity = 0;
  // The last price is 0, so the market value uses the close: 7.5 * 50000 / 10000 = 37.5.
  const FinanceTextArray t = FinanceTexts(Quote(0, 7.5f), f, Earnings(0.25, 0, 0, 0, 0, -0.05), 3);
  EXPECT_EQ(t[0], "123456");
  EXPECT_EQ(t[1], "50000");
  EXPECT_EQ(t[2], "37.500");  // market value at the previous close, in hundred millions
  EXPECT_EQ(t[5], "+0.250");
  EXPECT_EQ(t[6], kEmpty);
  EXPECT_EQ(t[10], "--0.050");  // the colour mark, then the number with its own minus
  EXPECT_EQ(t[11], "2.500");
  EXPECT_EQ(t[12], "--1234.500");
  EXPECT_EQ(t[16], "+3.000");
  EXPECT_EQ(t[17], "45.678");
  EXPECT_EQ(t[18], "+3.500");
  // A signed item that is exactly zero shows the empty mark, not "0.000".
  EXPECT_EQ(t[19], kEmpty);
}

class FinanceTableView : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<uint8_t> image = market_test::SmallMarket();
    // The directory must be filled before the stock can be looked up, so a failed load ends the
    // set-up here.
    ASSERT_EQ(frame.directory.ApplyMarketInit(image.data(), image.size(), frame.programFolder),
              MarketInitResult::kRebuilt);
    stock = frame.directory.FindStockByKey(market_test::Key(0, 2, "600000"));
  }
  hollis::test::FakeFrame frame;
  StockEntry31 stock;
};

TEST_F(FinanceTableView, QuoteRepliesShowTheFiguresOfStocksWithAFinanceRecord) {
  CBaseView view(frame);
  CFinanceTable table(&view, stock, 2010);
  EXPECT_EQ(table.GetCodeText(), "600000");
  EXPECT_EQ(table.GetNameText(), "浦发");
  EXPECT_EQ(table.GetItem(0).m_strValue, kEmpty);

  std::vector<uint8_t> reply(8, 0);
  // The type word sits at offset 2; the other bytes stay zero because the table does not read
  // them.
  std::memcpy(reply.data() + 2, &HQ_REALTIME, 2);
  table.OnReply(reply.data(), reply.size());  // no finance record yet: nothing changes
  EXPECT_EQ(table.GetItem(0).m_strValue, kEmpty);

  FinanceRecord120 finance{};
  std::memcpy(finance.code, "600000", 6);
  finance.totalShares = 1000;
  StockTable* shares = frame.directory.GetStockTable(0, 2);
  // The record is matched to the stock by its code.
  shares->SetFinanceRecords(&finance, 1);
  std::vector<uint8_t> otherType = reply;
  const std::uint16_t kline = HQ_KLINE;
  std::memcpy(otherType.data() + 2, &kline, 2);
  table.OnReply(otherType.data(), otherType.size());
  EXPECT_EQ(table.GetItem(0).m_strValue, kEmpty);
  // The buffer is a valid reply, so the passed length alone must make the table refuse it.
  table.OnReply(reply.data(), 3);  // too short for its type
  EXPECT_EQ(table.GetItem(0).m_strValue, kEmpty);
  table.OnReply(reply.data(), reply.size());
  EXPECT_EQ(table.GetItem(0).m_strValue, "1000");
  EXPECT_EQ(table.GetItem(5).m_strValue, kEmpty);  // no earnings record: all zero
}

TEST_F(FinanceTableView, ScrollingStopsWhereTheLastItemsFill) {
  CBaseView view(frame);
  CFinanceTable table(&view, stock, 2010);
  RECT rect{0, 0, 200, 2000};  // every item fits
  table.MoveTo(&rect);
  table.CalcLayout(nullptr);
  // The keys count as handled even when there is nowhere to scroll.
  for (unsigned key : {VK_DOWN, VK_NEXT, VK_END}) {
    EXPECT_EQ(table.OnKeyDown(key, 0), 1);
    EXPECT_EQ(table.GetFirstItem(), 0) << key;
  }

  // The table starts at 0 and its title is one row high, so the bar's top is also the row height.
  const int row = table.GetScrollBar()->GetRect().top;  // the title's height
  // One title row, five pairs of two rows and half a row that must not count as a pair.
  rect = RECT{0, 0, 200, row + 5 * 2 * row + row / 2};  // five pairs on screen
  table.MoveTo(&rect);
  table.CalcLayout(nullptr);
  ASSERT_EQ(table.PairsOnScreen(), 5);
  const struct {
    unsigned key, flags;
    int result, first;
  } keys[] = {
      {VK_DOWN, 0, 1, 1},  {VK_NEXT, 0, 1, 6},  {VK_NEXT, 0, 1, 11}, {VK_NEXT, 0, 1, 15},
      {VK_UP, 0, 1, 14},   {VK_HOME, 0, 1, 0},  {VK_END, 0, 1, 15},  {VK_PRIOR, 0, 1, 10},
      {VK_PRIOR, kKeyControl, 0, 10}, {VK_LEFT, 0, 0, 10},
  };
  // The third page down asks for 11 + 5 = 16 and stops at 20 - 5 = 15. End stops there too, and
  // page up returns to 10, where Control with page up and the left key leave it.
  for (const auto& k : keys) {
    EXPECT_EQ(table.OnKeyDown(k.key, k.flags), k.result) << k.key;
    EXPECT_EQ(table.GetFirstItem(), k.first) << k.key;
  }
  RECT caption, value;
  table.GetItemRects(caption, value, 20);
  EXPECT_TRUE(caption.IsEmpty() && value.IsEmpty());
  table.GetItemRects(caption, value, 1);
  // Pair 1 begins below the title and the two rows of pair 0.
  EXPECT_EQ(caption.top, row + 2 * row);
  EXPECT_EQ(value.top, caption.bottom);
  // The scroll bar's strip takes 18 pixels from the table's width.
  EXPECT_EQ(caption.right, 200 - 18);
}

}  // namespace
