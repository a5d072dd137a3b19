#include "quillon/market/link/ReplyExpander.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Bits appended least significant first, as the delta decoder reads them.
struct Bits {
  std::vector<uint8_t> bytes;
  size_t count = 0;
  Bits& operator()(uint32_t value, unsigned width = 1) {
    for (unsigned i = 0; i < width; ++i, ++count) {
      if (count % 8 == 0) bytes.push_back(0);
      if ((value >> i) & 1) bytes.back() |= static_cast<uint8_t>(1u << (count % 8));
    }
    return *this;
  }
  // A field coded as a new value: changed, mode 1, then each byte present.
  Bits& NewValue(uint32_t xorValue) {
    (*this)(1)(1);
    for (int byte = 0; byte < 4; ++byte) (*this)(1)(xorValue >> (8 * byte), 8);
    return *this;
  }
};

// A record of n fields in which the fields named are new values XORed with
// the reference, all others unchanged.
std::vector<uint8_t> CodedRecord(size_t fields, const std::map<size_t, uint32_t>& changes) {
  Bits bits;
  for (size_t i = 0; i < fields; ++i) {
    const auto it = changes.find(i);
    if (it == changes.end()) {
      bits(0);
    } else {
      bits.NewValue(it->second);
    }
  }
  return bits.bytes;
}

void Append(std::vector<uint8_t>& out, const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  out.insert(out.end(), bytes, bytes + size);
}

std::vector<uint8_t> PacketHead(uint16_t type, uint16_t serial = 7) {
  std::vector<uint8_t> out;
  AppendValue(out, serial);
  AppendValue(out, type);
  return out;
}

std::vector<uint8_t> Block(uint8_t kind, uint32_t plainSize, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> block{kind};
  AppendValue(block, plainSize);
  block.insert(block.end(), data.begin(), data.end());
  return block;
}

std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

StockKey Key(uint8_t market, uint8_t classCode, const char* code) {
  StockKey key{market, classCode, {}};
  std::memcpy(key.code, code, 6);
  return key;
}

constexpr size_t kQuoteFields = sizeof(WireQuoteRecord184) / 4;
constexpr size_t kLastPriceField = offsetof(WireQuoteRecord184, last) / 4;
constexpr size_t kPrevCloseField = offsetof(WireQuoteRecord184, prevClose) / 4;

// ---- delta coding ---------------------------------------------------------

TEST(DecodeDeltaFields, DecodesEachFieldForm) {
  const uint32_t reference[3] = {10, 20, 30};
  struct Case {
    const char* what;
    Bits bits;
    bool withReference;
    std::vector<uint32_t> expected;  // empty: refused
    size_t consumed;
  };
  const Case cases[] = {
      {"all unchanged", Bits()(0)(0)(0), true, {10, 20, 30}, 1},
      {"no reference means zeros", Bits()(0)(0)(0), false, {0, 0, 0}, 1},
      {"new value with no byte present is the reference", Bits()(1)(1)(0)(0)(0)(0)(0)(0), true, {10, 20, 30}, 1},
      {"new value with bytes 0 and 2 present",
       Bits()(0)(1)(1)(1)(0xFF, 8)(0)(1)(0x01, 8)(0)(0), true, {10, 20 ^ 0x0100FF, 30}, 3},
      {"copy of a reference field", Bits()(1)(0)(2, 7)(0)(0), true, {30, 20, 30}, 2},
      {"copy of an earlier field of the record", Bits()(0)(0)(1)(0)(3, 7), true, {10, 20, 10}, 2},
      {"copy of the field being decoded", Bits()(1)(0)(3, 7)(0)(0), true, {}, 0},
      {"copy of a later field", Bits()(0)(1)(0)(5, 7)(0), true, {}, 0},
      {"copy beyond both records", Bits()(1)(0)(127, 7)(0)(0), true, {}, 0},
      {"cut inside a present byte", Bits()(1)(1)(1)(0x3, 4), true, {}, 0},
  };
  for (const Case& c : cases) {
    uint32_t out[3] = {};
    const size_t consumed = DecodeDeltaFields(out, c.withReference ? reference : nullptr, c.bits.bytes.data(),
                                              c.bits.bytes.size(), sizeof(out));
    EXPECT_EQ(consumed, c.consumed) << c.what;
    if (!c.expected.empty()) {
      EXPECT_EQ(std::vector<uint32_t>(out, out + 3), c.expected) << c.what;
    }
  }
}

