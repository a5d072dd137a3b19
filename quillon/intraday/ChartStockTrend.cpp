#include "quillon/intraday/ChartStockTrend.h"

#include <algorithm>
#include <cstring>

namespace {

// Splitter rows of the full chart: price, volume, buy/sell, volume ratio,
// chip flow, a free row and the time axis. Indicator rows take a
// percentage of the chart (0 hides them) and can be dragged.
constexpr std::uint32_t kRow = CSplitter::kPaneDraggable | CSplitter::kPanePercent;
constexpr std::uint32_t kVolumeRow = CSplitter::kPaneNoLine | kRow;
// Rows 1 to 4 and the current tab of each indicator state.
constexpr std::uint32_t kStateRows[5][4] = {
    {kVolumeRow | 40, kRow, kRow, kRow},
    {kVolumeRow | 20, kRow | 20, kRow, kRow},
    {kVolumeRow | 20, kRow, kRow | 20, kRow},
    {kVolumeRow | 20, kRow, kRow, kRow | 20},
    {kVolumeRow | 15, kRow | 15, kRow | 15, kRow | 15},
};
constexpr int kStateTab[5] = {0, 2, 3, 4, 1};
// The open interest of a futures record is its low 30 bits.
constexpr std::int32_t kInterestMask = 0x3FFFFFFF;
constexpr std::uint8_t kFuturesMarket = 3;

float SumVolumes(const QuotePricePair (&levels)[5]) {
  float sum = 0;
  for (const QuotePricePair& level : levels) sum += level.volume;
  return sum;
}

}  // namespace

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
  if (kind == 0) {
    ratioPane_ = std::make_unique<Zhibiao::CChartZhiBiao>(owner, &stock, this, 2, "量比指标");
    chipPane_ = std::make_unique<Zhibiao::CChartChouMa>(owner, &stock, this);
    panes_.push_back(ratioPane_.get());
    panes_.push_back(chipPane_.get());
    tabStrip_ = std::make_unique<CZBTab>(owner, this);
    tabStrip_->AddTabs({"隐藏指标", "全部指标", "买卖力道", "量比指标", "筹码去向"});
  }
  if (splitter_) {
    splitter_->SetPanes(0, 7);
    splitter_->SetPaneInfo(0, CSplitter::kPaneRest, 0, 0);
    splitter_->SetPaneInfo(1, kVolumeRow | 30, 0, 0);
    for (int row = 2; row <= 4; ++row) splitter_->SetPaneInfo(row, kRow, 0, 0);
    splitter_->SetPaneInfo(5, 0, 20, 20);
    splitter_->SetPaneInfo(6, 0, 20, 20);
  }
  CChartStockTrend::SetDayCount(1);
}

CChartStockTrend::~CChartStockTrend() { tabStrip_.reset(); }

CChartStockTrend::StockDay* CChartStockTrend::Extra(int day) {
  return day >= 0 && day < static_cast<int>(extras_.size()) ? &extras_[static_cast<size_t>(day)] : nullptr;
}

const Series* CChartStockTrend::GetAverageSeries(int day) const {
  return day >= 0 && day < static_cast<int>(extras_.size()) ? &extras_[static_cast<size_t>(day)].average : nullptr;
}

const Series* CChartStockTrend::GetNamedSeries(const std::string& name, int day) const {
  if (day < 0 || day >= static_cast<int>(extras_.size())) return nullptr;
  const StockDay& extra = extras_[static_cast<size_t>(day)];
  if (name == "量比指标") return &extra.ratio;
  if (name == "筹码去向") return &extra.chips;
  return nullptr;
}

const std::vector<int>* CChartStockTrend::GetDealCountSeries(int day) const {
  return day >= 0 && day < static_cast<int>(extras_.size()) ? &extras_[static_cast<size_t>(day)].deals : nullptr;
}

void CChartStockTrend::CalcLayout(platform::Dc* dc) {
  CChartTrend::CalcLayout(dc);
  if (!splitter_) return;
  auto place = [this](int row, CChart* pane, int topShift) {
    RECT rect;
    if (!splitter_->GetPaneRect(row, &rect)) rect = RECT{};
    rect.top += topShift;
    if (pane) pane->SetRect(&rect);
  };
  place(1, volumePane_.get(), 1);
  place(2, buySellPane_.get(), 0);
  place(3, ratioPane_.get(), 0);
  place(4, chipPane_.get(), 0);
}

void CChartStockTrend::OnSelectTab(int tab) { SelectIndicatorState(tab == 0 ? 0 : tab == 1 ? 4 : tab - 1); }

void CChartStockTrend::SelectIndicatorState(int state) {
  if (state == indicatorState_) {
    if (state != 0 && state != 4) return;
    state = 4 - state;
  }
  indicatorState_ = state;
  if (state >= 0 && state <= 4 && splitter_) {
    for (int row = 1; row <= 4; ++row) splitter_->SetPaneInfo(row, kStateRows[state][row - 1], 0, 0);
    if (tabStrip_) {
      tabStrip_->SelectByName(tabStrip_->GetTabName(kStateTab[state]));
      tabStrip_->Invalidate(true);
    }
  }
  if (trendOwner_) trendOwner_->RelayoutView();
  Repaint();
}

void CChartStockTrend::SetAverageLineWidth(int width, bool redraw) {
  if (auto* pane = dynamic_cast<CChartStockTrace*>(pricePane_.get())) pane->SetAverageLineWidth(std::max(width, 1), redraw);
}

void CChartStockTrend::SetVolumeRatioLineWidth(int width, bool redraw) {
  if (ratioPane_) ratioPane_->SetLineWidth(width == 1 || width == 2 ? width : 1, redraw);
}

