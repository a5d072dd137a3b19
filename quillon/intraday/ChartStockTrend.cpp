/*
 * Turns minute replies and live quotes for one stock into average price, volume ratio, chip flow
 * and deal counts, kept a day at a time in extras_. OnReply dispatches by packet type; a minute
 * reply rebuilds today from minute 0 and leaves running totals in data_ and lastDeals_, from which
 * OnQuotePush continues. The base handler runs first each time, since the values here build on the
 * prices and totals it stores. A change of stock also requests the trend tag, whose reply is
 * painted over the chart and explained in a tooltip.
 */
#include "quillon/intraday/ChartStockTrend.h"

#include "platform/qt/Gdi.h"
#include "quillon/objects/BaseView.h"

#include <QFontMetrics>
#include <QToolTip>
#include <QWidget>

#include <limits>
#include <algorithm>
#include <cstring>

namespace {

// Ctrl with a letter: all indicators, buy/sell, chip flow, volume ratio.
int StateOfLetter(unsigned letter) {
  // States 1 to 3 match the argument order of PlaceIndicatorRows in CalcLayout: buy/sell, volume
  // ratio, chip flow. State 4 is all of them.
  switch (letter) {
    case 'A': return 4;
    case 'B': return 1;
    case 'C': return 3;
    case 'L': return 2;
    default: return -1;
  }
}

constexpr int kTagReplyLength = 20;  // head, key, and the eight tag bytes at +12
// The open interest of a futures record is its low 30 bits.
constexpr std::int32_t kInterestMask = 0x3FFFFFFF;
constexpr std::uint8_t kFuturesMarket = 3;

float SumVolumes(const QuotePricePair (&levels)[5]) {
  float sum = 0;
  for (const QuotePricePair& level : levels) sum += level.volume;
  return sum;
}

}  // namespace

// This also drops volumeBase, the divisor in VolumeRatio, so it has to be supplied again after
// clearing: SetStock does so for day 0 and OnHistoryMinuteData for the day it loads.
void CChartStockTrend::StockDay::Clear(int minutes) {
  const size_t n = static_cast<size_t>(std::max(minutes, 0));
  volumeBase = 0;
  average.assign(n, 0.0);
  ratio.assign(n, 0.0);
  chips.assign(n, 0.0);
  deals.assign(n, 0);
}

CChartStockTrend::CChartStockTrend(CObjectHost* owner, CTrendOwner* trendOwner, const StockEntry31& stock, int kind)
    : CChartTrend(owner, trendOwner, stock, kind) {
  std::strcpy(m_szClassName, "CChartStockTrend");
  SetPricePane(std::make_unique<CChartStockTrace>(owner, &stock, this));
  // The small kinds have no ratio pane, chip pane, tabs or value box, so code that uses these
  // members has to allow for null or run for kind 0 only.
  if (kind == 0) {
    ratioPane_ = std::make_unique<Zhibiao::CChartZhiBiao>(owner, &stock, this, 2, "量比指标");
    chipPane_ = std::make_unique<Zhibiao::CChartChouMa>(owner, &stock, this);
    panes_.push_back(ratioPane_.get());
    panes_.push_back(chipPane_.get());
    tabStrip_ = std::make_unique<CZBTab>(owner, this);
    tabStrip_->AddTabs({"隐藏指标", "全部指标", "买卖力道", "量比指标", "筹码去向"});
    valueBox_ = std::make_unique<CBoxTable>(owner, stock, CBoxTable::kStockMinute);
    valueBox_->SetVisible(0);
  }
  SetSplitterRows(30);
  CChartStockTrend::SetDayCount(1);
}

// Drops the tab strip, which was given this chart, before the panes of this class are destroyed.
CChartStockTrend::~CChartStockTrend() { tabStrip_.reset(); }

CChartStockTrend::StockDay* CChartStockTrend::Extra(int day) { return DayOf(extras_, day); }

const Series* CChartStockTrend::GetAverageSeries(int day) const {
  const StockDay* extra = DayOf(extras_, day);
  return extra ? &extra->average : nullptr;
}

const Series* CChartStockTrend::GetNamedSeries(const std::string& name, int day) const {
  const StockDay* extra = DayOf(extras_, day);
  if (!extra) return nullptr;
  if (name == "量比指标") return &extra->ratio;
  if (name == "筹码去向") return &extra->chips;
  return nullptr;
}

const std::vector<int>* CChartStockTrend::GetDealCountSeries(int day) const {
  const StockDay* extra = DayOf(extras_, day);
  return extra ? &extra->deals : nullptr;
}

