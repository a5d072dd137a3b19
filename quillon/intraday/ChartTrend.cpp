/*
 * Runs a whole intraday chart: it owns the panes and the minute data, and serves the panes as
 * their source. Replies and pushes go into data_, RecalcPanes renews the scales, and
 * RepaintAfterPush redraws as little as it can. The mode in frame_ decides what data_ holds: 0 is
 * the current day, 1 several days, 2 one past day shown in the place of day 0. Mouse and keys both
 * end in SetCursorIndex, which limits the minute and places the labels. Layout runs from the
 * splitter rows to the panes and then to the geometry that turns minutes into x positions.
 */
#include "quillon/intraday/ChartTrend.h"

#include "platform/qt/Gdi.h"
#include "quillon/market/model/MarketDirectory.h"
#include "quillon/market/store/InfoStore.h"
#include "quillon/objects/BaseView.h"
#include "quillon/uikit/FontColor.h"
#include "quillon/uikit/SchemeFonts.h"

#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QStyle>
#include <QMenu>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr unsigned kLabelFormat = platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE;
constexpr unsigned kKeyBacktick = 0xC0;  // the ` key

// Splitter rows of the full chart: price, volume, three indicator rows, a
// free row and the time axis. Indicator rows take a percentage of the
// chart (0 hides them) and can be dragged.
constexpr std::uint32_t kRow = CSplitter::kPaneDraggable | CSplitter::kPanePercent;
// The percentage is combined into the flags of a row, so a bare kRow in the table below means 0
// percent.
constexpr std::uint32_t kVolumeRow = CSplitter::kPaneNoLine | kRow;
// Rows 1 to 4 and the current tab of each indicator state.
constexpr std::uint32_t kStateRows[5][4] = {
    {kVolumeRow | 40, kRow, kRow, kRow},
    {kVolumeRow | 20, kRow | 20, kRow, kRow},
    {kVolumeRow | 20, kRow, kRow | 20, kRow},
    {kVolumeRow | 20, kRow, kRow, kRow | 20},
    {kVolumeRow | 15, kRow | 15, kRow | 15, kRow | 15},
};
// Indexed by state, and the reverse of the mapping in OnSelectTab: state 1 marks tab 2, and tab 2
// selects state 1. Both have to change together.
constexpr int kStateTab[5] = {0, 2, 3, 4, 1};
constexpr int kIndicatorStates = 5;

// Takes minutes since midnight: 570 gives "09:30". The hours are cut to two digits to keep the
// label's width.
std::string ClockText(int minutes) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", minutes / 60 % 100, minutes % 60);
  return text;
}

// An empty rectangle adds nothing. A label that was never placed would otherwise stretch the
// repainted area to the origin.
RECT Union(const RECT& a, const RECT& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

}  // namespace

// Kind 0 is the full chart, with a right scale, cursor labels, a splitter and the buy/sell pane;
// the other kinds get the volume pane alone, and kind 2 has no time axis. The price pane comes
// later through SetPricePane.
CChartTrend::CChartTrend(CObjectHost* owner, CTrendOwner* trendOwner, const StockEntry31& stock, int kind)
    : CBaseObject(owner, &stock), trendOwner_(trendOwner) {
  std::strcpy(m_szClassName, "CChartTrend");
  frame_.kind = kind;
  frame_.leftScaleShown = 1;
  frame_.rightScaleShown = kind == 0 ? 1 : 0;
  frame_.leftScaleWidth = kind == 0 ? 70 : 60;
  frame_.rightScaleWidth = frame_.rightScaleShown ? 70 : 0;
  frame_.titleLineHeight = 10;
  timeAxisHeight_ = kind == 2 ? 0 : 40;
  if (kind == 0) {
    timeLabel_ = std::make_unique<CNonius>(owner);
    leftLabel_ = std::make_unique<CNonius>(owner);
    splitter_ = std::make_unique<CSplitter>(owner);
  }
  if (frame_.rightScaleShown) rightLabel_ = std::make_unique<CNonius>(owner);
  ReloadColors();
  // The minute count and the data are set up before the panes, which receive this chart as their
  // source when they are built.
  frame_.minutesPerDay = MarketMinutes();
  data_.Reset(frame_.minutesPerDay);
  volumePane_ = std::make_unique<CChartChengJiao>(owner, &stock, this);
  panes_.push_back(volumePane_.get());
  if (kind == 0) {
    buySellPane_ = std::make_unique<Zhibiao::CChartBuySell>(owner, &stock, this);
    panes_.push_back(buySellPane_.get());
  }
}

CChartTrend::~CChartTrend() {
  // The strip's target is this chart: it goes first.
  tabStrip_.reset();
  // panes_ and hitPane_ only borrow the panes, which the unique_ptr members own. They are emptied
  // before those members destroy the panes.
  panes_.clear();
  hitPane_ = nullptr;
}

// Meant for one call per chart: the pointer is added to panes_, and nothing here takes an earlier
// pane's pointer out again.
void CChartTrend::SetPricePane(std::unique_ptr<CChartTrace> pane) {
  pricePane_ = std::move(pane);
  panes_.push_back(pricePane_.get());
}

int CChartTrend::MarketMinutes() const { return m_pOwner ? m_pOwner->GetDirectory().GetTradingMinutes(m_Stock) : 0; }

// Gives 0 without an owner, without a market table, or as long as the table has no head.
std::int32_t CChartTrend::MarketTradeDate() const {
  const MarketTable* market = m_pOwner ? m_pOwner->GetDirectory().GetMarket(m_Stock.key.market) : nullptr;
  return market && market->HasHead() ? market->GetHead().tradeDate : 0;
}

bool CChartTrend::IsIndexStock() const {
  const MarketTable* market = m_pOwner ? m_pOwner->GetDirectory().GetMarket(m_Stock.key.market) : nullptr;
  return market && market->IsIndexClass(m_Stock.key.classCode);
}

