/*
 * Checks the K-line record conversions, the packed minute time and the path builders on values
 * made in memory, without opening a file. Bars go through BarsToKLineRecords and come back through
 * KLineRecordsToBars, so each direction is checked against fixed numbers as well as against the
 * other. The path tests compare whole strings under the program folder "/p", and then feed in
 * names and codes that have to be refused.
 */
#include "quillon/market/records/DataFiles.h"

#include "quillon/market/records/DataPaths.h"
#include "testing/MarketTestImages.h"
#include "quillon/market/records/TradingCalendar.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using market_test::Key;

// A bar with one price in all four price fields, so a test that looks at close alone still fills
// the whole bar with legal values.
KLineBar Bar(uint32_t time, float close, float volume, float amount) {
  return KLineBar{time, close, close, close, close, volume, amount};
}

// Each price is checked twice, as the stored integer and as the float read back, because an error
// in one direction could cancel an error in the other. The last four rows show that values no
// 32-bit count of thousandths can hold still convert with success: too large ones stop at the
// limits and a NaN becomes 0.
TEST(KLineFileRecord, StoresPricesInThousandthsAndScalesAmountByPeriod) {
  struct Case {
    float price;
    int32_t stored;
    float readBack;
  } cases[] = {
      {12.3456f, 12345, 12.345f},  // truncated, not rounded
      {10.12f, 10120, 10.12f},     // 10.1199998...: the float of a thousandth keeps it
      {3456.789f, 3456789, 3456.789f},
      {-0.0015f, -1, -0.001f},  // toward zero
      {3e9f, 2147483647, 2147483.647f},  // beyond a record: the nearest it holds
      {-3e9f, -2147483647 - 1, -2147483.648f},
      {std::numeric_limits<float>::infinity(), 2147483647, 2147483.647f},
      {std::numeric_limits<float>::quiet_NaN(), 0, 0.f},
  };
  for (const Case& c : cases) {
    const KLineBar bar = Bar(20240105, c.price, 0, 0);
    KLineFileRecord record;
    ASSERT_TRUE(BarsToKLineRecords(&bar, kPeriodDay, &record, 1));
    EXPECT_EQ(record.close, c.stored) << c.price;
    KLineBar back;
    ASSERT_TRUE(KLineRecordsToBars(&record, kPeriodDay, &back, 1));
    // Exact comparison works because the expected literal and the value read back round to the
    // same float. Near 2147483.647 floats lie 0.25 apart, so both sides are 2147483.75.
    EXPECT_EQ(back.close, c.readBack) << c.price;
  }

  // Amount / 1000 for day bars, / 100 for minute bars; both read back whole.
  const KLineBar day = Bar(20240105, 10.f, 123400.f, 1234567.f);
  // A minute bar carries a packed date and time where a day bar carries yyyymmdd.
  const KLineBar fiveMinutes = Bar(PackMinuteTime(2024, 1, 5, 9, 35), 10.f, 123400.f, 1234567.f);
  KLineFileRecord records[2];
  ASSERT_TRUE(BarsToKLineRecords(&day, kPeriodDay, &records[0], 1));
  ASSERT_TRUE(BarsToKLineRecords(&fiveMinutes, kPeriodMin5, &records[1], 1));
  EXPECT_FLOAT_EQ(records[0].amount, 1234.567f);
  EXPECT_FLOAT_EQ(records[1].amount, 12345.67f);
  // Volume is stored in hundreds: 123400 becomes 1234, and line by line the amounts above show
  // 1234567 becoming 1234.567 for the day and 12345.67 for five minutes.
  EXPECT_FLOAT_EQ(records[0].volume, 1234.f);
  const uint8_t zeros[12] = {};
  // The 12 reserved bytes must come out as zeros although the record was not cleared before the
  // call.
  EXPECT_EQ(std::memcmp(records[0].reserved, zeros, sizeof(zeros)), 0);
  KLineBar back[2];
  ASSERT_TRUE(KLineRecordsToBars(&records[0], kPeriodDay, &back[0], 1));
  ASSERT_TRUE(KLineRecordsToBars(&records[1], kPeriodMin5, &back[1], 1));
  EXPECT_EQ(back[0].amount, 1234567.f);
  EXPECT_EQ(back[1].amount, 1234567.f);
  EXPECT_EQ(back[1].volume, 123400.f);
  EXPECT_EQ(back[1].time, fiveMinutes.time);

  EXPECT_FALSE(BarsToKLineRecords(&day, 3, &records[0], 1));  // no file for period 3
}

