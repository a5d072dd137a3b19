#include "quillon/market/link/ReplyExpander.h"

#include "platform/ByteOrder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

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

// A field's coded form, read off its first bits: the bits it takes and,
// for a new value, the bytes present and where they lie. A new value is,
// after its two mode bits, four groups of a presence bit and, when it is
// set, a byte; where group g's presence bit lies depends on the groups
// before it, so it is at one of the bit positions 0-3, 9-11, 18-19 or 27
// after the mode bits. Those ten bits and the mode bit index the table
// (GetFieldForm), so that one look-up gives the whole field and no group
// waits on the one before.
struct FieldForm {
  uint32_t mask;      // the bytes present; 0 for an unchanged field or a copy
  uint8_t used;       // bits of the field, its first two included
  uint8_t shift[3];   // of bytes 1-3 from the field's first bit (byte 0 is at 3)
};
static_assert(sizeof(FieldForm) == 8);

constexpr unsigned kCopyBits = 9;       // 1, 0, a 7-bit field number
constexpr unsigned kLongestField = 38;  // 2 mode bits, 4 presence bits, 4 bytes
constexpr size_t kUnchangedForm = 2048;

constexpr std::array<FieldForm, kUnchangedForm + 1> MakeFieldForms() {
  std::array<FieldForm, kUnchangedForm + 1> forms{};
  // Of the presence bit at each position after the mode bits, its index bit.
  constexpr int kIndexBit[4][4] = {{1, -1, -1, -1}, {2, 5, -1, -1}, {3, 6, 8, -1}, {4, 7, 9, 10}};
  for (unsigned index = 0; index < kUnchangedForm; ++index) {
    FieldForm form{};
    form.used = kCopyBits;
    if (index & 1) {
      unsigned present = 0;  // groups present so far
      for (unsigned group = 0; group < 4; ++group) {
        const unsigned at = group + 8 * present;  // its presence bit after the mode bits
        if (!((index >> kIndexBit[group][present]) & 1)) continue;
        form.mask |= 0xFFu << (8 * group);
        if (group > 0) form.shift[group - 1] = static_cast<uint8_t>(2 + at + 1);
        ++present;
      }
      form.used = static_cast<uint8_t>(2 + 4 + 8 * present);
    }
    forms[index] = form;
  }
  forms[kUnchangedForm] = FieldForm{0, 1, {0, 0, 0}};
  return forms;
}

constexpr std::array<FieldForm, kUnchangedForm + 1> kFieldForms = MakeFieldForms();

// The form of the field at the bottom of the window: bit 0 set means
// changed, bit 1 then tells a new value from a copy; the presence bits at
// 2-5, 11-13, 20-21 and 29 follow it into the index. One multiply gathers
// the last six of them: each lands on its own bit of the product, clear of
// the others' carries.
inline const FieldForm& GetFieldForm(uint64_t window) {
  const size_t index = ((window >> 1) & 0x1F) | (((window & 0x20303800) * 0x2081) >> 19 & 0x7E0);
  const size_t changed = -static_cast<size_t>(window & 1);
  return kFieldForms[(index & changed) | (kUnchangedForm & ~changed)];
}

// The commonest new values change only their low K bytes: bits 0 and 1
// set, then K groups of a set presence bit and a byte, then 4 - K clear
// presence bits. Such a field is told by one mask and read with fixed
// shifts, and takes the same bits every time.
template <unsigned K>
struct LowBytes {
  static constexpr uint64_t PresenceBits(bool set) {
    uint64_t bits = 0;
    for (unsigned group = 0; group < 4; ++group) {
      if ((group < K) == set) bits |= uint64_t{1} << (2 + group + 8 * std::min(group, K));
    }
    return bits;
  }
  static constexpr uint64_t kSet = 3 | PresenceBits(true);
  static constexpr uint64_t kTested = kSet | PresenceBits(false);
  static constexpr unsigned kUsed = 6 + 8 * K;

  static bool Matches(uint64_t window) { return (window & kTested) == kSet; }
  static uint32_t Value(uint64_t window) {
    uint32_t value = 0;
    for (unsigned k = 0; k < K; ++k) value |= (static_cast<uint32_t>(window >> (3 + 9 * k)) & 0xFFu) << (8 * k);
    return value;
  }
};

// The field's bytes as a new value leaves them (before the XOR with the
// reference field).
inline uint32_t NewValueBytes(uint64_t window, const FieldForm& form) {
  const uint32_t bytes = (static_cast<uint32_t>(window >> 3) & 0xFFu) |
                         (static_cast<uint32_t>(window >> form.shift[0]) & 0xFFu) << 8 |
                         (static_cast<uint32_t>(window >> form.shift[1]) & 0xFFu) << 16 |
                         (static_cast<uint32_t>(window >> form.shift[2]) & 0xFFu) << 24;
  return bytes & form.mask;
}

