// A deterministic demo exchange: Shanghai (0) and Shenzhen (1) with an
// index class and a few hundred stocks, B shares, bonds and funds, a block
// push over them, and quotes that move one minute at a time. The same seed
// gives the same bytes on every run, so tests and the quote peer share it.
#pragma once

#include "quillon/market/records/MarketRecords.h"
#include "quillon/market/model/StockTable.h"

#include <array>
#include <cstdint>
#include <vector>

class DemoMarket {
 public:
  static constexpr uint64_t kDefaultSeed = 20091218;
  // The id of the block pseudo-market of the block push.
  static constexpr uint8_t kBlockMarketId = 0x80;

  explicit DemoMarket(uint64_t seed = kDefaultSeed, int32_t tradeDate = 20091218);

  uint64_t GetSeed() const { return m_nSeed; }

  // The HQ_MARKET_INIT image (serial 0) of market 0 or 1; empty otherwise.
  const std::vector<uint8_t>& GetMarketInit(int marketId) const;
  // An HQ_BLOCK_TABLE push whose blocks are unions of the demo classes.
  std::vector<uint8_t> BuildBlockTable() const;

  // Every stock of both markets, in market order, with its current quote.
  const StockTable& GetStocks() const { return m_Stocks; }
  // Moves every quote one trading minute on (up to the day's last minute).
  void Advance();
  // The minute index of the current quotes; -1 before the first Advance.
  int GetMinuteIndex() const { return m_nMinuteIndex; }
  // The current quote of a stock as pushed; false when the key is unknown.
  bool GetPushEntry(const StockKey& key, QuotePushEntry& out) const;
  // An HQ_REALTIME reply holding the current quotes of the known keys.
  std::vector<uint8_t> BuildRealtimeReply(const std::vector<StockKey>& keys, uint16_t serial) const;

 private:
  struct Random {
    uint64_t state;
    uint64_t Next();
    double Uniform();  // [0, 1)
    int Below(int n) { return static_cast<int>(Uniform() * n); }
  };

  void BuildMarket(int marketId, int32_t tradeDate);
  void MoveStock(int i);
  void MoveIndices();

  uint64_t m_nSeed;
  Random m_Random;
  std::array<std::vector<uint8_t>, 2> m_Images;
  StockTable m_Stocks;
  int m_nMinuteIndex = -1;
};
