/*
 * Turns plain quote replies into packed ones. Answer decides by type whether to pack and sends the
 * plain bytes when Pack returns nothing. Pack has three schemes: tick, minute and K-line records
 * are coded as differences from the record before, quotes as differences from a table of earlier
 * quotes, and the other types travel in a block. The quote table lasts between replies and must
 * change in step with the receiver's, so packed quotes have to be sent in the order they were
 * made, and Reset must come before a new connection's first reply.
 */
#include "sim/encoder/ReplyEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Appends bits least significant first, starting in a fresh byte.
class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>& out) : m_Out(out) {}
  void Put(uint32_t value, unsigned width) {
    for (unsigned i = 0; i < width; ++i) {
      // m_nBit is the next free bit of the last byte, and 0 means that a new byte is due. A writer
      // starts at 0, so each record coded by EncodeDeltaFields begins on a byte boundary.
      if (m_nBit == 0) m_Out.push_back(0);
      if ((value >> i) & 1) m_Out.back() |= static_cast<uint8_t>(1u << m_nBit);
      m_nBit = (m_nBit + 1) & 7;
    }
  }

 private:
  std::vector<uint8_t>& m_Out;
  unsigned m_nBit = 0;
};

void AppendHead(std::vector<uint8_t>& out, std::span<const uint8_t> plain, uint16_t packedType) {
  out.insert(out.end(), plain.begin(), plain.begin() + 2);
  AppendValue(out, packedType);
}

// Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int64_t WholeNumber(float value) { return std::llround(static_cast<double>(value)); }

WirePriceLevel PriceLevelToWire(const QuotePricePair& level) {
  return {static_cast<uint32_t>(ThousandthsFromPrice(level.price)), WholeNumber(level.volume)};
}

// ---- record conversions, the inverses of the expander's ------------------

WireTickRecord36 TickToWire(const TickRecord26& tick, bool indexClass) {
  WireTickRecord36 wire{};
  wire.time = static_cast<uint16_t>(tick.minute);
  wire.price = static_cast<int32_t>(ThousandthsFromPrice(tick.price));
  wire.volume = WholeNumber(tick.volume);
  wire.amount = WholeNumber(tick.amount);
  // The same two fields hold counts for an index and prices otherwise. The casts to 16 bits keep a
  // count from spreading a sign into the upper half.
  if (indexClass) {
    wire.value24 = static_cast<uint16_t>(tick.extra1.index.count);
    wire.value28 = static_cast<uint16_t>(tick.extra2.index.count);
  } else {
    wire.value24 = static_cast<uint32_t>(ThousandthsFromPrice(tick.extra1.price));
    wire.value28 = static_cast<uint32_t>(ThousandthsFromPrice(tick.extra2.price));
  }
  wire.count = tick.count;
  return wire;
}

WireMinuteRecord48 MinuteToWire(const MinuteRecord28& minute, bool indexClass) {
  WireMinuteRecord48 wire{};
  wire.price = static_cast<int32_t>(ThousandthsFromPrice(minute.price));
  wire.volume = WholeNumber(minute.volume);
  wire.amount = WholeNumber(minute.amount);
  wire.bidVolume = WholeNumber(minute.bidVolume);
  wire.askVolume = WholeNumber(minute.askVolume);
  // The tail has two layouts. An index puts two 16-bit counts in bytes 0 to 3 and its value in
  // thousandths in bytes 4 to 7; another class puts a 64-bit whole number in bytes 0 to 7 and the
  // 4 bytes of extra24.value, unconverted, after it.
  if (indexClass) {
    const int16_t counts[2] = {minute.extra20.counts.first, minute.extra20.counts.second};
    std::memcpy(wire.tail, counts, 4);
    WriteAt(wire.tail, 4, static_cast<int32_t>(ThousandthsFromPrice(minute.extra24.indexValue)));
  } else {
    const int64_t value = WholeNumber(minute.extra20.value);
    std::memcpy(wire.tail, &value, 8);
    std::memcpy(wire.tail + 8, &minute.extra24.value, 4);
  }
  return wire;
}

