#include "quillon/market/link/ReplyExpander.h"

#include "platform/ByteOrder.h"

#include <algorithm>
#include <bit>

namespace {

// The coded bits from bit `bit` of data on, least significant first: at
// least 57 of them, as a window of 64 (bytes past `size` read as zeros).
uint64_t PeekBits(const uint8_t* data, size_t size, size_t bit) {
  const size_t byte = bit >> 3;
  uint64_t window = 0;
  if (size >= 8 && byte <= size - 8) {
    window = platform::LoadLE<uint64_t>(data + byte);
  } else {
    for (size_t k = byte; k < size; ++k) window |= static_cast<uint64_t>(data[k]) << (8 * (k - byte));
  }
  return window >> (bit & 7);
}

// A field coded as a new value: after its two mode bits, four groups of a
// presence bit and, when it is set, a byte. Where group g's presence bit
// lies depends on the groups before it, so it is at one of the bit
// positions 0-3, 9-11, 18-19 or 27 after the mode bits; those ten bits
// index a table of the field's forms, which gives the bits the field
// takes and where its bytes lie, so that no group waits on the one
// before.
struct NewValueForm {
  uint32_t mask;      // the bytes present
  uint8_t used;       // bits of the field, mode bits included
  uint8_t shift[4];   // of each byte present, from the field's first bit
};

constexpr std::array<NewValueForm, 1024> MakeNewValueForms() {
  std::array<NewValueForm, 1024> forms{};
  // The index bit of the presence bit at each position after the mode bits.
  constexpr int kIndexBit[4][4] = {{0, -1, -1, -1}, {1, 4, -1, -1}, {2, 5, 7, -1}, {3, 6, 8, 9}};
  for (unsigned index = 0; index < forms.size(); ++index) {
    NewValueForm form{};
    unsigned present = 0;  // groups present so far
    for (unsigned group = 0; group < 4; ++group) {
      const unsigned at = group + 8 * present;  // its presence bit after the mode bits
      if (!((index >> kIndexBit[group][present]) & 1)) continue;
      form.mask |= 0xFFu << (8 * group);
      form.shift[group] = static_cast<uint8_t>(2 + at + 1);
      ++present;
    }
    form.used = static_cast<uint8_t>(2 + 4 + 8 * present);
    forms[index] = form;
  }
  return forms;
}

constexpr std::array<NewValueForm, 1024> kNewValueForms = MakeNewValueForms();

// The fewest bytes a coded record of recordSize bytes can take: one
// "unchanged" bit a field.
constexpr size_t MinCodedSize(size_t recordSize) { return (recordSize / 4 + 7) / 8; }

void WriteHead(uint8_t* out, const uint8_t* packed, uint16_t plainType) {
  std::memcpy(out, packed, 2);
  platform::StoreLE<uint16_t>(out + 2, plainType);
}

// A count from a packed reply: i16, negative counts refused.
std::optional<int> ReadCount(std::span<const uint8_t> packed, size_t offset) {
  if (packed.size() < offset + 2) return std::nullopt;
  const int16_t count = ReadAt<int16_t>(packed.data(), offset);
  if (count < 0) return std::nullopt;
  return count;
}

// ---- record conversions --------------------------------------------------

TickRecord26 ConvertTick(const WireTickRecord36& wire, bool indexClass) {
  TickRecord26 tick{};
  tick.minute = static_cast<int16_t>(wire.time);
  tick.price = PriceFromThousandths(wire.price);
  tick.volume = static_cast<float>(wire.volume);
  tick.amount = static_cast<float>(wire.amount);
  if (indexClass) {
    tick.extra1.index.count = static_cast<int16_t>(wire.value24);
    tick.extra2.index.count = static_cast<int16_t>(wire.value28);
  } else {
    tick.extra1.price = PriceFromThousandths(static_cast<int32_t>(wire.value24));
    tick.extra2.price = PriceFromThousandths(static_cast<int32_t>(wire.value28));
  }
  tick.count = wire.count;
  return tick;
}

MinuteRecord28 ConvertMinute(const WireMinuteRecord48& wire, bool indexClass) {
  MinuteRecord28 minute{};
  minute.price = PriceFromThousandths(wire.price);
  minute.volume = static_cast<float>(wire.volume);
  minute.amount = static_cast<float>(wire.amount);
  minute.bidVolume = static_cast<float>(wire.bidVolume);
  minute.askVolume = static_cast<float>(wire.askVolume);
  if (indexClass) {
    minute.extra20.counts.first = ReadAt<int16_t>(wire.tail, 0);
    minute.extra20.counts.second = ReadAt<int16_t>(wire.tail, 2);
    minute.extra24.indexValue = PriceFromThousandths(ReadAt<int32_t>(wire.tail, 4));
  } else {
    minute.extra20.value = static_cast<float>(ReadAt<int64_t>(wire.tail, 0));
    minute.extra24.value = ReadAt<int32_t>(wire.tail, 8);
  }
  return minute;
}

KLineBar ConvertKLine(const WireKLineRecord36& wire, bool) {
  KLineBar bar;
  bar.time = static_cast<uint32_t>(wire.time);
  bar.open = PriceFromThousandths(wire.open);
  bar.high = PriceFromThousandths(wire.high);
  bar.low = PriceFromThousandths(wire.low);
  bar.close = PriceFromThousandths(wire.close);
  bar.volume = static_cast<float>(wire.volume);
  bar.amount = static_cast<float>(wire.amount);
  return bar;
}

// Decodes count chained records from coded and writes their plain forms
// back to back into out. False when a record is damaged.
template <typename Wire, typename Plain>
bool DecodeChained(std::span<const uint8_t> coded, int count, bool indexClass, uint8_t* out,
                   Plain (*convert)(const Wire&, bool)) {
  constexpr size_t kFields = sizeof(Wire) / 4;
  static_assert(sizeof(Wire) % 4 == 0);
  uint32_t previous[kFields] = {};
  uint32_t current[kFields];
  size_t pos = 0;
  for (int i = 0; i < count; ++i) {
    const size_t used = DecodeDeltaFields(current, previous, coded.data() + pos, coded.size() - pos, sizeof(Wire));
    if (used == 0) return false;
    pos += used;
    Wire wire;
    std::memcpy(&wire, current, sizeof(Wire));
    const Plain plain = convert(wire, indexClass);
    std::memcpy(out + static_cast<size_t>(i) * sizeof(Plain), &plain, sizeof(Plain));
    std::memcpy(previous, current, sizeof(current));
  }
  return true;
}

size_t ExpandChained(const ChainedLayout& layout, std::span<const uint8_t> packed, std::span<uint8_t> out) {
  const std::optional<int> count = ReadCount(packed, layout.packedCount);
  if (!count || packed.size() < layout.packedRecords) return 0;
  const std::span<const uint8_t> coded = packed.subspan(layout.packedRecords);
  const size_t plainLength = layout.plainRecords + static_cast<size_t>(*count) * layout.plainRecordSize;
  if (out.size() < plainLength) return 0;

  uint8_t* plain = out.data();
  std::memset(plain, 0, layout.plainRecords);
  WriteHead(plain, packed.data(), ReplyExpander::GetPlainType(layout.packedType));
  std::memcpy(plain + kPacketHeadSize, packed.data() + kPacketHeadSize, layout.headEnd - kPacketHeadSize);
  platform::StoreLE<uint16_t>(plain + layout.plainCount, static_cast<uint16_t>(*count));

  const bool indexClass = packed[5] == 0;  // class code of the StockKey at 4
  uint8_t* records = plain + layout.plainRecords;
  bool ok = false;
  switch (layout.packedType) {
    case HQ_TICKS_Z:
    case HQ_TRACE_Z:
      ok = coded.size() / MinCodedSize(sizeof(WireTickRecord36)) >= static_cast<size_t>(*count) &&
           DecodeChained(coded, *count, indexClass, records, ConvertTick);
      break;
    case HQ_MINUTE_Z:
    case HQ_HISMINUTE_Z:
      ok = coded.size() / MinCodedSize(sizeof(WireMinuteRecord48)) >= static_cast<size_t>(*count) &&
           DecodeChained(coded, *count, indexClass, records, ConvertMinute);
      break;
    case HQ_KLINE_Z:
      ok = coded.size() / MinCodedSize(sizeof(WireKLineRecord36)) >= static_cast<size_t>(*count) &&
           DecodeChained(coded, *count, indexClass, records, ConvertKLine);
      break;
  }
  return ok ? plainLength : 0;
}

// ---- compressed replies --------------------------------------------------

// Market initialisation: i32 stamp at 4, i32 at 8, block at 12; plain: the
// stamp at 4, the block's bytes from 8, the i32 from 8 written into the 4
// carried bytes of the MarketInitHead.
size_t ExpandMarketInit(std::span<const uint8_t> packed, std::span<uint8_t> out) {
  if (packed.size() < kMarketInitBlockOffset) return 0;
  const std::span<const uint8_t> block = packed.subspan(kMarketInitBlockOffset);
  if (out.size() < kMarketInitHeadOffset) return 0;
  const std::optional<size_t> produced = DecompressBlock(out.subspan(kMarketInitHeadOffset), block);
  if (!produced) return 0;
  WriteHead(out.data(), packed.data(), HQ_MARKET_INIT);
  std::memcpy(out.data() + 4, packed.data() + 4, 4);
  const size_t plainLength = kMarketInitHeadOffset + *produced;
  // A block too short for the head (or of an unknown kind, which gives just
  // the first 8 bytes) has no carried bytes to fill.
  if (plainLength >= kMarketInitCarriedOffset + 4) {
    std::memcpy(out.data() + kMarketInitCarriedOffset, packed.data() + kMarketInitCarriedField, 4);
  }
  return plainLength;
}

// Information index: vendor, kind, StockKey and i16 count at 4..15 as in
// the plain reply, block at 16 with count WireInfoIndexItem89; plain items
// are the 20 field bytes, the u16 title length and the title.
size_t ExpandInfoIndex(std::span<const uint8_t> packed, std::span<uint8_t> out) {
  const std::optional<int> count = ReadCount(packed, kInfoIndexCountOffset);
  if (!count || packed.size() < kInfoIndexItemsOffset) return 0;
  const std::span<const uint8_t> block = packed.subspan(kInfoIndexItemsOffset);
  const std::optional<uint32_t> plainSize = GetBlockPlainSize(block);
  if (!plainSize || *plainSize < static_cast<size_t>(*count) * sizeof(WireInfoIndexItem89)) return 0;
  std::vector<uint8_t> items(*plainSize);
  if (!DecompressBlock(items, block) || out.size() < kInfoIndexItemsOffset) return 0;

  WriteHead(out.data(), packed.data(), HQ_INFO_INDEX);
  std::memcpy(out.data() + kPacketHeadSize, packed.data() + kPacketHeadSize, kInfoIndexItemsOffset - kPacketHeadSize);
  size_t pos = kInfoIndexItemsOffset;
  for (int i = 0; i < *count; ++i) {
    WireInfoIndexItem89 item;
    std::memcpy(&item, items.data() + static_cast<size_t>(i) * sizeof(item), sizeof(item));
    const std::string_view title = FixedFieldText(item.title, sizeof(item.title));
    if (out.size() - pos < kInfoPlainItemHead + title.size()) return 0;
    std::memcpy(out.data() + pos, item.fields, kInfoItemFieldsSize);
    platform::StoreLE<uint16_t>(out.data() + pos + kInfoItemFieldsSize, static_cast<uint16_t>(title.size()));
    std::memcpy(out.data() + pos + kInfoPlainItemHead, title.data(), title.size());
    pos += kInfoPlainItemHead + title.size();
  }
  return pos;
}

// Information text: block at 4; plain: its bytes from 4, a reply whose
// length is 41 + the u16 title length at 35 + the i32 text length at 37;
// both lengths must lie within the block.
size_t ExpandInfoText(std::span<const uint8_t> packed, std::span<uint8_t> out) {
  if (out.size() < kPacketHeadSize) return 0;
  const std::optional<size_t> produced = DecompressBlock(out.subspan(kPacketHeadSize), packed.subspan(kPacketHeadSize));
  if (!produced) return 0;
  const size_t held = kPacketHeadSize + *produced;
  if (held < kInfoTextBodyOffset) return 0;
  const uint16_t titleLength = ReadAt<uint16_t>(out.data(), kInfoTextTitleLengthOffset);
  const int32_t textLength = ReadAt<int32_t>(out.data(), kInfoTextLengthOffset);
  if (textLength < 0) return 0;
  const size_t plainLength = kInfoTextBodyOffset + titleLength + static_cast<size_t>(textLength);
  if (plainLength > held) return 0;
  WriteHead(out.data(), packed.data(), HQ_INFO_TEXT);
  return plainLength;
}

// What the expansion buffers hold beyond the records or the block's bytes.
constexpr size_t kQuoteBufferSpare = 1169;
constexpr size_t kInfoIndexBufferSpare = 1063;
constexpr size_t kMarketInitBufferSpare = 1032;
constexpr size_t kInfoTextBufferSpare = 1066;

}  // namespace

