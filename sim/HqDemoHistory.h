// The demo market's history: day bars of every stock up to the trading
// date with a few ex-rights events, the longer periods built from them,
// and the answers to HQ_KLINE and HQ_EXRIGHTS_EX. Everything follows from
// the market's seed and the stock's key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "quillon/market/records/DataFiles.h"
#include "testing/DemoMarket.h"

namespace hqsim {

// A reply body as the quote site sends it: packet head and payload.
using Body = std::vector<uint8_t>;

// The trading date of the demo market.
int32_t DemoTradeDate(const DemoMarket& market);

// Trading days of history a stock has.
constexpr int kDemoHistoryDays = 600;

// The stock's raw day bars, oldest first, the last on the trading date;
// empty for a key the market does not hold.
std::vector<KLineBar> DemoDayBars(const DemoMarket& market, const StockKey& key);
// Days of minute bars a stock has, the last on the trading date.
constexpr int kDemoMinuteDays = 10;
// The stock's bars of a minute period (7 to 128), cut by the market's
// sessions; empty for an unknown key or another period.
std::vector<KLineBar> DemoMinuteBars(const DemoMarket& market, const StockKey& key, uint8_t period);
// Minutes of a trading day: 9:30-11:30 and 13:00-15:00.
constexpr int kDemoDayMinutes = 241;
// The minutes of a day bar: from its open to its close through its high
// and low, its volume and amount spread evenly.
std::vector<MinuteRecord28> DemoDayMinutes(const KLineBar& day);
// The stock's ex-rights events (bonus shares), ordered by date; every third
// stock has two.
std::vector<ExRightsRecord168> DemoExRights(const DemoMarket& market, const StockKey& key);

// HQ_KLINE: the bars of the period, the newest `held` left out and at
// most `asked` before them.
std::vector<Body> AnswerDemoKLine(const DemoMarket& market, const uint8_t* body, size_t size);
// HQ_EXRIGHTS_EX: the stock's events, also when it has none.
std::vector<Body> AnswerDemoExRights(const DemoMarket& market, const uint8_t* body, size_t size);

}  // namespace hqsim