// The decoder as it first stood, reading one bit at a time: the fast one
// must agree with it on every input, well-formed or not.
size_t ReferenceDecode(uint32_t* out, const uint32_t* reference, const uint8_t* coded, size_t size,
                       size_t recordSize) {
  size_t bit = 0;
  bool overrun = false;
  const auto take = [&](unsigned k) {
    uint32_t value = 0;
    if (bit + k > size * 8) {
      overrun = true;
      return value;
    }
    for (unsigned j = 0; j < k; ++j, ++bit) value |= ((coded[bit / 8] >> (bit % 8)) & 1u) << j;
    return value;
  };
  const size_t n = recordSize / 4;
  if (n == 0) return 0;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t base = reference ? reference[i] : 0;
    if (!take(1)) {
      out[i] = base;
      continue;
    }
    if (take(1)) {
      uint32_t value = 0;
      for (unsigned byte = 0; byte < 4; ++byte)
        if (take(1)) value |= take(8) << (8 * byte);
      out[i] = value ^ base;
      continue;
    }
    const size_t g = take(7);
    if (g < n)
      out[i] = reference ? reference[g] : 0;
    else if (g - n < i)
      out[i] = out[g - n];
    else
      return 0;
  }
  return overrun ? 0 : (bit + 7) / 8;
}

// Holds the decoder to the bit-by-bit one on the bytes given, cut at
// lengths from 0 up, against a reference record and against none.
void ExpectAgreement(const std::vector<uint8_t>& coded, size_t recordSize, const uint32_t* reference,
                     const std::string& what) {
  for (size_t size = 0; size <= coded.size(); size += 1 + size / 16) {
    for (const uint32_t* base : {reference, static_cast<const uint32_t*>(nullptr)}) {
      uint32_t fast[kQuoteFields] = {}, slow[kQuoteFields] = {};
      const size_t expected = ReferenceDecode(slow, base, coded.data(), size, recordSize);
      ASSERT_EQ(DecodeDeltaFields(fast, base, coded.data(), size, recordSize), expected) << what << ", size " << size;
      if (expected) {
        ASSERT_EQ(std::memcmp(fast, slow, recordSize), 0) << what << ", size " << size;
      }
    }
  }
}

TEST(DecodeDeltaFields, AgreesWithTheBitByBitDecoderOnAnyBytes) {
  // Random bytes biased towards zero bits (runs of unchanged fields), long
  // enough for the decoder's unchecked way and cut down to its checked one,
  // for the three record sizes the replies use and one they do not.
  uint32_t seed = 12345;
  const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  uint32_t reference[kQuoteFields];
  for (uint32_t& field : reference) field = next();
  for (const size_t recordSize : {sizeof(WireTickRecord36), sizeof(WireMinuteRecord48), sizeof(WireQuoteRecord184),
                                  size_t{20}}) {
    for (int trial = 0; trial < 300; ++trial) {
      std::vector<uint8_t> coded(1 + next() % 320);
      const unsigned sparse = trial % 4;
      for (uint8_t& byte : coded) {
        byte = static_cast<uint8_t>(next() >> 24);
        for (unsigned k = 0; k < sparse; ++k) byte &= static_cast<uint8_t>(next() >> 24);
      }
      ExpectAgreement(coded, recordSize, reference,
                      std::to_string(recordSize) + " bytes, trial " + std::to_string(trial));
    }
  }
}

