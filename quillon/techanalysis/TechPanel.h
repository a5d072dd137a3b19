// The K-line technical panel: the bars of one stock in one period with
// indicator panes. Its model (CKLineModel) builds the requests for bars,
// ex-rights records and information entries, keeps what the replies bring
// in the stock's bar series and computes one curve per pane once over all
// bars; the panel sends the requests through the frame, hands each pane
// its curve and the visible bar range, and scrolling and zooming only move
// that range. Its indicator set (CKLineIndicatorSet) chooses the indicator
// of each pane and has the model compute it; its viewport (CKLineViewport)
// keeps the visible range and its layout (CKLinePaneLayout) the panes'
// geometry. The panel draws what they hold and turns the chart's input
// into their calls: cursor, zoom, scroll, value box, markers and their
// tooltips, indicator tabs and context menu.
//
// A host view shows it by placing GetSplitter() in its layout, calling
// AttachToView(), and passing replies, keys, mouse input, ticks and the
// commands of the chart to the panel; after its layout changed it calls
// LayoutPanes(). The view lets go of the panes (RemoveAllObjects) before the
// panel goes.
#pragma once

#include "quillon/formula/IndicatorRecord234.h"
#include "quillon/objects/BaseObject.h"
#include "quillon/objects/BaseTable.h"
#include "quillon/objects/Splitter.h"
#include "quillon/techanalysis/KLineAreaSelection.h"
#include "quillon/techanalysis/KLineIndicatorSet.h"
#include "quillon/techanalysis/KLineModel.h"
#include "quillon/techanalysis/KLinePaneLayout.h"
#include "quillon/techanalysis/KLineViewport.h"
#include "quillon/techanalysis/TechMenu.h"
#include "quillon/techanalysis/TechPanelFamily.h"

#include <QLineEdit>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CBaseView;
class CFormuEngine;
class CFrameInfoRequests;
class CMineDlg;
class CTechObject;
class CZBTab;
class CChartAxis;
class MainFrameServices;
class MarketTable;

// Messages to the owner view.
constexpr std::uint32_t WM_SHOW_TREND_DAY = WM_USER + 2345;  // wParam date, lParam bars from the newest
constexpr std::uint32_t WM_KLINE_CURSOR_DATE = WM_USER + 111;  // wParam date, lParam mouse y or 0

class CTechPanel : public CBaseObject {
 public:
  // The panel joins the family for its lifetime.
  CTechPanel(CBaseView* owner, MainFrameServices& frame, CFormuEngine& engine, std::shared_ptr<TechPanelFamily> family,
             StockEntry31 stock);
  ~CTechPanel() override;

  // ---- for the hosts ----
  void SetFullMode(bool on);
  // Rebuilds panes, curves, records and the tab row; 0 for n < 1 or the
  // current count, or when building failed.
  int CreatePanes(int n, bool withDatePane);
  void AttachToView();
  CSplitter& GetSplitter() { return splitter_; }
  void SetBoxRect(int left, int top, int right, int bottom);
  void SetPeriod(uint8_t code);
  void StepPeriod(uint8_t code);
  void SetAdjustMode(int mode);
  // 0 for a name without an indicator formula, which changes nothing.
  int SetIndicator(const std::string& name, bool toSwitchPane);
  void ReadLayoutOptions();
  void LayoutPanes();
  bool GetDrawOverlay() const;
  void SetDrawOverlay(bool on);
  void SetTradeSystemFormula(const std::string& name);
  void SetColorKLineFormula(const std::string& name);
  void ClearExpertFormulas();
  void ShowFormulaHelp();
  void EditFormula();
  void EditFormulaParams();
  void ShowCommonIndicatorDialog();
  // The modal list of the stock's ex-rights records, the one nearest the
  // day (a date or a packed minute time) selected; nothing without records.
  void ShowExRightsDialog(uint32_t date);
  void ToggleCommonIndicator();
  // The rubber band of the area selection being dragged; false when none.
  bool GetAreaBand(POINT& start, POINT& end) const;
  int GetAreaStartBar();
  int GetAreaEndBar();
  CChartAxis* GetDayAxis();
  CChartAxis* GetAxisOfKind(uint16_t kind);
  int FindPaneByKind(uint16_t kind) const;
  // 0xFFFF outside the panes, 0 for a pane without a curve.
  int GetKindAtPoint(int x, int y) const;
  int PaneFromPlotPoint(int x, int y) const;
  void HidePopups();
  std::string GetSelectedIndicatorName() const;
  // A command of the chart; false for an id the panel does not handle.
  bool OnCommand(unsigned id);
  // The caption of the menu item that adds or removes the selected
  // indicator from the common list.
  std::string CommonToggleCaption() const;
  // The host view's volume display: 1 volume, 2 amount (0 in other hosts).
  void SetVolumeMode(int mode) { model_.SetVolumeMode(mode); }
  // Whether the quote session is connected; connected when not set.
  void SetConnectionProbe(std::function<bool()> probe) { isConnected_ = std::move(probe); }
  // Whether a left-button drag over a pane selects an area for the
  // statistics (command 120): the technical view allows it while no drawing
  // tool is in use. Without a check no area is selected.
  void SetAreaSelectionCheck(std::function<bool()> check) { canSelectArea_ = std::move(check); }
  // The technical view's menu with its check marks; without it the menu
  // offers the user stocks and the indicator commands alone, which every
  // host carries.
  void SetMenuChecks(CommandChecked checked) { menuChecks_ = std::move(checked); }
  // ---- state shared with the family ----
  TechPanelFamily& GetFamily() const { return *family_; }
  // The ex-rights adjustment of the family's panels.
  int GetAdjustMode() const { return family_->GetAdjustMode(); }
  // Rebuilds the panes showing the indicator in every panel of the family.
  void ReapplyIndicatorEverywhere(const std::string& name);
  void ReapplyIndicator(const std::string& name);