// The most bytes a coded record of n fields takes, and the 8 a window read
// at its last byte goes past it.
constexpr size_t MaxCodedSize(size_t fieldCount) { return (kLongestField * fieldCount + 7) / 8 + 8; }

// Decodes one record of N fields into out against reference, with no
// check of the input's length: the caller holds at least MaxCodedSize(N)
// bytes at coded. The loop unrolls into one step a field, so that each
// field's branches are predicted apart from the others' (a quote's volume
// changes in nearly every record, its upper half never). A field of the
// commonest forms is told by a mask and takes a fixed number of bits, so
// once its branch is predicted the next field starts without waiting on
// this one's decoding; only the rarer forms wait on the form table.
// Returns as DecodeDeltaFields does.
template <size_t N>
size_t DecodeRecordFast(uint32_t* out, const uint32_t* reference, const uint8_t* coded) {
  static_assert(N > 0 && N < 128);
  const uint8_t* next = coded;  // the first byte not wholly in the window
  uint64_t window = 0;
  unsigned left = 0;  // the window's bits that are coded ones, from bit 0
  bool bad = false;
#pragma GCC unroll 64
  for (size_t i = 0; i < N; ++i) {
    if (left < kLongestField) {
      // The bits already in the window above `left` are the same stream
      // bits the load puts there, so OR-ing them in is exact.
      window |= platform::LoadLE<uint64_t>(next) << left;
      next += (63 - left) >> 3;
      left |= 56;
    }
    if (!(window & 1)) {
      out[i] = reference[i];
      window >>= 1;
      left -= 1;
      continue;
    }
    // Fields of the commonest forms first, each with its bits known
    // before any table is read; the rest from the form table.
    unsigned used;
    if (LowBytes<2>::Matches(window)) {
      out[i] = LowBytes<2>::Value(window) ^ reference[i];
      used = LowBytes<2>::kUsed;
    } else if ((window & 3) == 1) {
      const size_t g = static_cast<size_t>(window >> 2) & 0x7F;
      if (g < N) {
        out[i] = reference[g];
      } else {
        // A field of this record not decoded yet refuses the record; the
        // read goes to a field that holds a value all the same.
        bad |= g - N >= i;
        out[i] = *(g - N < i ? out + (g - N) : reference);
      }
      used = kCopyBits;
    } else if (LowBytes<1>::Matches(window)) {
      out[i] = LowBytes<1>::Value(window) ^ reference[i];
      used = LowBytes<1>::kUsed;
    } else if (LowBytes<3>::Matches(window)) {
      out[i] = LowBytes<3>::Value(window) ^ reference[i];
      used = LowBytes<3>::kUsed;
    } else {
      const FieldForm& form = GetFieldForm(window);
      out[i] = NewValueBytes(window, form) ^ reference[i];
      used = form.used;
    }
    window >>= used;
    left -= used;
  }
  const size_t bits = static_cast<size_t>(next - coded) * 8 - left;
  return bad ? 0 : (bits + 7) / 8;
}

// One record of N fields as DecodeDeltaFields decodes it, with the
// unchecked way inlined into the caller's loop.
template <size_t N>
size_t DecodeRecord(uint32_t* out, const uint32_t* reference, const uint8_t* coded, size_t size) {
  if (size >= MaxCodedSize(N)) return DecodeRecordFast<N>(out, reference, coded);
  return DecodeDeltaFields(out, reference, coded, size, 4 * N);
}

// A decoded record's fields read as the members of its wire record, at
// their offsets in it. The fields were just stored one by one, so each is
// loaded alone: a wider load across two of them would wait until both
// stores had gone to the cache.
class WireWords {
 public:
  explicit WireWords(const uint32_t* fields) : fields_(fields) {}
  uint32_t U32(size_t offset) const { return fields_[offset / 4]; }
  int32_t I32(size_t offset) const { return static_cast<int32_t>(U32(offset)); }
  int64_t I64(size_t offset) const {
    return static_cast<int64_t>(static_cast<uint64_t>(U32(offset + 4)) << 32 | U32(offset));
  }

 private:
  const uint32_t* fields_;
};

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
// Each writes the plain record in place, every byte of it.

// The plain records' forms of a price in thousandths and of a whole number.
void StorePrice(uint8_t* at, double thousandths) { platform::StoreLE<float>(at, PriceFromThousandths(thousandths)); }
void StoreFloat(uint8_t* at, int64_t value) { platform::StoreLE<float>(at, static_cast<float>(value)); }