// The unnamed flag changes nothing for bars; it makes the function fit the pointer type that
// EncodeChained takes.
WireKLineRecord36 KLineToWire(const KLineBar& bar, bool) {
  WireKLineRecord36 wire;
  wire.time = static_cast<int32_t>(bar.time);
  wire.open = static_cast<uint32_t>(ThousandthsFromPrice(bar.open));
  wire.high = static_cast<uint32_t>(ThousandthsFromPrice(bar.high));
  wire.low = static_cast<uint32_t>(ThousandthsFromPrice(bar.low));
  wire.close = static_cast<uint32_t>(ThousandthsFromPrice(bar.close));
  wire.volume = WholeNumber(bar.volume);
  wire.amount = WholeNumber(bar.amount);
  return wire;
}

// Each record is converted first and then coded against the wire form of the one before it; the
// first meets a reference of zeros. The differences are between wire values, so rounding does not
// add up along the chain.
template <typename Plain, typename Wire>
void EncodeChained(std::vector<uint8_t>& out, const uint8_t* records, size_t count, bool indexClass,
                   Wire (*toWire)(const Plain&, bool)) {
  uint32_t previous[sizeof(Wire) / 4] = {};
  for (size_t i = 0; i < count; ++i) {
    Plain plain;
    std::memcpy(&plain, records + i * sizeof(Plain), sizeof(Plain));
    const Wire wire = toWire(plain, indexClass);
    uint32_t fields[sizeof(Wire) / 4];
    std::memcpy(fields, &wire, sizeof(Wire));
    EncodeDeltaFields(out, fields, previous, sizeof(Wire));
    std::memcpy(previous, fields, sizeof(fields));
  }
}

std::vector<uint8_t> PackChained(const ChainedLayout& layout, std::span<const uint8_t> plain) {
  if (plain.size() < layout.plainRecords) return {};
  const uint16_t count = ReadAt<uint16_t>(plain.data(), layout.plainCount);
  // The count is sent as a signed 16-bit number, so 32767 is the most. The second test makes sure
  // that every counted record is present before one is read.
  if (count > INT16_MAX || plain.size() < layout.plainRecords + count * layout.plainRecordSize) return {};

  std::vector<uint8_t> packed;
  AppendHead(packed, plain, layout.packedType);
  packed.insert(packed.end(), plain.begin() + kPacketHeadSize, plain.begin() + static_cast<ptrdiff_t>(layout.headEnd));
  AppendValue(packed, static_cast<int16_t>(count));
  const bool indexClass = plain[5] == 0;
  const uint8_t* records = plain.data() + layout.plainRecords;
  switch (layout.packedType) {
    case HQ_TICKS_Z:
    case HQ_TRACE_Z:
      EncodeChained(packed, records, count, indexClass, TickToWire);
      break;
    case HQ_MINUTE_Z:
    case HQ_HISMINUTE_Z:
      EncodeChained(packed, records, count, indexClass, MinuteToWire);
      break;
    default:
      EncodeChained(packed, records, count, indexClass, KLineToWire);
      break;
  }
  return packed;
}

std::vector<uint8_t> PackMarketInit(std::span<const uint8_t> plain, uint8_t blockKind) {
  if (plain.size() < kMarketInitHeadOffset) return {};
  std::vector<uint8_t> packed;
  AppendHead(packed, plain, HQ_MARKET_INIT_Z);
  packed.insert(packed.end(), plain.begin() + kMarketInitStampOffset, plain.begin() + kMarketInitHeadOffset);
  // These four bytes are sent outside the block; a reply that ends before them sends zeros instead
  // of failing.
  uint8_t carried[4] = {};
  if (plain.size() >= kMarketInitCarriedOffset + 4) std::memcpy(carried, plain.data() + kMarketInitCarriedOffset, 4);
  packed.insert(packed.end(), carried, carried + 4);
  const std::vector<uint8_t> block = EncodeBlock(plain.subspan(kMarketInitHeadOffset), blockKind);
  packed.insert(packed.end(), block.begin(), block.end());
  return packed;
}

