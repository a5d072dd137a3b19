// The mini window's quotes without a window: which quote a push replaces,
// its one request, the wheel's paging and the texts of its line.
#include "quillon/shell/MiniQuotes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "quillon/market/records/QuoteProtocol.h"
#include "testing/DemoDirectory.h"
#include "testing/TestSupport.h"

namespace {

using shell::CMiniQuotes;
using shell::MiniPart;
using shell::MiniSettings;
using shell::MiniTone;

// Copies exactly six characters and no terminator, so the code passed in must have at least six.
StockEntry31 Stock(int market, const char* code, uint8_t flags = 0) {
  StockEntry31 stock;
  stock.key.market = static_cast<uint8_t>(market);
  stock.key.classCode = 1;
  std::memcpy(stock.key.code, code, 6);
  stock.flags = flags;
  return stock;
}

QuoteRecord129 Quote(float prevClose, float last) {
  QuoteRecord129 quote{};
  quote.prevClose = prevClose;
  quote.last = last;
  return quote;
}

// An HQ_REALTIME reply of (key, last price) records whose count says
// `count` (the records' own number when not given).
std::vector<uint8_t> Push(const std::vector<std::pair<StockKey, float>>& records,
                          std::optional<int16_t> count = std::nullopt) {
  // The layout is three two-byte fields (a leading value, the type, the count) and then the
  // records.
  std::vector<uint8_t> reply;
  AppendValue(reply, uint16_t{1});
  AppendValue(reply, HQ_REALTIME);
  AppendValue(reply, count.value_or(static_cast<int16_t>(records.size())));
  for (const auto& [key, last] : records) {
    QuotePushEntry entry{};
    entry.key = key;
    // Every pushed record has a previous close of 10, so a last price of 11 reads as a rise of
    // 10%.
    entry.quote = Quote(10, last);
    AppendValue(reply, entry);
  }
  return reply;
}

// Each test starts with a loaded directory, a list holding only the share, a share quote at 10
// against a close of 10, and both indexes filled from the directory.
struct MiniQuotesTest : ::testing::Test {
  MarketDirectory directory;
  StockEntry31 share;
  StockEntry31 sh, sz;
  CMiniQuotes quotes;

