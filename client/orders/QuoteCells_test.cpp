// The quote panel's texts: price limits by code and name, the quote
// record's fields, the empty book and the change.
#include "client/orders/QuoteCells.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/ByteOrder.h"
#include "platform/Printf.h"

namespace {

using orders::CQuoteCells;
using shell::SecurityEntry;

// Exactly six bytes are copied whatever the text's length, so the code must have at least six
// characters.
SecurityEntry Entry(const char* code, uint8_t flag = 0) {
  SecurityEntry entry{};
  entry.market = '1';
  std::memcpy(entry.code, code, 6);
  entry.flag = flag;
  return entry;
}

CQuoteCells Cells(const char* code, const char* name, double close, int decimals = 2) {
  CQuoteCells cells;
  cells.SetDecimals(decimals);
  cells.SetStockCode(code);
  cells.SetStockName(name);
  cells.SetPreviousClose(close);
  return cells;
}

// A quote record: prices in thousandths, every book level the same.
std::vector<uint8_t> Record(int32_t last, int16_t lot, uint32_t volume = 1000, uint32_t amount = 10000) {
  quotesite::QuoteRecord quote{};
  quote.open = quote.high = quote.low = quote.last = last;
  quote.totalVolume = volume;
  quote.totalAmount = amount;
  for (int i = 0; i < 5; ++i) {
    // Each level lies one cent further from the last price: for 10000 the bids run from 9990 to
    // 9950 and the asks from 10010 to 10050. The unequal volumes, 500 and 700, tell the two sides
    // apart.
    quote.bids[i] = {last - 10 * (i + 1), 500};
    quote.asks[i] = {last + 10 * (i + 1), 700};
  }
  quote.lot = lot;
  const auto* bytes = reinterpret_cast<const uint8_t*>(&quote);
  return {bytes, bytes + sizeof quote};
}

TEST(QuoteCells, LimitsBeforeAndAfterTheFirstQuote) {
  // The context only views this entry, so the entry must live as long as the context. Its code is
  // that of the last case, which stays without limits before and after the quote.
  const SecurityEntry bond = Entry("010107", 1);
  const orders::QuoteContext context{std::span(&bond, 1), nullptr};
  // For 1.234 at three decimals, 1.3574 and 1.1106 round to 1.357 and 1.111. An ST name has no
  // limits before the quote and 5 % after it, 10.50 and 9.50; a PT name gets the upper one alone.
  struct Case {
    const char* code;
    const char* name;
    double close;
    int decimals;
    const char *staticUp, *staticDown, *quotedUp, *quotedDown;
  } cases[] = {
      {"600000", "PFYH", 10.00, 2, "11.00", "9.00", "11.00", "9.00"},
      {"600001", "ABC", 1.234, 3, "1.357", "1.111", "1.357", "1.111"},
      {"600002", "ST ABC", 10.00, 2, "", "", "10.50", "9.50"},
      {"600003", "*ST ABC", 10.00, 2, "", "", "10.50", "9.50"},
      {"600004", "PT ABC", 10.00, 2, "", "", "10.50", ""},
      {"580001", "WARRANT", 10.00, 2, "", "", "", ""},
      {"003001", "OLD", 10.00, 2, "", "", "", ""},
      {"300001", "GEM", 10.00, 2, "", "", "", ""},
      {"010107", "BOND", 100.00, 2, "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    CQuoteCells cells = Cells(c.code, c.name, c.close, c.decimals);
    ASSERT_TRUE(cells.ShowPriceLimits('1', context));
    EXPECT_EQ(cells.Cells().limitUp, c.staticUp);
    EXPECT_EQ(cells.Cells().limitDown, c.staticDown);
    // The quote's last price equals the previous close, so limits that change here do so because a
    // quote arrived, not because the price moved.
    ASSERT_TRUE(cells.ShowQuote(Record(static_cast<int32_t>(c.close * 1000), 100), context));
    EXPECT_EQ(cells.Cells().limitUp, c.quotedUp);
    EXPECT_EQ(cells.Cells().limitDown, c.quotedDown);
    // The prices behind the cells are the ones they show.
    const auto shown = [&](std::optional<double> price) {
      return price ? platform::Printf("%.*f", c.decimals, *price) : std::string();
    };
    EXPECT_EQ(shown(cells.LimitUp()), c.quotedUp);
    EXPECT_EQ(shown(cells.LimitDown()), c.quotedDown);
  }
}

TEST(QuoteCells, TheSitesLimitListComesFirst) {
  // The list has 32 header bytes with the entry count at offset 28, then room for a single 14-byte
  // entry at offset 32.
  std::vector<uint8_t> list(32 + 14, 0);
  platform::StoreLE<int16_t>(list.data() + 28, 1);
  quotesite::LimitEntry entry{};
  std::memcpy(entry.code, "600002", 6);
  entry.limitUp = 99999.999f;
  entry.limitDown = 8.5f;
  std::memcpy(list.data() + 32, &entry, sizeof entry);
  quotesite::CLimitList limits;
  limits.Apply(list.data());
  CQuoteCells cells = Cells("600002", "ST ABC", 10.00);
  // By its name alone this stock would show no limits before the first quote, so the 8.50 can only
  // come from the list. The entry's upper value ends as an empty cell.
  ASSERT_TRUE(cells.ShowPriceLimits('1', {{}, &limits}));
  EXPECT_EQ(cells.Cells().limitUp, "");
  EXPECT_EQ(cells.Cells().limitDown, "8.50");
}

TEST(QuoteCells, NoPreviousCloseShowsNothing) {
  CQuoteCells cells = Cells("600000", "ABC", 0);
  EXPECT_FALSE(cells.ShowPriceLimits('1', {}));
  EXPECT_EQ(cells.Cells().prevClose, "");
  EXPECT_EQ(cells.Cells().limitUp, "");
  ASSERT_TRUE(cells.ShowQuote(Record(5000, 100), {}));
  int sign = 7;
  EXPECT_EQ(cells.ChangeText(sign), "") << "no change without a previous close";
}

TEST(QuoteCells, QuoteFieldsVolumesAndAmounts) {
  CQuoteCells cells = Cells("600000", "ABC", 10.00);
  // The volume has its top bit set over 30,000,000 hundreds, which are 3,000,000,000 shares or
  // 30,000,000 lots of 100.
  ASSERT_TRUE(cells.ShowQuote(Record(10000, 100, 0x80000000u | 30'000'000u, 10000), {}));
  EXPECT_EQ(cells.Cells().askPrice[0], "10.01");
  EXPECT_EQ(cells.Cells().bidPrice[4], "9.95");
  EXPECT_EQ(cells.Cells().askVolume[0], "7");
  // Hundreds of shares beyond 32 bits, in lots.
  EXPECT_EQ(cells.Cells().totalVolume, "30000000");
  EXPECT_EQ(cells.Cells().totalAmount, "10000");
  // 7 is none of the three signs, so the 0 expected below must have been written by ChangeText.
  int sign = 7;
  EXPECT_EQ(cells.ChangeText(sign), "-");
  EXPECT_EQ(sign, 0);
  EXPECT_FALSE(cells.IsBookEmpty());

  // A lot size of 0 renews the prices but not the book or the volume.
  ASSERT_TRUE(cells.ShowQuote(Record(11000, 0, 5, 10001), {}));
  EXPECT_EQ(cells.Cells().last, "11.00");
  EXPECT_EQ(cells.Cells().askPrice[0], "10.01");
  EXPECT_EQ(cells.Cells().totalVolume, "30000000");
  // An amount of 10000 is still written out, while 10001 is already shown in units of ten
  // thousand.
  EXPECT_EQ(cells.Cells().totalAmount, "1万");
  EXPECT_EQ(cells.ChangeText(sign), "+10.00%");
  EXPECT_EQ(sign, 1);

  EXPECT_FALSE(cells.ShowQuote(std::vector<uint8_t>(quotesite::kQuoteRecordSize - 1, 0), {}));
  ASSERT_TRUE(cells.ShowQuote(Record(0, 100), {}));
  EXPECT_FALSE(cells.IsBookEmpty()) << "book prices of a zero last are not all zero";
  std::vector<uint8_t> empty = Record(0, 100);
  // The ten book prices lie 8 bytes apart, from offset 30 to 102, with a volume after each. The
  // volumes stay at 500 and 700, so the book counts as empty by its prices.
  for (size_t offset = 30; offset < 110; offset += 8) platform::StoreLE<int32_t>(empty.data() + offset, 0);
  ASSERT_TRUE(cells.ShowQuote(empty, {}));
  EXPECT_TRUE(cells.IsBookEmpty());
}

TEST(QuoteCells, RoundingHalfUp) {
  EXPECT_DOUBLE_EQ(CQuoteCells::RoundPrice(1.3574, 3), 1.357);
  // 8.085 is a half at two decimals and has no exact binary value, yet it must round up to 8.09.
  EXPECT_DOUBLE_EQ(CQuoteCells::RoundPrice(8.085, 2), 8.09);
  EXPECT_DOUBLE_EQ(CQuoteCells::RoundPrice(8.0849, 2), 8.08);
}

}  // namespace
