// The stocks of one stock class or block, with their quotes, finance and
// profit records in parallel vectors. Markets own one table per class;
// views keep their own tables as the stock list of a page.
#pragma once

#include "quillon/market/records/MarketRecords.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class StockTable {
 public:
  StockTable() = default;
  // A table of that one stock with a zero quote carrying its previous close.
  explicit StockTable(const StockEntry31& entry);

  // Appends the other table's stocks, quotes, finance and profit records;
  // duplicates are kept.
  void Append(const StockTable& other);
  // Replaces the stocks; each gets a zero quote carrying its previous
  // close. Finance and profit records are left as they are.
  void SetStocks(const std::vector<StockEntry31>& stocks);
  // Appends the stock with a zero quote when its key is not yet present.
  bool AddStock(const StockEntry31& entry);
  // Removes the stock and whatever quote, finance and profit record stands
  // at its position.
  bool RemoveStock(const StockKey& key);
  void Clear();

  // Position of the first stock with this key, or -1.
  int FindStock(const StockKey& key) const;
  // Position of the first stock with this 6-character code, or -1.
  int FindStockByCode(const char code[6]) const;
  // mode 1: first stock whose code equals the 6 characters of text; mode 0:
  // first stock whose name begins with text (UTF-8). Copies entry and quote.
  bool FindStockBy(StockEntry31& entry, QuoteRecord129& quote, std::string_view text, int mode) const;

  // Entry i, zero-filled when i is out of range.
  void GetStock(StockEntry31& out, int i) const;
  // Entry i; out is left unchanged when i is out of range.
  void CopyStockAt(StockEntry31& out, int i) const;
  // Quote i, zero-filled when i is out of range.
  void GetQuote(QuoteRecord129& out, int i) const;
  bool GetFinanceRecord(FinanceRecord120& out, int i) const;
  bool GetProfitRecord(ProfitRecord56& out, int i) const;
  // Overwrites what is given (null: left alone) at 0 <= i < count.
  bool SetStockAt(const StockEntry31* entry, const QuoteRecord129* quote, int i);
  void ReplaceStockAt(const StockEntry31& entry, int i);
  // True when both hold the same keys in the same order.
  bool HasSameStocks(const StockTable& other) const;

  // Applies count QuotePushEntry records (139 bytes each) held in bytes
  // bytes. A reply shorter than its count is refused whole (false).
  bool ApplyQuoteReply(const void* records, int count, size_t bytes);
  // Applies the records of a reply from the first one on while they are
  // of the first one's market and class; returns how many that is.
  int ApplyPushedRun(const uint8_t* entries, int count);

  // Gives each stock the last record whose code matches its own (a zero
  // record when none). Does nothing for an empty table.
  void SetFinanceRecords(const FinanceRecord120* records, size_t count);
  // Rebuilds the profit records from config/SPROFIT2.BIN of the program
  // folder; a missing or malformed file leaves them empty. Only a share
  // (a stock of a class that is no index class, flagged neither fund nor
  // bond) takes its entry: the file is keyed by code alone, and an index,
  // fund or bond may carry the code of a share of the other market (the
  // Shanghai composite index 000001 and the Shenzhen share 000001), whose
  // earnings are not its own. Every other stock gets a zero record.
  void LoadProfitRecords(const std::string& programFolder);
  // The same from a file image already read (null: no file).
  void LoadProfitRecords(const uint8_t* file, size_t size);

  int GetCount() const { return static_cast<int>(m_Stocks.size()); }
  const std::vector<StockEntry31>& GetStocks() const { return m_Stocks; }
  const std::vector<QuoteRecord129>& GetQuotes() const { return m_Quotes; }
  int GetFinanceCount() const { return static_cast<int>(m_Finance.size()); }
  int GetProfitCount() const { return static_cast<int>(m_Profit.size()); }
  int16_t GetMinuteIndex() const { return m_nMinuteIndex; }
  const std::string& GetName() const { return m_strName; }
  void SetName(std::string name) { m_strName = std::move(name); }
  uint8_t GetClassCode() const { return m_byClassCode; }
  void SetClassCode(uint8_t code) { m_byClassCode = code; }
  // Marks the table as one of an index class, as its market's class entry
  // says; its stocks then take no earnings. Set before the profit records
  // are loaded.
  void SetIndexClass(bool index) { m_bIndexClass = index; }
  // A stock of this table that takes an entry of SPROFIT2.BIN: a share,
  // not an index, a fund or a bond, which have no finance figures.
  bool IsShare(const StockEntry31& stock) const;

  // The same look-ups over any entry array (a StockList's entries).
  static int FindStock(const std::vector<StockEntry31>& stocks, const StockKey& key);
  static void GetStock(const std::vector<StockEntry31>& stocks, StockEntry31& out, int i);
  static bool HasSameStocks(const std::vector<StockEntry31>& a, const std::vector<StockEntry31>& b);

 private:
  void Changed() { m_bIndexValid = false; }
  void BuildIndex() const;
  // Applies the records of a push, each to the first stock of its key
  // (records of stocks not in the table are passed over); with kOneClass
  // it stops at the first record of another market or class. Returns how
  // many records it went through.
  template <bool kOneClass>
  int ApplyPushed(const uint8_t* entries, int count);

  std::vector<StockEntry31> m_Stocks;
  std::vector<QuoteRecord129> m_Quotes;  // always as long as m_Stocks
  std::vector<FinanceRecord120> m_Finance;
  std::vector<ProfitRecord56> m_Profit;
  int16_t m_nMinuteIndex = 0;
  std::string m_strName;
  uint8_t m_byClassCode = 0;
  bool m_bIndexClass = false;

  // Open-addressing hash indexes over m_Stocks (positions, -1 empty), by
  // whole key and by code, built on the first look-up after a change.
  mutable std::vector<int32_t> m_KeySlots;
  mutable std::vector<int32_t> m_CodeSlots;
  mutable bool m_bIndexValid = false;
  mutable bool m_bUniqueKeys = false;  // no key twice, as of the last index
  int m_nNextPushed = 0;
};

// The path of the profit file under a program folder.
std::string ProfitFilePath(const std::string& programFolder);
