/*
 * Tests the ranking at two levels. The first test calls RankStocks on four hand-made quotes and
 * compares every list's order, several leading values and the effect of smaller row counts. The
 * other two send rank requests to a demo market through AnswerDemoRequest and read the raw reply:
 * an 8-byte head, then the nine lists one after another, each with the requested number of
 * fixed-size rows.
 */
#include "sim/HqRanking.h"

#include "quillon/market/records/MarketRecords.h"
#include "sim/HqDemoReplies.h"
#include "testing/MarketTestImages.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace hqsim {
namespace {

RankQuote Quote(float prev, float last, float high, float low, float amount, float bid, float ask, float price5,
                float volume, float base) {
  RankQuote q;
  q.prevClose = prev;
  q.last = last;
  q.high = high;
  q.low = low;
  q.amount = amount;
  q.bidVolume = bid;
  q.askVolume = ask;
  q.price5Ago = price5;
  q.volume = volume;
  q.volumeBase = base;
  return q;
}

// Drops the values so that a whole list can be compared by order alone.
std::vector<int> Indexes(const std::vector<RankPick>& list) {
  std::vector<int> out;
  for (const RankPick& pick : list) out.push_back(pick.index);
  return out;
}

TEST(HqRanking, NineListsRankTiesByInputOrderAndLeaveOutStocksWithoutTrade) {
  // Stock 0 has an order ratio of (300 - 100) / 400 = 0.5 and a volume ratio of 200 / 100 = 2.
  // Stock 3 has -0.5 and 1, and a 5-minute change of 0.
  const std::vector<RankQuote> quotes = {
      Quote(10, 11, 11, 9.5f, 1e6f, 300, 100, 10.5f, 200, 100),  // 0: +10%, range 15%
      Quote(10, 9, 10, 9, 2e6f, 0, 0, 0, 100, 0),                // 1: -10%, empty book
      Quote(10, 0, 0, 0, 5e6f, 100, 0, 10, 0, 100),              // 2: suspended
      Quote(20, 22, 22, 21, 1e6f, 100, 300, 22, 50, 50),         // 3: +10% as 0, range 5%
  };
  // Stock 2 is in no list, though its amount is the largest. Stock 1 is missing from lists 3 to 7
  // because its earlier price, usual volume and order book are all 0. Stocks 0 and 3 tie in lists
  // 0, 1 and 8, where the lower index goes first.
  const std::vector<std::vector<int>> expected = {
      {0, 3, 1}, {1, 0, 3}, {0, 1, 3}, {0, 3}, {3, 0}, {0, 3}, {0, 3}, {3, 0}, {1, 0, 3},
  };
  const RankLists all = RankStocks(quotes, 10);
  for (size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(Indexes(all[k]), expected[k]) << "list " << k;
  EXPECT_FLOAT_EQ(all[0][0].value, 0.1f);
  EXPECT_FLOAT_EQ(all[2][0].value, 0.15f);
  EXPECT_FLOAT_EQ(all[3][0].value, 0.5f / 10.5f);
  EXPECT_FLOAT_EQ(all[5][0].value, 2.0f);
  EXPECT_FLOAT_EQ(all[6][0].value, 0.5f);
  EXPECT_FLOAT_EQ(all[8][0].value, 2e6f);

  // Fewer rows keep the best of each list in the same order.
  const RankLists two = RankStocks(quotes, 2);
  for (size_t k = 0; k < expected.size(); ++k) {
    const size_t n = std::min<size_t>(2, expected[k].size());
    EXPECT_EQ(Indexes(two[k]), std::vector<int>(expected[k].begin(), expected[k].begin() + static_cast<long>(n)))
        << "list " << k;
  }
  for (const std::vector<RankPick>& list : RankStocks(quotes, 0)) EXPECT_TRUE(list.empty());
}

TEST(HqRanking, DemoServerAnswersBothRankingRequestsWithFullLists) {
  DemoMarket market;
  for (int i = 0; i < 10; ++i) market.Advance();
  struct Case {
    uint16_t type;
    uint8_t market, classCode;
    size_t entrySize;
  };
  for (const Case& c : {Case{HQ_RANK_MARKET, 0, 1, sizeof(RankEntry14)}, Case{HQ_RANK_BLOCK, 128, 1, sizeof(RankBlockEntry16)}}) {
    const RankRequest request{{7, c.type}, c.market, c.classCode, 10};
    std::vector<uint8_t> body;
    AppendValue(body, request);
    const std::vector<Body> replies = AnswerDemoRequest(market, body.data(), body.size());
    ASSERT_EQ(replies.size(), 1u);
    const Body& reply = replies[0];
    // With 14-byte entries, ten rows in nine lists make 8 + 9 * 10 * 14 = 1268 bytes.
    ASSERT_EQ(reply.size(), 8 + 9 * 10 * c.entrySize);
    // The reply must open with the bytes of the request itself.
    EXPECT_TRUE(std::equal(body.begin(), body.end(), reply.begin()));
    // The first riser is ahead of the tenth.
    const size_t valueAt = c.entrySize - 4;
    // The value is the last four bytes of an entry in both layouts, and nine entries further on
    // lies the tenth row of list 0.
    EXPECT_GE(ReadAt<float>(reply.data(), 8 + valueAt), ReadAt<float>(reply.data(), 8 + 9 * c.entrySize + valueAt));
    EXPECT_GT(ReadAt<float>(reply.data(), 8 + valueAt), 0.0f);
  }
  // A request cut short or asking for no rows goes unanswered.
  const RankRequest none{{7, HQ_RANK_MARKET}, 0, 1, 0};
  std::vector<uint8_t> body;
  AppendValue(body, none);
  EXPECT_TRUE(AnswerDemoRequest(market, body.data(), body.size()).empty());
  EXPECT_TRUE(AnswerDemoRequest(market, body.data(), 6).empty());
}

// The demo's rankings against the quotes they were made from: each list
// in its order, rises and falls with their signs, and the order ratio of
// an index from the bid and ask totals its layout carries.
TEST(HqRanking, DemoListsFollowTheQuotesOfTheMoment) {
  DemoMarket market;
  for (int i = 0; i < 20; ++i) market.Advance();
  constexpr int kRows = 6;
  for (uint8_t classCode : {0, 1}) {
    SCOPED_TRACE("class " + std::to_string(classCode));
    const RankRequest request{{7, HQ_RANK_MARKET}, 0, classCode, kRows};
    std::vector<uint8_t> body;
    AppendValue(body, request);
    const std::vector<Body> replies = AnswerDemoRequest(market, body.data(), body.size());
    ASSERT_EQ(replies.size(), 1u);
    const Body& reply = replies[0];
    for (int list = 0; list < kRankListCount; ++list) {
      // These are the fall, the 5-minute fall and the lowest order ratio, which run from the
      // smallest value up.
      const bool ascending = list == 1 || list == 4 || list == 7;
      std::vector<float> values;
      for (int row = 0; row < kRows; ++row) {
        // Rows are stored list by list, so row 3 of list 2 starts at 8 + (2 * 6 + 3) * 14 = 218.
        const auto entry = ReadAt<RankEntry14>(reply.data(), 8 + (static_cast<size_t>(list) * kRows + row) * 14);
        // An empty code marks an unfilled row, since a list may have fewer than kRows stocks. The
        // check after the loop still demands at least one filled row.
        if (entry.code[0] == 0) continue;
        // Copies of the packed record's fields: a reference to one may stand
        // misaligned.
        const float value = entry.value;
        const float price = entry.price;
        values.push_back(value);
        QuotePushEntry pushed;
        // The length of 6 bounds the read of the code field, and c_str supplies the terminating
        // NUL.
        ASSERT_TRUE(market.GetPushEntry(market_test::Key(0, classCode, std::string(entry.code, 6).c_str()), pushed));
        const QuoteRecord129& q = pushed.quote;
        EXPECT_EQ(price, float{q.last});
        if (list <= 1) {
          EXPECT_FLOAT_EQ(value, (q.last - q.prevClose) / q.prevClose);
        }
        if ((list == 6 || list == 7) && classCode == 0) {
          DemoMarket::Breadth breadth;
          // The totals lie at a byte offset inside the record, so they are copied out rather than
          // read through a cast pointer.
          std::memcpy(&breadth, reinterpret_cast<const uint8_t*>(&q) + kIndexQuoteExtraOffset, sizeof breadth);
          const float book = breadth.bidVolume + breadth.askVolume;
          EXPECT_FLOAT_EQ(value, (breadth.bidVolume - breadth.askVolume) / book);
        }
        // The difference of two non-negative totals can't exceed their sum: bids alone give 1,
        // asks alone give -1.
        if (list == 6 || list == 7) {
          EXPECT_GE(value, -1.0f);
          EXPECT_LE(value, 1.0f);
        }
      }
      ASSERT_FALSE(values.empty()) << "list " << list;
      // A descending list is checked by walking it backwards; equal neighbours pass in either
      // direction.
      EXPECT_TRUE(ascending ? std::is_sorted(values.begin(), values.end())
                            : std::is_sorted(values.rbegin(), values.rend()))
          << "list " << list;
    }
  }
}

}  // namespace
}  // namespace hqsim
