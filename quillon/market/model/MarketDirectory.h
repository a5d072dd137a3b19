// The one map from market id to market: exchange markets 0 to 4 built from
// market initialisations, and the block and user-list pseudo-markets.
// Every look-up goes market (ascending id), table (ascending class
// position), stock (table order); the first match wins. Look-ups that find
// nothing return null, false, -1 or a zero-filled record.
#pragma once

#include "quillon/market/records/MarketRecords.h"
#include "quillon/market/model/MarketTable.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// What receiving a market initialisation did.
enum class MarketInitResult {
  kUnchanged,  // the market already had the image's stamp and trading date
  kRebuilt,    // the market was built (or rebuilt) from the image
  kRefused,    // the image was bad; a market of its id was removed
};

class MarketDirectory {
 public:
  MarketDirectory() = default;
  MarketDirectory(const MarketDirectory&) = delete;
  MarketDirectory& operator=(const MarketDirectory&) = delete;

  MarketTable* GetMarket(int marketId) const;
  MarketTable* GetMarketAt(int n) const;
  int GetMarketCount() const { return static_cast<int>(m_Markets.size()); }
  // An exchange's market id: one below 128 (positive as a signed byte); the
  // block and user-list pseudo-markets take the ids from 128 up.
  static bool IsExchangeMarket(int marketId) { return marketId >= 0 && marketId < 128; }
  // The exchange markets, in ascending id.
  std::vector<const MarketTable*> GetExchangeMarkets() const;
  // The market whose id is the id byte (offset 8) of an HQ_MARKET_INIT image.
  MarketTable* FindMarketOf(const uint8_t* image, size_t size) const;
  // The market whose name (UTF-8) equals the text.
  MarketTable* FindMarketByName(std::string_view name) const;
  // Replaces (and deletes) any market of the table's id.
  void AddMarket(std::unique_ptr<MarketTable> table);
  void RemoveMarket(int marketId);
  void Clear();

  // Clears, then loads Data/NN/market.dat of markets 0 to 4; returns how
  // many markets loaded.
  int LoadMarketFiles(const std::string& programFolder);
  // Receives an HQ_MARKET_INIT image: an image with the kept stamp and
  // trading date changes nothing; otherwise the market is built anew, and
  // removed when the image is bad.
  MarketInitResult ApplyMarketInit(const uint8_t* image, size_t size, const std::string& programFolder);
  // Builds the block pseudo-market from an HQ_BLOCK_TABLE push: one table a
  // block, the union of the exchange classes it names. A push whose counts
  // go past its bytes is refused whole (false).
  bool AddBlockMarket(const uint8_t* push, size_t size);
  // Applies every QuotePushEntry of an HQ_REALTIME reply to the table of its
  // market and class. A reply shorter than its count is refused (false).
  bool ApplyQuoteReply(const uint8_t* reply, size_t size);

  StockTable* GetStockTable(int marketId, int classCode) const;
  StockTable* GetStockTableAt(int marketId, int n) const;
  StockEntry31 FindStockByKey(const StockKey& key) const;
  QuoteRecord129 GetQuote(const StockKey& key) const;
  bool GetFinanceRecord(const StockEntry31& stock, FinanceRecord120& out) const;
  bool GetProfitRecord(const StockEntry31& stock, ProfitRecord56& out) const;
  // The stock's slot in its market's data files, or -1.
  int GetStockIndex(const StockKey& key) const;
  // kind 3: the Shanghai composite (0, 0, "000001"); kind 4: the Shenzhen
  // component index (1, 0, "399001").
  bool GetIndexStock(int kind, StockEntry31& out) const;
  // First stock of the market whose 6-character code equals the text.
  bool FindStockByCode(StockEntry31& out, std::string_view code, int marketId) const;
  // First stock of the market whose name begins with the text (UTF-8).
  bool FindStockByName(StockEntry31& out, std::string_view text, int marketId) const;
  bool FindStockByNameInAll(StockEntry31& out, std::string_view text) const;
  // Copies the 8-byte name of the first stock with the code, walking the
  // classes of the market's head; out is unchanged when none.
  void GetStockNameByCode(int marketId, const char code[6], char out[8]) const;
  bool IsIndexStock(const StockEntry31& stock) const;
  // The calendar of the stock's market: 0 and -1 for an unknown market.
  int GetTradingMinutes(const StockEntry31& stock) const;
  int IndexToTime(const StockEntry31& stock, int index) const;
  // Position of the market among the markets and of the class's table
  // among its tables.
  bool FindClassPosition(uint8_t marketId, uint8_t classCode, int& marketPosition, int& tablePosition) const;

 private:
  std::map<int, std::unique_ptr<MarketTable>> m_Markets;
  std::array<MarketTable*, 256> m_ById{};  // the same markets, by id
};
