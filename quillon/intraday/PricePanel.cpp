/*
 * Combines a quote board, tabbed pages and a tab strip into one column, owning them and lending
 * plain pointers to the host. A derived constructor must set the board before the panel is placed
 * or shown, because those steps use it unchecked. SetRect moves board and strip; CalcLayout, run
 * by each Draw, derives the page rectangles from where those two stand. ShowTab makes the strip's
 * current page visible and sends a page's first request for a stock, and SetStock makes such
 * requests due again. Clicks that reach the panel go to the shown object under the point.
 */
#include "quillon/intraday/PricePanel.h"

#include "quillon/objects/ObjectHost.h"
#include "quillon/objects/ScrollObj.h"
#include "quillon/objects/TabObj.h"
#include "quillon/quotes/DynamicTable.h"
#include "quillon/quotes/FinanceTable.h"
#include "quillon/quotes/MiniPriceDetailTable.h"
#include "quillon/quotes/MiniTraceDetailTable.h"

CPricePanel::CPricePanel(CObjectHost* owner, StockEntry31 stock)
    : CBaseObject(owner, &stock), tabs_(std::make_unique<CTabObj>(owner)) {}

// Defined here because the header only declares the member classes, and unique_ptr needs the
// complete types to delete them.
CPricePanel::~CPricePanel() = default;

// Ticks and prices must not be null, as they are hidden at once. tradeBoard decides whether double
// clicks and cursor queries are passed to the board.
void CPricePanel::SetBoard(std::unique_ptr<CDynamicTable> board, std::unique_ptr<CMiniTraceDetailTable> ticks,
                           std::unique_ptr<CMiniPriceDetailTable> prices, bool tradeBoard) {
  board_ = std::move(board);
  ticks_ = std::move(ticks);
  prices_ = std::move(prices);
  tradeBoard_ = tradeBoard;
  ticks_->SetVisible(0);
  prices_->SetVisible(0);
}

void CPricePanel::AddFinance(int year) {
  finance_ = std::make_unique<CFinanceTable>(m_pOwner, m_Stock, year);
  finance_->SetVisible(0);
}

void CPricePanel::AppendFinance(std::vector<CBaseObject*>& objects) const {
  if (!finance_) return;
  objects.push_back(finance_.get());
  if (finance_->GetScrollBar()) objects.push_back(finance_->GetScrollBar());
}

std::vector<CBaseObject*> CPricePanel::GetObjects() const {
  // The panel keeps ownership, so the pointers hold only while it lives and its pages are not
  // replaced.
  std::vector<CBaseObject*> objects{board_.get()};
  for (CBaseObject* page : PageObjects()) objects.push_back(page);
  // The panel before the strip, whose rectangle is as large: presses and
  // double clicks on the strip or on a trailing page reach the panel, which
  // routes them.
  objects.push_back(const_cast<CPricePanel*>(this));
  objects.push_back(tabs_.get());
  for (CBaseObject* object : TrailingObjects()) objects.push_back(object);
  return objects;
}

void CPricePanel::ShowTab(int tab) {
  if (m_pOwner) m_pOwner->OnLayoutChanged();
  SetVisible(1);
  // Visibility is already settled here, so returning skips only the request: for tabs from 3 up,
  // and for pages that have asked since the last stock change.
  if (tab < 0 || tab >= kBoardTabs || requested_[static_cast<std::size_t>(tab)]) return;
  CBaseObject* page = PageOf(tab);
  if (!page) return;
  page->SetStock(m_Stock);
  page->RequestData(true);
  // Set only once a page was found, so a tab whose page is still null can ask later, when it has
  // one.
  requested_[static_cast<std::size_t>(tab)] = true;
}

void CPricePanel::CalcLayout(platform::Dc* dc) {
  CBaseObject::CalcLayout(dc);
  if (!tabs_ || !board_) return;
  RECT tabsRect{};
  tabs_->GetTabsRect(&tabsRect);
  const RECT& boardRect = board_->GetRect();
  // With the board ending at 300 and the strip from 580 to 600 in a panel ending at 600, page runs
  // from 302 to 580, while full runs from the panel's top to 580.
  const RECT page{tabsRect.left, boardRect.bottom + 2, tabsRect.right, tabsRect.top};
  const RECT full{m_rect.left + 1, m_rect.top, m_rect.right, m_rect.bottom - (tabsRect.bottom - tabsRect.top)};
  PlacePages(page, full);
}

void CPricePanel::SetVisible(int visible) {
  CBaseObject::SetVisible(visible);
  tabs_->SetVisible(visible);
  board_->SetVisible(0);
  // Hiding every page first means a tab change leaves no old page showing. PageOf gives null for
  // slots a panel does not use. The page shown afterwards follows the strip's current tab, not the
  // tab given to ShowTab.
  for (int tab = 0; tab < kMaxTabs; ++tab)
    if (CBaseObject* page = PageOf(tab)) page->SetVisible(0);
  if (!visible) return;
  const int current = tabs_->GetCurTab();
  if (CBaseObject* page = PageOf(current)) page->SetVisible(1);
  // The later pages take the board's place up to the panel's top.
  if (current >= 0 && current < kBoardTabs) board_->SetVisible(1);
}

void CPricePanel::SetRect(const RECT* rect) {
  if (!rect) return;
  // The same rectangle again leaves board and strip where they are.
  if (!(*rect == m_rect)) {
    board_->SetRect(rect);
    RECT strip = *rect;
    strip.left += 1;
    tabs_->SetRect(&strip);
  }
  CBaseObject::SetRect(rect);
}

