/*
 * Pages through a vector by moving one index, which the reading methods check again because
 * SetCurrentIndex and Clear can leave it outside the entries.
 */
#include "quillon/market/model/StockList.h"

#include "quillon/market/model/StockTable.h"

#include <algorithm>

bool StockList::Clear(int n) {
  m_Stocks.clear();
  if (n > 0) m_Stocks.reserve(static_cast<size_t>(n));
  return n > 0;
}

bool StockList::PageForward(int n) {
  // Added in 64 bits so that a large n cannot overflow; with 5 entries and index 3, n = 2 gives 5
  // and is refused.
  const int64_t next = static_cast<int64_t>(m_nCurrent) + n;
  if (next < 0 || next >= static_cast<int64_t>(m_Stocks.size())) return false;
  m_nCurrent = static_cast<int32_t>(next);
  return true;
}

bool StockList::PageBack(int n) {
  if (m_nCurrent == 0) return false;
  m_nCurrent = static_cast<int32_t>(std::max<int64_t>(0, static_cast<int64_t>(m_nCurrent) - n));
  return true;
}

bool StockList::ResetToFirst() {
  const bool moved = m_nCurrent != 0;
  m_nCurrent = 0;
  return moved && !m_Stocks.empty();
}

bool StockList::SetCurrentStock(const StockKey& key) {
  // The first of equal keys wins, and a miss leaves the index where it was.
  const int i = StockTable::FindStock(m_Stocks, key);
  if (i < 0) return false;
  m_nCurrent = i;
  return true;
}

bool StockList::GetCurrent(StockEntry31& out) const {
  if (m_nCurrent < 0 || m_nCurrent >= GetCount()) return false;
  out = m_Stocks[m_nCurrent];
  return true;
}

int StockList::CopyPage(std::vector<StockEntry31>& out, int n) const {
  if (m_nCurrent < 0 || m_nCurrent >= GetCount() || n <= 0) return 0;
  // With 5 entries, index 3 and n = 4, min(4, 2) gives 2.
  const int copied = std::min(n, GetCount() - m_nCurrent);
  out.insert(out.end(), m_Stocks.begin() + m_nCurrent, m_Stocks.begin() + m_nCurrent + copied);
  return copied;
}
