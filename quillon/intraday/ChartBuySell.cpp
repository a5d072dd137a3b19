/*
 * Computes buy minus sell for each minute into one row per day, then draws the differences as bars
 * under the buy and sell lines. The lines and the bars have separate ranges, so their heights
 * cannot be compared with each other. CalcRange fills the rows and only widens the difference
 * range, so ResetRange has to come first whenever old extremes must go. Printed values are divided
 * by handSize_, while the stored series and ranges are not.
 */
#include "quillon/intraday/ChartBuySell.h"

#include "platform/qt/Gdi.h"
#include "quillon/intraday/PaneBars.h"
#include "quillon/market/model/MarketDirectory.h"
#include "quillon/uikit/FontColor.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Zhibiao {

namespace {
const char kName[] = "买卖力道";
}

CChartBuySell::CChartBuySell(CObjectHost* owner, const StockEntry31* stock, CTrendSource* source)
    : CChart(owner, stock, source) {
  std::strcpy(m_szClassName, "CChartBuySell");
  decimals_ = 0;
  // Must be set before SetDayCount below, which sizes new difference rows by it.
  minutesPerDay_ = source->GetFrame().minutesPerDay;
  // A virtual call made while the base is being constructed cannot reach this class's override, so
  // the colours are loaded here.
  ReloadColors();
  CChartBuySell::SetDayCount(1);
}

void CChartBuySell::ReloadColors() {
  CChart::ReloadColors();
  scaleTextColour_ = SchemeColor(kColourScaleText);
  buyColour_ = SchemeColor(kColourBuy);
  sellColour_ = SchemeColor(kColourSell);
  diffTextColour_ = SchemeColor(kColourDiffText);
}

void CChartBuySell::ResetRange() {
  lineMax_ = diffMax_ = kNoMax;
  lineMin_ = diffMin_ = kNoMin;
}

void CChartBuySell::SetStock(StockEntry31 stock) {
  CChart::SetStock(stock);
  decimals_ = 0;
  const int minutes = source_->GetFrame().minutesPerDay;
  const bool changed = minutes != minutesPerDay_;
  minutesPerDay_ = minutes;
  // A new minute count resizes and zeroes each row. With the same count, day 0 keeps its
  // differences and only the rows from day 1 on are zeroed.
  for (size_t day = changed ? 0 : 1; day < diffs_.size(); ++day)
    diffs_[day].assign(static_cast<size_t>(std::max(minutesPerDay_, 0)), 0.0);
}

void CChartBuySell::SetDayCount(int n) {
  if (n <= 0 || n == dayCount_) return;
  const int old = dayCount_;
  CChart::SetDayCount(n);
  if (n > old) {
    // Growing only appends zeroed rows; they hold no differences until CalcRange runs.
    if (minutesPerDay_ > 0)
      while (static_cast<int>(diffs_.size()) < n) diffs_.emplace_back(static_cast<size_t>(minutesPerDay_), 0.0);
    return;
  }
  // The min keeps resize from adding empty rows when fewer than n exist. The ranges are then
  // rebuilt so that the dropped days no longer count.
  diffs_.resize(std::min(diffs_.size(), static_cast<size_t>(n)));
  ResetRange();
  CalcRange();
}

const Series* CChartBuySell::GetDiffSeries(int day) const {
  if (day < 0 || day >= static_cast<int>(diffs_.size())) return nullptr;
  return &diffs_[static_cast<size_t>(day)];
}

void CChartBuySell::CalcRange() {
  for (int day = 0; day < dayCount_; ++day) {
    const Series* buy = source_->GetBuySeries(day);
    const Series* sell = source_->GetSellSeries(day);
    // A missing buy or sell series ends the scan for all later days too, whereas a missing
    // difference row below skips only the difference of that day.
    if (!buy || !sell) break;
    const int count = MinutesOfDay(day);
    ScanMinMax(buy, count, lineMax_, lineMin_);
    ScanMinMax(sell, count, lineMax_, lineMin_);
    if (day >= static_cast<int>(diffs_.size())) continue;
    Series& diff = diffs_[static_cast<size_t>(day)];
    // A negative count becomes 0 before the cast, since it would otherwise turn into a huge size.
    // The shortest of the series limits the loop, and minutes past it keep their old difference.
    const size_t n = std::min({static_cast<size_t>(std::max(count, 0)), buy->size(), sell->size(), diff.size()});
    for (size_t j = 0; j < n; ++j) {
      diff[j] = (*buy)[j] - (*sell)[j];
      // Each end of the range follows the values on its own side.
      diffMax_ = std::max(diffMax_, diff[j]);
      diffMin_ = std::min(diffMin_, diff[j]);
    }
  }
}