void ConvertTick(const WireWords& wire, bool indexClass, uint8_t* out) {
  platform::StoreLE<int16_t>(out + offsetof(TickRecord26, minute), static_cast<int16_t>(wire.U32(0)));
  StorePrice(out + offsetof(TickRecord26, price), wire.I32(offsetof(WireTickRecord36, price)));
  StoreFloat(out + offsetof(TickRecord26, volume), wire.I64(offsetof(WireTickRecord36, volume)));
  StoreFloat(out + offsetof(TickRecord26, amount), wire.I64(offsetof(WireTickRecord36, amount)));
  const int32_t value24 = wire.I32(offsetof(WireTickRecord36, value24));
  const int32_t value28 = wire.I32(offsetof(WireTickRecord36, value28));
  if (indexClass) {
    // A count and two zero bytes.
    platform::StoreLE<uint32_t>(out + offsetof(TickRecord26, extra1), static_cast<uint16_t>(value24));
    platform::StoreLE<uint32_t>(out + offsetof(TickRecord26, extra2), static_cast<uint16_t>(value28));
  } else {
    StorePrice(out + offsetof(TickRecord26, extra1), value24);
    StorePrice(out + offsetof(TickRecord26, extra2), value28);
  }
  platform::StoreLE<int32_t>(out + offsetof(TickRecord26, count), wire.I32(offsetof(WireTickRecord36, count)));
}

void ConvertMinute(const WireWords& wire, bool indexClass, uint8_t* out) {
  StorePrice(out + offsetof(MinuteRecord28, price), wire.I32(offsetof(WireMinuteRecord48, price)));
  StoreFloat(out + offsetof(MinuteRecord28, volume), wire.I64(offsetof(WireMinuteRecord48, volume)));
  StoreFloat(out + offsetof(MinuteRecord28, amount), wire.I64(offsetof(WireMinuteRecord48, amount)));
  StoreFloat(out + offsetof(MinuteRecord28, bidVolume), wire.I64(offsetof(WireMinuteRecord48, bidVolume)));
  StoreFloat(out + offsetof(MinuteRecord28, askVolume), wire.I64(offsetof(WireMinuteRecord48, askVolume)));
  constexpr size_t kTail = offsetof(WireMinuteRecord48, tail);
  if (indexClass) {
    // Two i16 counts as they stand, then the index value.
    platform::StoreLE<uint32_t>(out + offsetof(MinuteRecord28, extra20), wire.U32(kTail));
    StorePrice(out + offsetof(MinuteRecord28, extra24), wire.I32(kTail + 4));
  } else {
    StoreFloat(out + offsetof(MinuteRecord28, extra20), wire.I64(kTail));
    platform::StoreLE<int32_t>(out + offsetof(MinuteRecord28, extra24), wire.I32(kTail + 8));
  }
}

void ConvertKLine(const WireWords& wire, bool, uint8_t* out) {
  platform::StoreLE<uint32_t>(out + offsetof(KLineBar, time), wire.U32(offsetof(WireKLineRecord36, time)));
  StorePrice(out + offsetof(KLineBar, open), wire.U32(offsetof(WireKLineRecord36, open)));
  StorePrice(out + offsetof(KLineBar, high), wire.U32(offsetof(WireKLineRecord36, high)));
  StorePrice(out + offsetof(KLineBar, low), wire.U32(offsetof(WireKLineRecord36, low)));
  StorePrice(out + offsetof(KLineBar, close), wire.U32(offsetof(WireKLineRecord36, close)));
  StoreFloat(out + offsetof(KLineBar, volume), wire.I64(offsetof(WireKLineRecord36, volume)));
  StoreFloat(out + offsetof(KLineBar, amount), wire.I64(offsetof(WireKLineRecord36, amount)));
}