std::vector<uint8_t> PackInfoIndex(std::span<const uint8_t> plain, uint8_t blockKind) {
  if (plain.size() < kInfoIndexItemsOffset) return {};
  const int16_t count = ReadAt<int16_t>(plain.data(), kInfoIndexCountOffset);
  if (count < 0) return {};
  // Plain items are as long as their titles, while packed items all have one size. The buffer
  // starts as zeros, so a short title is padded with NULs.
  std::vector<uint8_t> items(static_cast<size_t>(count) * sizeof(WireInfoIndexItem89), 0);
  size_t pos = kInfoIndexItemsOffset;
  for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
    // pos never passes the end of plain, so the subtraction cannot wrap.
    if (plain.size() - pos < kInfoPlainItemHead) return {};
    const uint16_t titleLength = ReadAt<uint16_t>(plain.data(), pos + kInfoItemFieldsSize);
    if (titleLength > kInfoItemTitleSize || plain.size() - pos - kInfoPlainItemHead < titleLength) return {};
    const uint8_t* title = plain.data() + pos + kInfoPlainItemHead;
    // The packed title ends at its first NUL.
    if (std::memchr(title, 0, titleLength) != nullptr) return {};
    uint8_t* item = items.data() + i * sizeof(WireInfoIndexItem89);
    std::memcpy(item, plain.data() + pos, kInfoItemFieldsSize);
    std::memcpy(item + kInfoItemFieldsSize, title, titleLength);
    pos += kInfoPlainItemHead + titleLength;
  }
  std::vector<uint8_t> packed;
  AppendHead(packed, plain, HQ_INFO_INDEX_Z);
  packed.insert(packed.end(), plain.begin() + kPacketHeadSize, plain.begin() + kInfoIndexItemsOffset);
  const std::vector<uint8_t> block = EncodeBlock(items, blockKind);
  packed.insert(packed.end(), block.begin(), block.end());
  return packed;
}

std::vector<uint8_t> PackInfoText(std::span<const uint8_t> plain, uint8_t blockKind) {
  std::vector<uint8_t> packed;
  AppendHead(packed, plain, HQ_INFO_TEXT_Z);
  const std::vector<uint8_t> block = EncodeBlock(plain.subspan(kPacketHeadSize), blockKind);
  packed.insert(packed.end(), block.begin(), block.end());
  return packed;
}

uint64_t KeyValue(const StockKey& key) {
  uint64_t value;
  std::memcpy(&value, &key, sizeof(value));
  return value;
}

}  // namespace

void EncodeDeltaFields(std::vector<uint8_t>& out, const uint32_t* fields, const uint32_t* reference,
                       size_t recordSize) {
  const size_t n = recordSize / 4;
  BitWriter bits(out);
  for (size_t i = 0; i < n; ++i) {
    const uint32_t value = fields[i];
    const uint32_t base = reference ? reference[i] : 0;
    if (value == base) {
      bits.Put(0, 1);
      continue;
    }
    bits.Put(1, 1);
    // A copy takes 9 bits, a new value at least 14.
    size_t g = SIZE_MAX;
    // The copy index g counts the reference's fields first and then this record's own: with n =
    // 46, 5 means reference field 5 and 48 means field 2 of this record, which a decoder has
    // already rebuilt. Only fields before i qualify, and one whose index does not fit 7 bits is
    // passed over for the byte form.
    if (reference) g = static_cast<size_t>(std::find(reference, reference + n, value) - reference);
    if (g >= n) {
      const size_t k = static_cast<size_t>(std::find(fields, fields + i, value) - fields);
      g = k < i && n + k < 128 ? n + k : SIZE_MAX;
    }
    if (g != SIZE_MAX) {
      bits.Put(0, 1);
      bits.Put(static_cast<uint32_t>(g), 7);
      continue;
    }
    bits.Put(1, 1);
    // The XOR leaves nonzero bytes only where value and base differ. From 10000 (0x2710) to 10100
    // (0x2774) it is 0x64, so one byte is sent: 2 lead bits, 4 byte flags and 8 data bits make 14.
    // Four differing bytes take 38.
    const uint32_t change = value ^ base;
    for (unsigned byte = 0; byte < 4; ++byte) {
      const uint32_t part = (change >> (8 * byte)) & 0xFF;
      bits.Put(part != 0, 1);
      if (part != 0) bits.Put(part, 8);
    }
  }
}

