// The small tick list of the price panel's "明细" tab: the last ten trades
// of the current security (HQ_TICKS asks for eleven, the oldest only
// serving as the base of the differences) and one more row for each later
// quote in which volume and amount grew. The newest row is always in view.
// The panel creates the variant for its kind of security: an index list
// shows amounts, a stock list volumes with the side that started the trade
// (and the number of trades for Shenzhen), a futures list volumes with the
// change of open interest and the kind of trade.
#pragma once

#include "quillon/market/records/DataFiles.h"
#include "quillon/quotes/MiniListTable.h"

#include <functional>
#include <string>
#include <vector>

class MainFrameServices;

// A push row waiting to be added.
struct PendingTickRow {
  std::string time, price, volume, amount, trades;
  double estimate = 0;
};

class CMiniTraceDetailTable : public CMiniListTable {
 public:
  static constexpr int kTicksWanted = 11;
  static constexpr int kRowsShown = 10;

  // frame: where requests go; null sends none.
  CMiniTraceDetailTable(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock);

  void ReloadColors() override;
  void OnReply(const std::uint8_t* packet, std::size_t length) override;
  // Asks for the last eleven trades.
  void RequestData(bool useCache) override;
  void SetStock(StockEntry31 stock) override;

  // The load slot: deletes the rows; the variants add theirs.
  virtual void LoadTicks(const std::vector<TickRecord26>& ticks);
  // The push slot of the index and stock lists.
  virtual void AppendQuote(const QuoteRecord129& quote, int minuteIndex);

  double GetLastVolume() const { return lastVolume_; }
  double GetLastAmount() const { return lastAmount_; }
  std::int32_t GetLastTrades() const { return lastTrades_; }

 protected:
  // The cells of trade i; ticks[i - 1] precedes it unless i is 0.
  using RowMaker = std::function<std::vector<std::string>(const TickRecord26* ticks, int i, float volume,
                                                          float amount)>;
  // Rows of the trades, from the second when more than ten came; a trade
  // without price, volume or amount ends the loading there.
  void LoadRows(const std::vector<TickRecord26>& ticks, const RowMaker& make);
  void AddTexts(const std::vector<std::string>& texts);
  // The growth of volume and amount since the last totals, which take the
  // quote's; false when either did not grow (the amount is then not looked
  // at unless the volume grew).
  bool TakeGrowth(const QuoteRecord129& q, double& volume, double& amount);
  std::string TimeText(int minuteIndex) const;
  std::string PriceText(double price) const;

  MainFrameServices* frame_;
  QuoteRecord129 kept_{};  // the last quote pushed
  double lastVolume_ = 0, lastAmount_ = 0;
  std::int32_t lastTrades_ = 0;
  std::vector<PendingTickRow> pending_;
};

class CMiniTraceDetailTableIndex : public CMiniTraceDetailTable {
 public:
  CMiniTraceDetailTableIndex(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock);
  void LoadTicks(const std::vector<TickRecord26>& ticks) override;
  void AppendQuote(const QuoteRecord129& quote, int minuteIndex) override;
};

class CMiniTraceDetailTableStock : public CMiniTraceDetailTable {
 public:
  CMiniTraceDetailTableStock(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock);
  // Shenzhen stocks show the number of trades as a fourth column.
  void SetStock(StockEntry31 stock) override;
  void LoadTicks(const std::vector<TickRecord26>& ticks) override;
  void AppendQuote(const QuoteRecord129& quote, int minuteIndex) override;
};

class CMiniTraceDetailTableFutures : public CMiniTraceDetailTable {
 public:
  CMiniTraceDetailTableFutures(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock);
  void LoadTicks(const std::vector<TickRecord26>& ticks) override;
  void AppendQuote(const QuoteRecord129& quote, int minuteIndex) override;

 private:
  // Time, price, signed volume, open-interest change and kind of trade.
  std::vector<std::string> FuturesRow(const std::string& time, const std::string& priceText, int hands,
                                      int interestChange, double previous, double price) const;
};
