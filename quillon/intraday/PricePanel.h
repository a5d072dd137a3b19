// The narrow column beside a chart: the quote board at the top, one tabbed
// page below it and the tab strip at the bottom. The panel draws nothing
// itself: board, pages and strip are objects of the host view, which adds
// them to its list (GetObjects). The panel places them, shows the page of
// the current tab, and asks a page for its data the first time it is shown
// after a stock change. CPricePanelReal stands beside the intraday chart,
// CPricePanelTech (PricePanelTech.h) beside the K-line chart.
#pragma once

#include "quillon/intraday/DayKLineFactory.h"
#include "quillon/objects/BaseObject.h"

#include <array>
#include <memory>
#include <vector>

class CDynamicTable;
class CFinanceTable;
class CMiniPriceDetailTable;
class CMiniTraceDetailTable;
class CQuickTradeHost;
class CTabObj;
class MainFrameServices;

class CPricePanel : public CBaseObject {
 public:
  ~CPricePanel() override;

  CDynamicTable* GetBoard() const { return board_.get(); }
  CTabObj* GetTabStrip() const { return tabs_.get(); }
  CMiniTraceDetailTable* GetTickList() const { return ticks_.get(); }
  CMiniPriceDetailTable* GetPriceList() const { return prices_.get(); }
  CFinanceTable* GetFinanceTable() const { return finance_.get(); }
  // The page a tab shows; null for a tab this panel has no page for.
  virtual CBaseObject* PageOf(int tab) const = 0;
  // Board, pages, the panel and its tab strip, in the order the host adds
  // them.
  std::vector<CBaseObject*> GetObjects() const;

  void CalcLayout(platform::Dc* dc) override;
  void SetVisible(int visible) override;
  // The board takes the whole rectangle and the strip its width, one pixel
  // in; the pages follow at the next layout.
  void SetRect(const RECT* rect) override;
  int OnLButtonDown(unsigned flags, int x, int y) override;
  // The stock and futures boards take double clicks (quick orders) and
  // set the cursor over their price cells.
  int OnLButtonDblClk(unsigned flags, int x, int y) override;
  bool OnSetCursor(int x, int y) override;
  void Draw(platform::Dc* dc, const RECT* clip) override;
  void SetStock(StockEntry31 stock) override;

 protected:
  // Tabs 0 to 2 show their page below the board and ask for its data once
  // a stock; the pages of later tabs take the board's place.
  static constexpr int kBoardTabs = 3;
  static constexpr int kMaxTabs = 5;

  CPricePanel(CObjectHost* owner, StockEntry31 stock);
  // Shows the page of the current tab; the tab's page asks for its data
  // when it has not since the last stock change.
  void ShowTab(int tab);
  // The board with the tick list and the price table, both hidden.
  void SetBoard(std::unique_ptr<CDynamicTable> board, std::unique_ptr<CMiniTraceDetailTable> ticks,
                std::unique_ptr<CMiniPriceDetailTable> prices, bool tradeBoard);
  // A board that trades, with its tick list and price table.
  template <typename Board, typename Ticks, typename Prices>
  void SetTradeBoard(MainFrameServices* frame, CQuickTradeHost* trade) {
    SetBoard(std::make_unique<Board>(m_pOwner, frame, m_Stock, trade), std::make_unique<Ticks>(m_pOwner, frame, m_Stock),
             std::make_unique<Prices>(m_pOwner, frame, m_Stock), true);
  }
  // page: below the board, above the strip; full: the whole panel above
  // the strip.
  virtual void PlacePages(const RECT& page, const RECT& full) = 0;
  // The pages with their own parts, in the order the host adds them.
  virtual std::vector<CBaseObject*> PageObjects() const = 0;
  // Objects the host adds after the panel, so that the panel routes their
  // clicks.
  virtual std::vector<CBaseObject*> TrailingObjects() const { return {}; }
  // The shown page that takes presses inside it before board and strip.
  virtual CBaseObject* PressPage() const { return nullptr; }
  // The page that takes double clicks while it is shown.
  virtual CBaseObject* DoubleClickPage() const { return nullptr; }
  // A hidden finance page of the year's reports.
  void AddFinance(int year);
  // The finance page and its scroll bar, when the panel has one.
  void AppendFinance(std::vector<CBaseObject*>& objects) const;

  std::unique_ptr<CDynamicTable> board_;
  std::unique_ptr<CTabObj> tabs_;
  std::unique_ptr<CMiniTraceDetailTable> ticks_;
  std::unique_ptr<CMiniPriceDetailTable> prices_;
  std::unique_ptr<CFinanceTable> finance_;

 private:
  std::array<bool, kBoardTabs> requested_{};
  bool tradeBoard_ = false;
};

class CPricePanelReal : public CPricePanel {
 public:
  enum Tab { kTabTicks, kTabPrices, kTabDayKLine, kTabFinance, kTabCount };
  static constexpr int kWidth = 220;

  ~CPricePanelReal() override;

  // Shows the page of the tab; pages 0 to 2 ask for their data once per
  // stock. The finance page fills itself from the quote pushes.
  void SelectTab(int tab) { ShowTab(tab); }
  // The day K-line page, made by the view's factory; the panel holds it.
  void SetDayKLine(std::unique_ptr<CDayKLinePage> page);
  CDayKLinePage* GetDayKLine() const { return dayKLine_.get(); }
  CBaseObject* PageOf(int tab) const override;

 protected:
  CPricePanelReal(CObjectHost* owner, StockEntry31 stock);
  void AddCaptions();

 private:
  void PlacePages(const RECT& page, const RECT& full) override;
  std::vector<CBaseObject*> PageObjects() const override;
  std::vector<CBaseObject*> TrailingObjects() const override;
  CBaseObject* DoubleClickPage() const override;

  std::unique_ptr<CDayKLinePage> dayKLine_;
};

class CPricePanelRealIndex : public CPricePanelReal {
 public:
  // frame: where the pages send their requests; may be null.
  CPricePanelRealIndex(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock);
};

class CPricePanelRealStock : public CPricePanelReal {
 public:
  CPricePanelRealStock(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock, CQuickTradeHost* trade,
                       int year);
};

class CPricePanelRealFutures : public CPricePanelReal {
 public:
  CPricePanelRealFutures(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock, CQuickTradeHost* trade,
                         int year);
};
