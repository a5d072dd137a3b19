/*
 * Hosts a splitter grid of ranking lists above a strip of market tabs, all owned by one CSumSort
 * that OnInitialUpdate builds. The base view holds plain pointers to these parts, so they are
 * detached before the CSumSort goes. Keys, clicks and wheel steps are routed to the focused list,
 * the splitter or the strip. A class choice ends in SelectClass, which swaps the base's stock
 * table and refreshes. Enter takes the selected name back through the market directory to a stock
 * entry and asks the frame to open it.
 */
#include "quillon/monitor/IntSortView.h"

#include "quillon/market/model/MarketDirectory.h"
#include "quillon/market/model/MarketTable.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/monitor/SumSort.h"
#include "quillon/objects/TabObj.h"
#include "quillon/quotes/ReportTable.h"

#include <QWheelEvent>

namespace {

constexpr const char* kKeyHelp =
    "↑↓键选择股票；Ctrl+←→或Tab切换表格；Enter分时图;Esc退出;81上Ａ综合, 82上Ｂ综合, 83深Ａ综合, 84深Ｂ综合, "
    "85上债综合, 86深债综合;";
constexpr const char* kTitle = "综合排名";
constexpr std::uint8_t kBlockMarket = 128;

}  // namespace

CIntSortView::CIntSortView(MainFrameServices& frame, QWidget* parent) : CBaseView(frame, parent) { SetTitle(kTitle); }

// The member sumSort_ is destroyed after this body and the base class after that, so the base must
// let go of the lists, tabs and grid here.
CIntSortView::~CIntSortView() {
  RemoveAllObjects();
  SetRootObject(nullptr);
}

void CIntSortView::OnInitialUpdate(const StockTable* stocks, const StockList* pages) {
  CBaseView::OnInitialUpdate(stocks, pages);
  m_strCaption = kKeyHelp;
  SetTitle(kTitle);
  // front() on an empty vector is undefined, so a view without stocks starts from a default entry.
  const StockEntry31 first = m_Stocks.GetCount() > 0 ? m_Stocks.GetStocks().front() : StockEntry31{};
  const CConfigIni config(GetFrame().GetProgramFolder());
  // The root may be the grid of an earlier CSumSort, which the next assignment destroys.
  SetRootObject(nullptr);
  sumSort_ = std::make_unique<CSumSort>(this, GetFrame(), first, config.GetSortItemCount());
  for (int k = 0; k < CSumSort::kLists; ++k) AddObject(sumSort_->GetList(k));
  AddObject(sumSort_->GetTabs());
  AddObject(sumSort_.get());
  // Forgets the last choice, so the next SelectClass is not mistaken for a repeat.
  tab_ = item_ = -1;
  SetRootObject(sumSort_->GetGrid());
  PlaceGrid();
}

CTabObjEx* CIntSortView::GetMarketTabs() { return sumSort_ ? sumSort_->GetTabs() : nullptr; }

void CIntSortView::resizeEvent(QResizeEvent* event) {
  CBaseView::resizeEvent(event);
  PlaceGrid();
}

void CIntSortView::PlaceGrid() {
  // A resize can arrive before OnInitialUpdate has set a root.
  if (!m_pRootObject) return;
  // The bottom band belongs to the tab strip.
  const RECT grid{0, 0, width(), height() - CSumSort::kTabHeight};
  m_pRootObject->MoveTo(&grid);
  m_pRootObject->LayoutPanes();
  OnLayoutChanged();
}

void CIntSortView::OnLayoutChanged() {
  // LayoutTables gets the whole client area, tab band included, unlike the grid above.
  if (sumSort_) sumSort_->LayoutTables(RECT{0, 0, width(), height()});
}