std::string CChartTrend::GetProgramFolder() const { return trendOwner_ ? trendOwner_->GetTrendProgramFolder() : ""; }

// Picks one series of a day by member pointer, or null when the day does not exist. The result
// points into data_ and is no copy, so it should not be kept across a change of stock or day
// count.
const Series* CChartTrend::SeriesOf(int day, Series TrendDay::*series) const {
  const TrendDay* d = data_.Day(day);
  return d ? &(d->*series) : nullptr;
}

double CChartTrend::GetRefPrice(int day) const {
  const TrendDay* d = data_.Day(day);
  return d ? d->refPrice : 0;
}

int CChartTrend::GetDayDate(int day) const {
  const TrendDay* d = data_.Day(day);
  return d ? d->date : 0;
}

const Series* CChartTrend::GetPriceSeries(int day) const { return SeriesOf(day, &TrendDay::price); }

// The mean of four moving averages, over 3, 6, 12 and 24 minutes. Averages of 10, 10.2, 10.4 and
// 10.6 give 10.3.
double CChartTrend::GetBullBearBase(int day, int minute) const {
  const Series* prices = GetPriceSeries(day);
  if (!prices) return 0;
  return (MeanOfLast(*prices, 3, minute) + MeanOfLast(*prices, 6, minute) + MeanOfLast(*prices, 12, minute) +
          MeanOfLast(*prices, 24, minute)) /
         4;
}

const Series* CChartTrend::GetMinuteVolumeSeries(int day) const { return SeriesOf(day, &TrendDay::volume); }

const Series* CChartTrend::GetMinuteAmountSeries(int day) const { return SeriesOf(day, &TrendDay::amount); }

// For an index the volume pane shows the amount instead of the volume.
const Series* CChartTrend::GetVolumeSeries(int day) const {
  return IsIndexStock() ? GetMinuteAmountSeries(day) : GetMinuteVolumeSeries(day);
}

const Series* CChartTrend::GetBuySeries(int day) const { return SeriesOf(day, &TrendDay::buy); }

const Series* CChartTrend::GetSellSeries(int day) const { return SeriesOf(day, &TrendDay::sell); }

int CChartTrend::GetCursorX() const { return geometry_.GetMinuteX(frame_.cursorMinute, frame_.cursorDay); }

// In history mode the past day occupies the place of day 0, so its date goes there.
void CChartTrend::SetHistoryDate(std::int32_t date) {
  if (TrendDay* today = data_.Day(0)) today->date = date;
}

// Widths other than 1 and 2 fall back to 1.
void CChartTrend::SetPriceLineWidth(int width, bool redraw) {
  if (pricePane_) pricePane_->SetPriceLineWidth(width == 1 || width == 2 ? width : 1, redraw);
}

void CChartTrend::SetVolumeLineWidth(int width, bool redraw) {
  volumePane_->SetLineWidth(width == 1 || width == 2 ? width : 1, redraw);
}

void CChartTrend::ReloadColors() {
  CBaseObject::ReloadColors();
  timeAxisColour_ = SchemeColor(kColourTimeAxis);
  timeAxisFont_ = SchemeFont(kFontTimeAxis);
}

void CChartTrend::SetVisible(int visible) {
  CBaseObject::SetVisible(visible);
  for (CChart* pane : panes_) pane->SetVisible(visible);
}

// Passes the current sizes to the geometry and publishes the bounds, which the panes read through
// the frame for their title line and their repaint area. It must run again whenever the rectangle,
// the axis height, the day count or the minutes per day change.
void CChartTrend::Relayout() {
  TrendLayoutInput in;
  in.object = m_rect;
  in.timeAxisHeight = timeAxisHeight_;
  in.leftScaleShown = frame_.leftScaleShown;
  in.leftScaleWidth = frame_.leftScaleWidth;
  in.rightScaleShown = frame_.rightScaleShown;
  in.rightScaleWidth = frame_.rightScaleWidth;
  in.minutesPerDay = frame_.minutesPerDay;
  in.dayCount = std::max(GetDayCount(), 1);
  in.tabStrip = tabStrip_ != nullptr;
  geometry_.Layout(in);
  frame_.bounds = m_rect;
}

void CChartTrend::SetRect(const RECT* rect) {
  if (!rect) return;
  if (!(*rect == m_rect)) {
    // The old area has to be invalidated while m_rect still names it; the new one follows at the
    // end.
    Invalidate(true);
    m_rect = *rect;
  }
  m_bNeedLayout = 1;
  Relayout();
  Invalidate(true);
}

void CChartTrend::SetChartRect(const RECT& rect, bool relayout) {
  SetRect(&rect);
  if (relayout) m_bNeedLayout = 1;
}