  // ---- scrolling and zoom ----
  void ScrollLeftOneBar();
  void ScrollRightOneBar();
  void PageLeft() override;
  void PageRight() override;
  void CursorLeft();
  void CursorRight();
  void ZoomIn();
  void ZoomOut();
  void ShowKeyboardCursor(bool on, int x, int y);
  void UpdateValueBox(int index);

  // ---- object slots ----
  void SetVisible(int visible) override;
  int OnLButtonDown(unsigned flags, int x, int y) override;
  int OnRButtonDown(unsigned flags, int x, int y) override;
  int OnLButtonUp(unsigned flags, int x, int y) override;
  int OnLButtonDblClk(unsigned flags, int x, int y) override;
  void OnDrag(int x, int y) override;
  bool OnSetCursor(int x, int y) override;
  void OnReply(const std::uint8_t* packet, std::size_t length) override;
  int OnMouseMove(unsigned flags, int x, int y) override;
  int OnKeyDown(unsigned key, unsigned flags) override;
  void OnTimer(unsigned id) override;
  void OnSelectTab(int index) override;
  void RequestData(bool useCache) override;
  void SetStock(StockEntry31 stock) override;

  // ---- state ----
  int GetPaneCount() const { return paneCount_; }
  CTechObject* GetPane(int i) const { return panes_[i].get(); }
  CTechObject* GetDatePane() const { return datePane_.get(); }
  CTechAnalysisCurve* GetCurve(int i) const { return model_.GetCurve(i); }
  int GetCurveCount() const { return model_.GetCurveCount(); }
  const IndicatorRecord234& GetRecord(int i) const { return model_.GetRecord(i); }
  CZBTab* GetTabs() const { return tabs_.get(); }
  CBoxTable* GetValueBox() const { return valueBox_.get(); }
  // The values the value box was last given.
  const BoxValueRecord& GetBoxValues() const { return boxValues_; }
  QLineEdit* GetTipEdit() const { return tipEdit_; }
  // The information marks dialog of the full mode.
  CMineDlg* GetMineDialog() const;
  const CKLineModel& GetModel() const { return model_; }
  const KLineBarSeries& GetSeries() const { return model_.GetSeries(); }
  const CKLineIndicatorSet& GetIndicators() const { return indicators_; }
  const std::vector<std::string>& GetUsedNames() const { return indicators_.GetUsedNames(); }
  const std::vector<std::string>& GetCommonNames() const { return indicators_.GetCommonNames(); }
  // The K-line request of the bars the chart shows, up to the newest one,
  // which the bar detail tables are handed.
  KLineRequest29 GetShownBarsRequest() const {
    return model_.BuildShownBarsRequest(viewport_.barsPerScreen, viewport_.barTotal - viewport_.firstBar);
  }
  uint8_t GetPeriod() const { return model_.GetPeriod(); }
  int GetBarTotal() const { return viewport_.barTotal; }
  int GetBarsHeld() const { return model_.GetBarsHeld(); }
  int GetFirstBar() const { return viewport_.firstBar; }
  int GetEndBar() const { return viewport_.endBar; }
  int GetBarsPerScreen() const { return viewport_.barsPerScreen; }
  int GetBarWidth() const { return viewport_.barWidth; }
  int GetCursor() const { return viewport_.cursor; }
  int GetCursorDate() const { return cursorDate_; }
  int GetSelectedPane() const { return selectedPane_; }
  void SetSelectedPane(int pane) { selectedPane_ = pane; }
  uint32_t GetHoverDate() const { return hoverDate_; }
  int GetHoverKind() const { return hoverKind_; }
  bool IsFullMode() const { return model_.IsFullMode(); }