TEST(DecodeDeltaFields, AgreesWithTheBitByBitDecoderOnCodedRecords) {
  // Records as an encoder writes them, in every form a field can take: new
  // values with any bytes present (the low one, two or three alone most
  // often), copies of any field including ones not decoded yet, unchanged
  // fields; each followed by random bytes.
  uint32_t seed = 777;
  const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  uint32_t reference[kQuoteFields];
  for (uint32_t& field : reference) field = next();
  for (const size_t recordSize : {sizeof(WireTickRecord36), sizeof(WireMinuteRecord48), sizeof(WireQuoteRecord184)}) {
    const size_t n = recordSize / 4;
    for (int trial = 0; trial < 200; ++trial) {
      Bits bits;
      for (size_t i = 0; i < n; ++i) {
        const uint32_t pick = next() >> 24;
        if (pick < 70) {
          bits(0);
        } else if (pick < 100) {
          bits(1)(0)(next() % (n + i + 2), 7);
        } else {
          const uint32_t present = pick < 200 ? (1u << (1 + pick % 3)) - 1 : next() >> 28;
          bits(1)(1);
          for (unsigned byte = 0; byte < 4; ++byte) {
            bits((present >> byte) & 1);
            if ((present >> byte) & 1) bits(next() >> 24, 8);
          }
        }
      }
      std::vector<uint8_t> coded = bits.bytes;
      for (uint32_t k = next() % 250; k > 0; --k) coded.push_back(static_cast<uint8_t>(next() >> 24));
      ExpectAgreement(coded, recordSize, reference,
                      std::to_string(recordSize) + " bytes, trial " + std::to_string(trial));
    }
  }
}

// ---- compressed blocks ----------------------------------------------------

TEST(DecompressBlock, ExpandsStoredAndLzBlocks) {
  struct Case {
    const char* what;
    std::vector<uint8_t> block;
    std::string expected;
  };
  std::string seventeenLiterals = "abcdefghijklmnopq";
  std::vector<uint8_t> twoFlagWords{0, 0};
  twoFlagWords.insert(twoFlagWords.end(), seventeenLiterals.begin(), seventeenLiterals.begin() + 16);
  twoFlagWords.insert(twoFlagWords.end(), {0, 0, 'q'});
  const Case cases[] = {
      {"stored", Block(kBlockStored, 3, Bytes("abcdef")), "abc"},
      {"stored, plain size 0", Block(kBlockStored, 0, {}), ""},
      {"another kind holds nothing", Block(1, 100, Bytes("abc")), ""},
      {"literals then an overlapping copy", Block(kBlockLz, 6, {0x04, 0x00, 'a', 'b', 0x03, 0x02}), "ababab"},
      {"distance 1, length 16 repeats the last byte", Block(kBlockLz, 17, {0x02, 0x00, 'x', 0x0F, 0x01}),
       std::string(17, 'x')},
      {"a copy past the plain size stops there", Block(kBlockLz, 5, {0x02, 0x00, 'y', 0x0F, 0x01}), "yyyyy"},
      {"seventeen items take a second flag word", Block(kBlockLz, 17, twoFlagWords), seventeenLiterals},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> out(c.expected.size() + 16, 0xEE);
    const std::optional<size_t> produced = DecompressBlock(out, c.block);
    ASSERT_TRUE(produced) << c.what;
    EXPECT_EQ(std::string(out.begin(), out.begin() + static_cast<ptrdiff_t>(*produced)), c.expected) << c.what;
    EXPECT_EQ(out[*produced], 0xEE) << c.what << ": wrote past the plain size";
  }
}

