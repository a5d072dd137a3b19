/*
 * Checks the quote-list text functions without a window. The cell cases start from the same stock
 * and trading quote, change a few fields through a set-up function, and look up the resulting
 * cells by caption rather than by position. Further tests cover the number formatters, the
 * averages of the statistics row and the table that links captions to record offsets. Many
 * expected figures follow from the values in Stock and Trading, so changing either helper changes
 * results throughout.
 */
#include "quillon/quotes/QuoteRowTexts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

const std::string kEmpty = "  －  ";

// A stock of market 0, class 1, code "600000".
StockEntry31 Stock(std::uint8_t flags = 0) {
  StockEntry31 stock;
  stock.key.market = 0;
  stock.key.classCode = 1;
  std::memcpy(stock.key.code, "600000", 6);
  std::memcpy(stock.name, "ABC", 3);
  stock.flags = flags;
  stock.volumeUnit = 100;
  return stock;
}

// Base figures behind many expected cells: change (10.5 - 10) / 10 = 5 %, amplitude (10.6 - 9.9) /
// 10 = 7 %, average 1250000 / 120000 = 10.42, order ratio (3000 - 1000) / 4000 = 50 %, order
// difference 2000 / 100 = 20 lots.
QuoteRecord129 Trading() {
  QuoteRecord129 q{};
  q.prevClose = 10.0f;
  q.open = 10.1f;
  q.high = 10.6f;
  q.low = 9.9f;
  q.last = 10.5f;
  q.volume = 120000;
  q.amount = 1250000;
  q.bid[0] = {10.49f, 3000};
  q.ask[0] = {10.5f, 1000};
  q.tradeCount = 321;
  q.lastVolume = 500;
  q.direction = 1;
  return q;
}

// The year is fixed at 2026, so the earnings captions read 2025 and 2024 whatever the clock says.
// A caption occurring twice would leave just its last text in the map.
std::map<std::string, std::string> Cells(const QuoteRowInput& input) {
  const auto captions = QuoteDataCaptions(2026);
  const auto texts = BuildQuoteRowTexts(input);
  std::map<std::string, std::string> cells;
  for (int i = 0; i < kQuoteRowTexts; ++i) cells[captions[i]] = texts[i];
  return cells;
}

struct CellCase {
  const char* name;
  std::function<void(QuoteRowInput&)> setUp;
  std::vector<std::pair<std::string, std::string>> expected;
};

TEST(QuoteRowTexts, CellsOfTypicalAndEdgeStocks) {
  // Static, so the captureless lambdas below can name the records. With the last price at 10.5
  // they give P/E 10.5 / 0.42 = 25 and price to book 10.5 / 5 = 2.10.
  static FinanceRecord120 finance{};
  finance.tradableShares = 50000;
  finance.column12 = 0.42;
  finance.adjustedNetAssetsPerShare = 5;
  // Last year's -0.2 is a loss, not a blank, so the 0.5 of two years back does not step in and no
  // P/E appears.
  static ProfitRecord56 lossLastYear{};
  lossLastYear.values[0] = 0.5;
  lossLastYear.values[2] = -0.2;
  const std::vector<CellCase> cases = {
      {"trading",
       [](QuoteRowInput&) {},
       {{"代码", "600000"}, {"MarketID", "0"}, {"名字", "ABC"}, {"昨收", "=10.00"}, {"最新", "+10.50"},
        {"最低", "-9.90"}, {"涨幅%", "+5.00"}, {"涨跌", "+0.50"}, {"振幅%", "+7.00"}, {"总量(手)", "1200"},
        {"现量(手)", "+5"}, {"成交金额(万)", "125.00"}, {"成交笔数", "321"}, {"委比%", "+50.00"},
        {"委差", "+20"}, {"买盘", "0"}, {"均价", "+10.42"}, {"量比", kEmpty}, {"市盈率", kEmpty}}},
      {"suspended",
       [](QuoteRowInput& in) { in.quote = QuoteRecord129{}; },
       {{"昨收", kEmpty}, {"今开", kEmpty}, {"最新", kEmpty}, {"买入", kEmpty}, {"卖出", kEmpty},
        {"涨幅%", kEmpty}, {"涨跌", kEmpty}, {"均价", kEmpty}, {"现量(手)", "=" + kEmpty}, {"委差", kEmpty}}},
      {"pre-open with a matched bid and ask",
       [](QuoteRowInput& in) {
         // No trade yet: the change comes from the matched price, (10 - 9.5) / 9.5 = 5.26 %, while
         // the last price and the absolute change stay empty.
         in.quote = QuoteRecord129{};
         in.quote.prevClose = 9.5f;
         in.quote.bid[0].price = in.quote.ask[0].price = 10.0f;
       },
       {{"涨幅%", "+5.26"}, {"最新", kEmpty}, {"涨跌", kEmpty}}},
      {"three decimals",
       [](QuoteRowInput& in) { in.stock.flags = 2; },
       {{"昨收", "=10.000"}, {"最新", "+10.500"}, {"卖出", "+10.500"}, {"涨幅%", "+5.000"}, {"委比%", "+50.00"}}},
      {"order difference in hundreds",
       [](QuoteRowInput& in) {
         in.quote.bid[0].volume = 12345;
         in.quote.ask[0].volume = 0;
       },
       {{"委差", "+123"}}},
      {"equal order sides",
       [](QuoteRowInput& in) { in.quote.bid[0].volume = in.quote.ask[0].volume; },
       {{"委差", kEmpty}, {"委比%", kEmpty}}},
      {"finance record without earnings",
       [](QuoteRowInput& in) { in.finance = &finance; },
       {{"每股收益(2025年)", "+0.42"}, {"每股收益(2024年)", kEmpty}, {"2026中期收益", kEmpty},
        {"市盈率", "25.00"}, {"市盈率(修正)", kEmpty}, {"换手率%", "0.02"}, {"市净率", "2.10"},
        {"流通股(万)", "50000"}, {"流通市值(亿)", "52.50"}}},
      {"last year's loss hides the P/E",
       [](QuoteRowInput& in) { in.profit = &lossLastYear; },
       {{"市盈率", kEmpty}, {"每股收益(2025年)", "--0.200"} /* mark, then the signed value */, {"每股收益(2024年)", "+0.500"}, {"市盈率(修正)", kEmpty}}},
      {"index figures",
       [](QuoteRowInput& in) {
         const std::int32_t counts[] = {800, 500, 200};  // stocks, advancing, declining at 44, 48, 52
         std::memcpy(reinterpret_cast<std::uint8_t*>(&in.quote) + 44, counts, sizeof(counts));
       },
       {{"证券只数", "800"}, {"上涨家数", "500"}, {"下跌家数", "200"}, {"平盘家数", "100"}}},
      {"volume ratio",
       [](QuoteRowInput& in) {
         // Slots count from 0, so 119 means 120 minutes: 120000 / 120 = 1000 a minute against 1000
         // / (241 - 1) = 4.17 gives 240.
         in.stock.volumeRefer = 1000;
         in.tradingMinutes = 241;
         in.minuteIndex = 119;
       },
       {{"量比", "+240.00"}}},
  };
  for (const CellCase& c : cases) {
    SCOPED_TRACE(c.name);
    QuoteRowInput input;
    input.stock = Stock();
    input.quote = Trading();
    c.setUp(input);
    const auto cells = Cells(input);
    for (const auto& [caption, text] : c.expected) EXPECT_EQ(cells.at(caption), text) << caption;
  }
}

