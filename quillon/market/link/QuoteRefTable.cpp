/*
 * A changed count replaces every slot with a fresh one; a negative count empties the table.
 */
#include "quillon/market/link/QuoteRefTable.h"

void QuoteRefTable::Resize(int count) {
  if (count == GetCount()) return;
  m_Slots.assign(static_cast<size_t>(count < 0 ? 0 : count), QuoteRefSlot{});
}