TEST(DecompressBlock, RefusesDamagedBlocks) {
  struct Case {
    const char* what;
    std::vector<uint8_t> block;
    size_t outSize;
  };
  const Case cases[] = {
      {"head cut short", {kBlockLz, 1, 0, 0}, 64},
      {"stored block holding fewer bytes than its size", Block(kBlockStored, 4, Bytes("abc")), 64},
      {"plain size beyond what the data can give", Block(kBlockLz, 1000, {0xFF, 0xFF, 0x0F, 0x01}), 2000},
      {"out smaller than the plain size", Block(kBlockStored, 3, Bytes("abc")), 2},
      {"copy with distance 0", Block(kBlockLz, 4, {0x02, 0x00, 'a', 0x02, 0x00}), 64},
      {"copy reaching before the output", Block(kBlockLz, 4, {0x02, 0x00, 'a', 0x02, 0x02}), 64},
      {"copy as the first item", Block(kBlockLz, 4, {0x01, 0x00, 0x02, 0x01}), 64},
      {"literal missing", Block(kBlockLz, 4, {0x00, 0x00, 'a', 'b'}), 64},
      {"copy cut after one byte", Block(kBlockLz, 4, {0x02, 0x00, 'a', 0x02}), 64},
      {"flag word missing", Block(kBlockLz, 17, {0x00, 0x00, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k',
                                                 'l', 'm', 'n', 'o', 'p'}), 64},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> out(c.outSize);
    EXPECT_FALSE(DecompressBlock(out, c.block)) << c.what;
  }
}

// ---- quote conversion -----------------------------------------------------

WireQuoteRecord184 SampleWireQuote() {
  WireQuoteRecord184 wire{};
  wire.index = 0x10005;
  wire.prevClose = 10000;
  wire.open = 10100;
  wire.high = 10500;
  wire.low = 9900;
  wire.last = 10250;
  wire.volume = 123456789;
  wire.amount = 1265432100;
  for (int level = 0; level < 5; ++level) {
    wire.bid[level] = {static_cast<uint32_t>(10240 - 10 * level), 100 * (level + 1)};
    wire.ask[level] = {static_cast<uint32_t>(10250 + 10 * level), 200 * (level + 1)};
  }
  wire.further = 1250;
  wire.tradeCount = 4321;
  wire.buyVolume = 60000000;
  wire.lastVolume = 500;
  return wire;
}

TEST(ConvertWireQuote, StockLayout) {
  QuoteRecord129 quote;
  std::memset(&quote, 0xAB, sizeof(quote));
  ConvertWireQuote(quote, SampleWireQuote(), 2);
  EXPECT_FLOAT_EQ(quote.prevClose, 10.0f);
  EXPECT_FLOAT_EQ(quote.last, 10.25f);
  EXPECT_FLOAT_EQ(quote.volume, 123456789.0f);
  EXPECT_FLOAT_EQ(quote.bid[4].price, 10.2f);
  EXPECT_FLOAT_EQ(quote.bid[4].volume, 500.0f);
  EXPECT_FLOAT_EQ(quote.ask[1].price, 10.26f);
  EXPECT_FLOAT_EQ(quote.ask[1].volume, 400.0f);
  EXPECT_FLOAT_EQ(quote.interest, 1.25f);
  EXPECT_EQ(quote.tradeCount, 4321);
  EXPECT_FLOAT_EQ(quote.buyVolume, 60000000.0f);
  EXPECT_FLOAT_EQ(quote.sellVolume, 63456789.0f);
  EXPECT_FLOAT_EQ(quote.lastVolume, 500.0f);
  EXPECT_EQ(quote.direction, 0);
}