// The steps build on each other: the font gives the axis height, the splitter or the fixed split
// gives the panes, Relayout needs the final axis height, and the tab strip needs the rectangle
// that Relayout computed.
void CChartTrend::CalcLayout(platform::Dc* dc) {
  CBaseObject::CalcLayout(dc);
  const int oldTimeAxis = timeAxisHeight_;
  const int lineHeight = QFontMetrics(timeAxisFont_).boundingRect("SampleText").height() + 1;
  // Set anew from the font on each call, so the doubling for the tab strip below does not build
  // up. For kind 2 the height is 0 and stays 0 when doubled.
  if (frame_.kind != 2) timeAxisHeight_ = lineHeight;
  frame_.titleLineHeight = lineHeight;
  // The lower half of a doubled time axis holds the tab strip.
  if (tabStrip_) timeAxisHeight_ *= 2;
  if (frame_.kind == 0 && splitter_) {
    RECT price;
    splitter_->GetPaneRect(0, &price);
    // The first splitter row includes the title line, and the price pane starts below it.
    price.top += frame_.titleLineHeight;
    if (pricePane_) pricePane_->SetRect(&price);
    // The information mark sits at the right end of the title line.
    const int right = price.right - frame_.rightScaleWidth;
    iconRect_ = trendOwner_ && trendOwner_->GetInfoMineDialog()
                    ? RECT{right - kIconSize, price.top - kIconSize, right, price.top}
                    : RECT{};
    // The trend tag stands left of the mark, four wide letters in size.
    const QRect tag = QFontMetrics(timeAxisFont_).boundingRect(QStringLiteral("WWWW"));
    const int tagRight = right - kIconSize - 1;
    tagRect_ = RECT{tagRight - tag.width() - 1, price.top - tag.height() - 1, tagRight, price.top};
    if (valueBox_) {
      // Only a box without a place is put at the top left of the pane; one that already has a
      // rectangle keeps its position and is merely held to the scale's width.
      if (valueBox_->GetRect().IsEmpty()) {
        const RECT box{m_rect.left, price.top, m_rect.left + frame_.leftScaleWidth, price.top + 1};
        valueBox_->SetRect(&box);
      }
      valueBox_->EnsureWidth(frame_.leftScaleWidth);
    }
  } else {
    // Without a splitter the price ends at two thirds of the chart's height: in a chart 300 pixels
    // high it reaches to 200, and the volume runs from 201 down to the time axis.
    RECT price{m_rect.left, m_rect.top + frame_.titleLineHeight, m_rect.right,
               m_rect.top + m_rect.Height() * 2 / 3};
    if (pricePane_) pricePane_->SetRect(&price);
    const RECT volume{m_rect.left, price.bottom + 1, m_rect.right, m_rect.bottom - timeAxisHeight_};
    volumePane_->SetRect(&volume);
  }
  Relayout();
  if (tabStrip_) tabStrip_->SetRect(&geometry_.tabRect);
  // A new axis height changes the last splitter row, so the owner has to lay the view out once
  // more. On that second pass the height equals the old one, which ends the repetition.
  if (frame_.kind == 0 && splitter_ && timeAxisHeight_ != oldTimeAxis) {
    const int row = tabStrip_ ? timeAxisHeight_ / 2 : timeAxisHeight_;
    splitter_->SetPaneInfo(splitter_->GetPaneCount() - 1, 0, row, row);
    if (trendOwner_) trendOwner_->RelayoutView();
  }
  // Comes last, because the cursor's x and its labels depend on the finished geometry.
  ReplaceCursor();
}

void CChartTrend::Draw(platform::Dc* dc, const RECT* clip) {
  if (!dc) return;
  const QFont oldFont = dc->SelectFont(timeAxisFont_);
  CBaseObject::Draw(dc, clip);
  DrawTimeAxis(*dc);
  if (iconShown_ && !iconRect_.IsEmpty())
    QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).paint(&dc->Painter(), platform::ToQRect(iconRect_));
  dc->SelectFont(oldFont);
}

// Returns nothing when the chart has no width or there is no time axis, and DrawTimeAxis then
// skips the older days' dates too.
std::vector<TimeLabel> CChartTrend::GetTimeLabels() const {
  const RECT& chart = geometry_.chartRect;
  const RECT& axis = geometry_.timeAxisRect;
  if (chart.left >= chart.right || axis.IsEmpty()) return {};
  // The labels stay within the chart object: where no scale lies beside
  // the axis (the cells of the multi-stock view) the first and the last
  // move inwards rather than lose their ends.
  const RECT bounds{m_rect.left, axis.top, m_rect.right, axis.bottom};
  return TimeLabelBoxes(GetTimeSectionCount(), geometry_.GetDayRect(0), frame_.timeLabelWidth, bounds);
}

void CChartTrend::DrawTimeAxis(platform::Dc& dc) {
  // Measured here and kept in the frame, because SetCursorIndex sizes the cursor's time label by
  // it.
  frame_.timeLabelWidth = dc.GetTextExtent("00:00").width();
  const std::vector<TimeLabel> labels = GetTimeLabels();
  // A column narrower than its half hours has no room for labels.
  if (labels.empty()) return;
  const COLORREF oldText = dc.SetTextColor(timeAxisColour_);
  // A section is half an hour of trading, so section 2 starts at minute index 60, which
  // MinuteOfIndex turns into clock time.
  for (const TimeLabel& label : labels) {
    RECT box = label.box;
    dc.DrawText(ClockText(MinuteOfIndex(label.section * 30)), box, kLabelFormat);
  }
  // Older days get month and day at the top left of their column, taken from the last four digits
  // of the date.
  for (int day = 1; day < GetDayCount(); ++day) {
    const int date = GetDayDate(day);
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d", date % 10000 / 100 % 100, date % 100);
    RECT dayBox = geometry_.GetDayRect(day);
    dc.DrawText(std::string(text), dayBox, platform::DT_LEFT | platform::DT_TOP | platform::DT_SINGLELINE);
  }
  dc.SetTextColor(oldText);
}

// Remembers in hitPane_ the pane under the pointer, which SetCursorIndex needs to place the
// labels. The result is 1 anywhere inside the chart, even where no pane was hit and hitPane_ is
// null.
int CChartTrend::HitTest(int x, int y) {
  // While the pointer stays inside the plot hit last, the other panes are not asked.
  if (hitPane_ && hitPane_->GetPlotRect().Contains(x, y)) return 1;
  hitPane_ = nullptr;
  if (!m_rect.Contains(x, y)) return 0;
  for (CChart* pane : panes_) {
    if (!pane->HitTest(x, y)) continue;
    hitPane_ = pane;
    break;
  }
  return 1;
}