 private:
  void ResetState();
  void Reset();
  void FreePanes();
  void InitIndicators();
  void ReloadTabs();
  // Shows the common indicator one step forward (+1) or back (-1).
  void StepCommonIndicator(int step);
  void SendKLineRequest(bool useCache);
  void SendExRightsRequest();
  void RequestMoreBars();
  void RequestInfoIndex(const KLineReplyTaken& reply);
  void OnKLineReply(const uint8_t* packet, size_t length);
  void OnRealtimeReply(const uint8_t* packet, size_t length);
  void OnInfoIndexReply(const uint8_t* packet, size_t length);
  // Sets the indicator's scale on its pane and hands the pane its curve.
  void ShowIndicator(int pane);
  // The panes that took the indicator show it, with its tab chosen.
  void ShowIndicators(const std::vector<int>& panes, const std::string& name);
  void Recalculate();
  // The K-line pane draws its curve after the curve was computed again.
  void ShowKLine();
  void UpdateRange(bool keepCursor);
  void CalcVisibleRange(bool keepCursor);
  void AssignSources();
  void MarkPanesDirty();
  void LayoutPane(int i, const RECT& outer);
  void PlaceValueBox();
  void Repaint();
  RECT BaseRect() const;
  void ShowCursorAt(int index);
  void InvalidateTitles();
  // Carries out what a scroll, page or cursor move of the range asks.
  void Apply(const ViewportMove& move);
  // The mouse moved with a button down: the area selection's far corner.
  void DragArea(int x, int y);
  // The x of the bar under x in the K-line pane, kept inside its plot.
  int BarXUnder(int x);
  void HideValueBoxAndCursor();
  void UpdateHover(int x, int y);
  void ShowTooltip();
  void SendToView(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam);
  // The market of the stock in the view's directory; null without a view.
  const MarketTable* GetMarket() const;
  // The axes of the panes, top to bottom, for the layout's hit tests.
  std::vector<const CChartAxis*> PaneAxes() const;
  void ShowContextMenu(int x, int y);

  CBaseView* view_;
  MainFrameServices& frame_;
  CFormuEngine& engine_;
  std::shared_ptr<TechPanelFamily> family_;
  std::function<bool()> isConnected_;
  std::function<bool()> canSelectArea_;
  CommandChecked menuChecks_;
  CKLineModel model_;
  CKLineIndicatorSet indicators_;

  CSplitter splitter_;
  std::vector<std::unique_ptr<CTechObject>> panes_;
  std::unique_ptr<CTechObject> datePane_;
  std::unique_ptr<CBoxTable> valueBox_;
  BoxValueRecord boxValues_;
  std::unique_ptr<CZBTab> tabs_;
  QPointer<QLineEdit> tipEdit_;  // a child of the view's window, deleted with the panel
  std::unique_ptr<CFrameInfoRequests> infoRequests_;
  QPointer<CMineDlg> mineDlg_;  // a child of the view's window, deleted with the panel

  int cursorDate_ = -1;
  bool markersOn_ = true;
  int paneCount_ = 0;
  // The bars on the screen, their width and the cursor bar.
  CKLineViewport viewport_;
  // The rectangles of the panes and the axis options.
  CKLinePaneLayout layout_;
  uint32_t hoverDate_ = 0;
  uint32_t shownHoverDate_ = 0;
  int hoverKind_ = 0;
  int lastMouseX_ = 0;
  int lastMouseY_ = 0;
  int selectedPane_ = -1;
  CKLineAreaSelection area_;
};
