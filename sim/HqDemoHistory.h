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
// The trading day of a date (yyyymmdd): the date itself on a weekday, else
// the Friday before it.
int32_t DemoTradingDayOf(int32_t date);

// Trading days of history a stock has before the trading date: enough
// that a month chart as wide as a screen is full (about 27 years).
constexpr int kDemoHistoryDays = 7000;
// The kDemoHistoryDays weekdays before the trading date, then the trading
// date, oldest first.
std::vector<int32_t> DemoTradingDays(const DemoMarket& market);

// Decimals of the stock's prices: 3 for bonds and funds, else 2.
int DemoPriceDecimals(const DemoMarket& market, const StockKey& key);

// The stock's raw day bars, oldest first: one a day of its history, the
// last closing at the quote's previous close, then, once the market has
// traded, the bar of the trading date, which is the quote's open, high, low,
// last price, volume and amount. Empty for a key the market does not hold.
std::vector<KLineBar> DemoDayBars(const DemoMarket& market, const StockKey& key);
// Days of minute bars a stock has, the last its newest day bar: enough
// that a 120-minute chart as wide as a screen is full.
constexpr int kDemoMinuteDays = 160;
// The stock's bars of a minute period (7 to 128), cut by the market's
// sessions; empty for an unknown key or another period.
std::vector<KLineBar> DemoMinuteBars(const DemoMarket& market, const StockKey& key, uint8_t period);
// Minutes of a trading day: 9:30-11:30 and 13:00-15:00.
constexpr int kDemoDayMinutes = 241;
// The first `count` minutes of a day that ends there as the bar says: from
// its open to its close through its high and low, its volume spread over
// the minutes as trading goes, busiest at the open and the close and
// varying from minute to minute, each minute's amount its volume at its
// price (so that the running average price follows the day) up to the
// day's amount, prices on the tick of `decimals` (2 or 3) decimals,
// volumes and amounts whole.
std::vector<MinuteRecord28> DemoDayMinutes(const KLineBar& day, int count, int decimals);
// The minutes of the trading date up to the market's current one, each the
// quote as it stood at that minute's end (DemoMarket::GetDayMinutes), so
// that every request and every push tells the same day. False for an
// unknown key.
bool DemoTodayMinutes(const DemoMarket& market, const StockKey& key, std::vector<MinuteRecord28>& out);
// The stock's ex-rights events (bonus shares), ordered by date; every third
// stock has two.
std::vector<ExRightsRecord168> DemoExRights(const DemoMarket& market, const StockKey& key);

// HQ_KLINE: the bars of the period, the newest `held` left out and at
// most `asked` before them.
std::vector<Body> AnswerDemoKLine(const DemoMarket& market, const uint8_t* body, size_t size);
// HQ_KLINE_DOWNLOAD: the day or 5-minute bars of the dates from +13 to +17
// (yyyymmdd), the request's 21 bytes echoed before the count.
std::vector<Body> AnswerDemoKLineDownload(const DemoMarket& market, const uint8_t* body, size_t size);
// HQ_EXRIGHTS_EX: the stock's events, also when it has none.
std::vector<Body> AnswerDemoExRights(const DemoMarket& market, const uint8_t* body, size_t size);

}  // namespace hqsim