TEST(ConvertWireQuote, IndexLayoutAndNegativeSellVolume) {
  WireQuoteRecord184 wire = SampleWireQuote();
  auto* bytes = reinterpret_cast<uint8_t*>(&wire);
  const int64_t volumes[2] = {7000000000, 5000};
  const int32_t counts[3] = {600, 300, 100};
  std::memcpy(bytes + kWireIndexVolumeOffset, volumes, sizeof(volumes));
  std::memcpy(bytes + kWireIndexCountOffset, counts, sizeof(counts));
  WriteAt<int32_t>(bytes, kWireIndexPriceOffset, -3123456);
  wire.buyVolume = wire.volume + 1000;

  QuoteRecord129 quote;
  std::memset(&quote, 0xAB, sizeof(quote));
  ConvertWireQuote(quote, wire, 0);
  EXPECT_FLOAT_EQ(quote.last, 10.25f);
  EXPECT_FLOAT_EQ(quote.bid[0].price, 0.0f);
  const auto* fields = reinterpret_cast<const uint8_t*>(&quote) + kIndexQuoteExtraOffset;
  EXPECT_FLOAT_EQ(ReadAt<float>(fields, 0), 7e9f);
  EXPECT_FLOAT_EQ(ReadAt<float>(fields, 4), 5000.0f);
  EXPECT_EQ(ReadAt<int32_t>(fields, 8), 600);
  EXPECT_EQ(ReadAt<int32_t>(fields, 12), 300);
  EXPECT_EQ(ReadAt<int32_t>(fields, 16), 100);
  EXPECT_FLOAT_EQ(ReadAt<float>(fields, 20), -3123.456f);
  for (size_t i = kIndexQuoteExtraOffset + 24; i < offsetof(QuoteRecord129, tradeCount); ++i) {
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&quote)[i], 0) << "byte " << i;
  }
  EXPECT_FLOAT_EQ(quote.sellVolume, -1000.0f);
  EXPECT_EQ(quote.direction, 0);
}

// ---- quote replies and the reference table --------------------------------

std::vector<uint8_t> QuoteReply(uint8_t keyMode, int16_t count, const std::vector<std::vector<uint8_t>>& entries) {
  std::vector<uint8_t> reply = PacketHead(HQ_REALTIME_Z);
  reply.push_back(keyMode);
  AppendValue(reply, count);
  for (const auto& entry : entries) reply.insert(reply.end(), entry.begin(), entry.end());
  return reply;
}

std::vector<uint8_t> KeyedEntry(const StockKey& key, const std::map<size_t, uint32_t>& changes) {
  std::vector<uint8_t> entry;
  Append(entry, &key, sizeof(key));
  const std::vector<uint8_t> coded = CodedRecord(kQuoteFields, changes);
  entry.insert(entry.end(), coded.begin(), coded.end());
  return entry;
}

std::vector<uint8_t> SlotEntry(uint8_t slot, const std::map<size_t, uint32_t>& changes) {
  std::vector<uint8_t> entry{slot};
  const std::vector<uint8_t> coded = CodedRecord(kQuoteFields, changes);
  entry.insert(entry.end(), coded.begin(), coded.end());
  return entry;
}

QuotePushEntry EntryOf(const std::vector<uint8_t>& plain, size_t i) {
  QuotePushEntry entry;
  std::memcpy(&entry, plain.data() + kRealtimeEntryOffset + i * sizeof(entry), sizeof(entry));
  return entry;
}

class QuoteReplies : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<uint8_t> plain = expander.Expand(QuoteReply(
        kQuoteKeysFull, 2,
        {KeyedEntry(shares, {{0, 31}, {kPrevCloseField, 10000}, {kLastPriceField, 10250}}),
         KeyedEntry(index, {{kLastPriceField, 3000123}})}));
    ASSERT_EQ(plain.size(), 6 + 2 * sizeof(QuotePushEntry));
  }

  ReplyExpander expander;
  StockKey shares = Key(1, 2, "000001");
  StockKey index = Key(0, 0, "000001");
};

