/*
 * Packs sample replies with ReplyEncoder, expands them with ReplyExpander and asks for the same
 * bytes back. Both ends remember the stocks of earlier quote replies, so a pair must see the same
 * replies in the same order, and tests that need one starting state copy a prepared pair. The rest
 * checks which replies are packed or refused, and that a refused one leaves the expander's
 * reference table as it was.
 */
#include "sim/encoder/ReplyEncoder.h"
#include "sim/encoder/SampleReplies.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The type is the second uint16_t, after the serial, so the reply must hold at least 4 bytes.
uint16_t TypeOf(const std::vector<uint8_t>& reply) { return ReadAt<uint16_t>(reply.data(), 2); }

TEST(ReplyEncoder, EveryPackedTypeExpandsToThePlainReply) {
  for (uint8_t blockKind : {kBlockLz, kBlockStored}) {
    ReplyEncoder encoder;
    ReplyExpander expander;
    encoder.SetBlockKind(blockKind);
    for (const std::vector<uint8_t>& plain : BuildSamplePlainReplies()) {
      const std::vector<uint8_t> packed = encoder.Pack(plain);
      ASSERT_FALSE(packed.empty()) << std::hex << TypeOf(plain);
      EXPECT_EQ(TypeOf(packed), ReplyEncoder::GetPackedType(TypeOf(plain)));
      EXPECT_EQ(expander.Expand(packed), plain) << std::hex << TypeOf(plain) << " block kind " << int(blockKind);
    }
  }
}

TEST(ReplyEncoder, AnswersPackedOnlyTheTypesSwitchedOn) {
  const std::vector<std::vector<uint8_t>> plains = BuildSamplePlainReplies();
  ReplyEncoder encoder;
  encoder.SetPacked(HQ_TICKS, true);
  encoder.SetPacked(HQ_KLINE, true);
  // Switching HQ_KLINE off again must undo the line above, so only HQ_TICKS is expected packed.
  encoder.SetPacked(HQ_KLINE, false);
  for (const std::vector<uint8_t>& plain : plains) {
    const uint16_t expected = TypeOf(plain) == HQ_TICKS ? HQ_TICKS_Z : TypeOf(plain);
    EXPECT_EQ(TypeOf(encoder.Answer(plain)), expected) << std::hex << TypeOf(plain);
  }
  // A reply that cannot be packed goes out as it is.
  std::vector<uint8_t> cut = plains[2];
  ASSERT_EQ(TypeOf(cut), HQ_TICKS);
  // The header still promises 40 ticks, but the last one is now a byte short.
  cut.pop_back();
  EXPECT_EQ(encoder.Answer(cut), cut);
}

TEST(ReplyEncoder, LzBlocksAreSmallerForRepetitiveText) {
  const std::vector<uint8_t> text = BuildSamplePlainReplies().back();
  ASSERT_EQ(TypeOf(text), HQ_INFO_TEXT);
  ReplyEncoder encoder;
  EXPECT_LT(encoder.Pack(text).size(), text.size() / 2);
}

TEST(ReplyEncoder, QuotesGoBySlotOnceTheReceiverHoldsTheStocks) {
  // 300 keys put some stocks past slot 255, the last that can be named by slot.
  const std::vector<StockKey> keys = BuildSampleKeys(300);
  ReplyEncoder encoder;
  ReplyExpander expander;

  const std::vector<uint8_t> first = BuildSampleQuoteReply(keys, 10);
  const std::vector<uint8_t> packedFirst = encoder.Pack(first);
  EXPECT_EQ(packedFirst[kQuoteModeOffset], kQuoteKeysFull);
  EXPECT_EQ(expander.Expand(packedFirst), first);

  // Stocks within the first 256 slots, in another order, a minute later.
  std::vector<StockKey> subset(keys.rbegin() + 50, keys.rbegin() + 150);
  // The subset runs backwards from keys[249] to keys[150], so slots are neither consecutive from 0
  // nor ascending.
  const std::vector<uint8_t> second = BuildSampleQuoteReply(subset, 11);
  const std::vector<uint8_t> packedSecond = encoder.Pack(second);
  EXPECT_EQ(packedSecond[kQuoteModeOffset], kQuoteKeysBySlot);
  // A new encoder knows of no stocks held by the receiver and must send full keys, which gives the
  // size to beat.
  EXPECT_LT(packedSecond.size(), ReplyEncoder().Pack(second).size());
  EXPECT_EQ(expander.Expand(packedSecond), second);

  // A stock beyond slot 255 cannot be named by slot: full keys again.
  const std::vector<uint8_t> third = BuildSampleQuoteReply({keys[1], keys[299]}, 12);
  const std::vector<uint8_t> packedThird = encoder.Pack(third);
  EXPECT_EQ(packedThird[kQuoteModeOffset], kQuoteKeysFull);
  EXPECT_EQ(expander.Expand(packedThird), third);
  // Full keys replace the table rather than add to it: 2 stocks remain of the 300.
  EXPECT_EQ(expander.GetQuoteRefTable().GetCount(), 2);

  // A request for no stocks is answered with no quotes.
  const std::vector<uint8_t> none = BuildSampleQuoteReply({}, 13);
  EXPECT_EQ(expander.Expand(encoder.Pack(none)), none);
}