void CChartStockTrend::SetStock(StockEntry31 stock) {
  CChartTrend::SetStock(stock);
  for (StockDay& extra : extras_) extra.Clear(frame_.minutesPerDay);
  if (StockDay* today = Extra(0)) today->volumeBase = stock.volumeRefer;
}

int CChartStockTrend::SetMode(int mode) {
  const int old = CChartTrend::SetMode(mode);
  if (old != mode && mode == 2 && frame_.minutesPerDay > 0)
    for (StockDay& extra : extras_) extra.Clear(frame_.minutesPerDay);
  return old;
}

void CChartStockTrend::SetDayCount(int n) {
  if (n < 1 || n > kMaxDays || n == GetDayCount() || (frame_.kind != 0 && n > 1)) return;
  while (static_cast<int>(extras_.size()) < n) {
    extras_.emplace_back();
    extras_.back().Clear(frame_.minutesPerDay);
  }
  extras_.resize(static_cast<size_t>(n));
  CChartTrend::SetDayCount(n);
}

void CChartStockTrend::OnReply(const std::uint8_t* packet, std::size_t length) {
  if (!packet || length < sizeof(HqPacketHead)) return;
  const std::uint16_t type = ReadAt<std::uint16_t>(packet, 2);
  if (type == HQ_REALTIME) {
    OnRealtimeReply(packet, length);
    return;
  }
  if (type != HQ_MINUTE) {
    CChartTrend::OnReply(packet, length);
    return;
  }
  MinuteReply reply;
  if (frame_.mode == 2 || !ParseMinuteReply(packet, length, reply)) return;
  if (reply.count > frame_.minutesPerDay || !StockKey::IsEqual(reply.key, m_Stock.key)) return;
  data_.minuteCount = reply.count;
  OnMinuteData(reply);
  Repaint();
}

void CChartStockTrend::OnRealtimeReply(const std::uint8_t* packet, std::size_t length) {
  if (frame_.mode == 2 || length < kRealtimeEntryOffset) return;
  const int count = ReadAt<std::int16_t>(packet, kRealtimeCountOffset);
  // Only the entries the packet holds whole are read.
  const size_t held = (length - kRealtimeEntryOffset) / sizeof(QuotePushEntry);
  const size_t n = std::min(static_cast<size_t>(std::max(count, 0)), held);
  for (size_t i = 0; i < n; ++i) {
    const QuotePushEntry entry = ReadAt<QuotePushEntry>(packet, kRealtimeEntryOffset + i * sizeof(QuotePushEntry));
    if (!StockKey::IsEqual(entry.key, m_Stock.key)) continue;
    const std::vector<double> before = ScaleSnapshot();
    const int first = data_.minuteCount;
    OnQuotePush(entry.quote, entry.minuteIndex);
    RepaintAfterPush(before, std::min(first, static_cast<int>(entry.minuteIndex)), entry.minuteIndex);
  }
}

double CChartStockTrend::VolumeRatio(double volumeBase, double volume, int minute) const {
  if (IsEmptyFloat(static_cast<float>(volumeBase))) return 0;
  return (frame_.minutesPerDay - 1) * volume * 100 / (volumeBase * (minute + 1)) / m_Stock.GetVolumeUnit();
}

void CChartStockTrend::TakeRecord(StockDay& day, int i, const MinuteRecord28& r, int& lastDeals) {
  const size_t at = static_cast<size_t>(i);
  if (at >= day.chips.size()) return;
  day.chips[at] = 2 * static_cast<double>(r.extra20.value) - r.volume;
  day.ratio[at] = VolumeRatio(day.volumeBase, r.volume, i);
  if (m_Stock.key.market == kFuturesMarket) {
    day.deals[at] = r.extra24.value & kInterestMask;
    return;
  }
  const int deals = r.extra24.value - lastDeals;
  if (deals < 0) return;
  day.deals[at] = deals;
  lastDeals = r.extra24.value;
}

void CChartStockTrend::OnMinuteData(const MinuteReply& reply) {
  CChartTrend::OnMinuteData(reply);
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
  extra->volumeBase = reply.volumeBase;
  const double previousClose = GetRefPrice(day);
  if (IsEmptyFloat(static_cast<float>(previousClose))) {
    RecalcPanes();
    return;
  }
  double turnover = 0;
  int lastDeals = 0;
  const int n = std::min({reply.count, static_cast<int>(extra->average.size()), static_cast<int>(prices->size())});
  for (int i = 0; i < n; ++i) {
    const size_t at = static_cast<size_t>(i);
    const MinuteRecord28 r = reply.Record(i);
    turnover += (*prices)[at] * (*volumes)[at];
    if (!IsEmptyFloat(r.volume))
      extra->average[at] = turnover / r.volume;
    else
      extra->average[at] = i == 0 ? previousClose : extra->average[at - 1];
    TakeRecord(*extra, i, r, lastDeals);
    // A past day's deal count never falls below 0.
    if (m_Stock.key.market != kFuturesMarket && r.extra24.value < lastDeals) extra->deals[at] = 0;
  }
  RecalcPanes();
}

void CChartStockTrend::OnQuotePush(const QuoteRecord129& quote, int minute) {
  const int minutes = frame_.minutesPerDay;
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
    extra->deals[a] += quote.tradeCount - lastDeals_;
    lastDeals_ = quote.tradeCount;
  };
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
    if (priced) setMinute(minute == 0 ? previousClose : average[static_cast<size_t>(data_.minuteCount - 1)]);
  } else {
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
    if (priced) {
      setMinute(previousClose);
      ++data_.minuteCount;
    }
  }
  RecalcPanes();
}