void CChartBuySell::CalcLayout(platform::Dc* dc) {
  CChart::CalcLayout(dc);
  const int height = QFontMetrics(titleFont_).boundingRect(QString::fromUtf8(kName)).height();
  // The title strip is cut from plotRect_ as the base call leaves it, and has to be taken before
  // plotRect_.top moves down.
  titleRect_ = RECT{plotRect_.left, plotRect_.top, plotRect_.right, plotRect_.top + height};
  plotRect_.top = titleRect_.bottom;
}

void CChartBuySell::Draw(platform::Dc* dc, const RECT* clip) {
  if (!clip || IntersectRects(m_rect, *clip).IsEmpty() || gridRows_ < 1) return;
  CChart::Draw(dc, clip);
  if (!dc) return;
  const PlotClip inPlot(*dc, plotRect_);
  for (int day = 0; day < dayCount_; ++day) {
    // The bars go first so that both lines lie over them.
    DrawDiffBars(*dc, day);
    DrawSeriesLine(*dc, 1, buyColour_, source_->GetBuySeries(day), MinutesOfDay(day), lineMax_, lineMin_, day);
    DrawSeriesLine(*dc, 1, sellColour_, source_->GetSellSeries(day), MinutesOfDay(day), lineMax_, lineMin_, day);
  }
}

void CChartBuySell::DrawDiffBars(platform::Dc& dc, int day) const {
  const Series* diff = GetDiffSeries(day);
  const int count = MinutesOfDay(day);
  // Equal extremes give no extent to divide by, so no bars are drawn.
  if (!diff || count <= 0 || !(diffMax_ > diffMin_) || !DayInClip(day)) return;
  const RECT band = ShrinkBand(plotRect_);
  const double scale = band.Height() / (std::max(diffMax_, 0.0) - std::min(diffMin_, 0.0));
  // The range is stretched to include 0. With extremes 200 and -100 in a band 60 high the scale is
  // 0.2, and zero lies 20 pixels above the bottom. If all differences are positive, zero is the
  // band's bottom.
  const int zero = static_cast<int>(band.bottom + 0.4 + std::min(diffMin_, 0.0) * scale);
  DrawBarsFromZero(dc, *diff, count, zero, scale, upColour_, downColour_,
                   [this, day](int minute) { return source_->GetMinuteX(minute, day); });
}

void CChartBuySell::DrawScales(platform::Dc& dc) {
  DrawValueScale(dc, 1, scaleTextColour_, horzLineColour_, lineMax_, lineMin_, 0, handSize_, signFlag_, 0);
}

void CChartBuySell::DrawTitle(platform::Dc& dc) {
  DrawTitleName(dc, kName);
  const Series* buy = source_->GetBuySeries(Frame().cursorDay);
  const Series* sell = source_->GetSellSeries(Frame().cursorDay);
  const int minute = Frame().cursorMinute;
  auto value = [&](const Series* series, bool difference) -> std::string {
    // The sell series is checked for each of the parts, so Buy and Diff turn blank when sell has
    // no value at this minute, while Sell depends on its own series alone.
    if (!series || !sell || minute < 0 || minute >= static_cast<int>(series->size()) ||
        minute >= static_cast<int>(sell->size()))
      return "        ";
    const double v = difference ? (*series)[static_cast<size_t>(minute)] - (*sell)[static_cast<size_t>(minute)]
                                : (*series)[static_cast<size_t>(minute)];
    // The cast cuts towards zero: a difference of -250 with a hand size of 100 shows -2.
    return std::to_string(static_cast<int>(v / handSize_));
  };
  RECT box{plotRect_.left, titleRect_.top, titleRect_.right, titleRect_.bottom};
  const std::pair<std::string, COLORREF> parts[] = {{"  Buy: " + value(buy, false), buyColour_},
                                                    {"  Sell: " + value(sell, false), sellColour_},
                                                    {"  Diff: " + value(buy, true), diffTextColour_}};
  for (const auto& [text, colour] : parts)
    box.left += DrawTextIn(dc, titleFont_, colour, text, box, platform::DT_LEFT | platform::DT_VCENTER | platform::DT_SINGLELINE);
}

void CChartBuySell::AppendScaleState(std::vector<double>& out) const {
  out.insert(out.end(), {lineMax_, lineMin_, diffMax_, diffMin_});
}

double CChartBuySell::GetValueAtY(POINT point) const {
  if (!(lineMin_ < lineMax_) || plotRect_.Height() <= 0) return 0;
  // Inverts the scale of the lines, not that of the bars. For a range of 0 to 600 on a plot 60
  // high, a point 15 pixels above the bottom gives 150.
  return lineMin_ + (lineMax_ - lineMin_) / plotRect_.Height() * (plotRect_.bottom - point.y);
}

void CChartBuySell::FormatCursorText(std::string& first, std::string& second, POINT point) {
  char text[64];
  const double value = GetValueAtY(point) / handSize_;
  std::snprintf(text, sizeof text, signFlag_ && value > 0 ? "+%.0f" : "%.0f", value);
  first = text;
  second = first;
}

}  // namespace Zhibiao