void CChartStockTrend::CalcLayout(platform::Dc* dc) {
  CChartTrend::CalcLayout(dc);
  PlaceIndicatorRows(buySellPane_.get(), ratioPane_.get(), chipPane_.get());
}

int CChartStockTrend::OnKeyDown(unsigned key, unsigned flags) {
  if (frame_.kind != 0) return CChartTrend::OnKeyDown(key, flags);
  const int handled = OnIndicatorKey(key, flags, StateOfLetter);
  if (handled >= 0) return handled;
  // The indicator letters are the chart's even without Ctrl.
  if (key == 'A' || key == 'B' || key == 'C' || key == 'L') return 0;
  return CChartTrend::OnKeyDown(key, flags);
}

void CChartStockTrend::MoveCursorToPoint(POINT point, bool show) {
  if (frame_.kind == 0) CChartTrend::MoveCursorToPoint(point, show);
}

void CChartStockTrend::UpdateValueBox() {
  BoxValueRecord record;
  double previousClose = 0;
  int day = 0, minute = 0;
  if (!CursorValues(record, previousClose, day, minute)) return;
  // A record without a time is still shown, but as CursorValues filled it, with no average or open
  // interest put in.
  if (record.time != 0) {
    const size_t at = static_cast<size_t>(minute);
    const Series* average = GetAverageSeries(day);
    const std::vector<int>* deals = GetDealCountSeries(day);
    // Replaces the record's third value with this chart's own average. The deals series read below
    // holds open interest for futures, as TakeRecord and OnQuotePush store it there.
    if (average && at < average->size()) record.value[2] = (*average)[at];
    // Futures show the open interest in place of the amount.
    if (m_Stock.key.market == kFuturesMarket)
      record.value[6] = deals && at < deals->size() ? (*deals)[at] : 0;
  }
  valueBox_->ShowValues(record, 1);
  valueBox_->Invalidate(true);
}

void CChartStockTrend::Draw(platform::Dc* dc, const RECT* clip) {
  // The base paints first so that the tag lies on top. The font and text colour are put back
  // afterwards for whoever uses the device context next.
  CChartTrend::Draw(dc, clip);
  if (!dc || trendTag_.empty() || tagRect_.IsEmpty()) return;
  const QFont oldFont = dc->SelectFont(timeAxisFont_);
  const COLORREF old = dc->SetTextColor(RGB(255, 255, 255));
  RECT box = tagRect_;
  dc->DrawText(trendTag_, box, platform::DT_CENTER);
  dc->SetTextColor(old);
  dc->SelectFont(oldFont);
}

