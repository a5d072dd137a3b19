#include "quillon/intraday/PricePanel.h"

#include "quillon/objects/ObjectHost.h"
#include "quillon/objects/ScrollObj.h"
#include "quillon/objects/TabObj.h"
#include "quillon/quotes/DynamicTable.h"
#include "quillon/quotes/FinanceTable.h"
#include "quillon/quotes/MiniPriceDetailTable.h"
#include "quillon/quotes/MiniTraceDetailTable.h"

CPricePanel::CPricePanel(CObjectHost* owner, StockEntry31 stock) : CBaseObject(owner, &stock) {}

CPricePanel::~CPricePanel() = default;

void CPricePanel::SetRect(const RECT* rect) {
  if (!rect) return;
  if (board_ && !(*rect == m_rect)) board_->SetRect(rect);
  CBaseObject::SetRect(rect);
}

void CPricePanel::Draw(platform::Dc* dc, const RECT*) { CalcLayout(dc); }

CPricePanelReal::CPricePanelReal(CObjectHost* owner, StockEntry31 stock)
    : CPricePanel(owner, stock), tabs_(std::make_unique<CTabObj>(owner)) {}

CPricePanelReal::~CPricePanelReal() = default;

void CPricePanelReal::SetPages(std::unique_ptr<CDynamicTable> board, std::unique_ptr<CMiniTraceDetailTable> ticks,
                               std::unique_ptr<CMiniPriceDetailTable> prices, std::unique_ptr<CFinanceTable> finance,
                               bool tradeBoard) {
  board_ = std::move(board);
  ticks_ = std::move(ticks);
  prices_ = std::move(prices);
  finance_ = std::move(finance);
  tradeBoard_ = tradeBoard;
  ticks_->SetVisible(0);
  prices_->SetVisible(0);
  if (finance_) finance_->SetVisible(0);
  std::vector<std::string> captions{"明细", "分价", "日线"};
  if (finance_) captions.push_back("财务");
  tabs_->AddTabs(captions);
}

CBaseObject* CPricePanelReal::PageOf(int tab) const {
  switch (tab) {
    case kTabTicks: return ticks_.get();
    case kTabPrices: return prices_.get();
    case kTabFinance: return finance_.get();
    default: return nullptr;  // the day K-line is hosted elsewhere
  }
}

std::vector<CBaseObject*> CPricePanelReal::GetObjects() const {
  std::vector<CBaseObject*> objects{board_.get(), ticks_.get(), prices_.get()};
  if (finance_) {
    objects.push_back(finance_.get());
    if (finance_->GetScrollBar()) objects.push_back(finance_->GetScrollBar());
  }
  objects.push_back(tabs_.get());
  objects.push_back(const_cast<CPricePanelReal*>(this));
  return objects;
}

void CPricePanelReal::SelectTab(int tab) {
  if (m_pOwner) m_pOwner->OnLayoutChanged();
  SetVisible(1);
  if (tab < 0 || tab > kTabDayKLine || requested_[static_cast<std::size_t>(tab)]) return;
  CBaseObject* page = PageOf(tab);
  if (!page) return;
  page->SetStock(m_Stock);
  page->RequestData(true);
  requested_[static_cast<std::size_t>(tab)] = true;
}

void CPricePanelReal::CalcLayout(platform::Dc* dc) {
  CBaseObject::CalcLayout(dc);
  if (!tabs_ || !board_) return;
  RECT tabsRect{};
  tabs_->GetTabsRect(&tabsRect);
  const RECT& boardRect = board_->GetRect();
  const RECT page{tabsRect.left, boardRect.bottom + 2, tabsRect.right, tabsRect.top};
  const RECT full{m_rect.left + 1, m_rect.top, m_rect.right, m_rect.bottom - (tabsRect.bottom - tabsRect.top)};
  ticks_->SetRect(&page);
  prices_->SetRect(&page);
  if (finance_) finance_->SetRect(&full);
}

void CPricePanelReal::SetVisible(int visible) {
  CBaseObject::SetVisible(visible);
  tabs_->SetVisible(visible);
  board_->SetVisible(0);
  for (int tab = 0; tab < kTabCount; ++tab)
    if (CBaseObject* page = PageOf(tab)) page->SetVisible(0);
  if (!visible) return;
  const int current = tabs_->GetCurTab();
  if (CBaseObject* page = PageOf(current)) page->SetVisible(1);
  // The finance page takes the board's place up to the panel's top.
  if (current >= kTabTicks && current <= kTabDayKLine) board_->SetVisible(1);
}

void CPricePanelReal::SetRect(const RECT* rect) {
  if (!rect) return;
  if (!(*rect == m_rect)) {
    RECT strip = *rect;
    strip.left += 1;
    tabs_->SetRect(&strip);
  }
  CPricePanel::SetRect(rect);
}

int CPricePanelReal::OnLButtonDown(unsigned flags, int x, int y) {
  // Only shown objects take clicks: a hidden page keeps its old rectangle.
  if (finance_ && finance_->IsVisible() && finance_->GetScrollBar() &&
      finance_->GetScrollBar()->OnLButtonDown(flags, x, y))
    return 1;
  if (board_->IsVisible() && board_->GetRect().Contains(x, y)) return board_->OnLButtonDown(flags, x, y), 1;
  if (tabs_->IsVisible() && tabs_->GetRect().Contains(x, y)) return tabs_->OnLButtonDown(flags, x, y), 1;
  return 0;
}

int CPricePanelReal::OnLButtonDblClk(unsigned flags, int x, int y) {
  if (!tradeBoard_ || !board_->IsVisible() || !board_->GetRect().Contains(x, y)) return 0;
  return board_->OnLButtonDblClk(flags, x, y);
}

bool CPricePanelReal::OnSetCursor(int x, int y) {
  return tradeBoard_ && board_->IsVisible() && board_->OnSetCursor(x, y);
}

void CPricePanelReal::SetStock(StockEntry31 stock) {
  CBaseObject::SetStock(stock);
  requested_.fill(false);
}

CPricePanelRealIndex::CPricePanelRealIndex(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock)
    : CPricePanelReal(owner, stock) {
  SetPages(std::make_unique<CDynamicTableIndex>(owner, frame, stock),
           std::make_unique<CMiniTraceDetailTableIndex>(owner, frame, stock),
           std::make_unique<CMiniPriceDetailTableIndex>(owner, frame, stock), nullptr, false);
}

template <typename Board, typename Ticks, typename Prices>
void CPricePanelReal::SetTradePages(MainFrameServices* frame, CQuickTradeHost* trade, int year) {
  SetPages(std::make_unique<Board>(m_pOwner, frame, m_Stock, trade), std::make_unique<Ticks>(m_pOwner, frame, m_Stock),
           std::make_unique<Prices>(m_pOwner, frame, m_Stock), std::make_unique<CFinanceTable>(m_pOwner, m_Stock, year),
           true);
}

CPricePanelRealStock::CPricePanelRealStock(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock,
                                           CQuickTradeHost* trade, int year)
    : CPricePanelReal(owner, stock) {
  SetTradePages<CDynamicTableStock, CMiniTraceDetailTableStock, CMiniPriceDetailTableStock>(frame, trade, year);
}

CPricePanelRealFutures::CPricePanelRealFutures(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock,
                                               CQuickTradeHost* trade, int year)
    : CPricePanelReal(owner, stock) {
  SetTradePages<CDynamicTableFutures, CMiniTraceDetailTableFutures, CMiniPriceDetailTableFutures>(frame, trade, year);
}