// The kind and the plain size come first in both forms, so empty input gives just these 5 bytes. A
// kind other than kBlockLz stores the bytes as they are.
std::vector<uint8_t> EncodeBlock(std::span<const uint8_t> plain, uint8_t kind) {
  std::vector<uint8_t> out{kind};
  AppendValue(out, static_cast<uint32_t>(plain.size()));
  if (kind != kBlockLz) {
    out.insert(out.end(), plain.begin(), plain.end());
    return out;
  }

  // Greedy LZ: the latest earlier position with the same three bytes, if
  // within reach, gives the copy; copies shorter than 3 bytes do not pay.
  constexpr size_t kMaxDistance = 4095;
  constexpr size_t kMaxLength = 16;
  constexpr size_t kMinLength = 3;
  std::vector<int64_t> latest(1 << 14, -1);
  auto hash = [&](size_t pos) {
    return ((plain[pos] << 8 ^ plain[pos + 1] << 4 ^ plain[pos + 2]) * 2654435761u >> 18) & ((1u << 14) - 1);
  };
  size_t flagPos = 0;
  unsigned items = 0;
  size_t pos = 0;
  while (pos < plain.size()) {
    // Two flag bytes precede each group of up to 16 items and are filled in as the items come.
    // Item 10, if it is a copy, sets bit 2 of the second byte; literals leave their bit 0.
    if (items % 16 == 0) {
      flagPos = out.size();
      out.insert(out.end(), {0, 0});
    }
    size_t length = 0;
    size_t distance = 0;
    if (pos + kMinLength <= plain.size()) {
      const uint32_t h = hash(pos);
      // The old place is read before pos replaces it, so the distance is at least 1. A hash shared
      // by other bytes does no harm, as the comparison below then finds fewer than 3 equal.
      const int64_t candidate = latest[h];
      latest[h] = static_cast<int64_t>(pos);
      if (candidate >= 0 && pos - static_cast<size_t>(candidate) <= kMaxDistance) {
        distance = pos - static_cast<size_t>(candidate);
        const size_t limit = std::min(kMaxLength, plain.size() - pos);
        while (length < limit && plain[pos + length] == plain[pos + length - distance]) ++length;
      }
    }
    if (length >= kMinLength) {
      out[flagPos + items % 16 / 8] |= static_cast<uint8_t>(1u << (items % 8));
      // Distance 300 (0x12C) and length 5 become 0x14 and 0x2C. The first byte has 4 bits each for
      // the top of the distance and for length - 1, which sets the limits of 4095 and 16.
      out.push_back(static_cast<uint8_t>((distance >> 8) << 4 | (length - 1)));
      out.push_back(static_cast<uint8_t>(distance & 0xFF));
      for (size_t k = 1; k < length && pos + k + kMinLength <= plain.size(); ++k) {
        latest[hash(pos + k)] = static_cast<int64_t>(pos + k);
      }
      pos += length;
    } else {
      out.push_back(plain[pos++]);
    }
    ++items;
  }
  return out;
}

