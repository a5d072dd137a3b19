// The intraday chart: one windowless object that holds a stock's minute
// data for one to eleven trading days, the panes that draw it (price,
// volume, buy/sell force), the time axis and the cross-hair cursor with its
// time and value labels. It asks the quote server for the minutes of today
// and of past days, takes the replies and the realtime quotes, and keeps
// per-minute series that its panes read while they draw.
//
// Day 0 is the newest day and stands at the right; day k is the k-th
// column from the right, all columns equally wide. Modes: 0 today only,
// 1 several days (day 0 today), 2 one chosen past day. Kinds: 0 the full
// chart of an analysis view, 1 the small chart of the multi-stock view,
// 2 the chart of a price panel (no time axis).
#pragma once

#include "quillon/intraday/ChartBuySell.h"
#include "quillon/intraday/ChartChengJiao.h"
#include "quillon/intraday/ChartTrace.h"
#include "quillon/intraday/OverlayFile.h"
#include "quillon/intraday/TrendData.h"
#include "quillon/intraday/TrendGeometry.h"
#include "quillon/intraday/TrendMenu.h"
#include "quillon/intraday/TrendOwner.h"
#include "quillon/intraday/TrendSource.h"
#include "quillon/market/model/KLineBarSeries.h"
#include "quillon/objects/BaseObject.h"
#include "quillon/objects/BaseTable.h"
#include "quillon/objects/Nonius.h"
#include "quillon/objects/Splitter.h"
#include "quillon/objects/ZBTab.h"

