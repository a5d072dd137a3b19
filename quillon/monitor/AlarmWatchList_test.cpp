// The alarm watch: each condition against made-up quotes, the watch list
// read from the alarm file and placed in the directory, and the check of a
// quote push over it.
#include "quillon/monitor/AlarmWatchList.h"

#include "platform/CodePage.h"
#include "platform/Profile.h"
#include "testing/DemoShares.h"
#include "testing/DetailReplies.h"

#include <filesystem>

#include <gtest/gtest.h>

namespace {

using monitor::AlarmAction;
using monitor::AlarmType;

// The six characters of the code run straight into the name with no separator, the form the alarm
// file gives its section names. Each expected line or removal text begins with it.
constexpr char kStock[] = "600001浦江银行";
// Hour and second have one digit, so the expected stamp [09:30:05] also proves the padding with
// zeros.
const monitor::AlarmClock kClock{9, 30, 5};

// Fields not set here stay zero. The volume is a hundred times the unit of the alarm value: 500100
// is reported as 5001.
QuoteRecord129 QuoteOf(float prevClose, float last, float volume) {
  QuoteRecord129 quote{};
  quote.prevClose = prevClose;
  quote.last = last;
  quote.volume = volume;
  return quote;
}

// The price, rise and volume limits are strict: a value equal to the limit asks for removal, not
// for a line. The fall alarm takes a positive value for a negative change: from 10 to 9.699 is
// -3.01 percent, which passes 3.
TEST(AlarmConditions, HoldOrNotOnMadeUpQuotes) {
  struct Case {
    const char* what;
    AlarmType type;
    double value;
    QuoteRecord129 quote;
    AlarmAction::Kind kind;
    std::string text;  // the line after its stamp, or the first text removed
  };
  const std::string s = kStock;
  // The price rows use 10.01 because the float nearest to it widens to about 10.0100002, a little
  // over the double 10.01; a raw comparison would raise the price-above alarm at its own limit. In
  // the large volume rows 549755813888 / 100 is 5497558138.88, printed without its fraction, and
  // 3e38 / 100 exceeds a signed 64-bit integer, so the largest such integer is expected.
  const Case cases[] = {
      {"price above", AlarmType::kPriceAbove, 10, QuoteOf(9, 10.5f, 0), AlarmAction::kAdd,
       s + " 的最新价 = 10.50 , 高于报警值[10.00]"},
      {"price at the value", AlarmType::kPriceAbove, 10.01, QuoteOf(9, 10.01f, 0), AlarmAction::kRemove,
       s + " 的最新价"},
      {"price below", AlarmType::kPriceBelow, 10, QuoteOf(9, 9.99f, 0), AlarmAction::kAdd,
       s + " 的最新价 = 9.99 , 低于报警值[10.00]"},
      {"price below at the value", AlarmType::kPriceBelow, 10.01, QuoteOf(9, 10.01f, 0), AlarmAction::kRemove,
       s + " 的最新价"},
      {"rise above", AlarmType::kRiseAbove, 5, QuoteOf(10, 10.6f, 0), AlarmAction::kAdd,
       s + " 的涨幅 = 6.00 , 超过报警值[5.00]"},
      {"rise below its value", AlarmType::kRiseAbove, 5, QuoteOf(10, 10.4f, 0), AlarmAction::kRemove, s + " 的涨幅"},
      {"rise without a previous close", AlarmType::kRiseAbove, 5, QuoteOf(0, 10.6f, 0), AlarmAction::kNone, ""},
      {"fall beyond", AlarmType::kFallBeyond, 3, QuoteOf(10, 9.699f, 0), AlarmAction::kAdd,
       s + " 的跌幅 = -3.01 , 超过报警值[3.00]"},
      {"fall short of its value", AlarmType::kFallBeyond, 3, QuoteOf(10, 9.8f, 0), AlarmAction::kRemove,
       s + " 的跌幅"},
      {"fall without a price", AlarmType::kFallBeyond, 3, QuoteOf(10, 0, 0), AlarmAction::kNone, ""},
      {"volume above", AlarmType::kVolumeAbove, 5000, QuoteOf(10, 10, 500100), AlarmAction::kAdd,
       s + " 的成交量 = 5001 , 高于报警值[5000]"},
      {"volume at the value", AlarmType::kVolumeAbove, 5000, QuoteOf(10, 10, 500000), AlarmAction::kRemove,
       s + " 的成交量"},
      {"volume and value past 32 bits", AlarmType::kVolumeAbove, 5e9, QuoteOf(10, 10, 549755813888.0f),
       AlarmAction::kAdd, s + " 的成交量 = 5497558138 , 高于报警值[5000000000]"},
      {"volume past 64 bits", AlarmType::kVolumeAbove, 0, QuoteOf(10, 10, 3e38f), AlarmAction::kAdd,
       s + " 的成交量 = 9223372036854775807 , 高于报警值[0]"},
  };
  for (const Case& c : cases) {
    // Every row goes through the same stock and clock, so only type, value and quote decide the
    // result.
    const AlarmAction action = monitor::EvaluateAlarm({c.type, c.value}, c.quote, kStock, kClock);
    EXPECT_EQ(action.kind, c.kind) << c.what;
    if (c.kind == AlarmAction::kAdd) {
      EXPECT_EQ(action.line, "[09:30:05] " + c.text) << c.what;
    }
    // A kNone row has neither line nor removal text to compare, so its kind is its whole test.
    if (c.kind == AlarmAction::kRemove) {
      EXPECT_EQ(action.first, c.text) << c.what;
    }
  }
  // At 11 the price-below alarm of 10 does not hold. Both price alarms share the first text, so
  // the second one keeps this removal from taking the line of a price-above alarm.
  const AlarmAction below = monitor::EvaluateAlarm({AlarmType::kPriceBelow, 10}, QuoteOf(9, 11, 0), kStock, kClock);
  EXPECT_EQ(below.second, "低于报警值");
}

// Records what the check asks of the pop-up.
struct Recorder : monitor::AlarmLineSink {
  std::vector<std::string> added, removed;
  void AddLine(const std::string& line) override { added.push_back(line); }
  // Joins both texts with a bar, so one string comparison covers the pair.
  void RemoveLine(const std::string& first, const std::string& second) override {
    removed.push_back(first + "|" + second);
  }
};

struct WatchTest : ::testing::Test, hollis::test::DemoShares {
  // The base that supplies the folder is constructed before this member, so the path can be built
  // from it here.
  std::string path = monitor::CAlarmFile::PathOf(folder);
  monitor::CAlarmWatchList watch;