TEST_F(QuoteReplies, FullKeysFillTheTableAndSlotsAreCodedAgainstIt) {
  ASSERT_EQ(expander.GetQuoteRefTable().GetCount(), 2);
  EXPECT_TRUE(StockKey::IsEqual(expander.GetQuoteRefTable().GetSlot(1).key, index));

  const std::vector<uint8_t> plain =
      expander.Expand(QuoteReply(kQuoteKeysBySlot, 1, {SlotEntry(0, {{kLastPriceField, 10250 ^ 10300}})}));
  ASSERT_EQ(plain.size(), 6 + sizeof(QuotePushEntry));
  EXPECT_EQ(ReadAt<uint16_t>(plain.data(), 0), 7);
  EXPECT_EQ(ReadAt<uint16_t>(plain.data(), 2), HQ_REALTIME);
  EXPECT_EQ(ReadAt<uint16_t>(plain.data(), kRealtimeCountOffset), 1);
  const QuotePushEntry entry = EntryOf(plain, 0);
  EXPECT_TRUE(StockKey::IsEqual(entry.key, shares));
  EXPECT_EQ(entry.minuteIndex, 31);
  EXPECT_FLOAT_EQ(entry.quote.prevClose, 10.0f);
  EXPECT_FLOAT_EQ(entry.quote.last, 10.3f);
  EXPECT_EQ(expander.GetQuoteRefTable().GetSlot(0).record.last, 10300u);
}

TEST_F(QuoteReplies, ASlotNamedTwiceIsCodedAgainstItsEarlierEntry) {
  const std::vector<uint8_t> plain = expander.Expand(QuoteReply(
      kQuoteKeysBySlot, 2, {SlotEntry(1, {{kLastPriceField, 0x10}}), SlotEntry(1, {{kLastPriceField, 0x01}})}));
  ASSERT_EQ(plain.size(), 6 + 2 * sizeof(QuotePushEntry));
  EXPECT_FLOAT_EQ(EntryOf(plain, 1).quote.last, PriceFromThousandths(3000123 ^ 0x11));
  EXPECT_EQ(expander.GetQuoteRefTable().GetSlot(1).record.last, 3000123u ^ 0x11);
}

TEST_F(QuoteReplies, ADamagedReplyLeavesTheTableAsItWas) {
  const std::vector<std::vector<uint8_t>> damaged[] = {
      {SlotEntry(0, {{kLastPriceField, 1}}), SlotEntry(2, {})},  // slot beyond the table
      {SlotEntry(0, {{kLastPriceField, 1}}), {1, 0xFF}},         // second record cut short
  };
  for (const auto& entries : damaged) {
    EXPECT_TRUE(expander.Expand(QuoteReply(kQuoteKeysBySlot, 2, entries)).empty());
    EXPECT_EQ(expander.GetQuoteRefTable().GetSlot(0).record.last, 10250u);
  }
  // A full-key reply of another count that fails keeps the old table too.
  EXPECT_TRUE(expander.Expand(QuoteReply(kQuoteKeysFull, 3, {KeyedEntry(shares, {})})).empty());
  EXPECT_EQ(expander.GetQuoteRefTable().GetCount(), 2);
}

TEST_F(QuoteReplies, ANewCountRebuildsTheTable) {
  ASSERT_FALSE(expander.Expand(QuoteReply(kQuoteKeysFull, 1, {KeyedEntry(index, {})})).empty());
  ASSERT_EQ(expander.GetQuoteRefTable().GetCount(), 1);
  EXPECT_TRUE(StockKey::IsEqual(expander.GetQuoteRefTable().GetSlot(0).key, index));
  EXPECT_EQ(expander.GetQuoteRefTable().GetSlot(0).record.last, 0u);
  EXPECT_TRUE(expander.Expand(QuoteReply(kQuoteKeysBySlot, 1, {SlotEntry(1, {})})).empty());
}

TEST_F(QuoteReplies, ALostLinkEmptiesTheTable) {
  expander.OnLinkLost();
  EXPECT_EQ(expander.GetQuoteRefTable().GetCount(), 0);
  EXPECT_TRUE(expander.Expand(QuoteReply(kQuoteKeysBySlot, 1, {SlotEntry(0, {})})).empty());
}

// ---- whole replies --------------------------------------------------------