int CChartTrend::OnLButtonDown(unsigned flags, int x, int y) {
  CInfoMineDialog* dialog = trendOwner_ ? trendOwner_->GetInfoMineDialog() : nullptr;
  // The dialog opens only if it can select an entry for the date of day 0. The press then goes on
  // to the base class either way.
  if (iconShown_ && dialog && iconRect_.Contains(x, y) && dialog->SelectByDate(GetDayDate(0))) dialog->Show();
  return CBaseObject::OnLButtonDown(flags, x, y);
}

void CChartTrend::OnBeginDrag(int x, int y, int hitCode) {
  CBaseObject::OnBeginDrag(x, y, hitCode);
  // The pane has to be found first: without hitPane_ the cursor minute is stored, but no label is
  // placed.
  HitTest(x, y);
  MoveCursorToPoint(POINT{x, y}, true);
  if (pricePane_) pricePane_->OnLButtonDown(0, x, y);
  if (tabStrip_) tabStrip_->OnLButtonDown(0, x, y);
}

void CChartTrend::OnDrag(int x, int y) {
  HitTest(x, y);
  MoveCursorToPoint(POINT{x, y}, true);
}

int CChartTrend::OnRButtonDown(unsigned, int x, int y) {
  ShowContextMenu(x, y);
  return 1;
}

void CChartTrend::ShowContextMenu(int x, int y) {
  if (!m_pOwner || !trendOwner_) return;
  std::vector<MenuItem> items{UserStockPopup(trendOwner_->GetUserBlockNames())};
  // The small charts of the price panels and the multi-stock list offer
  // the user stocks alone: their views carry none of the chart's commands.
  if (frame_.kind == 0) {
    std::vector<MenuItem> popup = BuildTrendMenu(GetContextMenuIndex(), trendOwner_->OffersOverlayCommands());
    items.insert(items.end(), std::make_move_iterator(popup.begin()), std::make_move_iterator(popup.end()));
  }
  QMenu menu;
  FillMenu(menu, items);
  QWidget* window = m_pOwner->GetHostWindow();
  // The point is relative to the host window, while the menu is placed in screen coordinates.
  const QPoint global = window ? window->mapToGlobal(QPoint(x, y)) : QPoint(x, y);
  const unsigned chosen = TrackStockMenu(*m_pOwner, menu, global);
  // The choice goes to the owner as an ordinary command; 0 means that nothing is left to run.
  if (chosen) m_pOwner->OnCommand(chosen);
}

// Places a visible cursor again at its last position after the layout or the scale changed. A
// hidden cursor stays hidden.
void CChartTrend::ReplaceCursor() {
  if (timeLabel_ && timeLabel_->IsVisible()) MoveCursorToPoint(lastMouse_, true);
}

void CChartTrend::MoveCursorToPoint(POINT point, bool show) {
  if (frame_.mode == 0 && data_.minuteCount == 0) return;
  cursorActive_ = show ? 1 : 0;
  lastMouse_ = point;
  // PointToMinute also writes the day under the point into cursorDay, so both are known before
  // SetCursorIndex limits them.
  frame_.cursorMinute = geometry_.PointToMinute(point, frame_.cursorDay);
  SetCursorIndex(frame_.cursorMinute, show);
}

// Only changes what is visible; the callers repaint afterwards.
void CChartTrend::HideCursor() {
  for (CChart* pane : panes_) pane->ShowCursor(0);
  if (valueBox_) valueBox_->SetVisible(0);
  for (CNonius* label : {timeLabel_.get(), leftLabel_.get(), rightLabel_.get()})
    if (label) label->SetVisible(0);
}

// The common end of mouse and key movement. It first brings the minute into range, then moves the
// labels and invalidates both their old and new places.
void CChartTrend::SetCursorIndex(int minute, bool show) {
  const int minutes = frame_.minutesPerDay;
  if (minute >= minutes) {
    // Past the end of an older day is the start of the next newer one;
    // past the end of day 0 stays on its last minute.
    if (frame_.cursorDay > 0) {
      --frame_.cursorDay;
      minute = 0;
    } else {
      minute = minutes - 1;
    }
  }
  // The current day ends at its last loaded minute: with 120 minutes loaded the cursor stops at
  // 119. With none loaded this gives -1, which switches the cursor off below.
  if (frame_.mode == 0 && frame_.cursorDay == 0) minute = std::min(minute, data_.minuteCount - 1);
  frame_.cursorMinute = minute;
  if (minute < 0) {
    frame_.cursorMinute = 0;
    cursorActive_ = 0;
    return;
  }
  if (!hitPane_) return;
  if (!show) {
    HideCursor();
    Repaint();
    return;
  }
  const int x = GetCursorX();
  // The stored position snaps to the minute's own x, so that a later ReplaceCursor finds the same
  // minute again.
  lastMouse_.x = x;
  // The panes share the vertical position, but only the pane that was hit gets the real y
  // afterwards.
  for (CChart* pane : panes_) pane->SetCursorPoint(POINT{x, -1});
  const POINT at{x, lastMouse_.y};
  hitPane_->SetCursorPoint(at);
  RECT dirty;
  if (timeLabel_) {
    const int half = frame_.timeLabelWidth / 2;
    const RECT& axis = geometry_.timeAxisRect;
    const RECT box{x - half - 10, axis.top, x + half, axis.bottom};
    // The label's old rectangle must be read before SetLabel moves it, or its former place would
    // not be part of the repainted area.
    dirty = Union(timeLabel_->GetRect(), box);
    timeLabel_->SetLabel(&box, ClockText(MinuteOfIndex(frame_.cursorMinute)), 1, kLabelFormat);
  }
  RECT left, right;
  hitPane_->GetCursorLabelRects(left, right, at);
  std::string first, second;
  hitPane_->FormatCursorText(first, second, at);
  if (leftLabel_) {
    dirty = Union(dirty, Union(leftLabel_->GetRect(), left));
    leftLabel_->SetLabel(&left, first, 1, kLabelFormat);
  }
  if (rightLabel_) {
    dirty = Union(dirty, Union(rightLabel_->GetRect(), right));
    rightLabel_->SetLabel(&right, second, 1, kLabelFormat);
  }
  InvalidateArea(&dirty, true);
  // The box has to be visible before its figures are gathered, because CursorValues reports none
  // for a hidden box.
  if (valueBox_) valueBox_->SetVisible(1);
  UpdateValueBox();
  Repaint();
}

