// The last quote the server sent for each stock of the latest full-key
// quote reply. Slot-number quote replies are coded against these records
// and name a stock by its slot (one byte) instead of its 8-byte key.
#pragma once

#include "quillon/market/records/MarketRecords.h"
#include "quillon/market/records/WireRecords.h"

#include <vector>

#pragma pack(push, 1)
// One slot: the stock and its last decoded wire quote.
struct QuoteRefSlot {
  StockKey key;
  WireQuoteRecord184 record;
};
static_assert(sizeof(QuoteRefSlot) == 192);
#pragma pack(pop)

class QuoteRefTable {
 public:
  int GetCount() const { return static_cast<int>(m_Slots.size()); }

  // Takes the slots of a full-key reply, and hands back the old ones for
  // the caller to reuse.
  void Replace(std::vector<QuoteRefSlot>& replacement) { m_Slots.swap(replacement); }
  // Forgets every slot: the next slot-number reply cannot be expanded until
  // a full-key reply has arrived.
  void Clear() { m_Slots.clear(); }

  QuoteRefSlot& GetSlot(int i) { return m_Slots[static_cast<size_t>(i)]; }
  const QuoteRefSlot& GetSlot(int i) const { return m_Slots[static_cast<size_t>(i)]; }

 private:
  std::vector<QuoteRefSlot> m_Slots;
};