TEST(ReplyExpander, MarketInitCarriesTheFieldIntoTheHead) {
  std::vector<uint8_t> head(sizeof(MarketInitHead), 0);
  head[0] = 1;
  std::vector<uint8_t> packed = PacketHead(HQ_MARKET_INIT_Z);
  AppendValue<int32_t>(packed, 20091218);
  AppendValue<uint32_t>(packed, 0xA1B2C3D4);
  const std::vector<uint8_t> block = Block(kBlockStored, static_cast<uint32_t>(head.size()), head);
  packed.insert(packed.end(), block.begin(), block.end());

  ReplyExpander expander;
  const std::vector<uint8_t> plain = expander.Expand(packed);
  ASSERT_EQ(plain.size(), 8 + head.size());
  EXPECT_EQ(ReadAt<uint16_t>(plain.data(), 2), HQ_MARKET_INIT);
  EXPECT_EQ(ReadAt<int32_t>(plain.data(), kMarketInitStampOffset), 20091218);
  EXPECT_EQ(plain[kMarketInitHeadOffset], 1);
  EXPECT_EQ(ReadAt<uint32_t>(plain.data(), 33), 0xA1B2C3D4);

  // A block of an unknown kind leaves only the first 8 bytes.
  packed[kMarketInitBlockOffset] = 7;
  const std::vector<uint8_t> bare = expander.Expand(packed);
  ASSERT_EQ(bare.size(), 8u);
  EXPECT_EQ(ReadAt<int32_t>(bare.data(), kMarketInitStampOffset), 20091218);
}

TEST(ReplyExpander, InfoIndexTitlesEndAtTheirNulOrTheField) {
  std::vector<uint8_t> items(2 * sizeof(WireInfoIndexItem89), 0);
  items[0] = 0x11;
  std::memset(items.data() + kInfoItemFieldsSize, 'T', 5);
  items[sizeof(WireInfoIndexItem89)] = 0x22;
  std::memset(items.data() + sizeof(WireInfoIndexItem89) + kInfoItemFieldsSize, 'L', kInfoItemTitleSize);
  std::vector<uint8_t> packed = PacketHead(HQ_INFO_INDEX_Z);
  packed.insert(packed.end(), {3, 1, 1, 2, '0', '0', '0', '0', '0', '1'});
  AppendValue<int16_t>(packed, 2);
  const std::vector<uint8_t> block = Block(kBlockStored, static_cast<uint32_t>(items.size()), items);
  packed.insert(packed.end(), block.begin(), block.end());

  ReplyExpander expander;
  const std::vector<uint8_t> plain = expander.Expand(packed);
  ASSERT_EQ(plain.size(), 16 + (22 + 5) + (22 + 69));
  EXPECT_EQ(ReadAt<uint16_t>(plain.data(), 2), HQ_INFO_INDEX);
  EXPECT_EQ(std::vector<uint8_t>(plain.begin() + 4, plain.begin() + 16),
            std::vector<uint8_t>(packed.begin() + 4, packed.begin() + 16));
  EXPECT_EQ(plain[16], 0x11);
  EXPECT_EQ(ReadAt<uint16_t>(plain.data(), 36), 5);
  EXPECT_EQ(plain[43], 0x22);
  EXPECT_EQ(ReadAt<uint16_t>(plain.data(), 63), 69);
  EXPECT_EQ(plain.back(), 'L');
}

TEST(ReplyExpander, ACountOfZeroGivesTheHeadOnly) {
  std::vector<uint8_t> packed = PacketHead(HQ_TRACE_Z);
  const StockKey key = Key(0, 1, "600000");
  Append(packed, &key, sizeof(key));
  AppendValue<int16_t>(packed, 0);
  ReplyExpander expander;
  const std::vector<uint8_t> plain = expander.Expand(packed);
  ASSERT_EQ(plain.size(), 16u);
  EXPECT_EQ(ReadAt<uint16_t>(plain.data(), 2), HQ_TRACE);
  EXPECT_EQ(std::memcmp(plain.data() + 4, &key, 8), 0);
  EXPECT_EQ(ReadAt<uint32_t>(plain.data(), 12), 0u);
}