// WrapCursor may change both the minute and the day, for instance to step from one day into the
// next. If it finds no valid place the cursor goes back to minute 0 and the key counts as not
// handled.
int CChartTrend::MoveCursorByKey(int minute, int day) {
  for (CChart* pane : panes_) pane->ShowCursor(1);
  if (!WrapCursor(frame_.mode, GetDayCount(), data_.minuteCount, frame_.minutesPerDay, minute, day)) {
    frame_.cursorMinute = 0;
    return 0;
  }
  cursorActive_ = 1;
  frame_.cursorMinute = minute;
  frame_.cursorDay = day;
  // There is no pointer to choose a pane, so the price pane is taken, and the stored y becomes the
  // height of the minute's price.
  hitPane_ = pricePane_.get();
  if (pricePane_) lastMouse_.y = pricePane_->GetCursorY();
  SetCursorIndex(minute, true);
  Repaint();
  return 1;
}

// Returns 1 for a handled key and 0 for one that others may still use. Left and Right move by one
// minute, or by 30 with Ctrl; Up and Down remove and add a day.
int CChartTrend::OnKeyDown(unsigned key, unsigned flags) {
  // The price pane learns that the cursor now follows the keys.
  if (pricePane_) pricePane_->OnKeyDown(key, flags);
  const bool ctrl = (flags & kKeyControl) != 0;
  const int step = ctrl ? 30 : 1;
  switch (key) {
    case VK_ESCAPE:
      // Escape belongs to the chart only while the value box is open.
      if (!valueBox_ || !valueBox_->IsVisible()) return 0;
      HideCursor();
      Repaint();
      cursorActive_ = 0;
      return 1;
    case VK_END:
      return MoveCursorByKey(data_.minuteCount - 1, 0);
    case VK_HOME:
      // The highest day index is the oldest day, so Home goes to the far left of the chart.
      return MoveCursorByKey(0, GetDayCount() - 1);
    case VK_LEFT:
      return MoveCursorByKey(frame_.cursorMinute - step, frame_.cursorDay);
    case VK_RIGHT:
      return MoveCursorByKey(frame_.cursorMinute + step, frame_.cursorDay);
    case VK_UP:
      if (ctrl) return 0;
      RemoveDay();
      return 1;
    case VK_DOWN:
      if (ctrl) return 0;
      AddDay();
      return 1;
    case VK_INSERT:
      if (trendOwner_) trendOwner_->AddToUserStocks(m_Stock);
      return 1;
    case kKeyBacktick:
      if (!ctrl) return 0;
      SetDayCount(kMaxDays);
      return 1;
    case 'M': {
      CInfoMineDialog* dialog = trendOwner_ ? trendOwner_->GetInfoMineDialog() : nullptr;
      if (!ctrl || !dialog || !iconShown_) return 0;
      if (dialog->SelectByDate(GetDayDate(0))) dialog->Show();
      return 1;
    }
    case 'N':
    case 'P':
      if (ctrl && pricePane_) pricePane_->SetAxisType(key == 'N' ? 0 : 1, true);
      return 1;
    default:
      break;
  }
  if (key >= '0' && key <= '9') {
    // Ctrl with 1 to 9 selects that many days. Digits count as handled without Ctrl too.
    if (ctrl && key != '0') SetDayCount(static_cast<int>(key - '0'));
    return 1;
  }
  return 0;
}

void CChartTrend::Repaint() { Invalidate(true); }

// Sets up the rows with the indicators hidden. Row 0 takes what the others leave, and the last two
// rows start at a fixed 20 pixels until CalcLayout fits the last one to the font.
void CChartTrend::SetSplitterRows(int volumePercent) {
  if (!splitter_) return;
  splitter_->SetPanes(0, 7);
  splitter_->SetPaneInfo(0, CSplitter::kPaneRest, 0, 0);
  splitter_->SetPaneInfo(1, kVolumeRow | static_cast<std::uint32_t>(volumePercent), 0, 0);
  for (int row = 2; row <= 4; ++row) splitter_->SetPaneInfo(row, kRow, 0, 0);
  splitter_->SetPaneInfo(5, 0, 20, 20);
  splitter_->SetPaneInfo(6, 0, 20, 20);
}

void CChartTrend::PlaceIndicatorRows(CChart* row2, CChart* row3, CChart* row4) {
  if (!splitter_) return;
  auto place = [this](int row, CChart* pane, int topShift) {
    RECT rect;
    // A row the splitter cannot supply gives its pane an empty rectangle, so the pane does not
    // keep an outdated place.
    if (!splitter_->GetPaneRect(row, &rect)) rect = RECT{};
    rect.top += topShift;
    if (pane) pane->SetRect(&rect);
  };
  // The volume pane starts one pixel lower than its row.
  place(1, volumePane_.get(), 1);
  place(2, row2, 0);
  place(3, row3, 0);
  place(4, row4, 0);
}

// Tab 0 is state 0, tab 1 is state 4 with all indicators, and tabs 2 to 4 are states 1 to 3.
void CChartTrend::OnSelectTab(int tab) { SelectIndicatorState(tab == 0 ? 0 : tab == 1 ? 4 : tab - 1); }