TEST(ReplyEncoder, ACutOrDamagedReplyIsRefusedAndChangesNothing) {
  // A receiver holding 20 stocks, and the peer that knows it.
  ReplyEncoder warmEncoder;
  ReplyExpander warm;
  const std::vector<StockKey> keys = BuildSampleKeys(20);
  ASSERT_FALSE(warm.Expand(warmEncoder.Pack(BuildSampleQuoteReply(keys, 1))).empty());

  std::vector<std::vector<uint8_t>> plains = BuildSamplePlainReplies();
  plains.push_back(BuildSampleQuoteReply(keys, 2));  // goes by slot
  std::mt19937 random(7);
  for (const std::vector<uint8_t>& plain : plains) {
    // Packing changes the encoder's state, so each sample starts from a copy of the warm one.
    ReplyEncoder encoder = warmEncoder;
    const std::vector<uint8_t> packed = encoder.Pack(plain);
    for (size_t length = 0; length < packed.size(); ++length) {
      ReplyExpander expander = warm;
      ASSERT_TRUE(expander.Expand(std::span(packed.data(), length)).empty())
          << std::hex << TypeOf(plain) << std::dec << " cut to " << length;
    }
    // Any single flipped byte either is refused or gives a reply of the
    // plain type; it never changes the reference table when refused.
    for (int trial = 0; trial < 200; ++trial) {
      std::vector<uint8_t> damaged = packed;
      // The mask is 1 to 255, never 0, so the byte really changes.
      damaged[random() % damaged.size()] ^= static_cast<uint8_t>(1 + random() % 255);
      ReplyExpander expander = warm;
      const std::vector<uint8_t> result = expander.Expand(damaged);
      if (result.empty()) {
        ASSERT_EQ(expander.GetQuoteRefTable().GetCount(), warm.GetQuoteRefTable().GetCount());
        ASSERT_EQ(std::memcmp(&expander.GetQuoteRefTable().GetSlot(0), &warm.GetQuoteRefTable().GetSlot(0),
                              sizeof(QuoteRefSlot)), 0);
      } else {
        // The flipped byte may lie in the type field itself, so the expected type is taken from
        // the damaged reply, not from plain.
        ASSERT_EQ(TypeOf(result), ReplyExpander::GetPlainType(TypeOf(damaged)));
      }
    }
    ReplyExpander expander = warm;
    EXPECT_EQ(expander.Expand(packed), plain) << std::hex << TypeOf(plain);
  }
}

TEST(ReplyEncoder, RefusesWhatThePackedFormCannotCarry) {
  ReplyEncoder encoder;
  std::vector<uint8_t> nulInTitle = BuildSamplePlainReplies()[9];
  ASSERT_EQ(TypeOf(nulInTitle), HQ_INFO_INDEX);
  // 16 bytes of reply head, 22 for the first item (20 of head, 2 of length, empty title), 22 for
  // the second item's head and length, then 1 into its title: byte 61.
  nulInTitle[16 + 22 + 22 + 1] = 0;  // inside the second title
  EXPECT_TRUE(encoder.Pack(nulInTitle).empty());
  std::vector<uint8_t> cut = BuildSamplePlainReplies()[2];
  cut.pop_back();
  EXPECT_TRUE(encoder.Pack(cut).empty());
  std::vector<uint8_t> sortMarket;
  AppendValue<uint16_t>(sortMarket, 1);
  AppendValue(sortMarket, HQ_SORT_MARKET);
  EXPECT_TRUE(encoder.Pack(sortMarket).empty());  // no packed form
}

}  // namespace
