/*
 * Drives the small price lists through OnReply with reply bytes built by hand and reads the rows
 * back as text. The volumes and amounts given to Tick and Quote are running totals, so an expected
 * figure is the sum of the steps between consecutive records at one price.
 */
#include "quillon/quotes/MiniPriceDetailTable.h"

#include "quillon/objects/BaseView.h"
#include "testing/DetailReplies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace detail_test;
using Texts = std::vector<std::string>;

Texts Row(const CTable& table, int row) {
  Texts texts;
  table.GetRowText(row, texts);
  return texts;
}

class PriceLists : public ::testing::Test, public MarketFrame {
 protected:
  PriceLists() : view(frame) {}
  void Feed(CTable& list, const Bytes& reply) { list.OnReply(reply.data(), reply.size()); }
  Bytes Trace(const StockKey& key, const std::vector<TickRecord26>& ticks) {
    return KeyedReply(HQ_TRACE, key, 14, ticks);
  }
  CBaseView view;
};

TEST_F(PriceLists, StockListAsksForTheDaysTradesAndFoldsLaterQuotes) {
  const StockEntry31 stock = Stock(2, "600000");  // previous close 10.50, 100 a hand
  CMiniPriceDetailTableStock list(&view, &frame, stock);
  list.RequestData(true);
  ASSERT_EQ(frame.requests.size(), 1u);
  const Bytes& request = frame.requests[0];
  ASSERT_EQ(request.size(), 18u);
  EXPECT_EQ(ReadAt<uint16_t>(request.data(), 2), HQ_TRACE);
  EXPECT_TRUE(StockKey::IsEqual(ReadAt<StockKey>(request.data(), 4), stock.key));

  // A quote before the trades only sets the total to grow from.
  Feed(list, Push(stock.key, Quote(10.6f, 5000, 0), 3));
  // Had the 5000 been counted as trading, there would be a row at 10.60 here.
  EXPECT_EQ(list.GetRowCount(), 0);

  const RECT rect{0, 0, 200, 40};  // room for two rows
  // The list needs a rectangle and a layout first, as it does not scroll while its cells have no
  // room.
  list.SetRect(&rect);
  list.CalcLayout(nullptr);
  // The steps are 200 at 10.50, 300 at 10.40, 300 at 10.60 and 200 at 10.50 again. In hands of 100
  // that makes 3 at 10.40, 4 at 10.50 and 3 at 10.60.
  Feed(list, Trace(stock.key, {Tick(0, 10.5f, 200, 0), Tick(1, 10.4f, 500, 0), Tick(2, 10.6f, 800, 0),
                               Tick(3, 10.5f, 1000, 0)}));
  ASSERT_EQ(list.GetRowCount(), 3);
  EXPECT_EQ(Row(list, 0), (Texts{"-10.40", "3"}));
  EXPECT_EQ(Row(list, 1), (Texts{"=10.50", "4"}));
  EXPECT_EQ(list.GetTopRow() + list.GetVisibleRows(), 3) << "the highest price stays in view";

  Feed(list, Push(stock.key, Quote(10.7f, 1600, 0), 4));
  ASSERT_EQ(list.GetRowCount(), 4);
  // 1600 less the 1000 of the last trade is 600, or 6 hands; the load has replaced the 5000 of the
  // early quote as the baseline.
  EXPECT_EQ(Row(list, 3), (Texts{"+10.70", "6"}));

  // A switch of stock empties the list.
  list.SetStock(Stock(2, "600001"));
  EXPECT_EQ(list.GetRowCount(), 0);
}

TEST_F(PriceLists, RepliesForAnotherStockOrCutShortAreIgnored) {
  const StockEntry31 stock = Stock(2, "600000");
  CMiniPriceDetailTableFutures list(&view, &frame, stock);
  const std::vector<TickRecord26> ticks = {Tick(0, 10.5f, 200, 0)};
  Feed(list, Trace(Stock(2, "600001").key, ticks));
  Feed(list, Push(Stock(2, "600001").key, Quote(10.6f, 300, 0), 1));
  EXPECT_EQ(list.GetRowCount(), 0);

  Bytes reply = Trace(stock.key, ticks);
  Feed(list, Bytes(reply.begin(), reply.begin() + 15));  // ends inside the count
  EXPECT_EQ(list.GetRowCount(), 0);
  // A count beyond the records held reads only the records held.
  WriteAt(reply.data(), 14, int16_t{500});
  // One byte short of its single record, the reply holds no whole record, so no row appears.
  Feed(list, Bytes(reply.begin(), reply.end() - 1));
  EXPECT_EQ(list.GetRowCount(), 0);
  // The count still says 500, yet the one complete record is taken.
  Feed(list, reply);
  ASSERT_EQ(list.GetRowCount(), 1);
  WriteAt(reply.data(), 14, int16_t{-1});
  Feed(list, reply);
  EXPECT_EQ(list.GetRowCount(), 1) << "a negative count is no reply";
}

TEST_F(PriceLists, IndexListCountsAmountsInTenThousands) {
  const StockEntry31 index = Stock(0, "000001");
  CMiniPriceDetailTableIndex list(&view, &frame, index);
  // The first record puts 2500000 at 3010; the second adds 4000000 - 2500000 = 1500000 at 2990,
  // which is the 150万 of the lower row.
  Feed(list, Trace(index.key, {Tick(0, 3010, 100, 2500000), Tick(1, 2990, 300, 4000000)}));
  ASSERT_EQ(list.GetRowCount(), 2);
  EXPECT_EQ(Row(list, 0), (Texts{"-2990.00", "150万"}));
  EXPECT_EQ(Row(list, 1), (Texts{"+3010.00", "250万"}));
}

}  // namespace