const ChainedLayout* FindChainedLayout(uint16_t packedType) {
  for (const ChainedLayout& layout : kChainedLayouts) {
    if (layout.packedType == packedType) return &layout;
  }
  return nullptr;
}

// ---- shared decoders -------------------------------------------------------

std::optional<uint32_t> GetBlockPlainSize(std::span<const uint8_t> block) {
  if (block.size() < kBlockHeadSize) return std::nullopt;
  const uint32_t plainSize = ReadAt<uint32_t>(block.data(), 1);
  const size_t data = block.size() - kBlockHeadSize;
  switch (block[0]) {
    case kBlockStored:
      if (plainSize > data) return std::nullopt;
      return plainSize;
    case kBlockLz:
      // Two bytes of a copy give at most 16 plain bytes.
      if (plainSize > data * 8) return std::nullopt;
      return plainSize;
    default:
      return 0;
  }
}

std::optional<size_t> DecompressBlock(std::span<uint8_t> out, std::span<const uint8_t> block) {
  const std::optional<uint32_t> plainSize = GetBlockPlainSize(block);
  if (!plainSize || out.size() < *plainSize) return std::nullopt;
  if (*plainSize == 0) return 0;  // also every block of another kind
  const uint8_t* in = block.data() + kBlockHeadSize;
  const size_t inSize = block.size() - kBlockHeadSize;
  if (block[0] == kBlockStored) {
    std::memcpy(out.data(), in, *plainSize);
    return *plainSize;
  }

  uint8_t* const start = out.data();
  uint8_t* const end = start + *plainSize;
  uint8_t* pos = start;
  size_t read = 0;
  uint32_t flags = 0;
  int flagsLeft = 0;
  while (pos < end) {
    if (flagsLeft == 0) {
      if (inSize - read < 2) return std::nullopt;
      flags = ReadAt<uint16_t>(in, read);
      read += 2;
      flagsLeft = 16;
    }
    const bool copy = flags & 1;
    flags >>= 1;
    --flagsLeft;
    if (!copy) {
      if (read == inSize) return std::nullopt;
      *pos++ = in[read++];
      continue;
    }
    if (inSize - read < 2) return std::nullopt;
    const uint8_t b = in[read];
    const uint8_t c = in[read + 1];
    read += 2;
    const size_t length = (b & 15u) + 1;
    const size_t distance = (b >> 4) * 256u + c;
    if (distance == 0 || distance > static_cast<size_t>(pos - start)) return std::nullopt;
    const uint8_t* from = pos - distance;
    const size_t n = std::min(length, static_cast<size_t>(end - pos));
    for (size_t i = 0; i < n; ++i) *pos++ = *from++;
  }
  return *plainSize;
}

