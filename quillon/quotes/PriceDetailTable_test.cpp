/*
 * Feeds hand-built packets to the day table and the bar table and compares their rows as text. The
 * fixture supplies a market and a frame that records requests, so the tests can check both what a
 * table asks for and what it makes of the answer. The packets come in a deliberate order, since
 * each expected volume depends on the totals fed before it.
 */
#include "quillon/quotes/PriceDetailTable.h"

#include "quillon/objects/BaseView.h"
#include "quillon/quotes/DetailTexts.h"
#include "quillon/quotes/KLinePriceDetailTable.h"
#include "testing/DetailReplies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace detail_test;
using Texts = std::vector<std::string>;

Texts Rows(const CTable& table) {
  Texts all;
  for (int row = 0; row < table.GetRowCount(); ++row) {
    Texts texts;
    table.GetRowText(row, texts);
    // at() throws when a row has fewer than two cells, so a missing cell fails the test.
    all.push_back(texts.at(0) + " " + texts.at(1));
  }
  return all;
}

class PriceTables : public ::testing::Test, public MarketFrame {
 protected:
  PriceTables() : view(frame) {}
  void Feed(CTable& table, const Bytes& reply) { table.OnReply(reply.data(), reply.size()); }
  CBaseView view;
};

// 600000: previous close 10.50, 100 shares a hand, two decimals.
TEST_F(PriceTables, DayTableLoadsTheTradesAndFollowsQuotes) {
  const StockEntry31 stock = Stock(2, "600000");
  CPriceDetailTable table(&view, &frame, stock);
  std::string title;
  table.GetTitle(title);
  EXPECT_EQ(title, "个股分价明细-浦发");
  EXPECT_EQ(table.GetStyle(), 0xFFFFF77Fu);
  table.RequestData(true);
  ASSERT_EQ(frame.requests.size(), 1u);
  EXPECT_EQ(ReadAt<uint16_t>(frame.requests[0].data(), 2), HQ_TRACE);

  Feed(table, Push(stock.key, Quote(10.6f, 8000, 0), 5));
  EXPECT_EQ(table.GetRowCount(), 0) << "a quote before the trades is only the base";
  Feed(table, KeyedReply(HQ_TRACE, stock.key, 14,
                         std::vector<TickRecord26>{Tick(0, 10.6f, 300, 0), Tick(1, 0, 900, 0), Tick(2, 10.4f, 1000, 0)}));
  // Volumes are running totals: 300 gives 3 hands at 10.60. The trade without a price gets no row
  // and does not move the base, so 10.40 receives 1000 - 300 = 700 shares, or 7 hands.
  EXPECT_EQ(Rows(table), (Texts{"-10.40 7", "+10.60 3"}));
  // The total grows from 1000 to 1200, which puts 2 hands at the new price 10.50.
  Feed(table, Push(stock.key, Quote(10.5f, 1200, 0), 6));
  EXPECT_EQ(Rows(table), (Texts{"-10.40 7", "=10.50 2", "+10.60 3"}));

  // Sorted by volume, the rows stay so as quotes come in.
  table.SortByColumn(table.FindColumn("成交量"));
  // Another 700 shares at 10.50 raise its 2 hands to 9, enough to move the row to the top of the
  // volume order.
  Feed(table, Push(stock.key, Quote(10.5f, 1900, 0), 7));
  EXPECT_EQ(Rows(table), (Texts{"=10.50 9", "-10.40 7", "+10.60 3"}));

  Feed(table, KeyedReply(HQ_TRACE, Stock(2, "600001").key, 14, std::vector<TickRecord26>{Tick(0, 4.2f, 100, 0)}));
  EXPECT_EQ(table.GetRowCount(), 3) << "another stock's trades";
  table.SetStock(Stock(2, "600001"));
  EXPECT_EQ(table.GetRowCount(), 0);
}

TEST_F(PriceTables, BarTableCountsTheBarsOfItsRequestAndIgnoresQuotes) {
  const StockEntry31 stock = Stock(2, "600000");
  CKLinePriceDetailTable table(&view, &frame, stock);
  std::string title;
  table.GetTitle(title);
  EXPECT_EQ(title, "分价明细-浦发");
  table.RequestData(true);
  EXPECT_TRUE(frame.requests.empty()) << "no bars to ask for yet";

  const Bytes day = BarRequest(stock.key, kBarDay);
  table.SetBar(day.data(), day.size() - 1);
  EXPECT_TRUE(frame.requests.empty()) << "a request cut short is not kept";
  table.SetBar(day.data(), day.size());
  ASSERT_EQ(frame.requests.size(), 1u);
  EXPECT_EQ(frame.requests[0], day);
  EXPECT_EQ(table.GetBarRequest(), day);

  Bytes bars = KeyedReply(HQ_KLINE, stock.key, 21,
                          std::vector<KLineBar>{Bar(20240103, 10.4f, 2000), Bar(20240104, 0, 5000),
                                                Bar(20240105, 10.4f, 300), Bar(20240105, 10.7f, 600)});
  // Byte 12 of the reply holds the bar period, which must match the one requested.
  bars[12] = kBarWeek;
  Feed(table, bars);
  EXPECT_EQ(table.GetRowCount(), 0) << "another period's bars";
  bars[12] = kBarDay;
  Feed(table, bars);
  // Bar volumes are added as they are, not as differences: 2000 + 300 shares at 10.40 make 23
  // hands, and the bar without a price is left out.
  EXPECT_EQ(Rows(table), (Texts{"-10.40 23", "+10.70 6"}));

  Feed(table, Push(stock.key, Quote(10.9f, 90000, 0), 5));
  EXPECT_EQ(Rows(table), (Texts{"-10.40 23", "+10.70 6"})) << "a day total says nothing about a bar";
}

}  // namespace