TEST(ReplyExpander, RefusesMalformedReplies) {
  const StockKey key = Key(0, 1, "600000");
  auto chained = [&](uint16_t type, int16_t count, const std::vector<uint8_t>& records) {
    std::vector<uint8_t> packed = PacketHead(type);
    Append(packed, &key, sizeof(key));
    AppendValue(packed, count);
    packed.insert(packed.end(), records.begin(), records.end());
    return packed;
  };
  auto withBlock = [](std::vector<uint8_t> packed, const std::vector<uint8_t>& block) {
    packed.insert(packed.end(), block.begin(), block.end());
    return packed;
  };
  std::vector<uint8_t> infoHead = PacketHead(HQ_INFO_INDEX_Z);
  infoHead.insert(infoHead.end(), {3, 1, 0, 1, '6', '0', '0', '0', '0', '0'});
  AppendValue<int16_t>(infoHead, 2);
  std::vector<uint8_t> text(41, 0);
  text[35 - 4] = 10;  // title length 10 with no title or text behind it
  std::vector<uint8_t> negativeText(41, 0);
  std::memset(negativeText.data() + 37 - 4, 0xFF, 4);

  struct Case {
    const char* what;
    std::vector<uint8_t> packed;
  };
  const Case cases[] = {
      {"shorter than a packet head", {1, 0, 0x11}},
      {"not a packed type", chained(HQ_TICKS, 0, {})},
      {"tick reply without its count", PacketHead(HQ_TICKS_Z)},
      {"negative record count", chained(HQ_TICKS_Z, -1, {})},
      {"more records than bytes", chained(HQ_MINUTE_Z, 100, {0, 0})},
      {"chained record copying a field not decoded", chained(HQ_TICKS_Z, 1, Bits()(1)(0)(9, 7).bytes)},
      {"second chained record cut short", chained(HQ_TICKS_Z, 2, {0, 0, 0xFF, 0xFF})},
      {"history minutes shorter than their head", chained(HQ_HISMINUTE_Z, 0, {})},
      {"quote reply without its count", PacketHead(HQ_REALTIME_Z)},
      {"quote reply with a negative count", QuoteReply(kQuoteKeysFull, -1, {})},
      {"quote key cut short", QuoteReply(kQuoteKeysFull, 1, {{1, 2, '0', '0'}})},
      {"slot number without a table", QuoteReply(kQuoteKeysBySlot, 1, {SlotEntry(0, {})})},
      {"market init without its block", PacketHead(HQ_MARKET_INIT_Z)},
      {"market init with a damaged block",
       withBlock(withBlock(PacketHead(HQ_MARKET_INIT_Z), std::vector<uint8_t>(8)), Block(kBlockLz, 4, {0x02, 0x00, 'a', 0x02, 0x00}))},
      {"info index with fewer items than its count", withBlock(infoHead, Block(kBlockStored, 89, std::vector<uint8_t>(89)))},
      {"info index whose block is of an unknown kind", withBlock(infoHead, Block(9, 0, {}))},
      {"info text shorter than its head", withBlock(PacketHead(HQ_INFO_TEXT_Z), Block(kBlockStored, 20, std::vector<uint8_t>(20)))},
      {"info text whose title runs past the block", withBlock(PacketHead(HQ_INFO_TEXT_Z), Block(kBlockStored, 37, text))},
      {"info text with a negative length", withBlock(PacketHead(HQ_INFO_TEXT_Z), Block(kBlockStored, 37, negativeText))},
  };
  for (const Case& c : cases) {
    ReplyExpander expander;
    std::vector<uint8_t> out(1 << 16);
    EXPECT_EQ(expander.Expand(c.packed, out), 0u) << c.what;
  }
}

}  // namespace
