// The narrow column beside an intraday chart: the quote board at the top,
// one tabbed page below it and the tab strip at the bottom. The panel draws
// nothing itself: board, pages and strip are objects of the host view,
// which adds them to its list (GetObjects). The panel places them, shows
// the page of the current tab, and asks a page for its data the first time
// it is shown after a stock change.
#pragma once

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
  CPricePanel(CObjectHost* owner, StockEntry31 stock);
  ~CPricePanel() override;

  CDynamicTable* GetBoard() const { return board_.get(); }

  // The board takes the whole rectangle; the pages follow at the next layout.
  void SetRect(const RECT* rect) override;
  void Draw(platform::Dc* dc, const RECT* clip) override;

 protected:
  std::unique_ptr<CDynamicTable> board_;
};

class CPricePanelReal : public CPricePanel {
 public:
  enum Tab { kTabTicks, kTabPrices, kTabDayKLine, kTabFinance, kTabCount };
  static constexpr int kWidth = 220;

  ~CPricePanelReal() override;

  // Shows the page of the tab; pages 0 to 2 ask for their data once per
  // stock. The finance page fills itself from the quote pushes.
  void SelectTab(int tab);

  CTabObj* GetTabStrip() const { return tabs_.get(); }
  CMiniTraceDetailTable* GetTickList() const { return ticks_.get(); }
  CMiniPriceDetailTable* GetPriceList() const { return prices_.get(); }
  CFinanceTable* GetFinanceTable() const { return finance_.get(); }
  // The page a tab shows; null for a tab this panel has no page for.
  CBaseObject* PageOf(int tab) const;
  // Board, pages and tab strip, in the order the host adds them.
  std::vector<CBaseObject*> GetObjects() const;

  void CalcLayout(platform::Dc* dc) override;
  void SetVisible(int visible) override;
  void SetRect(const RECT* rect) override;
  int OnLButtonDown(unsigned flags, int x, int y) override;
  // The stock and futures boards take double clicks (quick orders) and
  // set the cursor over their price cells.
  int OnLButtonDblClk(unsigned flags, int x, int y) override;
  bool OnSetCursor(int x, int y) override;
  void SetStock(StockEntry31 stock) override;

 protected:
  CPricePanelReal(CObjectHost* owner, StockEntry31 stock);
  // The variants' pages; finance may be left null.
  void SetPages(std::unique_ptr<CDynamicTable> board, std::unique_ptr<CMiniTraceDetailTable> ticks,
                std::unique_ptr<CMiniPriceDetailTable> prices, std::unique_ptr<CFinanceTable> finance,
                bool tradeBoard);
  // The pages of a board that trades, with the finance page.
  template <typename Board, typename Ticks, typename Prices>
  void SetTradePages(MainFrameServices* frame, CQuickTradeHost* trade, int year);

 private:
  std::unique_ptr<CTabObj> tabs_;
  std::unique_ptr<CMiniTraceDetailTable> ticks_;
  std::unique_ptr<CMiniPriceDetailTable> prices_;
  std::unique_ptr<CFinanceTable> finance_;
  std::array<bool, kTabDayKLine + 1> requested_{};
  bool tradeBoard_ = false;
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