TEST(KLineFileRecord, CountsWholeRecordsOfAFile) {
  std::vector<uint8_t> file(41, 0);  // one record and a stray byte
  const int32_t close = 12345;
  // The price is copied in bytewise at its offset, as the buffer is plain bytes; all other fields
  // stay 0.
  std::memcpy(file.data() + offsetof(KLineFileRecord, close), &close, sizeof(close));
  const std::vector<KLineBar> bars = DecodeKLineFile(file.data(), file.size(), kPeriodWeek);
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(bars[0].close, 12.345f);
  // With 40 bytes to a record, 41 bytes give one bar and 39 give none. A period without a file
  // also gives no bars, even from good bytes.
  EXPECT_TRUE(DecodeKLineFile(file.data(), 39, kPeriodWeek).empty());
  EXPECT_TRUE(DecodeKLineFile(file.data(), file.size(), 0).empty());
}

TEST(PackedMinuteTime, PacksTheFieldsAndGivesTheDate) {
  const uint32_t time = PackMinuteTime(2024, 12, 31, 14, 59);
  // From the low end the fields take 6 bits for the minute, 5 for the hour, 5 for the day and 4
  // for the month, with the year above them. Packed times therefore sort in time order as plain
  // integers.
  EXPECT_EQ(time, (2024u << 20) | (12u << 16) | (31u << 11) | (14u << 6) | 59u);
  EXPECT_EQ(MinuteTimeDate(time), 20241231);
}

TEST(DataPaths, BuildsEachFileOfTheLayout) {
  const std::string p = "/p";
  const StockKey stock = Key(1, 2, "000002");
  StockKey market{};  // a whole market, as its announcements are asked
  market.market = 1;
  const struct {
    std::string path;
    std::string expected;
  } cases[] = {
      {KLineFilePath(p, stock, kPeriodDay), "/p/Data/01/day/000002.day"},
      {KLineFilePath(p, stock, kPeriodWeek), "/p/Data/01/wek/000002.wek"},
      {KLineFilePath(p, stock, kPeriodMonth), "/p/Data/01/mon/000002.mon"},
      {KLineFilePath(p, stock, kPeriodMin1), "/p/Data/01/min1/000002.1"},
      {KLineFilePath(p, stock, kPeriodMin120), "/p/Data/01/min120/000002.120"},
      {KLineFilePath(p, stock, 3), ""},
      {CQFilePath(p, stock), "/p/Data/01/CQ/000002.dat"},
      {CQExFilePath(p, stock), "/p/Data/01/CQEx/000002.dat"},
      {HisMinFilePath(p, stock), "/p/Data/01/hismin/000002.hm"},
      {MarketDataFilePath(p, 1, kMarketStatusFileName), "/p/Data/01/MareketStatus.dat"},
      {FinanceFilePath(p, 0), "/p/Data/Info/00.cw"},
      {InfoFileBasePath(p, 0, 7, stock), "/p/Data/01/imrt/07/000002"},
      {InfoFileBasePath(p, 2, 7, stock), "/p/Data/Info/todaynt"},
      {InfoFileBasePath(p, 4, 7, stock), "/p/Data/01/Jysxx/000002"},
      {InfoFileBasePath(p, 4, 7, market), "/p/Data/01/Jysxx/jysgg"},
      {InfoFileBasePath(p, 1, 7, market), ""},
      {InfoFileBasePath(p, 6, 7, stock), ""},
      {ServerFilePath(p, "TAB.INI"), "/p/config/TAB.INI"},
      {ServerFilePath(p, "UP\\VERSION.INI"), "/p/Up/VERSION.INI"},
      {ServerFilePath(p, "up\\LANYAO.LZH"), "/p/Up/LANYAO.LZH"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.path, c.expected);
}

TEST(DataPaths, RefusesOutsideTextThatWouldLeaveItsFolder) {
  // "UP\" alone has no name after the prefix, and "UP\a\b" still holds a separator after it, so
  // both are refused like the names without a prefix.
  for (const char* name : {"../x", "a/b", "a\\b", "UP\\..\\x", "UP\\a\\b", "..", "", "UP\\", "x\ny", "config/../x"}) {
    EXPECT_EQ(ServerFileRelativePath(name), std::nullopt) << name;
  }
  // CQFilePath stands in for the other stock files, which share its code check. The literal with
  // the zero byte is split so that the digits after it are not read as part of the hex escape.
  for (const char* code : {"../abc", "ab/cde", "00\x00" "001", "00000.", "上海"}) {
    EXPECT_EQ(CQFilePath("/p", Key(0, 0, code)), "") << code;
  }
  EXPECT_NE(CQFilePath("/p", Key(0, 0, "A0001x")), "");
}

}  // namespace