// A field takes at most 38 bits (2 mode bits, 4 presence bits, 4 bytes).
// The coded bits are held in a 64-bit window that each field shifts on by
// the bits it took; the window is loaded again from the bytes only when
// fewer than 38 of its bits are left, so that one field waits on a shift,
// not on a load. A run of unchanged fields is a run of zero bits and is
// taken at once. Bits past the end read as zeros, and a record whose bits
// end past `size` is refused at the end.
size_t DecodeDeltaFields(uint32_t* out, const uint32_t* reference, const uint8_t* coded, size_t size,
                         size_t recordSize) {
  constexpr unsigned kLongestField = 38;
  const size_t n = recordSize / 4;
  if (n == 0) return 0;
  size_t bit = 0;
  uint64_t window = PeekBits(coded, size, 0);
  unsigned left = 64;  // bits of the window that are the coded ones
  size_t i = 0;
  while (i < n) {
    if (left < kLongestField) {
      window = PeekBits(coded, size, bit);
      left = 64 - static_cast<unsigned>(bit & 7);
    }
    if (!(window & 1)) {
      // Unchanged fields, as many as the window shows in a row.
      const size_t zeros = window ? static_cast<size_t>(std::countr_zero(window)) : 64;
      const size_t run = std::min({zeros, static_cast<size_t>(left), n - i});
      // Short runs: a plain loop beats a library call.
      for (size_t k = i; k < i + run; ++k) out[k] = reference ? reference[k] : 0;
      i += run;
      bit += run;
      window = run < 64 ? window >> run : 0;
      left -= static_cast<unsigned>(run);
      continue;
    }
    const uint32_t base = reference ? reference[i] : 0;
    unsigned used;
    if (window & 2) {
      const uint64_t groups = window >> 2;
      const NewValueForm& form = kNewValueForms[(groups & 0xF) | ((groups >> 5) & 0x70) |
                                                ((groups >> 11) & 0x180) | ((groups >> 18) & 0x200)];
      const uint32_t value = (static_cast<uint32_t>(window >> form.shift[0]) & 0xFFu) |
                             (static_cast<uint32_t>(window >> form.shift[1]) & 0xFFu) << 8 |
                             (static_cast<uint32_t>(window >> form.shift[2]) & 0xFFu) << 16 |
                             (static_cast<uint32_t>(window >> form.shift[3]) & 0xFFu) << 24;
      out[i] = (value & form.mask) ^ base;
      used = form.used;
    } else {
      const size_t g = static_cast<size_t>(window >> 2) & 0x7F;
      used = 9;
      if (g < n) {
        out[i] = reference ? reference[g] : 0;
      } else if (g - n < i) {
        out[i] = out[g - n];
      } else {
        return 0;  // a field of this record not decoded yet
      }
    }
    bit += used;
    window >>= used;
    left -= used;
    ++i;
  }
  if (bit > size * 8) return 0;
  return (bit + 7) / 8;
}

