// The price distribution of one stock: how much traded at each price. A
// price is keyed by its text as the price column shows it (the sign of its
// comparison with the previous close, then the price at the stock's
// decimals), so two prices that show alike share one row. Rows run from
// the lowest price to the highest. Ticks and quote pushes carry cumulative
// totals, so each adds its growth since the last one; bars carry their own
// volume. A zero price is no trade and is skipped entirely.
#pragma once

#include "quillon/market/records/DataFiles.h"
#include "quillon/market/records/MarketRecords.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class PriceMap {
 public:
  // What a row counts: an index's amounts (shown in ten thousands) or a
  // stock's volumes (shown in hands).
  enum class Measure { kVolume, kAmount };
  using Row = std::pair<std::string, std::string>;

  explicit PriceMap(Measure measure = Measure::kVolume) : measure_(measure) {}

  // A new stock: its previous close, price decimals and hand size (1 when
  // 0); the distribution starts empty and waits for the day's ticks.
  void Reset(double reference, int decimals, double handSize);

  // The day's ticks replace the distribution.
  void LoadTicks(const std::vector<TickRecord26>& ticks);
  // A realtime quote adds the growth of its cumulative total at its latest
  // price. Until the ticks came it only sets the total the next quote
  // grows from: the day's whole total belongs to no single price. True
  // when a row took the growth.
  bool AddQuote(const QuoteRecord129& quote);
  // The bars replace the distribution, each bar's volume at its close.
  void LoadBars(const std::vector<KLineBar>& bars);

  // The key of a price: "+", "-" or "=" against the reference, then the
  // price at the stock's decimals ("=" only with decimals).
  std::string KeyOf(double price) const;
  // Price key and quantity text of every price, lowest price first.
  std::vector<Row> Rows() const;
  std::size_t Size() const { return entries_.size(); }
  double GetLast() const { return last_; }

 private:
  struct Entry {
    std::string key;
    double quantity = 0;
  };
  void Clear();
  // Adds quantity at price; false for a zero price, which is skipped.
  bool Add(double price, double quantity);
  // Adds the growth of a cumulative total at price; false for a zero price.
  bool AddGrowth(double price, double cumulative);

  Measure measure_;
  double reference_ = 0, handSize_ = 1;
  int decimals_ = 2;
  double last_ = 0;
  bool loaded_ = false;  // the day's ticks have come since the last reset
  // Keyed by the number the key text shows, without its sign.
  std::map<double, Entry> entries_;
};
