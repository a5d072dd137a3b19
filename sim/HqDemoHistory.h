// The demo market's history: day bars of every stock up to the trading
// date with a few ex-rights events, the longer periods built from them,
// and the answers to HQ_KLINE and HQ_EXRIGHTS_EX. Everything follows from
// the market's seed and the stock's key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "quillon/market/DataFiles.h"
#include "sim/HqDemoReplies.h"

namespace hqsim {

// Trading days of history a stock has.
constexpr int kDemoHistoryDays = 600;

// The stock's raw day bars, oldest first, the last on the trading date;
// empty for a key the market does not hold.
std::vector<KLineBar> DemoDayBars(const DemoMarket& market, const StockKey& key);
// The stock's ex-rights events (bonus shares), ordered by date; every third
// stock has two.
std::vector<ExRightsRecord168> DemoExRights(const DemoMarket& market, const StockKey& key);

// HQ_KLINE: the bars of day, week and month periods, the newest `held`
// left out and at most `asked` before them. Other periods get no answer.
std::vector<Body> AnswerDemoKLine(const DemoMarket& market, const uint8_t* body, size_t size);
// HQ_EXRIGHTS_EX: the stock's events, also when it has none.
std::vector<Body> AnswerDemoExRights(const DemoMarket& market, const uint8_t* body, size_t size);

}  // namespace hqsim
