/*
 * Shows the chip distribution as horizontal bars on the rows of the K-line pane's price axis, with
 * period layers behind them and the statistics and mode icons drawn last. Cursor moves lead to
 * Refresh, while layout, mode and settings changes lead to Recalculate, which runs the model's
 * Accumulate before its Refresh. Draw reads the model's results and first recalculates them when a
 * K-line reply has marked them stale. Until Attach has supplied an axis and a series, no
 * distribution is computed or drawn.
 */
#include "quillon/intraday/Cyq.h"

#include "platform/qt/Gdi.h"
#include "quillon/intraday/ChartAxis.h"
#include "quillon/intraday/CyqOptDlg.h"
#include "quillon/intraday/CyqSettings.h"
#include "quillon/market/model/KLineBarSeries.h"
#include "quillon/market/model/MarketDirectory.h"
#include "quillon/market/records/QuoteProtocol.h"
#include "quillon/objects/ObjectHost.h"
#include "quillon/uikit/FontColor.h"
#include "quillon/uikit/SchemeFonts.h"

#include <QPainter>
#include <QPolygon>

#include <cmath>
#include <cstdio>

namespace {

constexpr int kDayPeriod = 1;
constexpr COLORREF kGaugeColour = 0x00FFFF;  // yellow: the share of chips in profit

std::string Format(const char* format, double a, double b = 0, double c = 0) {
  char text[128];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

std::string RangeText(const char* label, float lower, float upper) {
  // Equal bounds include the all-zero statistics of an empty distribution, where the ratio below
  // would divide by zero. Bounds 9 and 11 give a concentration of 2 / 20 * 100 = 10.00.
  if (lower == upper) return std::string(label) + "成本-,集中度";
  return std::string(label) + Format("成本%.2f-%.2f,集中度%.2f", lower, upper, (upper - lower) / (lower + upper) * 100);
}

}  // namespace

CCyq::CCyq(CObjectHost* owner, StockEntry31 stock, std::string programFolder)
    : CBaseObject(owner, &stock), programFolder_(std::move(programFolder)) {
  ReloadColors();
  model_.Reset();
  LoadSettings();
}

void CCyq::Attach(CChartAxis* axis, const KLineBarSeries* series) {
  axis_ = axis;
  series_ = series;
}

ChipBars CCyq::Bars() const {
  if (!series_) return {};
  return ChipBars{series_->GetBars(), series_->GetCount(), series_->GetPeriod() == kDayPeriod};
}

void CCyq::LoadSettings() {
  const CCyqSettings settings(programFolder_);
  const int mode = model_.GetMode();
  // Each layer mode reads the period list of its own number.
  if (mode == CCyqSettings::kPastList || mode == CCyqSettings::kRecentList)
    model_.SetLayers(settings.GetPeriods(static_cast<CCyqSettings::PeriodList>(mode)));
  model_.SetShape(settings.GetCalcType() == CCyqSettings::kUniform ? CCyqModel::kUniform : CCyqModel::kTriangular);
  model_.SetDefaultTurnover(settings.GetDefaultTurnover());
}

void CCyq::OpenOptions() {
  CCyqOptDlg dialog(programFolder_, m_pOwner ? m_pOwner->GetHostWindow() : nullptr);
  if (dialog.exec() != QDialog::Accepted) return;
  LoadSettings();
  Recalculate();
  Invalidate(false);
}

void CCyq::SetDisplayMode(int mode, bool redraw) {
  if (mode > 2 || mode < 0) return;
  model_.SetMode(mode);
  // The mode must be set first: both the period list read here and the layer colours chosen in
  // SetLayers depend on it.
  if (mode != 0) LoadSettings();
  Recalculate();
  if (redraw) Invalidate(false);
}

void CCyq::SetCursor(std::int32_t date, int y) {
  if (date <= 0) return;
  model_.SetCurrentDate(date);
  if (y >= 0 && axis_) model_.SetCursorPrice(axis_->YToValueRaw(y));
  Refresh();
}

void CCyq::Accumulate(int n) {
  if (axis_ && series_) model_.Accumulate(*axis_, Bars(), n);
}

void CCyq::Refresh() {
  if (axis_ && series_ && model_.Refresh(*axis_, Bars())) Invalidate(false);
}

void CCyq::Recalculate() {
  if (!series_ || series_->GetPeriod() != kDayPeriod) return;
  // The previous count is passed back in as the new limit. On a reset model it is 0: no bar is
  // spread yet, but the grid is built and a missing date becomes the last bar's, both of which
  // Refresh needs.
  Accumulate(model_.GetPreAccumulated());
  Refresh();
}

void CCyq::CalcLayout(platform::Dc* dc) {
  if (!axis_ || !series_) return;
  CBaseObject::CalcLayout(dc);
  // Rows are pixel positions on the axis, so a new layout makes the old rows meaningless.
  Recalculate();
}

void CCyq::ReloadColors() {
  CBaseObject::ReloadColors();
  textColour_ = SchemeColor(11);
  // Inverts each colour byte, 0x102030 to 0xEFDFCF, so the lines contrast with scheme colour 0.
  lineColour_ = SchemeColor(0) ^ 0xFFFFFF;
}

int CCyq::OnLButtonDown(unsigned, int x, int y) {
  // The icons fill 64 pixels at the top right: with a right edge of 300 they start at 236, and x =
  // 270 hits 34 / 16 = 2, mode 2.
  const int left = m_rect.right - kIconSize * kIconCount;
  if (y >= m_rect.top && y < m_rect.top + kIconSize && x >= left && x < m_rect.right) {
    const int icon = (x - left) / kIconSize;
    if (icon == kOptionsIcon) OpenOptions();
    else SetDisplayMode(icon, true);
  }
  return 1;
}

int CCyq::OnLButtonDblClk(unsigned, int, int) {
  OpenOptions();
  return 1;
}

void CCyq::OnReply(const std::uint8_t* packet, std::size_t length) {
  // Only marks the results stale; the next Draw recalculates, so several replies between two
  // paints cost one recalculation.
  if (length >= 4 && ReadAt<std::uint16_t>(packet, 2) == HQ_KLINE) model_.SetValid(false);
}

void CCyq::SetStock(StockEntry31 stock) {
  // Reset comes first because it sets the hand size to 1 and the float shares to 0; without a
  // finance record the shares stay 0 and the model uses the default turnover.
  model_.Reset();
  CBaseObject::SetStock(stock);
  model_.SetHandSize(static_cast<float>(stock.GetVolumeUnit()));
  FinanceRecord120 finance{};
  if (m_pOwner && m_pOwner->GetDirectory().GetFinanceRecord(stock, finance))
    model_.SetFloatShares(finance.tradableShares);
}

void CCyq::Draw(platform::Dc* dc, const RECT* clip) {
  if (!dc || !axis_ || !series_) return;
  if (!model_.IsValid()) {
    // The flag is raised before recalculating, since the model's Accumulate and Refresh return at
    // once while it is down.
    model_.SetValid(true);
    Recalculate();
  }
  if (std::fabs(model_.GetMaximum()) <= 1e-6) return;
  CBaseObject::Draw(dc, clip);
  QPainter& painter = dc->Painter();
  // The longest visible row spans the full width: 100 pixels and a maximum of 500 make a row of
  // 250 chips 50 pixels long.
  const double scale = m_rect.Width() / model_.GetMaximum();
  const int base = model_.GetBaseY(), first = model_.GetFirstVisibleRow(), end = model_.GetRowEnd();
  const RECT& plot = axis_->GetPlotRect();
  const auto& layers = model_.GetLayers();
  const int mode = model_.GetMode();
  if (mode == 1 || mode == 2) {
    // Mode 2 draws the longest period first, mode 1 the shortest.
    for (std::size_t k = 0; k < layers.size(); ++k) {
      const ChipLayer& layer = layers[mode == 2 ? k : layers.size() - 1 - k];
      QPolygon shape;
      // Starts with the left edge from top to bottom; the row points then climb, as row 0 is the
      // lowest, and drawPolygon closes the outline.
      shape << QPoint(m_rect.left, plot.top) << QPoint(m_rect.left, plot.bottom);
      for (int j = first; j < end; ++j)
        shape << QPoint(m_rect.left + static_cast<int>(scale * layer.rows[static_cast<std::size_t>(j)]),
                        base - CCyqModel::kRowPixels * j);
      painter.setPen(Qt::NoPen);
      painter.setBrush(platform::ToQColor(layer.colour));
      painter.drawPolygon(shape);
    }
  }
  painter.setPen(QPen(platform::ToQColor(lineColour_), 1));
  const auto& rows = model_.GetRows();
  for (int i = first; i < end; ++i) {
    const int y = base - CCyqModel::kRowPixels * i;
    painter.drawLine(m_rect.left, y, m_rect.left + static_cast<int>(scale * rows[static_cast<std::size_t>(i)]), y);
  }
  DrawTexts(*dc);
  DrawIcons(*dc);
}

void CCyq::DrawTexts(platform::Dc& dc) {
  QPainter& painter = dc.Painter();
  painter.setFont(SchemeFont(2));
  const int height = painter.fontMetrics().boundingRect(QStringLiteral("Sample")).height();
  // Each line's text cell starts at its top; the baseline lies one ascent
  // below.
  const int ascent = painter.fontMetrics().ascent();
  // The date is year * 10000 + month * 100 + day; month and day print without leading zeros.
  const std::int32_t date = model_.GetCurrentDate();
  std::vector<std::string> lines{
      RangeText("70%", model_.GetLower70(), model_.GetUpper70()),
      RangeText("90%", model_.GetLower90(), model_.GetUpper90()),
      Format("平均成本:%.3f元", model_.GetAverageCost()),
      Format("%.2f处获利盘:%.1f%%", model_.GetCursorPrice(), model_.GetProfitAtCursor()),
      "",
      Format("成本分布日期：%.0f/%.0f/%.0f", date / 10000, date % 10000 / 100, date % 100),
  };
  painter.setPen(platform::ToQColor(textColour_));
  int y = m_rect.bottom - height;
  // Lines stack upwards from the bottom edge, so index 0 is the lowest; the empty entry 4 only
  // reserves the gauge's line.
  for (std::size_t i = 0; i < lines.size(); ++i, y -= height) {
    if (i != 4) {
      painter.drawText(m_rect.left + 2, y + ascent, QString::fromStdString(lines[i]));
      continue;
    }
    // The profit ratio with its gauge over the rest of the line.
    const QString label = QString::fromStdString("获利比例:" + Format(" %.1f%%", model_.GetProfitAtClose()));
    painter.drawText(m_rect.left + 2, y + ascent, label);
    const int start = m_rect.left + 2 + painter.fontMetrics().horizontalAdvance(label);
    // With start at 60 and m_rect.right at 162 the gauge has 100 pixels; a ratio of 25% puts the
    // split at 85.
    const int split = start + static_cast<int>(model_.GetProfitAtClose() / 100 * (m_rect.right - 2 - start));
    // The gauge spans the label's glyphs (from below the cell's top to the
    // baseline) and keeps out of the descent, next to the line below.
    const int gaugeTop = y + 1, gaugeHeight = std::max(ascent - 1, 1);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(platform::ToQColor(kGaugeColour));
    painter.drawRect(start, gaugeTop, std::max(split - start, 0), gaugeHeight);
    painter.setPen(platform::ToQColor(lineColour_));
    painter.drawRect(split, gaugeTop, std::max(m_rect.right - 2 - split, 0), gaugeHeight);
    painter.setPen(platform::ToQColor(textColour_));
  }
  // Layers from an earlier mode may still be in the model, and mode 0 does not list them. y
  // already stands one line above the last text.
  if (model_.GetMode() == 0) return;
  const char* mark = model_.GetMode() == 1 ? "前" : "内";
  for (const ChipLayer& layer : model_.GetLayers()) {
    const QRect box(m_rect.left, y, m_rect.Width(), height);
    painter.fillRect(box, platform::ToQColor(layer.colour));
    painter.setPen(Qt::black);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromStdString(std::to_string(layer.days) + "日" + mark +
                                            Format("成本%.2f%%", layer.share)));
    y -= height;
  }
}

void CCyq::DrawIcons(platform::Dc& dc) {
  QPainter& painter = dc.Painter();
  static const QColor kIcon[kIconCount][2] = {
      {Qt::red, Qt::red}, {Qt::red, Qt::yellow}, {Qt::blue, Qt::cyan}, {Qt::gray, Qt::white}};
  const int left = m_rect.right - kIconSize * kIconCount;
  for (int i = 0; i < kIconCount; ++i) {
    const QRect box(left + kIconSize * i, m_rect.top, kIconSize, kIconSize);
    painter.fillRect(box.adjusted(2, 2, -2, -8), kIcon[i][0]);
    painter.fillRect(box.adjusted(2, 8, -2, -2), kIcon[i][1]);
  }
  painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(left + kIconSize * model_.GetMode(), m_rect.top, kIconSize - 1, kIconSize - 1);
}