// The quote record of a wire quote, as ConvertWireQuote gives it.
void ConvertQuote(const WireWords& wire, uint8_t classCode, uint8_t* out) {
  using W = WireQuoteRecord184;
  using Q = QuoteRecord129;
  if (classCode == 0) std::memset(out, 0, sizeof(Q));
  StorePrice(out + offsetof(Q, prevClose), wire.U32(offsetof(W, prevClose)));
  StorePrice(out + offsetof(Q, open), wire.U32(offsetof(W, open)));
  StorePrice(out + offsetof(Q, high), wire.U32(offsetof(W, high)));
  StorePrice(out + offsetof(Q, low), wire.U32(offsetof(W, low)));
  StorePrice(out + offsetof(Q, last), wire.U32(offsetof(W, last)));
  const int64_t volume = wire.I64(offsetof(W, volume));
  StoreFloat(out + offsetof(Q, volume), volume);
  StoreFloat(out + offsetof(Q, amount), wire.I64(offsetof(W, amount)));
  if (classCode == 0) {
    uint8_t* fields = out + kIndexQuoteExtraOffset;
    StoreFloat(fields, wire.I64(kWireIndexVolumeOffset));
    StoreFloat(fields + 4, wire.I64(kWireIndexVolumeOffset + 8));
    for (size_t k = 0; k < 3; ++k) {
      platform::StoreLE<uint32_t>(fields + 8 + 4 * k, wire.U32(kWireIndexCountOffset + 4 * k));
    }
    StorePrice(fields + 20, wire.I32(kWireIndexPriceOffset));
  } else {
    constexpr std::pair<size_t, size_t> kSides[] = {{offsetof(W, bid), offsetof(Q, bid)},
                                                    {offsetof(W, ask), offsetof(Q, ask)}};
    for (size_t level = 0; level < 5; ++level) {
      for (const auto& [from, to] : kSides) {
        const size_t at = from + level * sizeof(WirePriceLevel);
        uint8_t* pair = out + to + level * sizeof(QuotePricePair);
        StorePrice(pair, wire.U32(at + offsetof(WirePriceLevel, price)));
        StoreFloat(pair + 4, wire.I64(at + offsetof(WirePriceLevel, volume)));
      }
    }
    StorePrice(out + offsetof(Q, interest), wire.U32(offsetof(W, further)));
  }
  platform::StoreLE<int32_t>(out + offsetof(Q, tradeCount), wire.I32(offsetof(W, tradeCount)));
  const int64_t buyVolume = wire.I64(offsetof(W, buyVolume));
  StoreFloat(out + offsetof(Q, buyVolume), buyVolume);
  // Wraps like the server's own 64-bit arithmetic; a buy-side volume above
  // the total gives a negative sell-side volume.
  StoreFloat(out + offsetof(Q, sellVolume),
             static_cast<int64_t>(static_cast<uint64_t>(volume) - static_cast<uint64_t>(buyVolume)));
  StoreFloat(out + offsetof(Q, lastVolume), wire.I64(offsetof(W, lastVolume)));
  out[offsetof(Q, direction)] = 0;
}