void CChartTrend::SelectIndicatorState(int state) {
  if (state == indicatorState_) {
    // Choosing the current state again switches between no indicators and all of them, as 4 - 0 is
    // 4 and 4 - 4 is 0. For the single indicators a repeated choice does nothing.
    if (state != 0 && state != 4) return;
    state = 4 - state;
  }
  indicatorState_ = state;
  if (state >= 0 && state < kIndicatorStates && splitter_) {
    for (int row = 1; row <= 4; ++row) splitter_->SetPaneInfo(row, kStateRows[state][row - 1], 0, 0);
    if (tabStrip_) {
      tabStrip_->SelectByName(tabStrip_->GetTabName(kStateTab[state]));
      tabStrip_->Invalidate(true);
    }
  }
  if (trendOwner_) trendOwner_->RelayoutView();
  Repaint();
}

void CChartTrend::StepIndicatorState(bool forward) {
  // Going back adds 4 instead of subtracting 1, which keeps the remainder from becoming negative:
  // from state 0 it leads to state 4.
  const int step = forward ? 1 : kIndicatorStates - 1;
  SelectIndicatorState((indicatorState_ + step) % kIndicatorStates);
}

// Returns -1 for a key that does not concern the indicators, so the caller can treat it otherwise.
// Home and End change the state only while no cursor is active or Ctrl is held; with an active
// cursor they are left to move it.
int CChartTrend::OnIndicatorKey(unsigned key, unsigned flags, int (*stateOfLetter)(unsigned letter)) {
  const bool ctrl = (flags & kKeyControl) != 0;
  if (key == VK_END || key == VK_HOME) {
    if (cursorActive_ && !ctrl) return -1;
    StepIndicatorState(key == VK_END);
    return 1;
  }
  if (!ctrl) return -1;
  const int state = stateOfLetter(key);
  if (state < 0) return -1;
  SelectIndicatorState(state);
  return 1;
}

void CChartTrend::RecalcPanes() {
  for (CChart* pane : panes_) {
    // In history mode the old range is dropped first, since on a fixed axis a price pane's
    // CalcRange would leave it in place.
    if (frame_.mode == 2) pane->ResetRange();
    pane->Recalc();
  }
  UpdateValueBox();
}

// To be taken before a push is applied and handed to RepaintAfterPush, which takes a second one
// and compares the two.
CChartTrend::PushSnapshot CChartTrend::TakePushSnapshot() const {
  PushSnapshot state;
  for (const CChart* pane : panes_) pane->AppendScaleState(state.scales);
  if (pricePane_) state.title = pricePane_->GetTitleFigures();
  return state;
}

// Starts one minute early, because the line to the first changed minute begins at the one before
// it. For minute 10 alone it runs from the x of minute 9 less 4 pixels to just past the x of
// minute 10 plus 4, over the full height of the panes.
RECT CChartTrend::MinuteStrip(int firstMinute, int lastMinute) const {
  const int pad = 4;
  const int left = GetMinuteX(std::max(firstMinute - 1, 0), 0) - pad;
  const int right = GetMinuteX(lastMinute, 0) + pad + 1;
  return RECT{left, m_rect.top, right, geometry_.chartRect.bottom};
}

// With unchanged scales everything outside the new minutes is still correct, so a strip is enough.
// Any changed scale moves the old lines too and needs the whole chart.
void CChartTrend::RepaintAfterPush(const PushSnapshot& before, int firstMinute, int lastMinute) {
  const PushSnapshot after = TakePushSnapshot();
  // Ranges recomputed from the same data may differ in their last bits.
  const bool same =
      std::equal(before.scales.begin(), before.scales.end(), after.scales.begin(), after.scales.end(),
                 [](double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(std::fabs(a), std::fabs(b)); });
  if (!same) {
    Repaint();
    return;
  }
  const RECT strip = MinuteStrip(firstMinute, lastMinute);
  InvalidateArea(&strip, true);
  // The strip crosses the title line: its figures are drawn again whole,
  // or the line would show a slice of the new ones among the old.
  if (pricePane_ && after.title != before.title) pricePane_->InvalidateTitle();
}

void CChartTrend::OnReply(const std::uint8_t* packet, std::size_t length) {
  if (!packet || length < sizeof(HqPacketHead)) return;
  const std::uint16_t type = ReadAt<std::uint16_t>(packet, 2);
  if (type == HQ_HISMINUTE) {
    MinuteReply reply;
    if (!ParseHisMinuteReply(packet, length, reply) || !StockKey::IsEqual(reply.key, m_Stock.key)) return;
    // A reply with more minutes than the trading day holds is dropped, and so is a history reply
    // that arrives after the chart went back to the current day.
    if (reply.count < 1 || reply.count > frame_.minutesPerDay || frame_.mode == 0) return;
    // In several-day mode a reply fills the past day it names; today and
    // days outside the chart are not its to fill.
    if (frame_.mode == 1 && (reply.daysBack < 1 || reply.daysBack >= GetDayCount())) return;
    // Set before the data is filled in, because the single past day takes the place of the current
    // one and its length becomes the chart's.
    if (frame_.mode == 2) data_.minuteCount = reply.count;
    OnHistoryMinuteData(reply);
    Repaint();
    return;
  }
  if (type == HQ_INFO_INDEX) {
    OnInfoIndexReply(packet, length);
    return;
  }
  if (type == HQ_INFO_TEXT) {
    CInfoMineDialog* dialog = trendOwner_ ? trendOwner_->GetInfoMineDialog() : nullptr;
    // The length is tested before the kind is read from byte 5.
    if (dialog && length > 5 && packet[5] == infoKind_) dialog->ShowInfoText(packet, length);
  }
}

