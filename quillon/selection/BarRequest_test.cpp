// The bar times of chosen dates by period, and the stock a chosen line
// names.
#include "quillon/selection/BarRequest.h"

#include "quillon/market/records/DataFiles.h"
#include "quillon/market/records/TradingCalendar.h"
#include "quillon/monitor/StockPicker.h"
#include "testing/DemoDirectory.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(BarRequest, DateToBarTimeByPeriod) {
  MarketDirectory directory;
  DemoMarket demo;
  StockEntry31 first;
  ASSERT_TRUE(hollis::test::LoadDemoDirectory(directory, hollis::test::MakeTempDir("bars"), demo, first));
  // A time well inside the day shows that the clock part of the input is dropped: the minute
  // periods answer with 9:30 or 15:00 of that date, not with 12:00.
  const std::time_t noon = *MakeTimeFromDate(20091218) + 12 * 3600;
  const auto opening = static_cast<int32_t>(PackMinuteTime(2009, 12, 18, 9, 30));
  const auto closing = static_cast<int32_t>(PackMinuteTime(2009, 12, 18, 15, 0));
  // Period 3 combines the bits of day (1) and week (2) and still gives -1, because codes are
  // compared whole and not as flags. 255 is what PeriodCodeAt returns for no position, so a
  // missing choice ends in -1 as well.
  const struct {
    int period;
    bool first;
    int32_t time;
  } cases[] = {{1, true, 20091218}, {2, false, 20091218}, {4, true, 20091218}, {8, true, opening},
               {128, false, closing}, {3, true, -1}, {255, true, -1}};
  for (const auto& c : cases)
    EXPECT_EQ(selection::DateToBarTime(noon, c.period, c.first, directory), c.time) << c.period;
  // Without a market there are no trading minutes to take the time from; a day period would still
  // give its date.
  EXPECT_EQ(selection::DateToBarTime(noon, 8, true, MarketDirectory()), -1);

  EXPECT_EQ(selection::PeriodCodeAt(6), 1);
  EXPECT_EQ(selection::PeriodCodeAt(0), 7);
  // The nine periods sit at positions 0 to 8, so 9 is the first one past the end.
  EXPECT_EQ(selection::PeriodCodeAt(9), 255);
  EXPECT_EQ(selection::PeriodCodeAt(-1), 255);
}

TEST(BarRequest, ALineNamesItsStockByMarketAndCode) {
  MarketDirectory directory;
  DemoMarket demo;
  StockEntry31 first;
  ASSERT_TRUE(hollis::test::LoadDemoDirectory(directory, hollis::test::MakeTempDir("lines"), demo, first));
  const StockTable* table = directory.GetStockTable(first.key.market, first.key.classCode);
  // The table's second stock is used so that a lookup that just returned the first entry would
  // fail here.
  const StockEntry31 second = table->GetStocks()[1];
  const std::string line = monitor::StockPicker::ChosenLine(second);
  StockEntry31 found;
  ASSERT_TRUE(selection::FindStockOfLine(directory, line, found));
  EXPECT_TRUE(StockKey::IsEqual(found.key, second.key));
  // The code decides, whatever name the line shows.
  const std::string renamed = line.substr(0, 7) + monitor::StockPicker::ChosenLine(first).substr(7);
  ASSERT_TRUE(selection::FindStockOfLine(directory, renamed, found));
  EXPECT_TRUE(StockKey::IsEqual(found.key, second.key));
  // Only the text after the last comma changes, so the code stays valid and the market alone must
  // make the lookup fail.
  const std::string otherMarket = line.substr(0, line.rfind(',') + 1) + (second.key.market == 0 ? "深" : "沪");
  // After the wrong market come a code of five characters, a line without commas and an empty
  // line.
  for (const std::string& bad : {otherMarket, std::string("12345,名,沪"), std::string("600000"), std::string()})
    EXPECT_FALSE(selection::FindStockOfLine(directory, bad, found)) << bad;
}

}  // namespace