  void SetUp() override { std::filesystem::create_directories(folder + "/config"); }
  // The section of a stock: its code and name.
  static std::string SectionOf(const StockEntry31& stock) {
    // The code field has no terminator, so its length is given. The name is converted because the
    // file's section names are UTF-8 while the record's are not.
    return std::string(stock.key.code, 6) + platform::AnsiToUtf8(FixedFieldText(stock.name, sizeof stock.name));
  }
  void Write(const std::string& section, const char* key, const char* value) {
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(platform::WritePrivateProfileString(section, key, value, path));
  }
};

TEST_F(WatchTest, ReadsOneEntryASectionWithKeysAndFindsItsStock) {
  Write(SectionOf(Share(1)), "最新价高于", "10.00");
  Write("999999无此股票", "成交量高于", "5");
  Write("600002空", "x", "1");
  ASSERT_TRUE(platform::WritePrivateProfileString("600002空", "x", std::nullopt, path));  // a section without keys
  watch.LoadAlarmList(folder, directory);
  const std::vector<monitor::AlarmWatchEntry>& entries = watch.GetEntries();
  // Stops the test here if an entry is missing, since entries[1] is read below.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_TRUE(watch.IsInAlarmList(Share(1).key));
  EXPECT_FALSE(watch.IsInAlarmList(Share(2).key));
  // Not found: market and class 255, the name padded with blanks.
  EXPECT_EQ(entries[1].market, 255);
  EXPECT_EQ(entries[1].classCode, 255);
  EXPECT_EQ(std::string(entries[1].code, 6), "999999");
  EXPECT_EQ(std::string(entries[1].name, 8), platform::Utf8ToAnsi("无此股票"));
  // A stock the directory does not hold is still among the stocks for the subscription, in file
  // order.
  ASSERT_EQ(watch.GetStocks().size(), 2u);
  EXPECT_TRUE(StockKey::IsEqual(watch.GetStocks()[0].key, Share(1).key));

  std::filesystem::remove(path);
  // A second load must drop the earlier entries even when there is no file left to read.
  watch.LoadAlarmList(folder, directory);
  EXPECT_TRUE(watch.GetEntries().empty()) << "no file, no watch";
}

TEST_F(WatchTest, ChecksTheWatchedStocksOfAPushOnly) {
  const std::string watched = SectionOf(Share(1));
  Write(watched, "最新价高于", "10");
  Write(watched, "成交量高于", "5000");
  Write(watched, "备注", "x");  // not an alarm, yet read
  watch.LoadAlarmList(folder, directory);

  // 10.5 is over the price limit of 10 and adds a line; volume 100 counts as 1 against 5000 and
  // asks for removal.
  std::vector<uint8_t> reply = detail_test::Push(Share(1).key, QuoteOf(9, 10.5f, 100), 0);
  const std::vector<uint8_t> other = detail_test::Push(Share(2).key, QuoteOf(9, 99, 1e9f), 0);
  // Skips the second reply's 6 header bytes, so that its record directly follows the first one;
  // the count is then raised to match.
  reply.insert(reply.end(), other.begin() + 6, other.end());
  WriteAt(reply.data(), kRealtimeCountOffset, int16_t{2});
  Recorder sink;
  // Three keys of the watched section are counted, the remark included. Price 99 and volume 1e9 of
  // the other share would pass both limits, so a single added line shows that it was left out.
  EXPECT_EQ(watch.CheckAlarms(reply.data(), reply.size(), directory, kClock, sink), 3);
  ASSERT_EQ(sink.added.size(), 1u);
  EXPECT_EQ(sink.added[0], "[09:30:05] " + watched + " 的最新价 = 10.50 , 高于报警值[10.00]");
  EXPECT_EQ(sink.removed, std::vector<std::string>{watched + " 的成交量|高于报警值"});

  // A count beyond the bytes reads only the records that are there.
  WriteAt(reply.data(), kRealtimeCountOffset, int16_t{40});
  Recorder cut;
  // One byte short, the second record is incomplete, but the first is whole and still gives its
  // three conditions.
  EXPECT_EQ(watch.CheckAlarms(reply.data(), reply.size() - 1, directory, kClock, cut), 3);
  // Five bytes do not even hold the 6-byte header, so nothing is read.
  EXPECT_EQ(watch.CheckAlarms(reply.data(), 5, directory, kClock, cut), 0);
}

}  // namespace