void CChartTrend::OnInfoIndexReply(const std::uint8_t* packet, std::size_t length) {
  CInfoMineDialog* dialog = trendOwner_ ? trendOwner_->GetInfoMineDialog() : nullptr;
  if (!dialog || length < kInfoIndexItemOffset || packet[5] != infoKind_) return;
  if (!StockKey::IsEqual(ReadAt<StockKey>(packet, 6), m_Stock.key)) return;
  const std::vector<InfoIndexEntry> built = BuildInfoIndexEntries(packet, length);
  if (built.empty()) return;
  // Only the entries actually built are merged: the reply's own count may
  // announce more items than its bytes hold.
  infoEntries_.AddInfoEntries(built.data(), static_cast<int>(built.size()));
  int count = 0;
  // The dialog gets the whole merged list, not only the entries of this reply.
  const InfoIndexEntry* entries = infoEntries_.GetInfoEntries(count);
  if (count > 0) {
    dialog->SetStockAndKind(infoKind_, m_Stock.key);
    dialog->SetIndexEntries(entries, count);
  }
  iconShown_ = 1;
  InvalidateArea(&iconRect_, true);
}

// Fills day 0 up to the minuteCount already stored in data_, so the caller has to set that first.
// In several-day mode the panes are not given the stock again, which would reset the ranges built
// from the other days.
void CChartTrend::OnMinuteData(const MinuteReply& reply) {
  if (frame_.mode != 1)
    for (CChart* pane : panes_) pane->SetStock(m_Stock);
  if (TrendDay* today = data_.Day(0)) today->refPrice = m_Stock.prevClose;
  // The figures carried over from the previous minute start again from zero, since the day is
  // filled from its beginning.
  data_.lastVolume = data_.lastAmount = 0;
  data_.FillDay(0, reply, data_.minuteCount);
}

void CChartTrend::OnHistoryMinuteData(const MinuteReply& reply) {
  // Only several-day mode has places for past days; otherwise the past day goes into day 0.
  const int day = frame_.mode == 1 ? reply.daysBack : 0;
  TrendDay* target = data_.Day(day);
  if (!target) return;
  target->refPrice = reply.prevClose;
  target->date = reply.date;
  const double lastVolume = data_.lastVolume, lastAmount = data_.lastAmount;
  data_.FillDay(day, reply, reply.count);
  if (day != 0 || frame_.mode == 2) return;
  data_.lastVolume = lastVolume;
  data_.lastAmount = lastAmount;
}

void CChartTrend::OnQuotePush(const QuoteRecord129& quote, int minute) { data_.ApplyQuote(quote, minute); }

void CChartTrend::SendHisMinuteRequest(int daysBack, bool useCache) {
  if (!trendOwner_) return;
  std::vector<std::uint8_t> body =
      BuildHisMinuteRequest(m_Stock.key, 0, daysBack, trendOwner_->FindHistoryMinuteDay(m_Stock.key, 0, daysBack));
  trendOwner_->SendTrendRequest(body, useCache);
}

// Asks for the first five overlays at most.
void CChartTrend::SendOverlayRequests(bool useCache) {
  if (!trendOwner_) return;
  for (size_t i = 0; i < overlays_.size() && i < 5; ++i) {
    std::vector<std::uint8_t> body = BuildMinuteRequest(overlays_[i].stock.key);
    trendOwner_->SendTrendRequest(body, useCache);
  }
}

// The list is emptied before the owner and the stock are checked, so a chart without them shows no
// overlays of the previous stock.
void CChartTrend::LoadOverlayStocks() {
  if (frame_.kind != 0) return;
  overlays_.clear();
  if (!m_pOwner || !trendOwner_ || !IsStockSet(&m_Stock)) return;
  // The leading :: selects the free function; the method of the same name would hide it.
  overlays_ = ::LoadOverlayStocks(OverlayFile(trendOwner_->GetTrendProgramFolder()), m_pOwner->GetDirectory(),
                                  m_Stock.key.code);
}

// True means that the reply belonged to an overlay, and false that the caller should look further.
// Minutes beyond the length of the overlay's price series are ignored.
bool CChartTrend::TakeOverlayMinutes(const MinuteReply& reply) {
  for (OverlayStock& overlay : overlays_) {
    if (!StockKey::IsEqual(overlay.stock.key, reply.key)) continue;
    // An empty price is the overlay's previous close.
    const double reference = overlay.stock.prevClose;
    const int n = std::min(reply.count, static_cast<int>(overlay.prices.size()));
    for (int i = 0; i < n; ++i) {
      const float price = reply.Record(i).price;
      overlay.prices[static_cast<size_t>(i)] = IsEmptyFloat(price) ? reference : price;
    }
    if (reply.count > 0) {
      const float last = reply.Record(reply.count - 1).price;
      overlay.lastPrice = IsEmptyFloat(last) ? reference : last;
    }
    return true;
  }
  return false;
}

bool CChartTrend::TakeOverlayQuote(const QuotePushEntry& entry) {
  for (OverlayStock& overlay : overlays_) {
    if (!StockKey::IsEqual(overlay.stock.key, entry.key)) continue;
    // A quote without a last price still counts as taken, but changes nothing.
    if (IsEmptyFloat(entry.quote.last)) return true;
    overlay.lastPrice = entry.quote.last;
    const int minute = entry.minuteIndex;
    // A minute outside the series renews only the last price, which the title line shows.
    if (minute >= 0 && minute < static_cast<int>(overlay.prices.size()))
      overlay.prices[static_cast<size_t>(minute)] = entry.quote.last;
    return true;
  }
  return false;
}