void ConvertWireQuote(QuoteRecord129& out, const WireQuoteRecord184& wire, uint8_t classCode) {
  if (classCode == 0) std::memset(&out, 0, sizeof(out));
  out.prevClose = PriceFromThousandths(wire.prevClose);
  out.open = PriceFromThousandths(wire.open);
  out.high = PriceFromThousandths(wire.high);
  out.low = PriceFromThousandths(wire.low);
  out.last = PriceFromThousandths(wire.last);
  out.volume = static_cast<float>(wire.volume);
  out.amount = static_cast<float>(wire.amount);
  if (classCode == 0) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&wire);
    uint8_t* fields = reinterpret_cast<uint8_t*>(&out) + kIndexQuoteExtraOffset;
    platform::StoreLE<float>(fields, static_cast<float>(ReadAt<int64_t>(bytes, kWireIndexVolumeOffset)));
    platform::StoreLE<float>(fields + 4, static_cast<float>(ReadAt<int64_t>(bytes, kWireIndexVolumeOffset + 8)));
    std::memcpy(fields + 8, bytes + kWireIndexCountOffset, 12);
    platform::StoreLE<float>(fields + 20, PriceFromThousandths(ReadAt<int32_t>(bytes, kWireIndexPriceOffset)));
  } else {
    for (int level = 0; level < 5; ++level) {
      out.bid[level] = {PriceFromThousandths(wire.bid[level].price), static_cast<float>(wire.bid[level].volume)};
      out.ask[level] = {PriceFromThousandths(wire.ask[level].price), static_cast<float>(wire.ask[level].volume)};
    }
    out.interest = PriceFromThousandths(wire.further);
  }
  out.tradeCount = wire.tradeCount;
  out.buyVolume = static_cast<float>(wire.buyVolume);
  // Wraps like the server's own 64-bit arithmetic; a buy-side volume above
  // the total gives a negative sell-side volume.
  out.sellVolume = static_cast<float>(static_cast<int64_t>(static_cast<uint64_t>(wire.volume) -
                                                           static_cast<uint64_t>(wire.buyVolume)));
  out.lastVolume = static_cast<float>(wire.lastVolume);
  out.direction = 0;
}

