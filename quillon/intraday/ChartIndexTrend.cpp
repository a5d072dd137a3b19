/*
 * Derives three index series a minute from market packets and keeps them in extras_, one entry a
 * day, beside the prices held by the base chart. OnReply sorts packets by type: minute replies
 * refill a day through FillDay, quotes extend today through OnQuotePush, and entries for other
 * stocks go to the overlays. The base handler runs first in each data handler, because the values
 * here are computed from the prices and reference prices it leaves behind. Panes then read the
 * results through the series getters, which give null for a day without an entry.
 */
#include "quillon/intraday/ChartIndexTrend.h"

#include <algorithm>
#include <cstring>

namespace {

// Ctrl with a letter: all indicators, buy/sell, long/short, ADL.
int StateOfLetter(unsigned letter) {
  // States 1 to 3 follow the order in which CalcLayout hands the panes to PlaceIndicatorRows, not
  // the order of the tabs, so K means the second pane, long/short.
  switch (letter) {
    case 'A': return 4;
    case 'B': return 3;
    case 'K': return 2;
    case 'L': return 1;
    default: return -1;
  }
}

// The index fields of a quote: the buy and sell volumes, the advancing and
// declining counts and the unweighted change in hundredths of a percent.
constexpr size_t kQuoteBuy = 36;
constexpr size_t kQuoteSell = 40;
constexpr size_t kQuoteAdvancing = 48;
constexpr size_t kQuoteDeclining = 52;
constexpr size_t kQuoteUnweighted = 56;

bool NearZero(double v) { return v > -0.000001 && v < 0.000001; }

// The unweighted index from its change r, or the minute before when r is
// missing.
double SecondLine(double previousClose, double r, const Series& line, size_t at) {
  // A change of 150 on a previous close of 3000 gives 3000 * 1.015 = 3045. A missing change at
  // minute 0 has no earlier value to repeat and falls through to the previous close itself. Since
  // line[at - 1] is read, minutes must be filled in ascending order.
  if (NearZero(r) && at > 0) return line[at - 1];
  return previousClose * (r / 10000 + 1);
}

}  // namespace

// Sets the length as well as the zeros, so it also serves when a new stock has another number of
// minutes. A negative count gives empty series.
void CChartIndexTrend::IndexDay::Clear(int minutes) {
  const size_t n = static_cast<size_t>(std::max(minutes, 0));
  longShort.assign(n, 0.0);
  second.assign(n, 0.0);
  adl.assign(n, 0.0);
}

CChartIndexTrend::CChartIndexTrend(CObjectHost* owner, CTrendOwner* trendOwner, const StockEntry31& stock, int kind)
    : CChartTrend(owner, trendOwner, stock, kind) {
  std::strcpy(m_szClassName, "CChartIndexTrend");
  SetPricePane(std::make_unique<CChartIndexTrace>(owner, &stock, this));
  // Only the full chart gets the value box, indicator panes and tabs; in the small kinds these
  // pointers stay null. panes_ takes plain pointers, while the unique_ptr members keep ownership.
  if (kind == 0) {
    valueBox_ = std::make_unique<CBoxTable>(owner, stock, CBoxTable::kIndexMinute);
    valueBox_->SetVisible(0);
    adlPane_ = std::make_unique<Zhibiao::CChartZhiBiao>(owner, &stock, this, 0, "ADL");
    longShortPane_ = std::make_unique<Zhibiao::CChartZhiBiao>(owner, &stock, this, 2, "多空指标");
    panes_.push_back(adlPane_.get());
    panes_.push_back(longShortPane_.get());
    tabStrip_ = std::make_unique<CZBTab>(owner, this);
    tabStrip_->AddTabs({"隐藏指标", "全部指标", "ADL", "多空指标", "买卖力道"});
  }
  SetSplitterRows(40);
  // A virtual call made while the base was being constructed could not reach this class, so
  // extras_ gets its first day here.
  CChartIndexTrend::SetDayCount(1);
}

// The tab strip was given this chart, so it goes while the panes declared in this class still
// exist; they are destroyed after this body.
CChartIndexTrend::~CChartIndexTrend() { tabStrip_.reset(); }

