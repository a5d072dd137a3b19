// The views of the main frame: the factory that opens at most one view of
// each kind (an open one is reused), the list the frame keeps, the active
// view, the home view (the quote list), the rankings, and the analysis
// (intraday or technical) a stock opens in.
#pragma once

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "quillon/market/model/MarketDirectory.h"
#include "quillon/objects/MainFrameServices.h"
#include "quillon/techanalysis/TechPanelFamily.h"

class CBaseView;
class CFormuEngine;
class CQuotationView;
class QMdiArea;
class QMdiSubWindow;

namespace shell {

class CFrameViews : public QObject {
  Q_OBJECT

 public:
  // The block reply the quote list's block tabs read.
  using BlockSource = std::function<const std::vector<uint8_t>&()>;

  // `frame` is handed to every view made.
  CFrameViews(MainFrameServices& frame, MarketDirectory& directory, std::string programFolder, BlockSource blocks);

  // The area the views live in; none is opened before it is set.
  void SetArea(QMdiArea* area) { area_ = area; }
  void SetFormulaEngine(CFormuEngine* engine) { formulas_ = engine; }

  CBaseView* OpenView(const ViewRequest& request);
  void AddView(CBaseView* view);
  void RemoveView(CBaseView* view);
  // Every view goes, its window with it.
  void CloseViews();
  const std::vector<CBaseView*>& GetViews() const { return views_; }
  // The view of the active window; while the frame has not the focus (the
  // drawing-tool bar, a dialog or another program has it), the view that
  // was active last.
  CBaseView* GetActiveView() const;
  // The area made a window active: its view is told when it takes over
  // from another window. The area also reports none when the frame loses
  // the focus and the same window when it gets it back; that refreshes
  // nothing, or a chart would be emptied and asked again under the pointer.
  void OnSubWindowActivated(QMdiSubWindow* window);
  CQuotationView* GetHomeView() const { return home_; }
  void GetAreaSize(int& width, int& height) const;

  // 0 intraday, 1 technical: the analysis shown last.
  int GetAnalysisMode() const { return analysisMode_; }
  void SetAnalysisMode(int mode) { analysisMode_ = mode; }
  // The analysis kind for the stock; 0 when its market is unknown.
  int ChooseAnalysisView(int& kind, const StockEntry31& stock) const;

  CBaseView* OpenIndexIntraday(int indexKind);
  void OpenRanking(int tab, int item);
  void OpenRankingForKey(std::uint8_t market, std::uint8_t classCode);
  // The quote list on top with the user block that BoardSet names (F6).
  void ShowQuoteBoard(int show);
  // The quote list on the n-th user block, on a market, or on the n-th
  // class of all markets counted in order.
  void ShowUserBlock(int n);
  void SelectHomeMarket(int key);
  void SelectMarketClass(int n);

  // Every view's timer tick; the views' data asked again; the views drawn
  // again after the stock names changed.
  void OnViewTimers(uint32_t id);
  void RefreshViews();
  void OnNamesChanged();
  // The stocks the active view subscribes to.
  void CollectActiveViewStocks(StockTable& out);

 signals:
  // The home view shows live prices.
  void QuotesShown();

 private:
  // Maximises and activates the view on top of the area.
  void ShowTopView();
  CBaseView* ReuseView(CBaseView& view, const ViewRequest& request);
  void NoteAnalysisKind(int kind);

  MainFrameServices& frame_;
  MarketDirectory& directory_;
  std::string programFolder_;
  BlockSource blocks_;
  QMdiArea* area_ = nullptr;           // the frame's
  CFormuEngine* formulas_ = nullptr;   // not owned
  // Shared with the K-line panels, which may close after the view set.
  std::shared_ptr<TechPanelFamily> techPanels_;
  std::vector<CBaseView*> views_;      // owned by their sub-windows
  CQuotationView* home_ = nullptr;     // one of views_
  QPointer<QMdiSubWindow> activeWindow_;
  int analysisMode_ = 0;
};

}  // namespace shell