WireQuoteRecord184 WireQuoteFromEntry(const QuotePushEntry& entry) {
  const QuoteRecord129& quote = entry.quote;
  WireQuoteRecord184 wire{};
  wire.index = static_cast<uint16_t>(entry.minuteIndex);
  wire.prevClose = static_cast<uint32_t>(ThousandthsFromPrice(quote.prevClose));
  wire.open = static_cast<uint32_t>(ThousandthsFromPrice(quote.open));
  wire.high = static_cast<uint32_t>(ThousandthsFromPrice(quote.high));
  wire.low = static_cast<uint32_t>(ThousandthsFromPrice(quote.low));
  wire.last = static_cast<uint32_t>(ThousandthsFromPrice(quote.last));
  wire.volume = WholeNumber(quote.volume);
  wire.amount = WholeNumber(quote.amount);
  // For an index, the 24 bytes from kIndexQuoteExtraOffset are read as two volumes, 12 bytes
  // passed on unchanged and a price, in place of the five bid and ask levels.
  if (entry.key.classCode == 0) {
    const auto* fields = reinterpret_cast<const uint8_t*>(&quote) + kIndexQuoteExtraOffset;
    auto* bytes = reinterpret_cast<uint8_t*>(&wire);
    const int64_t volumes[2] = {WholeNumber(ReadAt<float>(fields, 0)), WholeNumber(ReadAt<float>(fields, 4))};
    std::memcpy(bytes + kWireIndexVolumeOffset, volumes, sizeof(volumes));
    std::memcpy(bytes + kWireIndexCountOffset, fields + 8, 12);
    WriteAt(bytes, kWireIndexPriceOffset, static_cast<int32_t>(ThousandthsFromPrice(ReadAt<float>(fields, 20))));
  } else {
    for (int level = 0; level < 5; ++level) {
      wire.bid[level] = PriceLevelToWire(quote.bid[level]);
      wire.ask[level] = PriceLevelToWire(quote.ask[level]);
    }
    wire.further = static_cast<uint32_t>(ThousandthsFromPrice(quote.interest));
  }
  wire.tradeCount = quote.tradeCount;
  wire.buyVolume = WholeNumber(quote.buyVolume);
  wire.lastVolume = WholeNumber(quote.lastVolume);
  return wire;
}

// The search goes through ReplyExpander::GetPlainType, so the pairing of types is not repeated
// here. A new packed type must join this list to be found.
uint16_t ReplyEncoder::GetPackedType(uint16_t plainType) {
  for (uint16_t packed : {HQ_MARKET_INIT_Z, HQ_REALTIME_Z, HQ_TICKS_Z, HQ_TRACE_Z, HQ_MINUTE_Z, HQ_HISMINUTE_Z,
                          HQ_KLINE_Z, HQ_INFO_INDEX_Z, HQ_INFO_TEXT_Z}) {
    if (ReplyExpander::GetPlainType(packed) == plainType) return packed;
  }
  return 0;
}

// For quotes this also moves the slot table on, so a packed result that is never sent would leave
// later replies coded against records the receiver lacks.
std::vector<uint8_t> ReplyEncoder::Pack(std::span<const uint8_t> plain) {
  if (plain.size() < kPacketHeadSize) return {};
  const uint16_t packedType = GetPackedType(ReadAt<uint16_t>(plain.data(), 2));
  if (const ChainedLayout* layout = FindChainedLayout(packedType)) return PackChained(*layout, plain);
  switch (packedType) {
    case HQ_REALTIME_Z: return PackQuotes(plain);
    case HQ_MARKET_INIT_Z: return PackMarketInit(plain, m_nBlockKind);
    case HQ_INFO_INDEX_Z: return PackInfoIndex(plain, m_nBlockKind);
    case HQ_INFO_TEXT_Z: return PackInfoText(plain, m_nBlockKind);
    default: return {};
  }
}

