#include "quillon/intraday/ChartStockTrend.h"

#include <algorithm>
#include <cstring>

namespace {

// Splitter rows of the full chart: price, volume, buy/sell, two rows kept
// for further indicators, a free row and the time axis.
constexpr std::uint32_t kRowVolume = CSplitter::kPaneNoLine | CSplitter::kPaneDraggable | CSplitter::kPanePercent | 30;
constexpr std::uint32_t kRowHidden = CSplitter::kPaneDraggable | CSplitter::kPanePercent;

float SumVolumes(const QuotePricePair (&levels)[5]) {
  float sum = 0;
  for (const QuotePricePair& level : levels) sum += level.volume;
  return sum;
}

}  // namespace

CChartStockTrend::CChartStockTrend(CObjectHost* owner, CTrendOwner* trendOwner, const StockEntry31& stock, int kind)
    : CChartTrend(owner, trendOwner, stock, kind) {
  std::strcpy(m_szClassName, "CChartStockTrend");
  SetPricePane(std::make_unique<CChartStockTrace>(owner, &stock, this));
  if (splitter_) {
    splitter_->SetPanes(0, 7);
    splitter_->SetPaneInfo(0, CSplitter::kPaneRest, 0, 0);
    splitter_->SetPaneInfo(1, kRowVolume, 0, 0);
    for (int row = 2; row <= 4; ++row) splitter_->SetPaneInfo(row, kRowHidden, 0, 0);
    splitter_->SetPaneInfo(5, 0, 20, 20);
    splitter_->SetPaneInfo(6, 0, 20, 20);
  }
  CChartStockTrend::SetDayCount(1);
}

Series* CChartStockTrend::Average(int day) {
  return day >= 0 && day < static_cast<int>(averages_.size()) ? &averages_[static_cast<size_t>(day)] : nullptr;
}

const Series* CChartStockTrend::GetAverageSeries(int day) const {
  return day >= 0 && day < static_cast<int>(averages_.size()) ? &averages_[static_cast<size_t>(day)] : nullptr;
}

void CChartStockTrend::CalcLayout(platform::Dc* dc) {
  CChartTrend::CalcLayout(dc);
  if (!splitter_) return;
  RECT volume, buySell;
  splitter_->GetPaneRect(1, &volume);
  volume.top += 1;
  volumePane_->SetRect(&volume);
  if (!splitter_->GetPaneRect(2, &buySell)) buySell = RECT{};
  if (buySellPane_) buySellPane_->SetRect(&buySell);
}

void CChartStockTrend::SetAverageLineWidth(int width, bool redraw) {
  if (auto* pane = dynamic_cast<CChartStockTrace*>(pricePane_.get())) pane->SetAverageLineWidth(std::max(width, 1), redraw);
}

void CChartStockTrend::SetStock(StockEntry31 stock) {
  CChartTrend::SetStock(stock);
  for (Series& average : averages_) average.assign(static_cast<size_t>(std::max(frame_.minutesPerDay, 0)), 0.0);
}

int CChartStockTrend::SetMode(int mode) {
  const int old = CChartTrend::SetMode(mode);
  if (old != mode && mode == 2 && frame_.minutesPerDay > 0)
    for (Series& average : averages_) std::fill(average.begin(), average.end(), 0.0);
  return old;
}

void CChartStockTrend::SetDayCount(int n) {
  if (n < 1 || n > kMaxDays || n == GetDayCount() || (frame_.kind != 0 && n > 1)) return;
  averages_.resize(static_cast<size_t>(n), Series(static_cast<size_t>(std::max(frame_.minutesPerDay, 0)), 0.0));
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

void CChartStockTrend::OnMinuteData(const MinuteReply& reply) {
  CChartTrend::OnMinuteData(reply);
  data_.cumulativeAmount = 0;
  const double previousClose = GetRefPrice(0);
  Series* average = Average(0);
  if (IsEmptyFloat(static_cast<float>(previousClose)) || !average) {
    RecalcPanes();
    return;
  }
  const int n = std::min({data_.minuteCount, reply.count, static_cast<int>(average->size())});
  for (int i = 0; i < n; ++i) {
    const MinuteRecord28 r = reply.Record(i);
    const size_t at = static_cast<size_t>(i);
    data_.cumulativeAmount = r.amount;
    const bool traded = !IsEmptyFloat(r.volume);
    if (i == 0)
      (*average)[at] = traded ? r.amount / r.volume : previousClose;
    else if (r.amount < 0.000001f)
      (*average)[at] = previousClose;
    else
      (*average)[at] = traded ? r.amount / r.volume : (*average)[at - 1];
  }
  RecalcPanes();
}

void CChartStockTrend::OnHistoryMinuteData(const MinuteReply& reply) {
  CChartTrend::OnHistoryMinuteData(reply);
  const int day = frame_.mode == 1 ? reply.daysBack : 0;
  const double previousClose = GetRefPrice(day);
  Series* average = Average(day);
  const Series* prices = GetPriceSeries(day);
  const Series* volumes = GetMinuteVolumeSeries(day);
  if (IsEmptyFloat(static_cast<float>(previousClose)) || !average || !prices || !volumes) {
    RecalcPanes();
    return;
  }
  double turnover = 0;
  const int n = std::min({reply.count, static_cast<int>(average->size()), static_cast<int>(prices->size())});
  for (int i = 0; i < n; ++i) {
    const size_t at = static_cast<size_t>(i);
    const MinuteRecord28 r = reply.Record(i);
    turnover += (*prices)[at] * (*volumes)[at];
    if (!IsEmptyFloat(r.volume))
      (*average)[at] = turnover / r.volume;
    else
      (*average)[at] = i == 0 ? previousClose : (*average)[at - 1];
  }
  RecalcPanes();
}

void CChartStockTrend::OnQuotePush(const QuoteRecord129& quote, int minute) {
  const int minutes = frame_.minutesPerDay;
  if (data_.minuteCount < 1 || minute < 0 || minute >= minutes) return;
  CChartTrend::OnQuotePush(quote, minute);
  const double previousClose = GetRefPrice(0);
  Series* average = Average(0);
  TrendDay* today = data_.Day(0);
  if (IsEmptyFloat(static_cast<float>(previousClose)) || !average || !today) return;
  const bool volumeKnown = !IsEmptyFloat(static_cast<float>(data_.lastVolume));
  const bool priced = !IsEmptyFloat(quote.last);
  const size_t a = static_cast<size_t>(minute);
  auto setMinute = [&](double fallback) {
    (*average)[a] = volumeKnown ? data_.cumulativeAmount / data_.lastVolume : fallback;
    if (frame_.kind != 0) return;
    today->buy[a] = SumVolumes(quote.bid);
    today->sell[a] = SumVolumes(quote.ask);
  };
  if (minute < data_.minuteCount) {
    if (priced) setMinute(minute == 0 ? previousClose : (*average)[static_cast<size_t>(data_.minuteCount - 1)]);
  } else {
    for (int gap = data_.minuteCount; gap < minute; ++gap) {
      const size_t g = static_cast<size_t>(gap);
      (*average)[g] = (*average)[g - 1];
      if (frame_.kind == 0) today->buy[g] = today->sell[g] = 0;
      ++data_.minuteCount;
    }
    if (priced) {
      setMinute(previousClose);
      ++data_.minuteCount;
    }
  }
  RecalcPanes();
}
