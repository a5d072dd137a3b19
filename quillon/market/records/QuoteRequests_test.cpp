/*
 * Compares each request builder's output with hand-written bytes, then tests the limits of the
 * list builders and of ReadRequest. Expected bytes are joined from literal pieces and the raw
 * bytes of the stock keys. A table drives the comparison, so a new kind of request needs only a
 * new row.
 */
#include "quillon/market/records/QuoteRequests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Copies exactly six characters and no NUL, so the code must be at least that long.
StockKey Key(uint8_t market, uint8_t classCode, const char* code) {
  StockKey key{};
  key.market = market;
  key.classCode = classCode;
  std::memcpy(key.code, code, 6);
  return key;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Takes the key's memory image, so the expected rows fix where a key sits in a request, not how
// its own fields are laid out.
Bytes KeyBytes(const StockKey& key) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&key);
  return Bytes(bytes, bytes + sizeof key);
}

// Every request as the server reads it: serial 0, the type, then the fields
// little-endian at their places.
TEST(QuoteRequests, EveryKindByteForByte) {
  // The three keys differ in market and code, so a list in the wrong order does not compare equal.
  const StockKey pufa = Key(0, 1, "600000");
  const StockKey vanke = Key(1, 3, "000002");
  const StockKey index = Key(0x83, 0, "600036");
  const StockKey keys[] = {pufa, vanke, index};
  struct Case {
    const char* name;
    Bytes built;
    Bytes expected;
  };
  // Multi-byte values appear low byte first: 300 is 0x012C and gives 2C 01 00 00, and the date
  // 20240102 is 0x0134D6E6 and gives E6 D6 34 01. Negative values go out in two's complement, so a
  // stamp of -2 gives FE FF FF FF. The asked count 0x0102 has two different bytes, which exposes a
  // swap.
  const Case cases[] = {
      {"K-line", RequestBytes(MakeKLineRequest(pufa, 16, 300, 0x0102)),
       Concat({{0, 0, 0x01, 0x07}, KeyBytes(pufa), {16, 0x2C, 0x01, 0, 0, 0x02, 0x01}, Bytes(10, 0)})},
      {"K-line download", RequestBytes(MakeKLineDownloadRequest(vanke, 1, 20240102, 20240329)),
       Concat({{0, 0, 0x20, 0x07}, KeyBytes(vanke), {1, 0xE6, 0xD6, 0x34, 0x01, 0xC9, 0xD7, 0x34, 0x01}})},
      {"ex-rights", RequestBytes(MakeExRightsRequest(HQ_EXRIGHTS_EX, pufa, 0x11223344)),
       Concat({{0, 0, 0x12, 0x07}, KeyBytes(pufa), {0x44, 0x33, 0x22, 0x11}})},
      {"information index", RequestBytes(MakeInfoRequest(HQ_INFO_INDEX, 7, 2, vanke, -1, 0)),
       Concat({{0, 0, 0x04, 0x0B, 7, 2}, KeyBytes(vanke), {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}})},
      {"information text", RequestBytes(MakeInfoRequest(HQ_INFO_TEXT, 1, 3, pufa, 42, 5)),
       Concat({{0, 0, 0x05, 0x0B, 1, 3}, KeyBytes(pufa), {42, 0, 0, 0, 5, 0, 0, 0}})},
      {"finance", RequestBytes(MakeFinanceRequest(1, 0xA1B2C3D4)), {0, 0, 0x01, 0x0A, 1, 0xD4, 0xC3, 0xB2, 0xA1}},
      {"market init", RequestBytes(MakeMarketInitRequest(1)), {0, 0, 0x01, 0x02, 1, 0, 0, 0, 0}},
      {"ready", RequestBytes(MakeReadyRequest()), {0, 0, 0x12, 0x01, 1, 0}},
      {"begin", RequestBytes(MakeBeginRequest()), {0, 0, 0x10, 0x01}},
      {"fixed file", BuildFileRequest(-2, "UP\\VERSION.INI"),
       Concat({{0, 0, 0x01, 0x0C, 0xFE, 0xFF, 0xFF, 0xFF},
               {'U', 'P', '\\', 'V', 'E', 'R', 'S', 'I', 'O', 'N', '.', 'I', 'N', 'I', 0}})},
      {"realtime", BuildRealtimeRequest(keys),
       Concat({{0, 0, 0x01, 0x03, 3, 0}, KeyBytes(pufa), KeyBytes(vanke), KeyBytes(index)})},
      {"realtime of none", BuildRealtimeRequest({}), {0, 0, 0x01, 0x03, 0, 0}},
      {"sort over a class", RequestBytes(MakeSortMarketRequest(1, 2, 16, 4)), {0, 0, 0x01, 0x04, 1, 2, 16, 0, 4, 0}},
      {"sort over a list", BuildSortListRequest(124, 4, keys),
       Concat({{0, 0, 0x02, 0x04, 124, 0, 4, 0, 3, 0}, KeyBytes(pufa), KeyBytes(vanke), KeyBytes(index)})},
  };
  // The name identifies the failing row, as the loop goes on after a mismatch.
  for (const Case& c : cases) EXPECT_EQ(c.built, c.expected) << c.name;
}

TEST(QuoteRequests, ListsBeyondTheCountAreNotBuilt) {
  // 0x10000 is one more than a 16-bit count can hold.
  const std::vector<StockKey> many(0x10000, Key(0, 1, "600000"));
  EXPECT_TRUE(BuildRealtimeRequest(many).empty());
  EXPECT_TRUE(BuildSortListRequest(16, 4, many).empty());
  // The largest list that fits must still be built: 6 + 65535 * 8 = 524286 bytes.
  EXPECT_EQ(BuildRealtimeRequest(std::span(many).first(0xFFFF)).size(), 6 + 0xFFFFu * 8);
}

TEST(QuoteRequests, ReadingNeedsTheWholeRecord) {
  const Bytes bytes = RequestBytes(MakeKLineRequest(Key(0, 1, "600000"), 2, 5, 30));
  KLineRequest29 read{};
  ASSERT_TRUE(ReadRequest(bytes.data(), bytes.size(), read));
  EXPECT_EQ(read.head.type, HQ_KLINE);
  EXPECT_EQ(read.period, 2);
  // The braces make an aligned copy. EXPECT_EQ takes its arguments by reference, and held sits at
  // the odd offset 13 of the packed record.
  EXPECT_EQ(int32_t{read.held}, 5);
  EXPECT_EQ(uint16_t{read.asked}, 30);
  // One byte short of 29 is refused; no partial record is accepted.
  EXPECT_FALSE(ReadRequest(bytes.data(), bytes.size() - 1, read));
  // The null check must come before the length, which would be sufficient here.
  EXPECT_FALSE(ReadRequest(nullptr, 100, read));
}

}  // namespace
