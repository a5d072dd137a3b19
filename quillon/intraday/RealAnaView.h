// The intraday analysis view (view kinds 6, 15 and 14): one security's
// minute chart for today or past days with the price panel beside it. The
// view lays chart and panel out side by side, keeps a stock's trend tag
// fresh, turns keys and menu commands into chart, panel and navigation
// actions, and switches the chart to a day the panel's day K-line names.
#pragma once

#include "quillon/intraday/IntradayView.h"
#include "quillon/intraday/PricePanel.h"
#include "quillon/objects/Splitter.h"
#include "quillon/uikit/BaseUIOptDlg.h"
#include "quillon/uikit/OthRealUIOptDlg.h"

#include <QPointer>
#include <QRect>

#include <memory>

class CRealAnaView : public CIntradayView, public COthRealUIOptOwner {
  Q_OBJECT

 public:
  // A day to show: wParam is its date (yyyymmdd).
  static constexpr std::uint32_t kShowTrendDay = WM_USER + 2345;
  static constexpr unsigned kTagTimer = 100000;
  static constexpr int kTagPeriodMs = 30000;

  // kind: 6 stock, 15 futures, 14 index. dayKLine builds the panel's day
  // K-line page; without it that tab shows nothing.
  CRealAnaView(MainFrameServices& frame, QWidget* parent, int kind, CDayKLineFactory* dayKLine = nullptr);
  ~CRealAnaView() override;

  CPricePanelReal* GetPricePanel() const { return panel_.get(); }
  CSplitter& GetLayout() { return splitter_; }
  bool IsPanelShown() const { return panelShown_; }
  bool IsBoardOnly() const { return boardOnly_; }

  // Shows or hides the panel and keeps the choice for every new view;
  // nothing while the main window shows the panel alone.
  void ShowPricePanel(bool shown) override;
  void SetTrendPageDownCount(int seconds) override;
  // The price pane's axis: 0 plain, 1 percent over the range given.
  void SetTrendAxis(int type, int percent) override;
  // Keeps the flag that draws the buy/sell ratio for the price boards.
  void SetDrawScale(bool drawn) override;
  // The settings sheet "分时走势画面设置", once: a second call while it
  // is open does nothing.
  void OnSettings();
  COptPropSheet* GetOptionSheet() const { return sheet_.data(); }
  // The chart's stock followed by its overlay stocks.
  void GetStockList(StockTable& out);
  // Switches the chart to today or to one past day and asks for its minutes.
  void ShowTrendDay(std::int32_t date);
  // Sends the trend-tag request of the view's stock again.
  void SendTrendTagRequest();
  // The overlay stocks of the view's stock (stock view only): the picker,
  // and after a question the stock's list emptied or every list removed.
  void AddOverlays();
  void ClearOverlays(bool everyStock);
  bool OffersOverlayCommands() override { return IsStockView(); }

  void OnInitialUpdate(const StockTable* stocks, const StockList* pages) override;
  void OnLayoutChanged() override;
  // The chart's new time-axis height lays out the view's own splitter,
  // which holds the chart beside the panel.
  void RelayoutView() override;
  int OnQuickTrade(const std::string& code) override;
  void HandleKeyDown(unsigned key, unsigned flags) override;
  bool OnCommand(unsigned id) override;
  platform::LRESULT WindowProc(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;

 protected:
  void wheelEvent(QWheelEvent* event) override;

 private:
  bool IsIndexView() const { return m_nListType == kIndexKind; }
  bool IsStockView() const { return m_nListType == kKind; }
  void AttachObjects();
  void ApplyPanel(bool shown);
  void PageStock(bool forward);
  void OpenKind(int kind, int sub, bool withList);
  void SetBoardOnly(bool on);

  CSplitter splitter_;
  CSplitter panelPane_;  // the panel's place in the layout
  std::unique_ptr<CPricePanelReal> panel_;
  bool panelShown_ = false;
  bool boardOnly_ = false;
  QRect savedFrame_;
  int pageDownSeconds_ = 0;
  QPointer<COptPropSheet> sheet_;
};
