// A deterministic demo exchange of the real one's size: Shanghai (0) and
// Shenzhen (1), 5,000 stocks in all, with an index class, A and B shares,
// bonds and funds, a block push over them, and quotes that move one minute
// at a time. The same seed gives the same bytes on every run, so tests and
// the quote peer share it.
//
// Its quotes hold only what the wire carries: prices are the floats nearest
// their decimal prices (whole thousandths of a yuan), volumes and amounts
// whole numbers, the direction byte 0 (the receiver judges each trade), and
// the index class follows the index layout. Each index is made of its
// own stocks (all shares, A or B shares, the largest A shares, a board).
#pragma once

#include "quillon/market/records/DataFiles.h"
#include "quillon/market/records/MarketRecords.h"
#include "quillon/market/model/StockTable.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

class DemoMarket {
 public:
  static constexpr uint64_t kDefaultSeed = 20091218;
  // The trading date tests build the market at; the quote peer program
  // dates its market at today's trading day instead.
  static constexpr int32_t kDefaultTradeDate = 20091218;
  // The id of the block pseudo-market of the block push.
  static constexpr uint8_t kBlockMarketId = 0x80;
  // The class codes of the indices and of the A and B shares in both
  // markets.
  static constexpr uint8_t kIndexClass = 0;
  static constexpr uint8_t kAShareClass = 1;
  static constexpr uint8_t kBShareClass = 2;
  // The last minute index of the day (9:30-11:30 and 13:00-15:00).
  static constexpr int kLastMinute = 240;

#pragma pack(push, 1)
  // What the indices of a market carry beside their prices, from its A
  // shares: bytes 36-59 of a quote in the index layout.
  //   0  float  total volume of the five bid levels
  //   4  float  total volume of the five ask levels
  //   8  i32    number of shares   12 i32 shares up   16 i32 shares down
  //  20  float  change of their plain mean, hundredths of a percent
  struct Breadth {
    float bidVolume;
    float askVolume;
    int32_t stockCount;
    int32_t advancing;
    int32_t declining;
    float meanChange;
  };
#pragma pack(pop)
  static_assert(sizeof(Breadth) == 24);
  // The breadth an index's quote carries in its layout.
  static Breadth ReadBreadth(const QuoteRecord129& quote);
  // The bid and ask totals a quote shows: an index's are its stocks', a
  // stock's are the sums of its five levels.
  struct BookTotals {
    float bid = 0;
    float ask = 0;
  };
  static BookTotals GetBookTotals(const StockEntry31& stock, const QuoteRecord129& quote);

  explicit DemoMarket(uint64_t seed = kDefaultSeed, int32_t tradeDate = kDefaultTradeDate);

  // A volume or amount as the wire carries it: the nearest whole number.
  static float WholeNumber(double value) { return static_cast<float>(std::round(value)); }

  uint64_t GetSeed() const { return seed_; }

  // The HQ_MARKET_INIT image (serial 0) of market 0 or 1; empty otherwise.
  const std::vector<uint8_t>& GetMarketInit(int marketId) const;
  // An HQ_BLOCK_TABLE push whose blocks are unions of the demo classes.
  std::vector<uint8_t> BuildBlockTable() const;

  // Every stock of both markets, in market order, with its current quote.
  const StockTable& GetStocks() const { return stocks_; }
  // Moves every quote one trading minute on; at the day's last minute the
  // quotes go on moving and the minute index stays.
  void Advance();
  // The minute index of the current quotes; -1 before the first Advance.
  int GetMinuteIndex() const { return minuteIndex_; }
  // The breadth of market 0 or 1 at a minute up to the current one; zero
  // for any other.
  Breadth GetBreadth(int marketId, int minute) const;
  // The minutes of the day up to the current one, each the stock's quote as
  // it stood at the end of that minute, as HQ_MINUTE carries it: last price,
  // running volume and amount, the bid and ask totals of the book, and a
  // stock's running buy volume and deal count or an index's shares up and
  // down and their plain mean change. A minute once passed stays as it was;
  // the current one is the quote. Before the first Advance, one minute at
  // the previous close. False when the key is unknown.
  bool GetDayMinutes(const StockKey& key, std::vector<MinuteRecord28>& out) const;
  // The positions of the stocks an index is made of; empty for any other key.
  std::vector<int> GetIndexMembers(const StockKey& key) const;
  // The current quote of a stock as pushed; false when the key is unknown.
  bool GetPushEntry(const StockKey& key, QuotePushEntry& out) const;
  // An HQ_REALTIME reply holding the current quotes of the known keys.
  std::vector<uint8_t> BuildRealtimeReply(const std::vector<StockKey>& keys, uint16_t serial) const;

  // The demo's stream of draws: the same state gives the same draws on
  // every machine. The market's own stream moves its quotes; a figure of
  // the demo that must not move them draws from a stream of its own.
  struct Random {
    uint64_t state;
    uint64_t Next();
    double Uniform();  // [0, 1)
    int Below(int n) { return static_cast<int>(Uniform() * n); }
    double Between(double low, double high) { return low + (high - low) * Uniform(); }
  };

 private:
  // What an index takes from its stocks.
  struct Totals {
    double change = 0;  // weighted by value, a fraction of the previous close
    double volume = 0;
    double amount = 0;
    double buyVolume = 0;
    int64_t trades = 0;
    Breadth breadth{};
  };

  void BuildMarket(int marketId, int32_t tradeDate, std::vector<StockEntry31>& stocks);
  void ChooseIndexMembers();
  double WeightOf(int i) const;
  Totals Sum(const std::vector<int>& members) const;
  void MoveStock(int i);
  void MoveIndices();
  void KeepMinute();

  uint64_t seed_;
  Random random_;
  std::array<std::vector<uint8_t>, 2> images_;
  StockTable stocks_;
  int minuteIndex_ = -1;
  // Each market's breadth minute by minute.
  std::array<std::vector<Breadth>, 2> breadth_;
  // Every stock's minute (by position), minute by minute.
  std::vector<std::vector<MinuteRecord28>> minutes_;
  // Each market's A shares, and each index with its stocks, by position.
  std::array<std::vector<int>, 2> shares_;
  std::vector<std::pair<int, std::vector<int>>> indices_;
};
