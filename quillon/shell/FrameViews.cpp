#include "quillon/shell/FrameViews.h"

#include <algorithm>

#include <QMdiArea>
#include <QMdiSubWindow>

#include "platform/FolderNames.h"
#include "quillon/intraday/IntradayView.h"
#include "quillon/intraday/RealAnaView.h"
#include "quillon/market/model/MarketTable.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/market/settings/IniFile.h"
#include "quillon/monitor/IntSortView.h"
#include "quillon/monitor/SumSort.h"
#include "quillon/objects/TabObj.h"
#include "quillon/quotes/QuotationView.h"
#include "quillon/shell/ViewKinds.h"

namespace shell {

namespace {

// The user-block pseudo-market.
constexpr int kUserBlockMarket = 131;
constexpr char kBoardSection[] = "BoardSet";
constexpr char kUserBlockType[] = "自选板块";

// The position of a market in the directory's order; -1 when absent.
int MarketPosition(const MarketDirectory& directory, int marketId) {
  for (int n = 0; n < directory.GetMarketCount(); ++n)
    if (directory.GetMarketAt(n) && directory.GetMarketAt(n)->GetMarketId() == marketId) return n;
  return -1;
}

}  // namespace

CFrameViews::CFrameViews(MainFrameServices& frame, MarketDirectory& directory, std::string programFolder,
                         BlockSource blocks)
    : frame_(frame),
      directory_(directory),
      programFolder_(std::move(programFolder)),
      blocks_(std::move(blocks)),
      techPanels_(std::make_shared<TechPanelFamily>(CConfigIni(programFolder_).GetExRightsMode())) {}

void CFrameViews::NoteAnalysisKind(int kind) {
  if (AnalysisModeOf(kind) >= 0) analysisMode_ = AnalysisModeOf(kind);
}

CBaseView* CFrameViews::OpenView(const ViewRequest& request) {
  // One view of each kind: an open one is reused.
  for (CBaseView* view : views_)
    if (view->GetPageMain() == request.kind) return ReuseView(*view, request);
  if (!area_) return nullptr;
  NoteAnalysisKind(request.kind);
  CBaseView* view = CreateView(request.kind, frame_, formulas_, techPanels_);
  if (!view) return nullptr;
  auto* quotes = qobject_cast<CQuotationView*>(view);
  if (quotes) {
    quotes->SetListDirectory(&directory_);
    quotes->SetBlockSource(blocks_);
  }
  QMdiSubWindow* window = area_->addSubWindow(view);
  window->setWindowFlags(Qt::FramelessWindowHint);
  // A view that closes itself takes its window along, so no empty window
  // stays on top of the others. Queued: a window that goes first takes the
  // call with it.
  connect(view, &QObject::destroyed, window, &QObject::deleteLater, Qt::QueuedConnection);
  // The view below takes the whole area again: the area gave it back its
  // small normal size when this one was maximised over it.
  connect(window, &QObject::destroyed, this, &CFrameViews::ShowTopView, Qt::QueuedConnection);
  AddView(view);
  const int pageIndex[2] = {request.kind, request.sub};
  view->SetPageIndex(pageIndex);
  view->OnInitialUpdate(&request.stocks, &request.pages);
  if (quotes) {
    home_ = quotes;
    connect(quotes, &CQuotationView::QuotesShown, this, &CFrameViews::QuotesShown);
    quotes->ReloadStocks();
  }
  area_->setActiveSubWindow(window);
  view->Refresh();
  window->showMaximized();
  return view;
}

CBaseView* CFrameViews::ReuseView(CBaseView& view, const ViewRequest& request) {
  // The reused view keeps the sub-kind it was opened with.
  const int pageIndex[2] = {request.kind, view.GetPageSub()};
  view.SetPageIndex(pageIndex);
  view.Activate();
  view.SetStocks(&request.stocks, &request.pages);
  view.Refresh();
  view.setWindowTitle(QString::fromStdString(view.GetTitle()));
  view.update();
  NoteAnalysisKind(request.kind);
  return &view;
}

void CFrameViews::AddView(CBaseView* view) {
  if (view) views_.push_back(view);
}

void CFrameViews::RemoveView(CBaseView* view) {
  std::erase(views_, view);
  if (view == home_) home_ = nullptr;
}

void CFrameViews::CloseViews() {
  const std::vector<CBaseView*> views = views_;
  views_.clear();
  home_ = nullptr;
  for (CBaseView* view : views) delete view->parentWidget();
}

CBaseView* CFrameViews::GetActiveView() const {
  QMdiSubWindow* window = area_ ? area_->activeSubWindow() : nullptr;
  if (!window) window = activeWindow_;
  if (auto* view = window ? qobject_cast<CBaseView*>(window->widget()) : nullptr) return view;
  // Without a window system no sub-window is ever activated; the view on
  // top is the active one then.
  return views_.empty() ? nullptr : views_.back();
}

void CFrameViews::ShowTopView() {
  if (!area_) return;
  const QList<QMdiSubWindow*> stack = area_->subWindowList(QMdiArea::StackingOrder);
  const auto top = std::find_if(stack.rbegin(), stack.rend(), [](QMdiSubWindow* window) {
    return qobject_cast<CBaseView*>(window->widget()) != nullptr;
  });
  if (top == stack.rend()) return;
  if (!(*top)->isMaximized()) (*top)->showMaximized();
  area_->setActiveSubWindow(*top);
}

void CFrameViews::OnSubWindowActivated(QMdiSubWindow* window) {
  // Every view fills the area, whichever way it came to the top.
  if (window && !window->isMaximized()) window->showMaximized();
  if (!window || window == activeWindow_) return;
  // The view that was active hears of it first.
  if (activeWindow_)
    if (auto* previous = qobject_cast<CBaseView*>(activeWindow_->widget())) previous->OnMdiActivate(false);
  activeWindow_ = window;
  if (auto* view = qobject_cast<CBaseView*>(window->widget())) view->OnMdiActivate(true);
}

void CFrameViews::GetAreaSize(int& width, int& height) const {
  width = area_ ? area_->viewport()->width() : 0;
  height = area_ ? area_->viewport()->height() : 0;
}

int CFrameViews::ChooseAnalysisView(int& kind, const StockEntry31& stock) const {
  if (!directory_.GetMarket(stock.key.market)) return 0;
  kind = ChooseAnalysisKind(kind, analysisMode_, stock.key.market == kFuturesMarket, directory_.IsIndexStock(stock));
  return 1;
}

CBaseView* CFrameViews::OpenIndexIntraday(int indexKind) {
  ViewRequest request;
  StockEntry31 index;
  if (!directory_.GetIndexStock(indexKind, index)) return nullptr;
  request.kind = kRealAnaViewIndex;
  request.stocks.SetStocks({index});
  request.pages.AddStock(index);
  request.pages.SetCurrentStock(index.key);
  return OpenView(request);
}

void CFrameViews::OpenRanking(int tab, int item) {
  ViewRequest request;
  request.kind = kIntSortView;
  auto* view = dynamic_cast<CIntSortView*>(OpenView(request));
  // The ranking's own tab strip picks the class: it then shows it, and its
  // refreshes (a block's above all) ask for that class.
  if (view && view->GetSumSort()) view->GetSumSort()->GetTabs()->SelectFlat(tab, item);
}

void CFrameViews::OpenRankingForKey(std::uint8_t market, std::uint8_t classCode) {
  int marketPosition = -1, tablePosition = -1;
  directory_.FindClassPosition(market, classCode, marketPosition, tablePosition);
  OpenRanking(marketPosition, tablePosition);
}

void CFrameViews::ShowQuoteBoard(int) {
  if (!home_) return;
  home_->Activate();
  const int position = MarketPosition(directory_, kUserBlockMarket);
  if (position < 0) return;
  const CIniFile config(programFolder_ + "/" + platform::kConfigFolderName + "/config.ini");
  int block = 0;
  if (config.ReadString("Type", kBoardSection, "") == kUserBlockType) {
    const MarketTable* blocks = directory_.GetMarket(kUserBlockMarket);
    const StockTable* table = blocks ? blocks->FindStockTableByName(config.ReadString("Block", kBoardSection, "")) : nullptr;
    for (int t = 0; table && blocks && t < blocks->GetClassCount(); ++t)
      if (blocks->GetStockTableAt(t) == table) block = t;
  }
  if (!home_->SelectClass(position, block)) home_->SelectClass(0, 0);
}

void CFrameViews::ShowUserBlock(int n) {
  if (!home_ || n < 0) return;
  home_->Activate();
  const int position = MarketPosition(directory_, kUserBlockMarket);
  if (position >= 0) home_->SelectClass(position, n);
}

void CFrameViews::SelectHomeMarket(int key) {
  // The category is read again from its list file, which may have just
  // arrived or changed: its tab and the shown list follow it.
  if (home_ && key >= 0 && key <= 0xFF) home_->GetTable().SelectMarket(static_cast<std::uint8_t>(key));
}

void CFrameViews::SelectMarketClass(int n) {
  for (int m = 0; home_ && m < directory_.GetMarketCount(); ++m) {
    const int classes = directory_.GetMarketAt(m)->GetClassCount();
    if (n < classes) {
      home_->Activate();
      home_->SelectClass(m, n);
      return;
    }
    n -= classes;
  }
}

void CFrameViews::OnViewTimers(uint32_t id) {
  for (CBaseView* view : views_) view->OnTimer(id);
}

void CFrameViews::RefreshViews() {
  for (CBaseView* view : views_) {
    view->ReloadStocks();
    if (view != home_) view->PushStock();
  }
  for (CBaseView* view : views_) {
    if (view != home_) view->RequestData(false);
  }
}

void CFrameViews::OnNamesChanged() {
  for (CBaseView* view : views_) {
    view->RequestData(true);
    view->Refresh();
    view->update();
  }
}

void CFrameViews::CollectActiveViewStocks(StockTable& out) {
  CBaseView* view = GetActiveView();
  if (!view) return;
  // The quote list subscribes to the stocks of its rows on screen.
  if (view == home_) {
    home_->ReloadStocks();
    home_->CollectVisibleStocks(out);
    return;
  }
  // The stock intraday view subscribes to its stock and its overlays.
  if (auto* intraday = qobject_cast<CRealAnaView*>(view); intraday && view->GetPageMain() == CIntradayView::kKind) {
    StockTable stocks;
    intraday->GetStockList(stocks);
    for (const StockEntry31& stock : stocks.GetStocks()) out.AddStock(stock);
    return;
  }
  for (const StockEntry31& stock : view->GetStockTable().GetStocks()) out.AddStock(stock);
}

}  // namespace shell