void CPricePanel::Draw(platform::Dc* dc, const RECT*) { CalcLayout(dc); }

// The scroll bar is asked first and may decline, which lets the press go on. For page, board and
// strip the comma operator drops their own answer: the first shown one that contains the point
// ends the search with 1.
int CPricePanel::OnLButtonDown(unsigned flags, int x, int y) {
  // Only shown objects take clicks: a hidden page keeps its old rectangle.
  if (finance_ && finance_->IsVisible() && finance_->GetScrollBar() &&
      finance_->GetScrollBar()->OnLButtonDown(flags, x, y))
    return 1;
  CBaseObject* page = PressPage();
  if (page && page->IsVisible() && page->GetRect().Contains(x, y)) return page->OnLButtonDown(flags, x, y), 1;
  if (board_->IsVisible() && board_->GetRect().Contains(x, y)) return board_->OnLButtonDown(flags, x, y), 1;
  if (tabs_->IsVisible() && tabs_->GetRect().Contains(x, y)) return tabs_->OnLButtonDown(flags, x, y), 1;
  return 0;
}

int CPricePanel::OnLButtonDblClk(unsigned flags, int x, int y) {
  CBaseObject* page = DoubleClickPage();
  // Unlike a press, a double click the page answers with 0 goes on to the board.
  if (page && page->IsVisible() && page->GetRect().Contains(x, y) && page->OnLButtonDblClk(flags, x, y)) return 1;
  if (!tradeBoard_ || !board_->IsVisible() || !board_->GetRect().Contains(x, y)) return 0;
  return board_->OnLButtonDblClk(flags, x, y);
}

bool CPricePanel::OnSetCursor(int x, int y) {
  return tradeBoard_ && board_->IsVisible() && board_->GetRect().Contains(x, y) && board_->OnSetCursor(x, y);
}

void CPricePanel::SetStock(StockEntry31 stock) {
  CBaseObject::SetStock(stock);
  // Nothing is requested here; each page asks when ShowTab next selects its tab.
  requested_.fill(false);
}

CPricePanelReal::CPricePanelReal(CObjectHost* owner, StockEntry31 stock) : CPricePanel(owner, stock) {}

CPricePanelReal::~CPricePanelReal() = default;

// The order must match the Tab enum, since the strip's index is passed to PageOf. Finance comes
// last, so leaving it out shifts no other tab. Call this after AddFinance, or its caption is
// missing.
void CPricePanelReal::AddCaptions() {
  std::vector<std::string> captions{"明细", "分价", "日线"};
  if (finance_) captions.push_back("财务");
  tabs_->AddTabs(captions);
}

void CPricePanelReal::SetDayKLine(std::unique_ptr<CDayKLinePage> page) {
  dayKLine_ = std::move(page);
  if (dayKLine_) dayKLine_->Panel().SetVisible(0);
}

CBaseObject* CPricePanelReal::PageOf(int tab) const {
  switch (tab) {
    case kTabTicks: return ticks_.get();
    case kTabPrices: return prices_.get();
    // Null until SetDayKLine has supplied a page; callers of PageOf check for that.
    case kTabDayKLine: return dayKLine_ ? &dayKLine_->Panel() : nullptr;
    case kTabFinance: return finance_.get();
    default: return nullptr;
  }
}

void CPricePanelReal::PlacePages(const RECT& page, const RECT& full) {
  ticks_->SetRect(&page);
  prices_->SetRect(&page);
  if (finance_) finance_->SetRect(&full);
  if (dayKLine_) dayKLine_->Place(page);
}

// The day K-line page is left out because TrailingObjects adds its parts after the panel.
std::vector<CBaseObject*> CPricePanelReal::PageObjects() const {
  std::vector<CBaseObject*> objects{ticks_.get(), prices_.get()};
  AppendFinance(objects);
  return objects;
}

std::vector<CBaseObject*> CPricePanelReal::TrailingObjects() const {
  return dayKLine_ ? dayKLine_->Objects() : std::vector<CBaseObject*>{};
}

CBaseObject* CPricePanelReal::DoubleClickPage() const { return PageOf(kTabDayKLine); }

CPricePanelRealIndex::CPricePanelRealIndex(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock)
    : CPricePanelReal(owner, stock) {
  // No finance page is made, so the strip gets three captions; the final false keeps double clicks
  // away from the board.
  SetBoard(std::make_unique<CDynamicTableIndex>(owner, frame, stock),
           std::make_unique<CMiniTraceDetailTableIndex>(owner, frame, stock),
           std::make_unique<CMiniPriceDetailTableIndex>(owner, frame, stock), false);
  AddCaptions();
}

CPricePanelRealStock::CPricePanelRealStock(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock,
                                           CQuickTradeHost* trade, int year)
    : CPricePanelReal(owner, stock) {
  SetTradeBoard<CDynamicTableStock, CMiniTraceDetailTableStock, CMiniPriceDetailTableStock>(frame, trade);
  // Must come before AddCaptions, which adds the finance caption only if the page exists.
  AddFinance(year);
  AddCaptions();
}

CPricePanelRealFutures::CPricePanelRealFutures(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock,
                                               CQuickTradeHost* trade, int year)
    : CPricePanelReal(owner, stock) {
  SetTradeBoard<CDynamicTableFutures, CMiniTraceDetailTableFutures, CMiniPriceDetailTableFutures>(frame, trade);
  AddFinance(year);
  AddCaptions();
}