void ReplyEncoder::SetPacked(uint16_t plainType, bool packed) {
  if (packed) {
    m_PackedTypes.insert(plainType);
  } else {
    m_PackedTypes.erase(plainType);
  }
}

bool ReplyEncoder::IsPacked(uint16_t plainType) const { return m_PackedTypes.contains(plainType); }

std::vector<uint8_t> ReplyEncoder::Answer(std::span<const uint8_t> plain) {
  if (plain.size() >= kPacketHeadSize && IsPacked(ReadAt<uint16_t>(plain.data(), 2))) {
    std::vector<uint8_t> packed = Pack(plain);
    // PackQuotes gives up before it touches the table, so sending the plain reply instead leaves
    // the slots as they were.
    if (!packed.empty()) return packed;
  }
  return {plain.begin(), plain.end()};
}

// With no key in m_SlotOfKey, the next packed quote reply that holds a stock goes out with full
// keys and refills the table. The switched-on types and the block kind stay.
void ReplyEncoder::Reset() {
  m_Slots.clear();
  m_SlotOfKey.clear();
}

std::vector<uint8_t> ReplyEncoder::PackQuotes(std::span<const uint8_t> plain) {
  if (plain.size() < kRealtimeEntryOffset) return {};
  const uint16_t count = ReadAt<uint16_t>(plain.data(), kRealtimeCountOffset);
  if (count > INT16_MAX || plain.size() < kRealtimeEntryOffset + count * sizeof(QuotePushEntry)) return {};
  std::vector<QuotePushEntry> entries(count);
  if (count > 0) std::memcpy(entries.data(), plain.data() + kRealtimeEntryOffset, count * sizeof(QuotePushEntry));

  // Slot numbers when the receiver's table already holds every stock.
  const bool bySlot = std::all_of(entries.begin(), entries.end(),
                                  [&](const QuotePushEntry& e) { return m_SlotOfKey.contains(KeyValue(e.key)); });
  std::vector<uint8_t> packed;
  AppendHead(packed, plain, HQ_REALTIME_Z);
  packed.push_back(bySlot ? kQuoteKeysBySlot : kQuoteKeysFull);
  AppendValue(packed, static_cast<int16_t>(count));
  constexpr size_t kFields = sizeof(WireQuoteRecord184) / 4;
  uint32_t fields[kFields];
  uint32_t reference[kFields];
  // A reply with full keys replaces the whole table, so stocks missing from it are forgotten. An
  // empty reply counts as by slot, since all_of holds for no entries, and changes nothing.
  if (!bySlot) {
    m_Slots.assign(count, QuoteRefSlot{});
    m_SlotOfKey.clear();
  }
  for (size_t i = 0; i < count; ++i) {
    const WireQuoteRecord184 wire = WireQuoteFromEntry(entries[i]);
    std::memcpy(fields, &wire, sizeof(wire));
    if (bySlot) {
      const uint8_t slot = m_SlotOfKey[KeyValue(entries[i].key)];
      packed.push_back(slot);
      std::memcpy(reference, &m_Slots[slot].record, sizeof(reference));
      EncodeDeltaFields(packed, fields, reference, sizeof(wire));
      // Stored only after coding, since the receiver decodes against the old record. A stock
      // listed twice is coded the second time against its first entry.
      m_Slots[slot].record = wire;
    } else {
      AppendValue(packed, entries[i].key);
      EncodeDeltaFields(packed, fields, nullptr, sizeof(wire));
      m_Slots[i] = {entries[i].key, wire};
      // A slot number is one byte. Of 300 stocks the last 44 have a place in m_Slots but no
      // number, so a later reply that names one of them goes out with full keys. A repeated key
      // keeps its first slot.
      if (i < 256) m_SlotOfKey.emplace(KeyValue(entries[i].key), static_cast<uint8_t>(i));
    }
  }
  return packed;
}
