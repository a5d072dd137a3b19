/*
 * Builds replies from the request helpers, appends float values and checks which ones are copied.
 * Each refusal case spoils one property of a reply, such as its class, field bounds, length or key
 * order, while accepted replies are checked through the record field their offset names.
 */
#include "quillon/quotes/SortPackets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Copies exactly six characters without a terminator, so the code passed in must have at least
// six.
StockKey Key(std::uint8_t market, std::uint8_t classCode, const char* code) {
  StockKey key{};
  key.market = market;
  key.classCode = classCode;
  std::memcpy(key.code, code, 6);
  return key;
}

TEST(SortPackets, MarketReplyFitsThePendingRequestAndTheRecord) {
  // Offset 16 with width 4 is the record's last price, which is where the values are looked for
  // below.
  const std::vector<std::uint8_t> pending = RequestBytes(MakeSortMarketRequest(0, 1, 16, 4));
  std::vector<std::uint8_t> reply = pending;
  AppendValue(reply, 11.5f);
  AppendValue(reply, 12.5f);
  std::vector<QuoteRecord129> quotes(3);
  quotes[2].last = 7;
  ASSERT_TRUE(ApplySortMarketReply(reply.data(), reply.size(), pending, quotes));
  // Copies: the records' fields are packed.
  EXPECT_EQ(float{quotes[0].last}, 11.5f);
  EXPECT_EQ(float{quotes[1].last}, 12.5f);
  EXPECT_EQ(float{quotes[2].last}, 7.0f) << "values past the reply's end are not read";

  const std::vector<std::uint8_t> otherMarket = RequestBytes(MakeSortMarketRequest(1, 2, 16, 4));
  EXPECT_FALSE(ApplySortMarketReply(otherMarket.data(), otherMarket.size(), pending, quotes));
  // Offset 126 plus width 4 ends at 130, just past the 129-byte record; the other pairs are an
  // empty field and one far outside.
  for (auto [offset, width] : {std::pair<std::uint16_t, std::uint16_t>{126, 4}, {0, 0}, {60000, 4}}) {
    std::vector<std::uint8_t> wild = RequestBytes(MakeSortMarketRequest(0, 1, offset, width));
    AppendValue(wild, 1.0f);
    EXPECT_FALSE(ApplySortMarketReply(wild.data(), wild.size(), pending, quotes)) << offset << "/" << width;
  }
  // Nine bytes are one short of the request head.
  EXPECT_FALSE(ApplySortMarketReply(reply.data(), 9, pending, quotes));
}

TEST(SortPackets, ListReplyMustNameTheListsKeysInOrder) {
  const StockKey keys[] = {Key(0, 1, "600000"), Key(1, 3, "000001"), Key(0, 1, "600036")};
  auto reply = [](std::span<const StockKey> order) {
    std::vector<std::uint8_t> out = BuildSortListRequest(20, 4, order);
    for (float v : {100.0f, 200.0f, 300.0f}) AppendValue(out, v);
    return out;
  };
  std::vector<QuoteRecord129> quotes(3);
  const std::vector<std::uint8_t> good = reply(keys);
  ASSERT_TRUE(ApplySortListReply(good.data(), good.size(), keys, quotes));
  EXPECT_EQ(float{quotes[1].volume}, 200.0f);  // a copy: the field is packed

  // Values carry no key of their own, so with two keys swapped a copy by position would give two
  // stocks each other's volume.
  const StockKey shuffled[] = {keys[1], keys[0], keys[2]};
  const std::vector<std::uint8_t> other = reply(shuffled);
  EXPECT_FALSE(ApplySortListReply(other.data(), other.size(), keys, quotes));
  // The full reply is 10 + 3 * (8 + 4) = 46 bytes; with 45 the whole reply is refused, not just
  // its last value.
  EXPECT_FALSE(ApplySortListReply(good.data(), good.size() - 1, keys, quotes)) << "values cut short";
  EXPECT_FALSE(ApplySortListReply(good.data(), good.size(), std::span(keys, 2), quotes)) << "count differs";
}

}  // namespace