int CChartStockTrend::OnMouseMove(unsigned, int x, int y) {
  if (!m_rect.Contains(x, y)) return 0;
  const bool over = tagRect_.Contains(x, y) && !trendTag_.empty();
  // Off the tag, the tip is reset to an empty one, so GetTagTip never returns the text of an
  // earlier hover. A tag without explanation lines counts as not shown and hides the tooltip.
  tagTip_ = over ? TrendTagNotes(trendTag_) : TrendTagTip{};
  tagTipShown_ = over && tagTip_.lines > 0;
  QWidget* window = m_pOwner ? m_pOwner->GetHostWindow() : nullptr;
  if (!tagTipShown_) {
    QToolTip::hideText();
    return 1;
  }
  // The tip stands left of the tag, its top on the tag's bottom.
  const QString text = QString::fromStdString(tagTip_.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // The text is measured in the tooltip's own font to find its left edge: a tag at x = 500 and a
  // text 180 wide give 500 - 180 - 20 = 300.
  const QPoint at(tagRect_.left - QFontMetrics(QToolTip::font()).boundingRect(QRect(), 0, text).width() - 20,
                  tagRect_.bottom);
  QToolTip::showText(window ? window->mapToGlobal(at) : at, text.trimmed(), window);
  return 1;
}

int CChartStockTrend::OnLButtonDown(unsigned flags, int x, int y) {
  CChartTrend::OnLButtonDown(flags, x, y);
  if (tagRect_.Contains(x, y) && TrendTagHasAnnouncement(trendTag_) && trendOwner_)
    trendOwner_->OpenWebPage(kDisclosurePage);
  return 1;
}

void CChartStockTrend::RequestTrendTag() {
  // Without an owner to send through, or without a stock, nothing is requested. The key sent here
  // is the one OnTrendTagReply compares with the reply.
  if (!trendOwner_ || !IsStockSet(&m_Stock)) return;
  std::vector<std::uint8_t> body;
  AppendValue(body, std::uint16_t{1});
  AppendValue(body, HQ_TREND_TAG);
  AppendValue(body, m_Stock.key);
  trendOwner_->SendTrendRequest(body, true);
}

void CChartStockTrend::OnTrendTagReply(const std::uint8_t* packet, std::size_t length) {
  // A tag of another stock (one the view asked for before) is not ours.
  if (length < kTagReplyLength || !StockKey::IsEqual(ReadAt<StockKey>(packet, 4), m_Stock.key)) return;
  trendTag_ = TrendTagText(packet + 12);
  Repaint();
}

void CChartStockTrend::SetAverageLineWidth(int width, bool redraw) {
  // pricePane_ has the base pane type, so the cast finds the stock pane that has an average line.
  // Widths below 1 become 1.
  if (auto* pane = dynamic_cast<CChartStockTrace*>(pricePane_.get())) pane->SetAverageLineWidth(std::max(width, 1), redraw);
}

void CChartStockTrend::SetVolumeRatioLineWidth(int width, bool redraw) {
  // Widths other than 1 and 2 fall back to 1, so 3 gives 1 and not 2. Small charts have no ratio
  // pane and ignore the call.
  if (ratioPane_) ratioPane_->SetLineWidth(width == 1 || width == 2 ? width : 1, redraw);
}

void CChartStockTrend::SetStock(StockEntry31 stock) {
  if (valueBox_) valueBox_->SetType(stock.key.market == kFuturesMarket ? CBoxTable::kInterestMinute : CBoxTable::kStockMinute);
  // The base call comes before the request and the clearing, which use m_Stock and the minutes per
  // day of the new stock.
  CChartTrend::SetStock(stock);
  RequestTrendTag();
  for (StockDay& extra : extras_) extra.Clear(frame_.minutesPerDay);
  // Has to follow the loop, because Clear sets volumeBase to 0.
  if (StockDay* today = Extra(0)) today->volumeBase = stock.volumeRefer;
}

int CChartStockTrend::SetMode(int mode) {
  const int old = CChartTrend::SetMode(mode);
  // Entering mode 2 empties every day's series; setting the same mode again keeps them.
  if (old != mode && mode == 2 && frame_.minutesPerDay > 0)
    for (StockDay& extra : extras_) extra.Clear(frame_.minutesPerDay);
  return old;
}

void CChartStockTrend::SetDayCount(int n) {
  if (!TakesDayCount(n)) return;
  ResizeDays(extras_, n, frame_.minutesPerDay);
  CChartTrend::SetDayCount(n);
}

void CChartStockTrend::OnReply(const std::uint8_t* packet, std::size_t length) {
  // The type sits at byte 2, so a packet shorter than its head is dropped before it is read.
  if (!packet || length < sizeof(HqPacketHead)) return;
  const std::uint16_t type = ReadAt<std::uint16_t>(packet, 2);
  if (type == HQ_REALTIME)
    OnRealtimeReply(packet, length);
  else if (type == HQ_MINUTE)
    OnMinuteReply(packet, length);
  else if (type == HQ_TREND_TAG)
    OnTrendTagReply(packet, length);
  else
    CChartTrend::OnReply(packet, length);
}

void CChartStockTrend::OnMinuteReply(const std::uint8_t* packet, std::size_t length) {
  MinuteReply reply;
  if (frame_.mode == 2 || !ParseMinuteReply(packet, length, reply)) return;
  if (reply.count > frame_.minutesPerDay) return;
  if (StockKey::IsEqual(reply.key, m_Stock.key)) {
    // Set ahead of OnMinuteData, which limits its loop by this count.
    data_.minuteCount = reply.count;
    OnMinuteData(reply);
    Repaint();
    return;
  }
  if (!TakeOverlayMinutes(reply)) return;
  RecalcPanes();
  Repaint();
}

void CChartStockTrend::OnRealtimeReply(const std::uint8_t* packet, std::size_t length) {
  if (frame_.mode == 2) return;
  bool overlays = false;
  ForEachQuoteEntry(packet, length, [&](const QuotePushEntry& entry) {
    if (!StockKey::IsEqual(entry.key, m_Stock.key)) {
      // The call stands left of the || so that it runs for every overlay entry, even after an
      // earlier one has set the flag.
      overlays = TakeOverlayQuote(entry) || overlays;
      return;
    }
    // The snapshot must be taken before the push changes the data, since RepaintAfterPush works
    // from the state before it.
    const PushSnapshot before = TakePushSnapshot();
    const int first = data_.minuteCount;
    OnQuotePush(entry.quote, entry.minuteIndex);
    // Repainting starts at the earliest minute touched. With 10 minutes loaded, a quote for minute
    // 12 also fills 10 and 11, so it starts at 10; a quote for minute 5 starts at 5.
    RepaintAfterPush(before, std::min(first, static_cast<int>(entry.minuteIndex)), entry.minuteIndex);
  });
  if (!overlays) return;
  RecalcPanes();
  Repaint();
}

// Compares the volume so far with volumeBase spread over the day. With 241 minutes, a base of
// 8000, a unit of 100 and a volume of 3000 at minute 59: 240 * 3000 * 100 / (8000 * 60) = 150, and
// 150 / 100 = 1.5. Adding 1 to the minute counts the current one and keeps the divisor above 0 at
// minute 0. An empty base gives 0.
double CChartStockTrend::VolumeRatio(double volumeBase, double volume, int minute) const {
  if (IsEmptyFloat(static_cast<float>(volumeBase))) return 0;
  return (frame_.minutesPerDay - 1) * volume * 100 / (volumeBase * (minute + 1)) / m_Stock.GetVolumeUnit();
}

void CChartStockTrend::TakeRecord(StockDay& day, int i, const MinuteRecord28& r, int& lastDeals) {
  const size_t at = static_cast<size_t>(i);
  if (at >= day.chips.size()) return;
  // Selling is the total less the buying, so buy minus sell equals twice the buying less the
  // total: 600 bought of 1000 gives 1200 - 1000 = 200, the same as 600 - 400.
  day.chips[at] = 2 * static_cast<double>(r.extra20.value) - r.volume;
  day.ratio[at] = VolumeRatio(day.volumeBase, r.volume, i);
  if (m_Stock.key.market == kFuturesMarket) {
    day.deals[at] = r.extra24.value & kInterestMask;
    return;
  }
  // The counts are cumulative: a smaller one (a reset) or a wild one adds
  // nothing rather than wrapping.
  const std::int64_t deals = std::int64_t{r.extra24.value} - lastDeals;
  if (deals < 0 || deals > std::numeric_limits<std::int32_t>::max()) return;
  day.deals[at] = static_cast<std::int32_t>(deals);
  lastDeals = r.extra24.value;
}

void CChartStockTrend::OnMinuteData(const MinuteReply& reply) {
  CChartTrend::OnMinuteData(reply);
  // The reply restarts the day, so the running totals start from 0 as well. The loop leaves them
  // at the last minute's values, ready for the first live quote.
  data_.cumulativeAmount = 0;
  lastDeals_ = 0;
  const double previousClose = GetRefPrice(0);
  StockDay* today = Extra(0);
  if (IsEmptyFloat(static_cast<float>(previousClose)) || !today) {
    RecalcPanes();
    return;
  }
  Series& average = today->average;
  const int n = std::min({data_.minuteCount, reply.count, static_cast<int>(average.size())});
  for (int i = 0; i < n; ++i) {
    const MinuteRecord28 r = reply.Record(i);
    const size_t at = static_cast<size_t>(i);
    data_.cumulativeAmount = r.amount;
    const bool traded = !IsEmptyFloat(r.volume);
    // Amount and volume are both running totals, so their quotient is the average price of the day
    // so far: 1020000 / 100000 = 10.20. Before any trade the line stands at the previous close;
    // later a minute with an amount but no volume repeats the average before it.
    if (i == 0)
      average[at] = traded ? r.amount / r.volume : previousClose;
    else if (r.amount < 0.000001f)
      average[at] = previousClose;
    else
      average[at] = traded ? r.amount / r.volume : average[at - 1];
    TakeRecord(*today, i, r, lastDeals_);
  }
  RecalcPanes();
}

void CChartStockTrend::OnHistoryMinuteData(const MinuteReply& reply) {
  CChartTrend::OnHistoryMinuteData(reply);
  const int day = frame_.mode == 1 ? reply.daysBack : 0;
  StockDay* extra = Extra(day);
  const Series* prices = GetPriceSeries(day);
  const Series* volumes = GetMinuteVolumeSeries(day);
  if (!extra || !prices || !volumes) return;
  // Set before the loop, since TakeRecord computes the ratio from it.
  extra->volumeBase = reply.volumeBase;
  const double previousClose = GetRefPrice(day);
  if (IsEmptyFloat(static_cast<float>(previousClose))) {
    RecalcPanes();
    return;
  }
  double turnover = 0;
  // A local counter keeps loading a past day from disturbing lastDeals_, which belongs to the live
  // quotes.
  int lastDeals = 0;
  const int n = std::min({reply.count, static_cast<int>(extra->average.size()), static_cast<int>(prices->size())});
  for (int i = 0; i < n; ++i) {
    const size_t at = static_cast<size_t>(i);
    const MinuteRecord28 r = reply.Record(i);
    // The amount is rebuilt here from price times minute volume, then divided by the running
    // volume. With 300 at 10.00 and 100 at 10.20, turnover is 3000 + 1020 = 4020, and 4020 / 400 =
    // 10.05.
    turnover += (*prices)[at] * (*volumes)[at];
    if (!IsEmptyFloat(r.volume))
      extra->average[at] = turnover / r.volume;
    else
      extra->average[at] = i == 0 ? previousClose : extra->average[at - 1];
    // TakeRecord leaves the slot untouched when the count falls, so the test after it writes 0
    // over whatever an earlier load left there.
    TakeRecord(*extra, i, r, lastDeals);
    // A past day's deal count never falls below 0.
    if (m_Stock.key.market != kFuturesMarket && r.extra24.value < lastDeals) extra->deals[at] = 0;
  }
  RecalcPanes();
}

void CChartStockTrend::OnQuotePush(const QuoteRecord129& quote, int minute) {
  const int minutes = frame_.minutesPerDay;
  // Quotes are ignored until a minute reply has been loaded: the gap loop copies from the minute
  // before, which must exist.
  if (data_.minuteCount < 1 || minute < 0 || minute >= minutes) return;
  CChartTrend::OnQuotePush(quote, minute);
  const double previousClose = GetRefPrice(0);
  StockDay* extra = Extra(0);
  TrendDay* today = data_.Day(0);
  if (IsEmptyFloat(static_cast<float>(previousClose)) || !extra || !today) return;
  Series& average = extra->average;
  const bool volumeKnown = !IsEmptyFloat(static_cast<float>(data_.lastVolume));
  const bool priced = !IsEmptyFloat(quote.last);
  const size_t a = static_cast<size_t>(minute);
  auto takeDeals = [&] {
    if (m_Stock.key.market == kFuturesMarket) {
      extra->deals[a] = quote.tradeCount & kInterestMask;
      return;
    }
    // Several quotes can fall in one minute, so differences are added up: with 100 deals known,
    // totals of 103 and 107 add 3 and 4, leaving 7 for the minute.
    extra->deals[a] += quote.tradeCount - lastDeals_;
    lastDeals_ = quote.tradeCount;
  };
  // Writes the quote's minute from the day's running amount and volume, with the fallback used
  // while the volume is empty. Small charts stop after the average, as they have no indicator
  // panes to feed.
  auto setMinute = [&](double fallback) {
    average[a] = volumeKnown ? data_.cumulativeAmount / data_.lastVolume : fallback;
    if (frame_.kind != 0) return;
    today->buy[a] = SumVolumes(quote.bid);
    today->sell[a] = SumVolumes(quote.ask);
    extra->ratio[a] = VolumeRatio(extra->volumeBase, quote.volume, minute);
    extra->chips[a] = static_cast<double>(quote.buyVolume) - quote.sellVolume;
    takeDeals();
  };
  if (minute < data_.minuteCount) {
    // A quote without a last price leaves an already counted minute as it was.
    if (priced) setMinute(minute == 0 ? previousClose : average[static_cast<size_t>(data_.minuteCount - 1)]);
  } else {
    // Skipped minutes carry the average and chip flow forward, but get no buy or sell volume.
    // Their ratio comes from the quote's own volume and minute, so the whole gap shows one value.
    for (int gap = data_.minuteCount; gap < minute; ++gap) {
      const size_t g = static_cast<size_t>(gap);
      average[g] = average[g - 1];
      if (frame_.kind == 0) {
        today->buy[g] = today->sell[g] = 0;
        extra->ratio[g] = VolumeRatio(extra->volumeBase, quote.volume, minute);
        extra->chips[g] = extra->chips[g - 1];
      }
      ++data_.minuteCount;
    }
    // The gap is counted even without a price, the quote's minute only with one: from 10 loaded
    // minutes, a quote for minute 12 ends at 13 when priced and at 12 when not.
    if (priced) {
      setMinute(previousClose);
      ++data_.minuteCount;
    }
  }
  RecalcPanes();
}