  void SetUp() override {
    // A fatal failure here keeps the test body from running, so no test works with a directory
    // that did not load.
    ASSERT_TRUE(hollis::test::LoadDemoDirectory(directory, hollis::test::MakeTempDir("mini"), DemoMarket(), share));
    ASSERT_TRUE(directory.GetIndexStock(CMiniQuotes::kShIndexKind, sh));
    ASSERT_TRUE(directory.GetIndexStock(CMiniQuotes::kSzIndexKind, sz));
    StockList list;
    list.AddStock(share);
    quotes.SetStock(list, share, Quote(10, 10));
    quotes.RefreshIndexes(directory);
  }
};

TEST_F(MiniQuotesTest, APushReplacesTheQuoteOfTheStockOrOfAnIndex) {
  // Records of other stocks are skipped; each known key takes its record.
  const StockKey other = Stock(0, "600999").key;
  // The records come in another order than the request's keys, which shows that matching goes by
  // key and not by position. Four records with one unknown key give 3.
  const std::vector<uint8_t> push = Push({{other, 1}, {share.key, 11}, {sz.key, 9000}, {sh.key, 3000}});
  EXPECT_EQ(quotes.OnReply(push.data(), push.size()), 3);
  EXPECT_FLOAT_EQ(float{quotes.GetQuote().last}, 11);
  EXPECT_FLOAT_EQ(float{quotes.GetShQuote().last}, 3000);
  EXPECT_FLOAT_EQ(float{quotes.GetSzQuote().last}, 9000);

  // A stock that is itself the Shanghai index takes the record first.
  StockList list;
  // Stock and Shanghai index now share one key. Only the stock's quote moves to 2900, and the
  // index keeps the 3000 of the first push.
  quotes.SetStock(list, sh, Quote(10, 10));
  const std::vector<uint8_t> reply = Push({{sh.key, 2900}});
  EXPECT_EQ(quotes.OnReply(reply.data(), reply.size()), 1);
  EXPECT_FLOAT_EQ(float{quotes.GetQuote().last}, 2900);
  EXPECT_FLOAT_EQ(float{quotes.GetShQuote().last}, 3000);
}

TEST_F(MiniQuotesTest, RepliesOfOtherTypesOrCutShortTakeOnlyWhatTheyHold) {
  // The header claims 40 records, but after one byte is removed only one whole record fits, so the
  // count is cut from 40 to 1.
  std::vector<uint8_t> reply = Push({{share.key, 12}, {sh.key, 3100}}, int16_t{40});
  reply.resize(reply.size() - 1);  // the second record is cut
  EXPECT_EQ(quotes.OnReply(reply.data(), reply.size()), 1);
  EXPECT_FLOAT_EQ(float{quotes.GetQuote().last}, 12);
  EXPECT_NE(float{quotes.GetShQuote().last}, 3100);

  std::vector<uint8_t> other = Push({{share.key, 13}});
  // The type sits behind the leading two-byte value. Everything else in the reply stays valid, so
  // only the type check can turn it away.
  WriteAt(other.data(), 2, HQ_MINUTE);
  EXPECT_EQ(quotes.OnReply(other.data(), other.size()), 0);
  const std::vector<uint8_t> negative = Push({{share.key, 13}}, int16_t{-5});
  EXPECT_EQ(quotes.OnReply(negative.data(), negative.size()), 0) << "a negative count holds nothing";
  // Five bytes are one short of the six-byte header, so the reply is refused before its type is
  // read.
  EXPECT_EQ(quotes.OnReply(reply.data(), 5), 0);
  // Both refused replies carried 13, so a last price still at 12 proves that neither was stored.
  EXPECT_FLOAT_EQ(float{quotes.GetQuote().last}, 12);
}

TEST_F(MiniQuotesTest, RequestsTheStockAndBothIndexesIn30Bytes) {
  const std::vector<uint8_t> packet = quotes.BuildRequest();
  // The head takes 6 bytes and the three keys 8 each: 6 + 3 * 8 = 30.
  ASSERT_EQ(packet.size(), 30u);
  RealtimeRequestHead6 head{};
  ASSERT_TRUE(ReadRequest(packet.data(), packet.size(), head));
  EXPECT_EQ(head.head.type, HQ_REALTIME);
  EXPECT_EQ(head.count, 3);
  const uint8_t* keys = packet.data() + sizeof head;
  // The keys follow the head without gaps, at 0, 8 and 16: the stock, then Shanghai, then
  // Shenzhen.
  EXPECT_EQ(std::memcmp(keys, &share.key, 8), 0);
  EXPECT_EQ(std::memcmp(keys + 8, &sh.key, 8), 0);
  EXPECT_EQ(std::memcmp(keys + 16, &sz.key, 8), 0);

  // The stored reply of the timer gives the stock its own quote back.
  const std::vector<uint8_t> stored = quotes.BuildStoredReply();
  // The 6 bytes before the record are the three two-byte header fields.
  EXPECT_EQ(stored.size(), 6 + sizeof(QuotePushEntry));
  EXPECT_EQ(quotes.OnReply(stored.data(), stored.size()), 1);
}

TEST(MiniQuotesWheel, PagesThroughTheListAndStopsAtItsEnds) {
  const StockEntry31 stocks[] = {Stock(0, "600000"), Stock(0, "600001"), Stock(1, "000002")};
  StockList list;
  for (const StockEntry31& stock : stocks) list.AddStock(stock);
  CMiniQuotes quotes;
  quotes.SetStock(list, stocks[0], QuoteRecord129{});

  struct Step {
    bool towardsUser;
    const char* shown;
  };
  // Away from the user at the first stays there; towards the user at the
  // last keeps the last. Every step can take a stock, so each asks again.
  const Step steps[] = {{false, "600000"}, {true, "600001"}, {true, "000002"}, {true, "000002"}, {false, "600001"}};
  // The steps build on each other, since each one starts from the stock the step before it left;
  // reordering them changes the expected codes.
  for (const Step& step : steps) {
    EXPECT_TRUE(quotes.Wheel(step.towardsUser));
    EXPECT_EQ(std::string(quotes.GetStock().key.code, 6), step.shown);
  }
  // Without SetStock the list has no current stock, so Wheel returns false and leaves the shown
  // entry as it was.
  CMiniQuotes empty;
  EXPECT_FALSE(empty.Wheel(true)) << "no list: nothing to take";
  EXPECT_FALSE(empty.HasStock());
}

TEST(MiniQuotesTexts, PriceChangeAndIndexesFollowTheComparisonWithThePreviousClose) {
  struct Case {
    const char* name;
    uint8_t flags;
    QuoteRecord129 quote;
    const char* text;
    MiniTone tone;
  };
  // The expected texts follow from price and close: (1.5 - 2) * 100 / 2 is -25. The level case has
  // three spaces, one after the price and two in place of the arrow. With no previous close the
  // percentage is 0, yet the tone is Rise because it comes from the plain difference of 5.
  const Case cases[] = {
      {"rise", 0, Quote(10, 11), "11.00 ▲10.00%", MiniTone::Rise},
      {"three decimals", kStockFlagThreeDecimals, Quote(2, 1.5f), "1.500 ▼-25.00%", MiniTone::Fall},
      {"level", 0, Quote(10, 10), "10.00   0.00%", MiniTone::Level},
      // No price yet: dashes, and still the colour of a fall.
      {"no price", 0, Quote(10, 0), "  --     --   ", MiniTone::Fall},
      // No previous close: no division by zero.
      {"no close", 0, Quote(0, 5), "5.00 ▲0.00%", MiniTone::Rise},
  };
  for (const Case& c : cases) {
    CMiniQuotes quotes;
    // An empty list is enough, because the texts are built from the stock and its quote alone.
    quotes.SetStock(StockList(), Stock(0, "600000", c.flags), c.quote);
    MiniSettings settings;
    // The code is shown by default; switching it off leaves the price part as the only one, at
    // position 0.
    settings.showCode = 0;
    const std::vector<MiniPart> parts = quotes.BuildParts(settings);
    ASSERT_EQ(parts.size(), 1u) << c.name;
    EXPECT_EQ(parts[0].text, c.text) << c.name;
    EXPECT_EQ(parts[0].tone, c.tone) << c.name;
  }
}

TEST_F(MiniQuotesTest, TheLineShowsTheCodeAndTheChosenIndexes) {
  // Against the pushed close of 10, Shanghai at 11 rises by 1.00, while Shenzhen at 0 has no price
  // and gets dashes in the Fall tone.
  const std::vector<uint8_t> reply = Push({{sh.key, 11}, {sz.key, 0}});
  quotes.OnReply(reply.data(), reply.size());
  MiniSettings settings;
  settings.showShIndex = 1;
  settings.showSzIndex = 1;
  const std::vector<MiniPart> parts = quotes.BuildParts(settings);
  // The parts are code, price, Shanghai and Shenzhen, so the indexes stand at positions 2 and 3
  // below. The check is fatal because those positions are read next.
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(parts[0].text, std::string(share.key.code, 6) + " ");
  EXPECT_EQ(parts[0].tone, MiniTone::Code);
  EXPECT_EQ(parts[2].text, "  11.00 1.00 ▲10.00%");
  EXPECT_EQ(parts[3].text, "   --   ");
  EXPECT_EQ(parts[3].tone, MiniTone::Fall);
  settings.showCode = 0;
  settings.showShIndex = 0;
  // The price part cannot be switched off, so it remains together with Shenzhen.
  EXPECT_EQ(quotes.BuildParts(settings).size(), 2u);
}

TEST(MiniQuotesAlpha, DraggingKeepsTheTransparencyBetween100And255) {
  // The sums are -45, 130 and 290: the first is raised to the lower limit, the second passes
  // unchanged and the third is cut to the upper limit.
  EXPECT_EQ(CMiniQuotes::DragAlpha(255, -300), 100);
  EXPECT_EQ(CMiniQuotes::DragAlpha(150, -20), 130);
  EXPECT_EQ(CMiniQuotes::DragAlpha(200, 90), 255);
}

}  // namespace
