#include "sim/HqDemoIntraday.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/CodePage.h"
#include "quillon/market/records/DataFiles.h"
#include "quillon/market/records/InfoPackets.h"
#include "quillon/market/records/WireRecords.h"
#include "sim/HqDemoHistory.h"

namespace hqsim {
namespace {

constexpr int kInfoItems = 5;

// Gives a past day's minutes of an index the breadth of its market: shares
// up and down follow the index's move from the reference price, and their
// plain mean moves a little more than the index.
void AddPastBreadth(std::vector<MinuteRecord28>& minutes, float reference, int stockCount) {
  const int flat = stockCount / 25;
  for (MinuteRecord28& m : minutes) {
    const double change = static_cast<double>(m.price) / reference - 1.0;
    const int advancing = static_cast<int>(std::lround((stockCount - flat) * std::clamp(0.5 + 20 * change, 0.02, 0.98)));
    m.extra20.counts.first = static_cast<int16_t>(advancing);
    m.extra20.counts.second = static_cast<int16_t>(stockCount - flat - advancing);
    m.extra24.indexValue = PriceFromThousandths(std::round(change * 1.1 * 1e7));
  }
}

Body SeriesHead(uint16_t serial, uint16_t type, const StockKey& key) {
  Body out;
  AppendValue(out, serial);
  AppendValue(out, type);
  AppendValue(out, key);
  return out;
}

// Company information (kind 3) comes in the sections of an F10 page; the
// other kinds are numbered news items.
constexpr const char* kF10Sections[kInfoItems] = {"公司概况", "财务分析", "股本结构", "股东研究", "分红扩股"};

std::string InfoTitle(const StockKey& key, int kind, int n) {
  const std::string code(key.code, strnlen(key.code, sizeof key.code));
  if (kind == 3) return platform::Utf8ToAnsi(std::string(kF10Sections[n]) + " " + code);
  return platform::Utf8ToAnsi("资讯" + std::to_string(kind) + "-" + std::to_string(n) + " " + code);
}

std::string InfoText(const StockKey& key, int32_t id) {
  const std::string code(key.code, strnlen(key.code, sizeof key.code));
  return platform::Utf8ToAnsi("演示资讯正文，编号 " + std::to_string(id) + "，证券 " + code + "。\r\n详见 http://www.example.com/info/" +
                              std::to_string(id) + " 。");
}

// Kinds 0, 2, 4 and 5 list the items of the trading day only.
bool IsDailyKind(int kind) { return kind == 0 || kind == 2 || kind == 4 || kind == 5; }

// Item n (0 newest) of a kind: its id and its date.
int32_t InfoId(int kind, int n) { return 1000 * (kind + 1) + n + 1; }
int32_t InfoDate(const std::vector<int32_t>& days, int kind, int n) {
  return days[days.size() - 1 - (IsDailyKind(kind) ? 0 : static_cast<size_t>(n))];
}

// The A shares (class 1) of a market: what its indices count.
int ShareCount(const DemoMarket& market, uint8_t marketId) {
  const std::vector<StockEntry31>& stocks = market.GetStocks().GetStocks();
  return static_cast<int>(std::count_if(stocks.begin(), stocks.end(), [&](const StockEntry31& stock) {
    return stock.key.market == marketId && stock.key.classCode == 1;
  }));
}

}  // namespace

std::vector<Body> AnswerDemoMinute(const DemoMarket& market, const uint8_t* body, size_t size) {
  if (size < 18) return {};
  const StockKey key = ReadAt<StockKey>(body, 4);
  std::vector<MinuteRecord28> minutes;
  if (!DemoTodayMinutes(market, key, minutes)) return {};
  Body out = SeriesHead(ReadAt<uint16_t>(body, 0), HQ_MINUTE, key);
  AppendValue(out, int16_t{0});
  AppendValue(out, static_cast<int16_t>(minutes.size()));
  for (const MinuteRecord28& m : minutes) AppendValue(out, m);
  return {out};
}

std::vector<Body> AnswerDemoHisMinute(const DemoMarket& market, const uint8_t* body, size_t size) {
  if (size < 22) return {};
  const StockKey key = ReadAt<StockKey>(body, 4);
  const int32_t wantedDate = ReadAt<int32_t>(body, 12);
  const int16_t daysBack = ReadAt<int16_t>(body, 16);
  const std::vector<KLineBar> days = DemoDayBars(market, key);
  if (days.size() < kDemoHistoryDays) return {};
  // A day is asked for by its date with days back 0 (the chart of one past
  // day), else by its days back from the trading date through the history.
  size_t at = 0;
  if (daysBack == 0 && wantedDate != 0) {
    const auto first = days.begin() + 1, end = days.begin() + kDemoHistoryDays;
    const auto found = std::lower_bound(first, end, wantedDate,
                                        [](const KLineBar& bar, int32_t date) { return static_cast<int32_t>(bar.time) < date; });
    if (found == end || static_cast<int32_t>(found->time) != wantedDate) return {};
    at = static_cast<size_t>(found - days.begin());
  } else {
    if (daysBack < 1 || daysBack >= kDemoHistoryDays) return {};
    at = kDemoHistoryDays - static_cast<size_t>(daysBack);
  }
  const KLineBar& day = days[at];
  HisMinuteHead head{};
  head.serial = ReadAt<uint16_t>(body, 0);
  head.type = HQ_HISMINUTE;
  head.key = key;
  head.date = static_cast<int32_t>(day.time);
  head.daysBack = daysBack;
  head.version = static_cast<int32_t>(day.time);
  head.count = kDemoDayMinutes;
  std::vector<MinuteRecord28> minutes = DemoDayMinutes(day, kDemoDayMinutes, DemoPriceDecimals(market, key));
  if (key.classCode == 0) AddPastBreadth(minutes, days[at - 1].close, ShareCount(market, key.market));
  Body out;
  AppendValue(out, head);
  // The day's previous close at +22 and the volume base of its volume
  // ratio at +26, the stock's own as the market lists it.
  WriteAt(out.data(), 22, days[at - 1].close);
  StockEntry31 stock;
  market.GetStocks().GetStock(stock, market.GetStocks().FindStock(key));
  WriteAt(out.data(), 26, stock.volumeRefer);
  for (const MinuteRecord28& m : minutes) AppendValue(out, m);
  return {out};
}

// HQ_TICKS: the last `count` trades, count at +12, trades from +14.
// HQ_TRACE: the day's trades behind a 16-byte head, count at +14.
std::vector<Body> AnswerDemoTicks(const DemoMarket& market, const uint8_t* body, size_t size) {
  const bool trace = ReadAt<uint16_t>(body, 2) == HQ_TRACE;
  if (size < (trace ? 18u : 14u)) return {};
  const StockKey key = ReadAt<StockKey>(body, 4);
  std::vector<MinuteRecord28> minutes;
  QuotePushEntry now;
  if (!DemoTodayMinutes(market, key, minutes) || !market.GetPushEntry(key, now)) return {};
  // The trades so far share out the quote's count as the minutes share out
  // its volume, so the last trade's count is the quote's and a later push
  // counts on from it.
  const double trades = now.quote.tradeCount;
  const double volume = now.quote.volume;
  const int64_t tickSize = DemoPriceDecimals(market, key) == 3 ? 1 : 10;
  std::vector<TickRecord26> ticks;
  for (size_t i = 0; i < minutes.size(); ++i) {
    TickRecord26 tick{};
    tick.minute = static_cast<int16_t>(i);
    tick.price = minutes[i].price;
    tick.volume = minutes[i].volume;
    tick.amount = minutes[i].amount;
    if (key.classCode == 0) {
      // An index trade carries its market's shares up and down.
      tick.extra1.index.count = minutes[i].extra20.counts.first;
      tick.extra2.index.count = minutes[i].extra20.counts.second;
    } else {
      // A stock's trade carries the best bid and ask after it, a tick either side.
      tick.extra1.price = PriceFromThousandths(static_cast<double>(ThousandthsFromPrice(minutes[i].price) - tickSize));
      tick.extra2.price = PriceFromThousandths(static_cast<double>(ThousandthsFromPrice(minutes[i].price) + tickSize));
    }
    tick.count = volume > 0 ? static_cast<int32_t>(std::lround(trades * minutes[i].volume / volume)) : 0;
    ticks.push_back(tick);
  }
  Body out = SeriesHead(ReadAt<uint16_t>(body, 0), trace ? HQ_TRACE : HQ_TICKS, key);
  size_t first = 0;
  if (trace) {
    AppendValue(out, int16_t{0});
  } else {
    const int16_t wanted = ReadAt<int16_t>(body, 12);
    first = ticks.size() - std::min<size_t>(ticks.size(), static_cast<size_t>(std::max<int16_t>(wanted, 0)));
  }
  AppendValue(out, static_cast<int16_t>(ticks.size() - first));
  for (size_t i = first; i < ticks.size(); ++i) AppendValue(out, ticks[i]);
  return {out};
}

std::vector<Body> AnswerDemoInfoIndex(const DemoMarket& market, const uint8_t* body, size_t size) {
  if (size < 22) return {};
  const int kind = body[5];
  const StockKey key = ReadAt<StockKey>(body, 6);
  const std::vector<int32_t> days = DemoTradingDays(market);
  if (kind > 5 || days.size() < kInfoItems) return {};
  Body out(body, body + 14);
  AppendValue(out, int16_t{kInfoItems});
  // An F10 page lists its sections in order; news comes newest first.
  for (int i = 0; i < kInfoItems; ++i) {
    const int n = kind == 3 ? i : kInfoItems - 1 - i;
    const std::string title = InfoTitle(key, kind, n);
    const InfoIndexItemHead head{InfoId(kind, n), 0, 1, InfoDate(days, kind, n), 100000 + n * 100,
                                 static_cast<int16_t>(title.size())};
    AppendValue(out, head);
    out.insert(out.end(), title.begin(), title.end());
  }
  return {out};
}

std::vector<Body> AnswerDemoInfoText(const DemoMarket& market, const uint8_t* body, size_t size) {
  if (size < 22) return {};
  const int kind = body[5];
  const StockKey key = ReadAt<StockKey>(body, 6);
  const int32_t id = ReadAt<int32_t>(body, 14);
  // Any id may come in: the item's place is taken in 64 bits.
  const int64_t place = int64_t{id} - InfoId(kind, 0);
  const std::vector<int32_t> days = DemoTradingDays(market);
  if (kind > 5 || place < 0 || place >= kInfoItems || days.size() < kInfoItems) return {};
  const int n = static_cast<int>(place);
  const std::string title = InfoTitle(key, kind, n);
  const std::string text = InfoText(key, id);
  Body out(body, body + 14);
  AppendValue(out, id);
  AppendValue(out, int32_t{0});
  AppendValue(out, int32_t{1});
  AppendValue(out, InfoDate(days, kind, n));
  AppendValue(out, int32_t{100000 + n * 100});
  out.push_back(kInfoPlainText);
  AppendValue(out, static_cast<int16_t>(title.size()));
  AppendValue(out, static_cast<int32_t>(text.size()));
  out.insert(out.end(), title.begin(), title.end());
  out.insert(out.end(), text.begin(), text.end());
  return {out};
}

}  // namespace hqsim
