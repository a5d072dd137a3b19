// Expansion of the quote server's packed replies into the plain replies of
// the request types they answer. Record streams arrive delta-coded field by
// field, text-like replies in a compressed block:
//
//   packed  plain   content
//   0x0211  0x0201  i32 stamp at 4, i32 carried at 8, block at 12
//   0x0311  0x0301  u8 key mode at 4, i16 count at 5, quotes from 7
//   0x0511  0x0501  StockKey at 4, i16 count at 12, chained ticks from 14
//   0x0512  0x0502  as 0x0511
//   0x0611  0x0601  StockKey at 4, i16 count at 12, chained minutes from 14
//   0x0612  0x0602  30 bytes of plain head, i16 count at 30, minutes from 32
//   0x0741  0x0701  StockKey at 4, u8 period, i32 at 13, i16 count at 17,
//                   chained bars from 19
//   0x0B14  0x0B04  16 bytes of plain head (i16 count at 14), block at 16
//                   holding count WireInfoIndexItem89
//   0x0B15  0x0B05  block at 4
//
// Chained: the first record is coded against an all-zero record, each
// further one against the record decoded before it. Every count, length,
// slot and distance of a reply is checked against the bytes it holds; a
// reply that fails a check is refused whole and changes nothing.
#pragma once

#include "quillon/market/records/DataFiles.h"
#include "quillon/market/records/MarketRecords.h"
#include "quillon/market/link/QuoteRefTable.h"
#include "quillon/market/records/WireRecords.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Compressed block: u8 kind at 0, u32 plain size at 1, data from 5. Kind 0
// holds the plain bytes, kind 2 LZ data; any other kind holds nothing.
constexpr size_t kBlockHeadSize = 5;
constexpr uint8_t kBlockStored = 0;
constexpr uint8_t kBlockLz = 2;

// The plain size of a block: 0 for a block of another kind; nullopt when the
// block is cut short or its plain size cannot come out of the bytes it holds.
std::optional<uint32_t> GetBlockPlainSize(std::span<const uint8_t> block);

// Expands a block into out; the bytes produced (its plain size, 0 for other
// kinds), or nullopt when out is too small or the data are damaged: cut
// short, or an LZ copy reaching before the start of the output or with
// distance 0.
//
// LZ data: a u16 flag word gives the next 16 items, least significant bit
// first. Flag 0: one literal byte. Flag 1: bytes b, c; length (b & 15) + 1,
// distance (b >> 4) * 256 + c; the bytes are copied one at a time from the
// output position minus distance, so overlapping copies repeat bytes. A copy
// that runs past the plain size stops there.
std::optional<size_t> DecompressBlock(std::span<uint8_t> out, std::span<const uint8_t> block);

// Decodes one delta-coded record of recordSize / 4 32-bit fields against a
// reference record (all zeros when null). The coded bits are read from the
// least significant bit of each byte up, byte after byte. Per field: bit 0
// means unchanged; else a mode bit: 1, four (presence bit, 8 bits when
// present) groups for bytes 0..3 of a value XORed with the reference field;
// 0, a 7-bit g: reference field g when g < n, else field g - n of this record.
// Returns the coded bytes consumed (a partly used last byte counts), or 0
// when the record runs past `size` bytes or copies a field not yet decoded.
size_t DecodeDeltaFields(uint32_t* out, const uint32_t* reference, const uint8_t* coded,
                         size_t size, size_t recordSize);

// The quote record of a wire quote: prices / 1000, volumes and amounts as
// floats, the sell-side volume as cumulative minus buy-side volume (in 64
// bits), direction 0. Class code 0 uses the index layout.
void ConvertWireQuote(QuoteRecord129& out, const WireQuoteRecord184& wire, uint8_t classCode);

// ---- layouts of the packed replies (offsets from the start of the body) ----

// Quote replies: u8 key mode at 4, i16 count at 5, entries from 7. An entry
// is a StockKey (full keys) or a slot number byte, then a coded quote.
constexpr size_t kQuoteModeOffset = 4;
constexpr size_t kQuoteCountOffset = 5;
constexpr size_t kQuoteEntryOffset = 7;
constexpr uint8_t kQuoteKeysBySlot = 0;
constexpr uint8_t kQuoteKeysFull = 1;