#include <QFont>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class CChartTrend : public CBaseObject, public CTrendSource {
 public:
  static constexpr int kMaxDays = 11;
  static constexpr int kColourTimeAxis = 8;
  static constexpr int kFontTimeAxis = 1;
  static constexpr int kIconSize = 16;  // a small icon

  // kind 0: scales of 70 pixels both sides, a time axis, the splitter of
  // seven rows, the cursor labels and the buy/sell pane. Kinds 1 and 2: a
  // left scale of 60 pixels only.
  CChartTrend(CObjectHost* owner, CTrendOwner* trendOwner, const StockEntry31& stock, int kind);
  ~CChartTrend() override;

  // CTrendSource.
  const TrendFrame& GetFrame() const override {
    frame_.minuteCount = data_.minuteCount;
    return frame_;
  }
  double GetRefPrice(int day) const override;
  int GetDayDate(int day) const override;
  const Series* GetPriceSeries(int day) const override;
  const Series* GetVolumeSeries(int day) const override;
  const Series* GetBuySeries(int day) const override;
  const Series* GetSellSeries(int day) const override;
  const std::vector<OverlayStock>& GetOverlays() const override { return overlays_; }
  bool IsIndexStock() const override;
  int GetMinuteX(int minute, int day) const override { return geometry_.GetMinuteX(minute, day); }
  int GetCursorX() const override;
  int GetTimeSectionCount() const override { return frame_.minutesPerDay / 30; }
  std::string GetProgramFolder() const override;
  void ReplaceCursor() override;

  const Series* GetMinuteVolumeSeries(int day) const;
  // The long/short base of a minute: the mean of the 3, 6, 12 and 24
  // minute means of the day's prices up to it.
  double GetBullBearBase(int day, int minute) const;
  const Series* GetMinuteAmountSeries(int day) const;
  void SetHistoryDate(std::int32_t date);
  void AddDay() { SetDayCount(GetDayCount() + 1); }
  void RemoveDay() { SetDayCount(GetDayCount() - 1); }
  void SetPriceLineWidth(int width, bool redraw);
  void SetVolumeLineWidth(int width, bool redraw);
  void SetChartRect(const RECT& rect, bool relayout);
  int PointToMinute(POINT point, int& day) const { return geometry_.PointToMinute(point, day); }
  RECT GetDayRect(int day) const { return geometry_.GetDayRect(day); }
  void RequestInfoIndex();
  // Reads the overlay stocks of the chart's stock from the settings (full
  // charts only; the small ones never draw overlays).
  void LoadOverlayStocks();

  // CBaseObject.
  void CalcLayout(platform::Dc* dc) override;
  void ReloadColors() override;
  void SetVisible(int visible) override;
  void SetRect(const RECT* rect) override;
  int OnLButtonDown(unsigned flags, int x, int y) override;
  int OnRButtonDown(unsigned flags, int x, int y) override;
  void Draw(platform::Dc* dc, const RECT* clip) override;
  int HitTest(int x, int y) override;
  void OnBeginDrag(int x, int y, int hitCode) override;
  void OnDrag(int x, int y) override;
  void OnReply(const std::uint8_t* packet, std::size_t length) override;
  int OnMouseMove(unsigned, int, int) override { return 1; }
  int OnKeyDown(unsigned key, unsigned flags) override;
  void RequestData(bool useCache) override;
  void SetStock(StockEntry31 stock) override;

  virtual void RecalcPanes();
  // Shows the indicator rows of a state: 0 none, 1 to 3 one indicator
  // row, 4 all. Choosing the current state again swaps between none and
  // all. Tab 0 chooses state 0, tab 1 state 4, tab n state n - 1.
  void SelectIndicatorState(int state);
  // The next (or previous) state, round from 4 to 0.
  void StepIndicatorState(bool forward);
  int GetIndicatorState() const { return indicatorState_; }
  void OnSelectTab(int tab) override;
  virtual void SetAverageLineWidth(int, bool) {}
  virtual void SetVolumeRatioLineWidth(int, bool) {}
  virtual void UpdateValueBox() {}
  // The previous mode.
  virtual int SetMode(int mode);
  virtual int GetContextMenuIndex() const { return kStockTrendPopup; }
  virtual void DrawTimeAxis(platform::Dc& dc);
  virtual void SetCursorIndex(int minute, bool show);
  virtual void MoveCursorToPoint(POINT point, bool show);
  virtual void OnMinuteData(const MinuteReply& reply);
  virtual void OnHistoryMinuteData(const MinuteReply& reply);
  virtual void OnQuotePush(const QuoteRecord129& quote, int minute);
  virtual void SetDayCount(int n);

  int GetKind() const { return frame_.kind; }
  int GetMode() const { return frame_.mode; }
  int GetDayCount() const { return data_.GetDayCount(); }
  int GetMinuteCount() const { return data_.minuteCount; }
  int GetCursorActive() const { return cursorActive_; }
  POINT GetLastMousePoint() const { return lastMouse_; }
  const TrendGeometry& GetGeometry() const { return geometry_; }
  // The time axis's labels under the latest day, as last drawn.
  std::vector<TimeLabel> GetTimeLabels() const;
  const std::vector<CChart*>& GetPanes() const { return panes_; }
  CChartTrace* GetPricePane() const { return pricePane_.get(); }
  CChartChengJiao* GetVolumePane() const { return volumePane_.get(); }
  Zhibiao::CChartBuySell* GetBuySellPane() const { return buySellPane_.get(); }
  CChart* GetHitPane() const { return hitPane_; }
  CNonius* GetTimeLabel() const { return timeLabel_.get(); }
  CNonius* GetLeftLabel() const { return leftLabel_.get(); }
  CNonius* GetRightLabel() const { return rightLabel_.get(); }
  CSplitter* GetSplitter() const { return splitter_.get(); }
  CZBTab* GetTabStrip() const { return tabStrip_.get(); }
  CBoxTable* GetValueBox() const { return valueBox_.get(); }
  const RECT& GetTagRect() const { return tagRect_; }
  const KLineBarSeries& GetInfoEntries() const { return infoEntries_; }
  int IsIconShown() const { return iconShown_; }
  const RECT& GetIconRect() const { return iconRect_; }

 protected:
  // Whether the chart takes a new day count: 1 to 11 and changed, one day
  // for the small charts.
  bool TakesDayCount(int n) const {
    return n >= 1 && n <= kMaxDays && n != GetDayCount() && (frame_.kind == 0 || n == 1);
  }
  // A subclass's per-day series grown with cleared days or cut to n days.
  template <typename Day>
  static void ResizeDays(std::vector<Day>& days, int n, int minutes) {
    while (static_cast<int>(days.size()) < n) {
      days.emplace_back();
      days.back().Clear(minutes);
    }
    days.resize(static_cast<size_t>(n));
  }
  // Day k of a subclass's per-day series, null outside them.
  template <typename Day>
  static Day* DayOf(std::vector<Day>& days, int day) {
    return day >= 0 && day < static_cast<int>(days.size()) ? &days[static_cast<size_t>(day)] : nullptr;
  }
  template <typename Day>
  static const Day* DayOf(const std::vector<Day>& days, int day) {
    return day >= 0 && day < static_cast<int>(days.size()) ? &days[static_cast<size_t>(day)] : nullptr;
  }
  // The chart's own day data, for the subclasses' series.
  TrendData& Data() { return data_; }
  const TrendData& Data() const { return data_; }
  // Appends a pane to the list every broadcast walks; the chart owns it.
  void SetPricePane(std::unique_ptr<CChartTrace> pane);
  // The area of the chart that a push at a minute changes: the strip from
  // the first to the last changed minute across every day-0 pane.
  RECT MinuteStrip(int firstMinute, int lastMinute) const;
  // What a push may change besides its minutes: every pane's scale and
  // the figures of the price pane's title line.
  struct PushSnapshot {
    std::vector<double> scales;
    CChartTrace::TitleFigures title;
  };
  PushSnapshot TakePushSnapshot() const;
  // Repaints after new data: the whole chart when a scale moved, else
  // the minutes that changed and, when its figures changed, the title line.
  void RepaintAfterPush(const PushSnapshot& before, int firstMinute, int lastMinute);
  void Repaint();
  // The cursor move that follows End, Home, Left and Right.
  int MoveCursorByKey(int minute, int day);
  void SendHisMinuteRequest(int daysBack, bool useCache);
  void SendOverlayRequests(bool useCache);
  void HideCursor();
  // Builds the seven splitter rows of a full chart, the volume row taking
  // its share of the height.
  void SetSplitterRows(int volumePercent);
  // Places the panes of splitter rows 2 to 4 (row 1 is the volume pane).
  void PlaceIndicatorRows(CChart* row2, CChart* row3, CChart* row4);
  // End and Home step the indicator state unless they move a shown
  // cursor; Ctrl with a letter chooses the letter's state (-1: none).
  // -1 when the key is none of these.
  int OnIndicatorKey(unsigned key, unsigned flags, int (*stateOfLetter)(unsigned letter));
  // An overlay stock's minutes or quote; false when the key is no overlay's.
  bool TakeOverlayMinutes(const MinuteReply& reply);
  bool TakeOverlayQuote(const QuotePushEntry& entry);
  // The value record of the cursor minute, zeroed; false when the box
  // has nothing to show (no box, no cursor, no minute loaded there).
  bool CursorValues(BoxValueRecord& record, double& previousClose, int& day, int& minute) const;
  void OnInfoIndexReply(const std::uint8_t* packet, std::size_t length);
  // The user-stock popup, then (full chart only) the popup of the
  // chart's context-menu index; the choice goes to the view.
  void ShowContextMenu(int x, int y);
  std::int32_t MarketTradeDate() const;
  int MarketMinutes() const;
  void Relayout();
  // One series of a day, null outside the days.
  const Series* SeriesOf(int day, Series TrendDay::*series) const;

  CTrendOwner* trendOwner_;  // not owned: the view that holds the chart
  mutable TrendFrame frame_;  // its minute count follows the data when read
  TrendData data_;
  TrendGeometry geometry_;
  std::vector<OverlayStock> overlays_;
  int timeAxisHeight_ = 40;
  KLineBarSeries infoEntries_;
  int cursorActive_ = 0;
  POINT lastMouse_;
  std::vector<CChart*> panes_;  // every pane, in the order of every broadcast
  CChart* hitPane_ = nullptr;   // borrowed from panes_
  std::unique_ptr<CChartTrace> pricePane_;
  std::unique_ptr<CChartChengJiao> volumePane_;
  std::unique_ptr<Zhibiao::CChartBuySell> buySellPane_;
  std::unique_ptr<CNonius> timeLabel_;
  std::unique_ptr<CNonius> leftLabel_;
  std::unique_ptr<CNonius> rightLabel_;
  std::unique_ptr<CSplitter> splitter_;
  std::unique_ptr<CZBTab> tabStrip_;  // the indicator tabs under the time axis, when the chart has them
  std::unique_ptr<CBoxTable> valueBox_;  // the cursor minute's values, full charts only
  RECT tagRect_;                         // where the stock chart writes its trend tag
  int indicatorState_ = 0;
  int iconShown_ = 0;
  RECT iconRect_;
  std::uint8_t infoKind_ = 0;
  COLORREF timeAxisColour_ = 0;
  QFont timeAxisFont_;
};