// ---- ReplyExpander ---------------------------------------------------------

uint16_t ReplyExpander::GetPlainType(uint16_t packedType) {
  switch (packedType) {
    case HQ_MARKET_INIT_Z: return HQ_MARKET_INIT;
    case HQ_REALTIME_Z: return HQ_REALTIME;
    case HQ_TICKS_Z: return HQ_TICKS;
    case HQ_TRACE_Z: return HQ_TRACE;
    case HQ_MINUTE_Z: return HQ_MINUTE;
    case HQ_HISMINUTE_Z: return HQ_HISMINUTE;
    case HQ_KLINE_Z: return HQ_KLINE;
    case HQ_INFO_INDEX_Z: return HQ_INFO_INDEX;
    case HQ_INFO_TEXT_Z: return HQ_INFO_TEXT;
    default: return 0;
  }
}

size_t ReplyExpander::GetExpandBufferSize(std::span<const uint8_t> packed) const {
  if (packed.size() < kPacketHeadSize) return 0;
  const uint16_t type = ReadAt<uint16_t>(packed.data(), 2);
  if (const ChainedLayout* layout = FindChainedLayout(type)) {
    const std::optional<int> count = ReadCount(packed, layout->packedCount);
    return count ? static_cast<size_t>(*count) * layout->plainRecordSize + layout->bufferSpare : 0;
  }
  switch (type) {
    case HQ_REALTIME_Z: {
      const std::optional<int> count = ReadCount(packed, kQuoteCountOffset);
      return count ? static_cast<size_t>(*count) * sizeof(QuotePushEntry) + kQuoteBufferSpare : 0;
    }
    case HQ_INFO_INDEX_Z: {
      // An item may grow from 89 to 91 bytes (a 69-byte title behind the
      // 22-byte plain item head).
      const std::optional<int> count = ReadCount(packed, kInfoIndexCountOffset);
      return count ? static_cast<size_t>(*count) * (kInfoPlainItemHead + kInfoItemTitleSize) + kInfoIndexBufferSpare
                   : 0;
    }
    case HQ_MARKET_INIT_Z:
    case HQ_INFO_TEXT_Z: {
      const size_t blockOffset = type == HQ_MARKET_INIT_Z ? kMarketInitBlockOffset : kPacketHeadSize;
      if (packed.size() < blockOffset) return 0;
      const std::optional<uint32_t> plainSize = GetBlockPlainSize(packed.subspan(blockOffset));
      if (!plainSize) return 0;
      return *plainSize + (type == HQ_MARKET_INIT_Z ? kMarketInitBufferSpare : kInfoTextBufferSpare);
    }
    default:
      return 0;
  }
}