CChartIndexTrend::IndexDay* CChartIndexTrend::Extra(int day) { return DayOf(extras_, day); }

const CChartIndexTrend::IndexDay* CChartIndexTrend::Extra(int day) const { return DayOf(extras_, day); }

const Series* CChartIndexTrend::GetSecondLineSeries(int day) const {
  const IndexDay* extra = Extra(day);
  return extra ? &extra->second : nullptr;
}

const Series* CChartIndexTrend::GetLongShortSeries(int day) const {
  const IndexDay* extra = Extra(day);
  return extra ? &extra->longShort : nullptr;
}

const Series* CChartIndexTrend::GetAdlSeries(int day) const {
  const IndexDay* extra = Extra(day);
  return extra ? &extra->adl : nullptr;
}

const Series* CChartIndexTrend::GetNamedSeries(const std::string& name, int day) const {
  // These strings repeat the names the constructor gives the two panes.
  if (name == "ADL") return GetAdlSeries(day);
  if (name == "多空指标") return GetLongShortSeries(day);
  return nullptr;
}

void CChartIndexTrend::CalcLayout(platform::Dc* dc) {
  CChartTrend::CalcLayout(dc);
  PlaceIndicatorRows(adlPane_.get(), longShortPane_.get(), buySellPane_.get());
}

int CChartIndexTrend::OnKeyDown(unsigned key, unsigned flags) {
  if (frame_.kind != 0) return CChartTrend::OnKeyDown(key, flags);
  // A negative result means the key was not an indicator key, and the base chart gets it.
  const int handled = OnIndicatorKey(key, flags, StateOfLetter);
  return handled >= 0 ? handled : CChartTrend::OnKeyDown(key, flags);
}

void CChartIndexTrend::MoveCursorToPoint(POINT point, bool show) {
  if (frame_.kind != 2) CChartTrend::MoveCursorToPoint(point, show);
}

void CChartIndexTrend::UpdateValueBox() {
  BoxValueRecord record;
  double previousClose = 0;
  int day = 0, minute = 0;
  if (!CursorValues(record, previousClose, day, minute) || record.time == 0) return;
  valueBox_->ShowValues(record, 0);
  valueBox_->Invalidate(true);
}

void CChartIndexTrend::SetStock(StockEntry31 stock) {
  const int oldMinutes = frame_.minutesPerDay;
  CChartTrend::SetStock(stock);
  const int minutes = frame_.minutesPerDay;
  // Day 0 is written whole by the next minute reply.
  for (size_t day = minutes == oldMinutes ? 1 : 0; day < extras_.size(); ++day) extras_[day].Clear(minutes);
}

void CChartIndexTrend::SetDayCount(int n) {
  if (!TakesDayCount(n)) return;
  // The extra days are resized before the base call, so whatever it reads through the getters
  // already finds n days.
  ResizeDays(extras_, n, frame_.minutesPerDay);
  CChartTrend::SetDayCount(n);
}

void CChartIndexTrend::OnReply(const std::uint8_t* packet, std::size_t length) {
  if (!packet || length < sizeof(HqPacketHead)) return;
  const std::uint16_t type = ReadAt<std::uint16_t>(packet, 2);
  if (type == HQ_REALTIME) {
    if (frame_.mode == 2) return;
    bool changed = false;
    bool own = false;
    ForEachQuoteEntry(packet, length, [&](const QuotePushEntry& entry) {
      // The first entry with this chart's key updates the chart; the rest are offered to the
      // overlays. Panes are recalculated and painted once after the loop, not once an entry.
      if (!own && StockKey::IsEqual(entry.key, m_Stock.key)) {
        own = true;
        OnQuotePush(entry.quote, entry.minuteIndex);
        changed = true;
        return;
      }
      if (TakeOverlayQuote(entry)) changed = true;
    });
    if (!changed) return;
    RecalcPanes();
    Repaint();
    return;
  }
  if (type != HQ_MINUTE) {
    CChartTrend::OnReply(packet, length);
    return;
  }
  MinuteReply reply;
  // A reply with more minutes than the day holds is dropped whole, since the series have just
  // minutesPerDay elements.
  if (frame_.mode == 2 || !ParseMinuteReply(packet, length, reply) || reply.count > frame_.minutesPerDay) return;
  if (StockKey::IsEqual(reply.key, m_Stock.key)) {
    // Must be set before OnMinuteData, which passes it to FillDay as the number of minutes to
    // write.
    data_.minuteCount = reply.count;
    OnMinuteData(reply);
  } else if (TakeOverlayMinutes(reply)) {
    RecalcPanes();
  } else {
    return;
  }
  Repaint();
}

