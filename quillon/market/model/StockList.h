// A paged list of stocks kept by a view: the entries and the index of the
// first entry shown.
#pragma once

#include "quillon/market/records/MarketRecords.h"

#include <cstdint>
#include <vector>

class StockList {
 public:
  void AddStock(const StockEntry31& entry) { m_Stocks.push_back(entry); }
  // Empties the list, making room for n entries; returns whether n > 0.
  bool Clear(int n);

  // Sets the current index without a check.
  void SetCurrentIndex(int32_t i) { m_nCurrent = i; }
  int32_t GetCurrentIndex() const { return m_nCurrent; }
  // Moves the current index n ahead when it stays inside the list.
  bool PageForward(int n);
  // Moves the current index n back, stopping at 0; false when it was 0.
  bool PageBack(int n);
  // Current index to 0; true when it moved and the list is not empty.
  bool ResetToFirst();
  // Makes the entry with that key current; false when absent.
  bool SetCurrentStock(const StockKey& key);
  // Copy of the current entry; false when the index is outside the list.
  bool GetCurrent(StockEntry31& out) const;
  // Appends up to n entries from the current index; returns how many.
  int CopyPage(std::vector<StockEntry31>& out, int n) const;

  int GetCount() const { return static_cast<int>(m_Stocks.size()); }
  const std::vector<StockEntry31>& GetStocks() const { return m_Stocks; }

 private:
  std::vector<StockEntry31> m_Stocks;
  int32_t m_nCurrent = 0;
};