size_t ReplyExpander::Expand(std::span<const uint8_t> packed, std::span<uint8_t> out) {
  if (packed.size() < kPacketHeadSize) return 0;
  const uint16_t type = ReadAt<uint16_t>(packed.data(), 2);
  if (const ChainedLayout* layout = FindChainedLayout(type)) return ExpandChained(*layout, packed, out);
  switch (type) {
    case HQ_REALTIME_Z: return ExpandQuotes(packed, out);
    case HQ_MARKET_INIT_Z: return ExpandMarketInit(packed, out);
    case HQ_INFO_INDEX_Z: return ExpandInfoIndex(packed, out);
    case HQ_INFO_TEXT_Z: return ExpandInfoText(packed, out);
    default: return 0;
  }
}

std::vector<uint8_t> ReplyExpander::Expand(std::span<const uint8_t> packed) {
  std::vector<uint8_t> plain(GetExpandBufferSize(packed));
  plain.resize(plain.empty() ? 0 : Expand(packed, std::span<uint8_t>(plain)));
  return plain;
}

// Quote replies: plain u16 count at 4, QuotePushEntry records from 6.
size_t ReplyExpander::ExpandQuotes(std::span<const uint8_t> packed, std::span<uint8_t> out) {
  const std::optional<int> count = ReadCount(packed, kQuoteCountOffset);
  if (!count || packed.size() < kQuoteEntryOffset) return 0;
  const bool fullKeys = packed[kQuoteModeOffset] != kQuoteKeysBySlot;
  const size_t n = static_cast<size_t>(*count);
  const size_t minEntry = (fullKeys ? sizeof(StockKey) : 1) + MinCodedSize(sizeof(WireQuoteRecord184));
  const size_t plainLength = kRealtimeEntryOffset + n * sizeof(QuotePushEntry);
  if ((packed.size() - kQuoteEntryOffset) / minEntry < n || out.size() < plainLength) return 0;
  if (!fullKeys && n > 0 && m_RefTable.GetCount() == 0) return 0;

  // Decode the whole reply before the table changes, so that a damaged
  // reply leaves it as it was. Within a slot-number reply a slot named
  // twice is coded against its record decoded earlier in the reply.
  m_Decoded.resize(n);
  m_Keys.resize(n);
  m_Slots.resize(n);
  std::array<int, 256> latest;
  latest.fill(-1);
  constexpr size_t kFields = sizeof(WireQuoteRecord184) / 4;
  uint32_t reference[kFields];
  uint32_t fields[kFields];
  size_t pos = kQuoteEntryOffset;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t* base = nullptr;
    if (packed.size() - pos < (fullKeys ? sizeof(StockKey) : 1)) return 0;
    if (fullKeys) {
      std::memcpy(&m_Keys[i], packed.data() + pos, sizeof(StockKey));
      pos += sizeof(StockKey);
    } else {
      const uint8_t slot = packed[pos++];
      if (slot >= m_RefTable.GetCount()) return 0;
      m_Slots[i] = slot;
      m_Keys[i] = m_RefTable.GetSlot(slot).key;
      const WireQuoteRecord184& last = latest[slot] >= 0 ? m_Decoded[static_cast<size_t>(latest[slot])]
                                                         : m_RefTable.GetSlot(slot).record;
      std::memcpy(reference, &last, sizeof(reference));
      base = reference;
      latest[slot] = static_cast<int>(i);
    }
    const size_t used = DecodeDeltaFields(fields, base, packed.data() + pos, packed.size() - pos,
                                          sizeof(WireQuoteRecord184));
    if (used == 0) return 0;
    pos += used;
    std::memcpy(&m_Decoded[i], fields, sizeof(fields));
  }

  if (fullKeys) ResizeQuoteRefTable(*count);
  for (size_t i = 0; i < n; ++i) {
    QuoteRefSlot& slot = m_RefTable.GetSlot(fullKeys ? static_cast<int>(i) : m_Slots[i]);
    if (fullKeys) slot.key = m_Keys[i];
    slot.record = m_Decoded[i];
  }

  WriteHead(out.data(), packed.data(), HQ_REALTIME);
  platform::StoreLE<uint16_t>(out.data() + kRealtimeCountOffset, static_cast<uint16_t>(n));
  for (size_t i = 0; i < n; ++i) {
    QuotePushEntry entry;
    entry.minuteIndex = static_cast<int16_t>(m_Decoded[i].index & 0xFFFF);
    entry.key = m_Keys[i];
    ConvertWireQuote(entry.quote, m_Decoded[i], entry.key.classCode);
    std::memcpy(out.data() + kRealtimeEntryOffset + i * sizeof(QuotePushEntry), &entry, sizeof(entry));
  }
  return plainLength;
}