void CChartIndexTrend::FillDay(int day, const MinuteReply& reply, int count) {
  IndexDay* extra = Extra(day);
  if (!extra) return;
  const double previousClose = GetRefPrice(day);
  // The smallest of the three counts bounds the loop, so neither the reply nor the series is
  // overrun.
  const int n = std::min({count, reply.count, static_cast<int>(extra->second.size())});
  for (int i = 0; i < n; ++i) {
    const size_t at = static_cast<size_t>(i);
    const MinuteRecord28 r = reply.Record(i);
    extra->second[at] = SecondLine(previousClose, r.extra24.indexValue, extra->second, at);
    const Series* prices = GetPriceSeries(day);
    extra->longShort[at] = prices ? (*prices)[at] - GetBullBearBase(day, i) : 0;
    // With 900 advancing and 1100 declining the value is -200. Converting the first count to
    // double keeps the subtraction out of integer range limits.
    extra->adl[at] = static_cast<double>(r.extra20.counts.first) - r.extra20.counts.second;
  }
}

void CChartIndexTrend::OnMinuteData(const MinuteReply& reply) {
  CChartTrend::OnMinuteData(reply);
  FillDay(0, reply, data_.minuteCount);
  RecalcPanes();
}

void CChartIndexTrend::OnHistoryMinuteData(const MinuteReply& reply) {
  CChartTrend::OnHistoryMinuteData(reply);
  // In mode 1 the reply's daysBack picks the day column; in other modes the reply goes to column
  // 0.
  FillDay(frame_.mode == 1 ? reply.daysBack : 0, reply, reply.count);
  RecalcPanes();
}

void CChartIndexTrend::OnQuotePush(const QuoteRecord129& quote, int minute) {
  const int minutes = frame_.minutesPerDay;
  // At least one minute must be loaded, because the gap filling below copies from the minute
  // before.
  if (data_.minuteCount <= 0 || minute < 0 || minute >= minutes) return;
  CChartTrend::OnQuotePush(quote, minute);
  IndexDay* extra = Extra(0);
  TrendDay* today = data_.Day(0);
  if (!extra || !today || minute < data_.minuteCount) {
    RecalcPanes();
    return;
  }
  // The minutes up to the quote's carry the last loaded values.
  for (int gap = data_.minuteCount; gap < minute; ++gap) {
    const size_t g = static_cast<size_t>(gap);
    extra->second[g] = extra->second[g - 1];
    extra->longShort[g] = extra->longShort[g - 1];
    extra->adl[g] = extra->adl[g - 1];
    today->buy[g] = today->buy[g - 1];
    today->sell[g] = today->sell[g - 1];
    ++data_.minuteCount;
  }
  const size_t a = static_cast<size_t>(minute);
  // The index fields are read by byte offset, not through the record's named members. The type
  // must match the offset: floats for buy, sell and the unweighted change, 32-bit integers for the
  // two counts.
  const std::uint8_t* bytes = reinterpret_cast<const std::uint8_t*>(&quote);
  extra->second[a] = SecondLine(GetRefPrice(0), ReadAt<float>(bytes, kQuoteUnweighted), extra->second, a);
  extra->longShort[a] = today->price[a] - GetBullBearBase(0, minute);
  extra->adl[a] = static_cast<double>(ReadAt<std::int32_t>(bytes, kQuoteAdvancing)) -
                  ReadAt<std::int32_t>(bytes, kQuoteDeclining);
  today->buy[a] = ReadAt<float>(bytes, kQuoteBuy);
  today->sell[a] = ReadAt<float>(bytes, kQuoteSell);
  ++data_.minuteCount;
  RecalcPanes();
}
