// One market: its head with the class entries (exchange markets only), its
// own record, and one StockTable per stock class (or per block, for the
// pseudo-markets), kept in ascending class position.
#pragma once

#include "quillon/market/records/MarketRecords.h"
#include "quillon/market/model/StockTable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class FinanceTableFile;

class MarketTable {
 public:
  MarketTable() = default;
  // A pseudo-market without a head.
  MarketTable(uint8_t marketId, std::string name);
  MarketTable(const MarketTable&) = delete;
  MarketTable& operator=(const MarketTable&) = delete;

  // The bytes an HQ_MARKET_INIT image needs for its head, class entries and
  // stock records; 0 when the image is too short for them or its counts are
  // out of range (no class, more than 5 sessions, a negative stock count).
  static size_t MeasureMarketInit(const uint8_t* image, size_t size);
  // The path of market.dat of a market under a program folder.
  static std::string MarketFilePath(const std::string& programFolder, int marketId);
  // The path of the finance table file of a market.
  static std::string FinanceFilePath(const std::string& programFolder, int marketId);

  // Builds the market from an HQ_MARKET_INIT image (a reply body or the
  // content of market.dat), then loads its profit and finance records from
  // the program folder. A bad image is refused whole and changes nothing.
  bool LoadFromReply(const uint8_t* image, size_t size, const std::string& programFolder);
  // Builds the market from Data/NN/market.dat of the program folder.
  bool LoadFromFile(const std::string& programFolder, int marketId);
  // Writes the market as an HQ_MARKET_INIT image with serial 0 to
  // Data/NN/market.dat; false when it has no head or the file cannot be
  // created.
  [[nodiscard]] bool WriteMarketFile(const std::string& programFolder) const;
  // Deletes all tables, drops the head and sets the stamp to 0.
  void Clear();
  // True when the image carries the kept stamp and trading date.
  bool IsSameStamp(const uint8_t* image, size_t size) const;

  // Stores a table under a class (or block) position, replacing any there.
  void SetStockTable(int position, std::unique_ptr<StockTable> table);
  StockTable* GetStockTable(int classCode) const;
  StockTable* GetStockTableAt(int n) const;
  StockTable* FindStockTableByName(std::string_view name) const;
  // Position among the tables of the first table of that class, or -1.
  int FindTableIndex(int classCode) const;
  // Number of tables.
  int GetClassCount() const { return static_cast<int>(m_Tables.size()); }
  // Sum of the stocks of all tables.
  int GetStockCount() const;
  // Position of the stock in market order (its slot in the data files), or
  // -1 when its class or the stock is not here.
  int GetSlotIndex(const StockKey& key) const;

  bool IsIndexClass(int classCode) const;
  bool IsNotIndexClass(int classCode) const { return !IsIndexClass(classCode); }

  // Trading calendar. Minute index 0 is the first session's open; times
  // are minutes after midnight.
  int GetTradingMinutes() const;
  int IndexToTime(int index) const;
  int TimeToIndex(int time) const;
  int PeriodEndTime(int index, int period) const;
  // For the periods 16, 32, 64, 128 (15 to 120 minutes): true when both
  // times fall in the same bar counted from the open.
  bool IsSamePeriod(int time1, int time2, int period) const;

  // Rebuilds the finance records of every table from the market's finance
  // table file; false (records unchanged) when it is missing, bad or empty.
  bool LoadFinanceRecords(const std::string& programFolder);
  // The same from a finance table held in memory, as a site sent it.
  bool LoadFinanceTable(const uint8_t* data, size_t size);
  // Rebuilds the profit records of every table from SPROFIT2.BIN.
  void LoadProfitRecords(const std::string& programFolder);

  uint8_t GetMarketId() const { return m_byMarketId; }
  const std::string& GetName() const { return m_strName; }
  int32_t GetStamp() const { return m_nStamp; }
  bool HasHead() const { return m_bHasHead; }
  const MarketInitHead& GetHead() const { return m_Head; }
  const std::vector<StockClassEntry>& GetClassEntries() const { return m_Classes; }
  // The market's own record (the stock flagged with a space), zero if none.
  const StockEntry31& GetMarketEntry() const { return m_MarketEntry; }

 private:
  // Rebuilds the finance records of every table from a loaded finance table.
  bool TakeFinanceTable(FinanceTableFile& file);

  bool m_bHasHead = false;
  MarketInitHead m_Head{};
  std::vector<StockClassEntry> m_Classes;
  StockEntry31 m_MarketEntry;
  std::vector<std::pair<int, std::unique_ptr<StockTable>>> m_Tables;  // ascending position
  std::string m_strName;
  int32_t m_nStamp = 0;
  uint8_t m_byMarketId = 0;
};
