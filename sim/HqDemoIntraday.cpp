#include "sim/HqDemoIntraday.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/CodePage.h"
#include "quillon/market/records/DataFiles.h"
#include "sim/HqDemoHistory.h"

namespace hqsim {
namespace {

constexpr int kInfoItems = 5;

// The minutes of the trading date so far; false for an unknown key.
bool TodayMinutes(const DemoMarket& market, const StockKey& key, std::vector<MinuteRecord28>& out) {
  QuotePushEntry entry;
  if (!market.GetPushEntry(key, entry)) return false;
  const QuoteRecord129& q = entry.quote;
  const int count = std::min(std::max(market.GetMinuteIndex(), 0) + 1, kDemoDayMinutes);
  const float open = q.open > 0 ? q.open : q.prevClose;
  const float last = q.last > 0 ? q.last : open;
  const float high = std::max({q.high, open, last});
  const float low = q.low > 0 ? std::min({q.low, open, last}) : std::min(open, last);
  const float share = static_cast<float>(kDemoDayMinutes) / static_cast<float>(count);
  // The day so far is the start of a whole day with these prices.
  out = DemoDayMinutes(KLineBar{0, open, high, low, last, q.volume * share, q.amount * share});
  out.resize(static_cast<size_t>(count));
  out.back().price = last;
  return true;
}

Body SeriesHead(uint16_t serial, uint16_t type, const StockKey& key) {
  Body out;
  AppendValue(out, serial);
  AppendValue(out, type);
  AppendValue(out, key);
  return out;
}

std::string InfoTitle(const StockKey& key, int kind, int n) {
  return platform::Utf8ToAnsi("资讯" + std::to_string(kind) + "-" + std::to_string(n) + " " +
                              std::string(key.code, sizeof key.code));
}

std::string InfoText(const StockKey& key, int32_t id) {
  return platform::Utf8ToAnsi("演示资讯正文，编号 " + std::to_string(id) + "，证券 " +
                              std::string(key.code, sizeof key.code) + "。");
}

// Item n (0 newest) of a kind: its id and its date.
int32_t InfoId(int kind, int n) { return 1000 * (kind + 1) + n + 1; }

}  // namespace

std::vector<Body> AnswerDemoMinute(const DemoMarket& market, const uint8_t* body, size_t size) {
  if (size < 18) return {};
  const StockKey key = ReadAt<StockKey>(body, 4);
  std::vector<MinuteRecord28> minutes;
  if (!TodayMinutes(market, key, minutes)) return {};
  Body out = SeriesHead(ReadAt<uint16_t>(body, 0), HQ_MINUTE, key);
  AppendValue(out, int16_t{0});
  AppendValue(out, static_cast<int16_t>(minutes.size()));
  for (const MinuteRecord28& m : minutes) AppendValue(out, m);
  return {out};
}

std::vector<Body> AnswerDemoHisMinute(const DemoMarket& market, const uint8_t* body, size_t size) {
  if (size < 22) return {};
  const StockKey key = ReadAt<StockKey>(body, 4);
  const int16_t daysBack = ReadAt<int16_t>(body, 16);
  const std::vector<KLineBar> days = DemoDayBars(market, key);
  if (days.empty() || daysBack < 1 || daysBack >= static_cast<int>(days.size())) return {};
  const KLineBar& day = days[days.size() - 1 - static_cast<size_t>(daysBack)];
  HisMinuteHead head{};
  head.serial = ReadAt<uint16_t>(body, 0);
  head.type = HQ_HISMINUTE;
  head.key = key;
  head.date = static_cast<int32_t>(day.time);
  head.daysBack = daysBack;
  head.version = static_cast<int32_t>(day.time);
  head.count = kDemoDayMinutes;
  Body out;
  AppendValue(out, head);
  for (const MinuteRecord28& m : DemoDayMinutes(day)) AppendValue(out, m);
  return {out};
}

// HQ_TICKS: the last `count` trades, count at +12, trades from +14.
// HQ_TRACE: the day's trades behind a 16-byte head, count at +14.
std::vector<Body> AnswerDemoTicks(const DemoMarket& market, const uint8_t* body, size_t size) {
  const bool trace = ReadAt<uint16_t>(body, 2) == HQ_TRACE;
  if (size < (trace ? 18u : 14u)) return {};
  const StockKey key = ReadAt<StockKey>(body, 4);
  std::vector<MinuteRecord28> minutes;
  if (!TodayMinutes(market, key, minutes)) return {};
  std::vector<TickRecord26> ticks;
  for (size_t i = 0; i < minutes.size(); ++i) {
    TickRecord26 tick{};
    tick.minute = static_cast<int16_t>(i);
    tick.price = minutes[i].price;
    tick.volume = minutes[i].volume;
    tick.amount = minutes[i].amount;
    tick.extra1.price = minutes[i].price - 0.01f;
    tick.extra2.price = minutes[i].price + 0.01f;
    tick.count = static_cast<int32_t>(i + 1) * 17;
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
  const std::vector<KLineBar> days = DemoDayBars(market, market.GetStocks().GetStocks().front().key);
  if (kind > 5 || days.size() < kInfoItems) return {};
  Body out(body, body + 14);
  AppendValue(out, int16_t{kInfoItems});
  for (int n = kInfoItems - 1; n >= 0; --n) {
    const std::string title = InfoTitle(key, kind, n);
    const InfoIndexItemHead head{InfoId(kind, n), 0, 1, static_cast<int32_t>(days[days.size() - 1 - static_cast<size_t>(n)].time),
                                 100000 + n * 100, static_cast<int16_t>(title.size())};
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
  const std::vector<KLineBar> days = DemoDayBars(market, market.GetStocks().GetStocks().front().key);
  if (kind > 5 || place < 0 || place >= kInfoItems || days.size() < kInfoItems) return {};
  const int n = static_cast<int>(place);
  const std::string title = InfoTitle(key, kind, n);
  const std::string text = InfoText(key, id);
  Body out(body, body + 14);
  AppendValue(out, id);
  AppendValue(out, int32_t{0});
  AppendValue(out, int32_t{1});
  AppendValue(out, static_cast<int32_t>(days[days.size() - 1 - static_cast<size_t>(n)].time));
  AppendValue(out, int32_t{100000 + n * 100});
  out.push_back(0);
  AppendValue(out, static_cast<int16_t>(title.size()));
  AppendValue(out, static_cast<int32_t>(text.size()));
  out.insert(out.end(), title.begin(), title.end());
  out.insert(out.end(), text.begin(), text.end());
  return {out};
}

}  // namespace hqsim