// Market initialisation: i32 stamp at 4, i32 at 8 (the 4 carried bytes of
// the MarketInitHead), block at 12.
constexpr size_t kMarketInitCarriedField = 8;
constexpr size_t kMarketInitBlockOffset = 12;
constexpr size_t kMarketInitCarriedOffset = kMarketInitHeadOffset + offsetof(MarketInitHead, carried);

// Information index: u8 vendor, u8 kind, StockKey and i16 count at 14 as in
// the plain reply, then the block (packed) or the items (plain) from 16. A
// plain item is the 20 field bytes, the u16 title length and the title.
constexpr size_t kInfoIndexCountOffset = 14;
constexpr size_t kInfoIndexItemsOffset = 16;
constexpr size_t kInfoPlainItemHead = kInfoItemFieldsSize + 2;

// Information text: the block at 4 holds the plain body from 4, whose
// length is 41 + the u16 title length at 35 + the i32 text length at 37.
constexpr size_t kInfoTextTitleLengthOffset = 35;
constexpr size_t kInfoTextLengthOffset = 37;
constexpr size_t kInfoTextBodyOffset = 41;

// Chained record replies: bytes 4 up to headEnd are the same in both forms,
// the i16 count moves from packedCount to plainCount, the records start at
// packedRecords and plainRecords; the plain bytes between are zero.
struct ChainedLayout {
  uint16_t packedType;
  size_t headEnd;
  size_t packedCount;
  size_t packedRecords;
  size_t plainCount;
  size_t plainRecords;
  size_t plainRecordSize;
  size_t bufferSpare;  // what the expansion buffer holds beyond the records
};

inline constexpr ChainedLayout kChainedLayouts[] = {
    {HQ_TICKS_Z, 12, 12, 14, 12, 14, sizeof(TickRecord26), 1064},
    {HQ_TRACE_Z, 12, 12, 14, 14, 16, sizeof(TickRecord26), 1040},
    {HQ_MINUTE_Z, 12, 12, 14, 14, 16, sizeof(MinuteRecord28), 1068},
    {HQ_HISMINUTE_Z, 30, 30, 32, 30, 32, sizeof(MinuteRecord28), 1084},
    {HQ_KLINE_Z, 17, 17, 19, 21, 23, sizeof(KLineBar), 1075},
};

// The layout of a chained packed type; null for any other type.
const ChainedLayout* FindChainedLayout(uint16_t packedType);

class ReplyExpander {
 public:
  // The plain type a packed type answers; 0 for any other type.
  static uint16_t GetPlainType(uint16_t packedType);

  // The size of the buffer to expand a packed reply into; 0 when it is not a
  // packed type or too short to hold its head.
  size_t GetExpandBufferSize(std::span<const uint8_t> packed) const;
  // Expands a packed reply into out: the plain reply's serial is the packed
  // one's, its type the plain type. Returns the plain reply's length, or 0
  // when the reply is refused (out is then not a reply and the reference
  // table is as before).
  size_t Expand(std::span<const uint8_t> packed, std::span<uint8_t> out);
  // Both steps; an empty result when the reply is refused.
  std::vector<uint8_t> Expand(std::span<const uint8_t> packed);

  // The link to the quote site is gone: a new link may come from another
  // server whose slots mean other stocks, so the table starts empty again.
  void OnLinkLost() { m_RefTable.Clear(); }
  const QuoteRefTable& GetQuoteRefTable() const { return m_RefTable; }

 private:
  size_t ExpandQuotes(std::span<const uint8_t> packed, std::span<uint8_t> out);

  QuoteRefTable m_RefTable;
  // The keys and wire quotes of the reply being expanded, and the slots it
  // names; kept between replies (a full-key reply trades its slots with the
  // table's) so that a steady stream of replies allocates nothing.
  std::vector<QuoteRefSlot> m_Staged;
  std::vector<uint8_t> m_Slots;
};