TEST(QuoteRowTexts, FormattersMarkZeroEmpty) {
  EXPECT_EQ(FormatIntegerText(0), kEmpty);
  EXPECT_EQ(FormatIntegerText(12.6), "13");
  EXPECT_EQ(FormatTwoDecimalText(0), kEmpty);
  EXPECT_EQ(FormatTwoDecimalText(-1.234), "-1.23");
  EXPECT_EQ(FormatSignedFloat(5, 5, 1, 0), "5");  // equal without decimals: no mark
  EXPECT_EQ(FormatSignedFloat(5, 5, 1, 2), "=5.00");
  EXPECT_EQ(FormatSignedFloat(0, 5, 1, 2), kEmpty);
}

TEST(QuoteRowTexts, StatisticsRow) {
  QuoteStatInput index;
  index.skip = true;
  const std::string none = "当时屏幕平均统计--个股共0只, 换手率:" + kEmpty + "; 市盈率:" + kEmpty + "; 涨幅:" + kEmpty +
                           "; 振幅:" + kEmpty + "; 委比:" + kEmpty;
  EXPECT_EQ(BuildQuoteStatText(std::vector<QuoteStatInput>{index, index}), none);

  // Stock a turns over 120000 / 500000000 = 0.024 %, b has no finance record, and over two stocks
  // that averages to 0.01. The P/E mean leaves b out and stays 25; changes of +5 and -5 cancel to
  // the empty mark; order ratios 50 and 0 give 25.
  FinanceRecord120 finance{};
  finance.tradableShares = 50000;
  finance.column12 = 0.42;
  QuoteStatInput a;
  a.row.stock = Stock();
  a.row.quote = Trading();
  a.row.finance = &finance;
  QuoteStatInput b = a;
  b.row.finance = nullptr;
  b.row.quote.last = 9.5f;
  b.row.quote.bid[0].volume = b.row.quote.ask[0].volume;
  EXPECT_EQ(BuildQuoteStatText(std::vector<QuoteStatInput>{a, b, index}),
            "当时屏幕平均统计--个股共2只, 换手率:0.01; 市盈率:25.00; 涨幅:" + kEmpty + "; 振幅:7.00; 委比:25.00");
}

TEST(QuoteRowTexts, SortFields) {
  struct Case {
    const char* caption;
    bool has;
    std::uint16_t offset;
    bool sortable;
  };
  const Case cases[] = {
      {"昨收", true, 0, true},      {"最低", true, 12, true},      {"涨幅%", true, 16, true},
      {"流通市值(亿)", true, 16, true}, {"量比", true, 20, true},  {"现量(手)", true, 124, true},
      {"买盘", true, 116, true},    {"成交笔数", true, 112, true}, {"买入", true, 28, false},
      {"卖出", true, 68, false},    {"名字", false, 0, true},      {"委比%", false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    // Starts at a value no case expects, because offset 0 is a real field and an unwritten offset
    // would otherwise pass for it.
    std::uint16_t offset = 0xFFFF, width = 0;
    EXPECT_EQ(GetQuoteSortField(c.caption, offset, width), c.has);
    if (c.has) {
      EXPECT_EQ(offset, c.offset);
      EXPECT_EQ(width, 4);
    }
    EXPECT_EQ(IsQuoteCaptionSortable(c.caption), c.sortable);
  }
}

}  // namespace