// Decodes count chained records from coded and writes their plain forms
// back to back into out. False when a record is damaged.
template <typename Wire, typename Plain>
bool DecodeChained(std::span<const uint8_t> coded, int count, bool indexClass, uint8_t* out,
                   void (*convert)(const WireWords&, bool, uint8_t*)) {
  constexpr size_t kFields = sizeof(Wire) / 4;
  static_assert(sizeof(Wire) % 4 == 0);
  uint32_t records[2][kFields] = {};  // the first record is coded against zeros
  size_t pos = 0;
  for (int i = 0; i < count; ++i) {
    // Each record is decoded into the other array than the one before it.
    uint32_t* const current = records[(i + 1) & 1];
    const size_t used = DecodeRecord<kFields>(current, records[i & 1], coded.data() + pos, coded.size() - pos);
    if (used == 0) return false;
    pos += used;
    convert(WireWords(current), indexClass, out + static_cast<size_t>(i) * sizeof(Plain));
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
           DecodeChained<WireTickRecord36, TickRecord26>(coded, *count, indexClass, records, ConvertTick);
      break;
    case HQ_MINUTE_Z:
    case HQ_HISMINUTE_Z:
      ok = coded.size() / MinCodedSize(sizeof(WireMinuteRecord48)) >= static_cast<size_t>(*count) &&
           DecodeChained<WireMinuteRecord48, MinuteRecord28>(coded, *count, indexClass, records, ConvertMinute);
      break;
    case HQ_KLINE_Z:
      ok = coded.size() / MinCodedSize(sizeof(WireKLineRecord36)) >= static_cast<size_t>(*count) &&
           DecodeChained<WireKLineRecord36, KLineBar>(coded, *count, indexClass, records, ConvertKLine);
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

namespace {

// Any record, checked against `size` as it goes: the way near the end of
// the input and for record sizes no reply uses. A field takes at most 38
// bits; the coded bits are held in a 64-bit window that each field shifts
// on by the bits it took, loaded again from the bytes when fewer than 38
// are left. A run of unchanged fields is a run of zero bits and is taken at
// once. Bits past the end read as zeros, and a record whose bits end past
// `size` is refused at the end.
size_t DecodeFieldsChecked(uint32_t* out, const uint32_t* reference, const uint8_t* coded, size_t size,
                           size_t recordSize) {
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
    const FieldForm& form = GetFieldForm(window);
    const unsigned used = form.used;
    if (used != kCopyBits) {
      out[i] = NewValueBytes(window, form) ^ base;
    } else {
      const size_t g = static_cast<size_t>(window >> 2) & 0x7F;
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

}  // namespace

size_t DecodeDeltaFields(uint32_t* out, const uint32_t* reference, const uint8_t* coded, size_t size,
                         size_t recordSize) {
  constexpr size_t kTickFields = sizeof(WireTickRecord36) / 4;
  constexpr size_t kMinuteFields = sizeof(WireMinuteRecord48) / 4;
  constexpr size_t kQuoteFields = sizeof(WireQuoteRecord184) / 4;
  static_assert(sizeof(WireKLineRecord36) / 4 == kTickFields);
  static constexpr uint32_t kZeros[kQuoteFields] = {};
  const uint32_t* base = reference ? reference : kZeros;
  const size_t n = recordSize / 4;
  if (size >= MaxCodedSize(n)) {
    switch (n) {
      case kTickFields: return DecodeRecordFast<kTickFields>(out, base, coded);
      case kMinuteFields: return DecodeRecordFast<kMinuteFields>(out, base, coded);
      case kQuoteFields: return DecodeRecordFast<kQuoteFields>(out, base, coded);
      default: break;
    }
  }
  return DecodeFieldsChecked(out, reference, coded, size, recordSize);
}

void ConvertWireQuote(QuoteRecord129& out, const WireQuoteRecord184& wire, uint8_t classCode) {
  uint32_t fields[sizeof(wire) / 4];
  std::memcpy(fields, &wire, sizeof(wire));
  ConvertQuote(WireWords(fields), classCode, reinterpret_cast<uint8_t*>(&out));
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
  // reply leaves it as it was; the plain entries are written as the
  // records come. Within a slot-number reply a slot named twice is coded
  // against its record decoded earlier in the reply.
  m_Staged.resize(n);
  m_Slots.resize(n);
  std::array<int, 256> latest;
  latest.fill(-1);
  constexpr size_t kFields = sizeof(WireQuoteRecord184) / 4;
  uint32_t reference[kFields] = {};  // with full keys every record is coded against zeros
  uint32_t fields[kFields];
  uint8_t* entry = out.data() + kRealtimeEntryOffset;
  size_t pos = kQuoteEntryOffset;
  for (size_t i = 0; i < n; ++i, entry += sizeof(QuotePushEntry)) {
    QuoteRefSlot& staged = m_Staged[i];
    if (packed.size() - pos < (fullKeys ? sizeof(StockKey) : 1)) return 0;
    if (fullKeys) {
      std::memcpy(&staged.key, packed.data() + pos, sizeof(StockKey));
      pos += sizeof(StockKey);
    } else {
      const uint8_t slot = packed[pos++];
      if (slot >= m_RefTable.GetCount()) return 0;
      m_Slots[i] = slot;
      staged.key = m_RefTable.GetSlot(slot).key;
      const WireQuoteRecord184& last = latest[slot] >= 0 ? m_Staged[static_cast<size_t>(latest[slot])].record
                                                         : m_RefTable.GetSlot(slot).record;
      std::memcpy(reference, &last, sizeof(last));
      latest[slot] = static_cast<int>(i);
    }
    const size_t used = DecodeRecord<kFields>(fields, reference, packed.data() + pos, packed.size() - pos);
    if (used == 0) return 0;
    pos += used;
    const WireWords wire(fields);
    platform::StoreLE<int16_t>(entry + offsetof(QuotePushEntry, minuteIndex),
                               static_cast<int16_t>(wire.U32(offsetof(WireQuoteRecord184, index)) & 0xFFFF));
    std::memcpy(entry + offsetof(QuotePushEntry, key), &staged.key, sizeof(StockKey));
    ConvertQuote(wire, staged.key.classCode, entry + offsetof(QuotePushEntry, quote));
    std::memcpy(&staged.record, fields, sizeof(fields));
  }

  if (fullKeys) {
    m_RefTable.Replace(m_Staged);
  } else {
    for (size_t i = 0; i < n; ++i) m_RefTable.GetSlot(m_Slots[i]) = m_Staged[i];
  }
  WriteHead(out.data(), packed.data(), HQ_REALTIME);
  platform::StoreLE<uint16_t>(out.data() + kRealtimeCountOffset, static_cast<uint16_t>(n));
  return plainLength;
}
