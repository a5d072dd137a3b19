/*
 * Makes up the demo market's price history on request and packs it into reply bodies. The day bars
 * are the root: a random walk goes backwards from the quote's previous close, seeded by the market
 * and the stock's key, and nothing is kept between calls. Minute bars are cut out of the day bars,
 * weeks and months are merged from them, and the ex-rights records take their dates and closes
 * from them, so a change to the walk shows in all the answers. Positions are shared too: bar i
 * belongs to day i of the calendar, and the events sit at fixed bar positions.
 */
#include "sim/HqDemoHistory.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "quillon/market/store/KLineFiles.h"
#include "quillon/market/model/MarketTable.h"
#include "quillon/market/records/QuoteRequests.h"
#include "quillon/market/records/TradingCalendar.h"
#include "quillon/market/records/WireRecords.h"

namespace hqsim {
namespace {

// The splitmix64 step: an odd constant is added, then shifts and multiplications spread each input
// bit over the whole word, so neighbouring seeds give unrelated results.
uint64_t Mix(uint64_t z) {
  z += 0x9e3779b97f4a7c15ULL;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// The key's raw bytes are the seed, so the key must fit in 8 bytes; a shorter one leaves the rest
// zero. Mixing the key before the XOR keeps similar codes from getting similar streams.
uint64_t KeySeed(const DemoMarket& market, const StockKey& key) {
  uint64_t value = 0;
  std::memcpy(&value, &key, sizeof key);
  return Mix(market.GetSeed() ^ Mix(value));
}

// A random stream that feeds each output back as its next state. The top 53 bits, as many as a
// double holds exactly, are scaled by 2^-53, so Uniform gives 0 up to but not including 1.
struct Stream {
  uint64_t state;
  double Uniform() { return static_cast<double>((state = Mix(state)) >> 11) * 0x1.0p-53; }
};

// The date before a yyyymmdd date.
int32_t PreviousDate(int32_t date) {
  int year = date / 10000;
  int month = date / 100 % 100;
  int day = date % 100 - 1;
  // Day 0 stands for the last day of the month before: 20240301 becomes 20240229, and 20240101
  // becomes 20231231.
  if (day == 0) {
    if (--month == 0) {
      month = 12;
      --year;
    }
    day = DaysInMonth(year, month);
  }
  return year * 10000 + month * 100 + day;
}

// Bar positions of the events and their bonus shares per 10 (x 1000).
struct Event {
  // The first bar that trades without the bonus; the bars below this position are the ones scaled
  // up.
  int index;
  int32_t bonus;
};
// The choice hangs on the key's seed alone, so the day bars and the ex-rights records agree on
// which stocks have events. The list must stay ordered by position, because DemoExRights writes
// its records in this order.
std::vector<Event> Events(const DemoMarket& market, const StockKey& key) {
  if (KeySeed(market, key) % 3 != 0) return {};
  return {{kDemoHistoryDays - 370, 5000}, {kDemoHistoryDays - 120, 3000}};
}

// A price on the tick of `decimals` (2 or 3) decimals: the float nearest it.
float OnTick(double price, int decimals) {
  // With 2 decimals a price of 12.346 is 12346 thousandths, 1234.6 ticks, rounded to 1235 ticks
  // and so 12.35.
  const double tick = decimals == 3 ? 1.0 : 10.0;  // thousandths
  return PriceFromThousandths(std::round(price * 1000.0 / tick) * tick);
}

}  // namespace

// Read from the init image of market 0 for both markets; 0 when the image is too short to hold the
// date.
int32_t DemoTradeDate(const DemoMarket& market) {
  const std::vector<uint8_t>& image = market.GetMarketInit(0);
  return image.size() >= kMarketInitDateOffset + 4 ? ReadAt<int32_t>(image.data(), kMarketInitDateOffset) : 0;
}

// Date and weekday step back together, (weekday + 6) % 7 being the day before: Sunday 20240602
// passes Saturday and stops at Friday 20240531. A date that cannot be converted comes back
// unchanged.
int32_t DemoTradingDayOf(int32_t date) {
  if (!MakeTimeFromDate(date)) return date;
  for (int weekday = GetDayOfWeek(date); weekday == 0 || weekday == 6; weekday = (weekday + 6) % 7) {
    date = PreviousDate(date);
  }
  return date;
}

std::vector<int32_t> DemoTradingDays(const DemoMarket& market) {
  const int32_t tradeDate = DemoTradeDate(market);
  if (!MakeTimeFromDate(tradeDate)) return {};
  std::vector<int32_t> days;
  int32_t date = tradeDate;
  int weekday = GetDayOfWeek(date);
  // Collected newest first and reversed afterwards. The trading date is added last without a
  // weekday test, so the list has kDemoHistoryDays + 1 entries and back() is the trading date.
  while (static_cast<int>(days.size()) < kDemoHistoryDays) {
    date = PreviousDate(date);
    weekday = (weekday + 6) % 7;
    if (weekday != 0 && weekday != 6) days.push_back(date);
  }
  std::reverse(days.begin(), days.end());
  days.push_back(tradeDate);
  return days;
}

// A key that is not in the stock list gets 2 decimals.
int DemoPriceDecimals(const DemoMarket& market, const StockKey& key) {
  const int i = market.GetStocks().FindStock(key);
  return i >= 0 && (market.GetStocks().GetStocks()[static_cast<size_t>(i)].flags & kStockFlagThreeDecimals) ? 3 : 2;
}

std::vector<MinuteRecord28> DemoDayMinutes(const KLineBar& day, int count, int decimals) {
  std::vector<MinuteRecord28> minutes(static_cast<size_t>(std::max(count, 0)));
  const double open = day.open;
  const double close = day.close;
  // Each minute's weight depends on the minute alone, so the minutes of a
  // day keep their shape while the day goes on.
  std::vector<double> traded(minutes.size());
  // Seeded by the day's date and opening price, neither of which changes as the day goes on, so
  // minute i draws the same number whatever `count` is.
  Stream random{Mix(day.time) ^ Mix(static_cast<uint64_t>(std::lround(open * 1000.0)))};
  double total = 0;
  for (int i = 0; i < count; ++i) {
    // x runs from -1 to 1 over the full day, not over `count`. The weight is 3.5 at both ends and
    // 1 at midday, before the random factor of 0.3 to 1.7.
    const double x = static_cast<double>(i) / (kDemoDayMinutes - 1) * 2 - 1;
    total += (1 + 2.5 * x * x) * (0.3 + 1.4 * random.Uniform());
    traded[static_cast<size_t>(i)] = total;
  }
  for (int i = 0; i < count; ++i) {
    // Here x spans only the minutes asked for, so the path ends at the close; a single minute
    // takes x = 1, which avoids dividing by zero.
    const double x = count > 1 ? static_cast<double>(i) / (count - 1) : 1.0;
    double price = open + (close - open) * x;
    // The first wave lifts the middle of the day towards the high, the second dips in the first
    // half and rises in the second. With open and close 10, high 10.2 and low 9.8, x = 0.75 gives
    // about 10.34, which the clamp cuts to 10.2.
    price += (day.high - std::max(open, close)) * std::sin(x * 3.14159265) -
             (std::min(open, close) - day.low) * std::sin(x * 6.2831853);
    price = std::clamp(price, static_cast<double>(day.low), static_cast<double>(day.high));
    const double share = traded[static_cast<size_t>(i)] / total;
    MinuteRecord28& m = minutes[static_cast<size_t>(i)];
    m.price = OnTick(price, decimals);
    m.volume = DemoMarket::WholeNumber(day.volume * share);
    m.bidVolume = DemoMarket::WholeNumber(m.volume / 50.0);
    m.askVolume = DemoMarket::WholeNumber(m.volume / 60.0);
  }
  // The last minute takes the bar's own close and volume, free of rounding. This must come before
  // the amounts are summed, since they are worked out from these prices and volumes.
  if (count > 0) {
    minutes.back().price = day.close;
    minutes.back().volume = day.volume;
  }
  // Each minute's shares change hands at its price, so the running amount
  // over the running volume is the day's average price so far; scaled so
  // that the last minute's amount is the day's.
  std::vector<double> paid(minutes.size());
  double sum = 0;
  float before = 0;
  for (size_t i = 0; i < minutes.size(); ++i) {
    // Volumes are running totals, so the difference is this minute's own. Volumes 100 and 300 at
    // prices 10 and 11 give sums of 1000 and 3200; for a day's amount of 6400 they become 2000 and
    // 6400.
    sum += static_cast<double>(minutes[i].price) * (minutes[i].volume - before);
    before = minutes[i].volume;
    paid[i] = sum;
  }
  for (size_t i = 0; i < minutes.size(); ++i) {
    minutes[i].amount = sum > 0 ? DemoMarket::WholeNumber(day.amount * paid[i] / sum) : 0;
  }
  if (count > 0) minutes.back().amount = day.amount;
  return minutes;
}

bool DemoTodayMinutes(const DemoMarket& market, const StockKey& key, std::vector<MinuteRecord28>& out) {
  return market.GetDayMinutes(key, out);
}

std::vector<KLineBar> DemoDayBars(const DemoMarket& market, const StockKey& key) {
  QuotePushEntry entry;
  if (!market.GetPushEntry(key, entry) || entry.quote.prevClose <= 0) return {};
  const std::vector<int32_t> days = DemoTradingDays(market);
  if (days.empty()) return {};
  const int decimals = DemoPriceDecimals(market, key);
  // Each bar takes five draws in a fixed order: open, high, low, volume, then the step to the
  // earlier close. Adding, dropping or reordering a draw changes the whole history before that
  // point.
  Stream random{KeySeed(market, key)};
  const std::vector<Event> events = Events(market, key);
  // An index trades what its stocks trade: its volume is theirs, and its
  // amount their volume at their prices, which move with the index.
  double shares = 1;
  double paidPerPoint = 1;
  if (const std::vector<int> members = market.GetIndexMembers(key); !members.empty()) {
    double prices = 0;
    for (int m : members) prices += market.GetStocks().GetStocks()[static_cast<size_t>(m)].prevClose;
    shares = static_cast<double>(members.size());
    // Yuan per index point: members averaging 12 yuan under an index of 3000 give 0.004, so a past
    // level of 3030 counts as 12.12 yuan a share.
    paidPerPoint = prices / shares / entry.quote.prevClose;
  }
  // A walk backwards from the previous close in adjusted prices; raw prices
  // before an event are higher by its factor.
  std::vector<KLineBar> bars(kDemoHistoryDays);
  double close = entry.quote.prevClose;
  for (size_t i = bars.size(); i-- > 0;) {
    // A bonus of 5000 is 5 shares per 10, a factor of 1.5, and 3000 gives 1.3. Bars before both
    // events are scaled by 1.95, those between them by 1.3, later ones by 1.
    double scale = 1;
    for (const Event& e : events) {
      if (static_cast<int>(i) < e.index) scale *= (10 + e.bonus / 1000.0) / 10;
    }
    const double open = close * (1 + (random.Uniform() - 0.5) * 0.04);
    const double high = std::max(open, close) * (1 + random.Uniform() * 0.02);
    const double low = std::min(open, close) * (1 - random.Uniform() * 0.02);
    const float volume = DemoMarket::WholeNumber(std::floor(1000 + random.Uniform() * 20000) * 100 * shares);
    KLineBar& bar = bars[i];
    bar.time = static_cast<uint32_t>(days[i]);
    bar.open = OnTick(open * scale, decimals);
    bar.high = OnTick(high * scale, decimals);
    bar.low = OnTick(low * scale, decimals);
    bar.close = OnTick(close * scale, decimals);
    bar.volume = volume;
    bar.amount = DemoMarket::WholeNumber(volume * (high + low) / 2 * scale * paidPerPoint);
    // Steps to the close of the day before, up to 2.5% away either side. It stays unscaled, so the
    // event factors do not pile up along the walk; the floor of 0.5 keeps thousands of steps from
    // sinking the price towards zero.
    close = std::max(0.5, close / (1 + (random.Uniform() - 0.5) * 0.05));
  }
  // Before trading starts the result has kDemoHistoryDays bars, afterwards one more; callers must
  // allow for both lengths.
  if (market.GetMinuteIndex() < 0) return bars;
  // The trading date's bar is the quote as it stands.
  const QuoteRecord129& q = entry.quote;
  bars.push_back({static_cast<uint32_t>(days.back()), q.open, q.high, q.low, q.last, q.volume, q.amount});
  return bars;
}

std::vector<KLineBar> DemoMinuteBars(const DemoMarket& market, const StockKey& key, uint8_t period) {
  if (period != kPeriodMin1 && period != kPeriodMin5 && period != kPeriodMin15 && period != kPeriodMin30 &&
      period != kPeriodMin60 && period != kPeriodMin120) {
    return {};
  }
  const std::vector<KLineBar> days = DemoDayBars(market, key);
  const std::vector<uint8_t>& image = market.GetMarketInit(key.market);
  MarketTable table;
  if (days.empty() || !table.LoadFromReply(image.data(), image.size(), "/nonexistent")) return {};
  const bool traded = market.GetMinuteIndex() >= 0;
  const int decimals = DemoPriceDecimals(market, key);
  std::vector<KLineBar> bars;
  for (size_t d = days.size() - std::min<size_t>(days.size(), kDemoMinuteDays); d < days.size(); ++d) {
    const int32_t date = static_cast<int32_t>(days[d].time);
    std::vector<MinuteRecord28> minutes;
    // Only the last day of a market that has traded is the live one; its minutes come from the
    // market, while past days are spread out from their bars.
    if (traded && d + 1 == days.size()) {
      DemoTodayMinutes(market, key, minutes);
    } else {
      minutes = DemoDayMinutes(days[d], kDemoDayMinutes, decimals);
    }
    float price = days[d].open;
    float volume = 0;
    float amount = 0;
    // Reset for each day, so a day's first minute opens a new bar even where its end time equals
    // that of the bar before it.
    int barEnd = -1;
    for (size_t i = 0; i < minutes.size(); ++i) {
      const MinuteRecord28& m = minutes[i];
      const int end = table.PeriodEndTime(static_cast<int>(i), period);
      if (end != barEnd) {
        barEnd = end;
        const uint32_t time = PackMinuteTime(date / 10000, date / 100 % 100, date % 100, end / 60, end % 60);
        // A bar opens at the price of the minute before it, and a day's first bar at the day's
        // open; volume and amount start at zero and gather the differences of the running totals.
        bars.push_back({time, price, price, price, price, 0, 0});
      }
      KLineBar& bar = bars.back();
      bar.high = std::max(bar.high, m.price);
      bar.low = std::min(bar.low, m.price);
      bar.close = m.price;
      bar.volume += m.volume - volume;
      bar.amount += m.amount - amount;
      price = m.price;
      volume = m.volume;
      amount = m.amount;
    }
  }
  return bars;
}

std::vector<ExRightsRecord168> DemoExRights(const DemoMarket& market, const StockKey& key) {
  const std::vector<KLineBar> bars = DemoDayBars(market, key);
  std::vector<ExRightsRecord168> records;
  if (bars.empty()) return records;
  for (const Event& e : Events(market, key)) {
    ExRightsRecord168 record{};
    // The event is dated on the first bar without the factor, and the close before it is the raw,
    // still scaled one, in thousandths: 13.00 is stored as 13000.
    record.date = static_cast<int32_t>(bars[static_cast<size_t>(e.index)].time);
    record.bonusShares = e.bonus;
    record.closeBefore = static_cast<int32_t>(std::lround(bars[static_cast<size_t>(e.index - 1)].close * 1000));
    records.push_back(record);
  }
  return records;
}

std::vector<Body> AnswerDemoKLine(const DemoMarket& market, const uint8_t* body, size_t size) {
  // The trailing zeros may be left off; the fields up to the count are needed.
  if (size < offsetof(KLineRequest29, reserved)) return {};
  KLineRequest29 request{};
  std::memcpy(&request, body, std::min(size, sizeof request));
  const StockKey key = request.key;
  const uint8_t period = request.period;
  const int32_t held = request.held;
  const uint16_t asked = request.asked;
  const bool longer = period == kPeriodWeek || period == kPeriodMonth;
  std::vector<KLineBar> bars =
      period == kPeriodDay || longer ? DemoDayBars(market, key) : DemoMinuteBars(market, key, period);
  if (bars.empty()) return {};
  if (longer) {
    // The longer periods as a site sends them: the closed ones as the store
    // builds them, then the open one as the bar of its days before the
    // trading date and, once the day trades, the trading date's own bar.
    std::vector<KLineBar> today;
    // The trading date's bar is taken out so that the periods are built from finished days only;
    // it is put back as a bar of its own below.
    if (market.GetMinuteIndex() >= 0 && static_cast<int32_t>(bars.back().time) == DemoTradeDate(market)) {
      today.push_back(bars.back());
      bars.pop_back();
    }
    // The history is laid out as a day-bar download reply, with key, period, count and bars at
    // their offsets, because BuildPeriodReply takes its input in that form.
    std::vector<uint8_t> download(kDownloadReplyBarOffset + bars.size() * sizeof(KLineBar), 0);
    std::memcpy(download.data() + 4, &key, sizeof key);
    download[12] = kPeriodDay;
    WriteAt(download.data(), kDownloadReplyCountOffset, static_cast<uint32_t>(bars.size()));
    std::memcpy(download.data() + kDownloadReplyBarOffset, bars.data(), bars.size() * sizeof(KLineBar));
    const std::vector<uint8_t> built = BuildPeriodReply(download.data(), download.size(), period, nullptr);
    std::vector<KLineBar> periods = KLineReplyBars(built.data(), built.size());
    if (period == kPeriodWeek && (periods.empty() || periods.back().time != bars.back().time)) {
      // Walks back to the first day after the last built week, or to the oldest day if none was
      // built. The open week takes its open from that day, its close and date from the newest.
      size_t first = bars.size() - 1;
      while (first > 0 && (periods.empty() || bars[first - 1].time > periods.back().time)) --first;
      KLineBar open = bars[first];
      for (size_t i = first + 1; i < bars.size(); ++i) {
        open.high = std::max(open.high, bars[i].high);
        open.low = std::min(open.low, bars[i].low);
        open.volume += bars[i].volume;
        open.amount += bars[i].amount;
      }
      open.time = bars.back().time;
      open.close = bars.back().close;
      periods.push_back(open);
    }
    periods.insert(periods.end(), today.begin(), today.end());
    bars = std::move(periods);
  }
  // With 7001 bars, 500 held and 300 asked, the bars from 6201 up to 6501 are sent and 800 are
  // reported as covered. Holding more than there are leaves an empty range, and the reply still
  // goes out without bars.
  const size_t end = bars.size() - std::min<size_t>(bars.size(), static_cast<size_t>(std::max(held, 0)));
  const size_t begin = end - std::min<size_t>(end, asked);
  // The reply tells how many bars the requester now covers; a count near
  // the top of the field saturates rather than wraps.
  const auto covered = static_cast<int32_t>(std::min<int64_t>(int64_t{held} + asked, INT32_MAX));
  Body reply = BuildKLineReply(request.head.serial, key, period, covered, bars.data() + begin, end - begin);
  // The site's reply ends with its bars; only the store's images keep spare
  // bytes behind them.
  reply.resize(kKLineReplyBarOffset + (end - begin) * sizeof(KLineBar));
  return {reply};
}

std::vector<Body> AnswerDemoKLineDownload(const DemoMarket& market, const uint8_t* body, size_t size) {
  KLineDownloadRequest21 request{};
  if (!ReadRequest(body, size, request)) return {};
  const StockKey key = request.key;
  const uint8_t period = request.period;
  const int32_t from = request.firstDate;
  const int32_t to = request.lastDate;
  if (period != kPeriodDay && period != kPeriodMin5) return {};
  const std::vector<KLineBar> bars = period == kPeriodDay ? DemoDayBars(market, key) : DemoMinuteBars(market, key, period);
  Body reply(body, body + kDownloadReplyCountOffset);
  // Holds the place of the count, which is written once the bars in range are known. An unknown
  // key or an empty range still gets a reply, with count 0.
  AppendValue(reply, uint32_t{0});
  uint32_t count = 0;
  for (const KLineBar& bar : bars) {
    // Minute bars carry the packed minute time; its date is compared.
    const uint32_t t = static_cast<uint32_t>(bar.time);
    // Packed minute times hold the year from bit 20, the month in bits 16 to 19 and the day in
    // bits 11 to 15; 2024, 5 and 31 become 20240531. Both end dates are included.
    const int32_t date = period == kPeriodDay ? bar.time
                                              : static_cast<int32_t>((t >> 20) * 10000 + ((t >> 16) & 15) * 100 + ((t >> 11) & 31));
    if (date < from || date > to) continue;
    AppendValue(reply, bar);
    ++count;
  }
  WriteAt(reply.data(), kDownloadReplyCountOffset, count);
  return {reply};
}

std::vector<Body> AnswerDemoExRights(const DemoMarket& market, const uint8_t* body, size_t size) {
  ExRightsRequest16 request{};
  if (!ReadRequest(body, size, request)) return {};
  const StockKey key = request.key;
  QuotePushEntry entry;
  // Separates an unknown key, which gets no reply, from a stock without events, which gets a head
  // with count 0.
  if (!market.GetPushEntry(key, entry)) return {};
  const std::vector<ExRightsRecord168> records = DemoExRights(market, key);
  ExRightsReplyHead head{};
  head.serial = request.head.serial;
  head.type = HQ_EXRIGHTS_EX;
  head.key = key;
  head.count = static_cast<int16_t>(records.size());
  Body out(sizeof head + records.size() * sizeof(ExRightsRecord168));
  std::memcpy(out.data(), &head, sizeof head);
  // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
  if (!records.empty()) std::memcpy(out.data() + sizeof head, records.data(), records.size() * sizeof(ExRightsRecord168));
  return {out};
}

}  // namespace hqsim