int CIntSortView::SelectClass(int tab, int item) {
  CTabObjEx* tabs = GetMarketTabs();
  // A negative tab means that item is a flat index over the whole strip. It is split into tab,
  // sub-item and second item, and the strip makes the selection; tab_ and item_ are not touched on
  // this path.
  if (tab < 0 && tabs) {
    int subItem = -1, secondItem = -1;
    tabs->MapFlatIndex(item, tab, subItem, secondItem);
    tabs->SelectTab(tab, subItem, secondItem);
    return 1;
  }
  if (tab == tab_ && item == item_) return 1;
  tab_ = tab;
  item_ = item;
  std::uint8_t key = 0;
  if (!tabs || !tabs->GetTabKey(key, tab)) return 0;
  const MarketTable* market = GetDirectory().GetMarket(key);
  // With item -1 the current stocks stay, but the refresh below still runs.
  if (market && item != -1) {
    if (const StockTable* table = market->GetStockTableAt(item)) m_Stocks = *table;
  }
  Refresh();
  return 1;
}

void CIntSortView::HandleKeyDown(unsigned key, unsigned flags) {
  if (!sumSort_) {
    CBaseView::HandleKeyDown(key, flags);
    return;
  }
  const bool ctrl = (flags & kKeyControl) != 0;
  CReportTable* active = sumSort_->GetActiveTable();
  switch (key) {
    case VK_TAB: sumSort_->OnKeyDown(key, flags); return;
    case VK_RETURN: OpenSelectedStock(); return;
    case VK_PRIOR:
    case VK_NEXT:
      if (ctrl) {
        // The strip steps to the next tab on Space and back with Ctrl.
        sumSort_->GetTabs()->OnKeyDown(VK_SPACE, key == VK_PRIOR ? unsigned{kKeyControl} : 0u);
        return;
      }
      if (active) active->OnKeyDown(key, flags);
      return;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      // With Ctrl the arrows move the focus between lists; without it they move inside the focused
      // one.
      if (ctrl) sumSort_->OnKeyDown(key, flags);
      else if (active) active->OnKeyDown(key, flags);
      return;
    default: CBaseView::HandleKeyDown(key, flags);
  }
}

void CIntSortView::HandleLButtonDown(unsigned flags, int x, int y) {
  if (!sumSort_) return;
  // The splitter is asked first and ends the handling if it takes the click. The strip comes next,
  // and what is left goes to each visible object, after which the active index is brought in line
  // with the focus.
  if (m_pRootObject && m_pRootObject->OnLButtonDown(flags, x, y)) return;
  CTabObjEx* tabs = sumSort_->GetTabs();
  const RECT& strip = tabs->GetRect();
  if (x >= strip.left && x < strip.right && y >= strip.top && y < strip.bottom) {
    tabs->OnLButtonDown(flags, x, y);
    return;
  }
  for (CBaseObject* object : m_Objects)
    if (object->IsVisible()) object->OnLButtonDown(flags, x, y);
  sumSort_->UpdateActiveIndex();
}

void CIntSortView::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  // One event moves one line, whatever the size of its delta; a purely horizontal turn has a y
  // delta of 0 and moves nothing.
  if (sumSort_ && delta < 0) sumSort_->LineDown();
  if (sumSort_ && delta > 0) sumSort_->LineUp();
  event->accept();
}

void CIntSortView::OpenSelectedStock() {
  std::uint8_t key = 0;
  CTabObjEx* tabs = sumSort_->GetTabs();
  if (tabs->GetTabCount() == 0 || !tabs->GetTabKey(key, tabs->GetCurTab())) return;
  const std::string name = sumSort_->GetSelectedName();
  if (name.empty()) return;
  StockEntry31 stock;
  const MarketDirectory& directory = GetDirectory();
  // A tab key below 128 is a market to search in: key 0 looks only in market 0. From 128 up the
  // key names no single market, so the name is looked up without one.
  const bool found = key < kBlockMarket ? directory.FindStockByName(stock, name, key)
                                        : directory.FindStockByNameInAll(stock, name);
  if (!found) return;
  ViewRequest request;
  if (!GetFrame().ChooseAnalysisView(request.kind, request.sub, stock)) return;
  request.stocks.SetStocks({stock});
  request.pages.AddStock(stock);
  GetFrame().OpenView(request);
}
