// The quote peer's side of the packed replies: turns a plain reply into the
// packed form that ReplyExpander reads back. Prices become thousandths and
// volumes whole numbers, as the server keeps them; everything else is exact.
#pragma once

#include "quillon/market/link/ReplyExpander.h"

#include <cstdint>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Appends one delta-coded record of recordSize / 4 fields against a
// reference (all zeros when null). An unchanged field takes one bit, a field
// found among the reference's or the earlier fields of the record a copy of
// 9 bits, any other field only its bytes that differ from the reference.
void EncodeDeltaFields(std::vector<uint8_t>& out, const uint32_t* fields, const uint32_t* reference,
                       size_t recordSize);

// A compressed block of the given kind (kBlockStored or kBlockLz) holding
// the plain bytes.
std::vector<uint8_t> EncodeBlock(std::span<const uint8_t> plain, uint8_t kind);

// The wire quote that ConvertWireQuote turns into the entry's quote (the
// sell-side volume and direction are not sent; the receiver derives them).
WireQuoteRecord184 WireQuoteFromEntry(const QuotePushEntry& entry);

class ReplyEncoder {
 public:
  // The packed type of a plain reply type; 0 when it has none.
  static uint16_t GetPackedType(uint16_t plainType);

  // The packed form of a plain reply; empty when its type has no packed
  // form or the reply cannot be packed (cut short, or an information title
  // longer than the packed item holds).
  std::vector<uint8_t> Pack(std::span<const uint8_t> plain);

  // Which plain reply types go out packed; none until switched on.
  void SetPacked(uint16_t plainType, bool packed);
  bool IsPacked(uint16_t plainType) const;
  // A reply as it goes out: packed when its type is switched on and it can
  // be packed, else as it is.
  std::vector<uint8_t> Answer(std::span<const uint8_t> plain);

  // The kind of the blocks of market initialisations and information
  // replies (LZ unless set).
  void SetBlockKind(uint8_t kind) { m_nBlockKind = kind; }
  // A new connection: the receiver starts with an empty reference table.
  void Reset();

 private:
  std::vector<uint8_t> PackQuotes(std::span<const uint8_t> plain);

  uint8_t m_nBlockKind = kBlockLz;
  std::unordered_set<uint16_t> m_PackedTypes;
  // What the receiver's reference table holds after the replies sent.
  std::vector<QuoteRefSlot> m_Slots;
  std::unordered_map<uint64_t, uint8_t> m_SlotOfKey;  // slots below 256
};