// False means there is nothing to show, and then the other outputs are not set. True with an
// otherwise empty record means the day or its previous close is missing, or the minute lies beyond
// the day's prices.
bool CChartTrend::CursorValues(BoxValueRecord& record, double& previousClose, int& day, int& minute) const {
  record = BoxValueRecord{};
  if (!valueBox_ || !valueBox_->IsVisible() || frame_.cursorMinute < 0) return false;
  if (frame_.mode == 0 && (frame_.cursorMinute >= data_.minuteCount || data_.minuteCount == 0)) return false;
  day = std::max(frame_.cursorDay, 0);
  minute = frame_.cursorMinute;
  const TrendDay* d = data_.Day(day);
  previousClose = d ? d->refPrice : 0;
  if (!d || IsEmptyFloat(static_cast<float>(previousClose)) || minute >= static_cast<int>(d->price.size()))
    return true;
  const size_t at = static_cast<size_t>(minute);
  const int clock = MinuteOfIndex(minute);
  // Packs month, day, hour and minute into one number: month 4, day 2 at 14:05 gives 4021405.
  record.time = d->date % 10000 * 10000 + clock / 60 * 100 + clock % 60;
  record.value[0] = d->price[at];
  record.value[1] = d->price[at] - previousClose;
  record.value[3] = previousClose;
  record.value[5] = d->volume[at];
  record.value[6] = d->amount[at];
  return true;
}

void CChartTrend::RequestData(bool useCache) {
  if (!IsStockSet(&m_Stock) || !trendOwner_) return;
  std::vector<std::uint8_t> minute = BuildMinuteRequest(m_Stock.key);
  trendOwner_->SendTrendRequest(minute, useCache);
  SendOverlayRequests(useCache);
  for (int day = 1; day < GetDayCount(); ++day) SendHisMinuteRequest(day, useCache);
  if (trendOwner_->GetInfoMineDialog()) RequestInfoIndex();
}

// The request carries the date of day 0, so in history mode it asks about the past day being
// shown.
void CChartTrend::RequestInfoIndex() {
  std::uint8_t vendor = 0;
  if (!trendOwner_ || !trendOwner_->GetInfoVendor(vendor)) return;
  std::vector<std::uint8_t> body = BuildInfoIndexRequest(vendor, infoKind_, m_Stock.key, GetDayDate(0));
  trendOwner_->SendTrendRequest(body, true);
}

// Returns the chart to a fresh state for the stock. The data is emptied before the panes are told,
// so that they do not meet minutes of the old stock.
void CChartTrend::SetStock(StockEntry31 stock) {
  CBaseObject::SetStock(stock);
  const int minutes = MarketMinutes();
  // History mode is left first, while the old data still exists, because SetMode works on the days
  // and the panes.
  if (frame_.mode == 2) SetMode(0);
  frame_.minutesPerDay = minutes;
  data_.Reset(minutes);
  LoadOverlayStocks();
  // The new market may have another number of minutes, so the overlays' series are sized after it.
  // The zeros stand until TakeOverlayMinutes fills them.
  for (OverlayStock& overlay : overlays_) overlay.prices.assign(static_cast<size_t>(std::max(minutes, 0)), 0.0);
  if (TrendDay* today = data_.Day(0)) today->date = MarketTradeDate();
  frame_.cursorMinute = 0;
  for (CNonius* label : {timeLabel_.get(), leftLabel_.get(), rightLabel_.get()})
    if (label) label->SetVisible(0);
  infoEntries_.Clear();
  iconShown_ = 0;
  if (CInfoMineDialog* dialog = trendOwner_ ? trendOwner_->GetInfoMineDialog() : nullptr) dialog->ClearContent();
  for (CChart* pane : panes_) pane->SetStock(stock);
  Relayout();
}

// Returns the previous mode. A switch to history mode empties the days and leaves them to be
// filled by the reply.
int CChartTrend::SetMode(int mode) {
  const int old = frame_.mode;
  if (mode == old) return old;
  // SetDayCount sets the mode to 1 itself, so it has to run before the new mode is stored below.
  if (old == 1 && GetDayCount() > 1) SetDayCount(1);
  if (old == 2)
    if (TrendDay* today = data_.Day(0)) today->date = MarketTradeDate();
  frame_.mode = mode;
  if (mode == 2 && frame_.minutesPerDay > 0) {
    for (int day = 0; day < GetDayCount(); ++day) {
      TrendDay* d = data_.Day(day);
      const double reference = d->refPrice;
      d->Clear(frame_.minutesPerDay);
      // Older days keep their previous close through the clearing; that of day 0 comes with the
      // history reply.
      if (day > 0) d->refPrice = reference;
    }
  }
  for (CChart* pane : panes_) pane->SetStock(m_Stock);
  return old;
}

// Switches to several-day mode, even for a single day. From history mode the chart is first reset
// to the current day, whose minutes then have to be requested again.
void CChartTrend::SetDayCount(int n) {
  const int old = GetDayCount();
  if (n < 1 || n == old) return;
  const bool fromHistory = frame_.mode == 2;
  if (fromHistory) {
    SetStock(m_Stock);
    if (TrendDay* today = data_.Day(0)) today->date = MarketTradeDate();
  }
  frame_.mode = 1;
  // The data gets its days before the panes do, since a pane may scan them for its range as soon
  // as its count changes.
  data_.SetDayCount(n);
  for (CChart* pane : panes_) pane->SetDayCount(n);
  int day = 0;
  // This still uses the old geometry, the one the stored mouse position belongs to. The day is
  // then limited to those that remain.
  if (geometry_.PointToMinute(lastMouse_, day) >= 0) frame_.cursorDay = day;
  frame_.cursorDay = std::min(frame_.cursorDay, n - 1);
  Relayout();
  // Only added days are requested: going from 3 to 5 days asks for days 3 and 4. Day 0 is left
  // out, as its minutes come through the minute request.
  for (int i = std::max(old, 1); i < n; ++i) SendHisMinuteRequest(i, true);
  SendOverlayRequests(true);
  if (fromHistory && trendOwner_) {
    std::vector<std::uint8_t> minute = BuildMinuteRequest(m_Stock.key);
    trendOwner_->SendTrendRequest(minute, true);
  }
  SetChartRect(m_rect, true);
  Repaint();
}
