/*
 * Builds the price panel whose pages include a small minute chart and a chip distribution, and
 * acts as that chart's owner. The base constructor makes the finance page and the chip
 * distribution; each variant then adds its board and, through SetTrendChart, its chart and
 * captions. Both must be in place before layout or GetObjects, which use them unchecked. The
 * chart's requests come back through SendTrendRequest to the frame, and without a frame they are
 * dropped.
 */
#include "quillon/intraday/PricePanelTech.h"

#include "quillon/intraday/ChartIndexTrend.h"
#include "quillon/intraday/ChartStockTrend.h"
#include "quillon/intraday/Cyq.h"
#include "quillon/intraday/DaySwitch.h"
#include "quillon/objects/MainFrameServices.h"
#include "quillon/objects/TabObj.h"
#include "quillon/quotes/DynamicTable.h"
#include "quillon/quotes/FinanceTable.h"
#include "quillon/quotes/MiniPriceDetailTable.h"
#include "quillon/quotes/MiniTraceDetailTable.h"

namespace {

// The small minute chart of a price panel.
constexpr int kPanelChartKind = 2;

}  // namespace

CPricePanelTech::CPricePanelTech(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock, int year)
    : CPricePanel(owner, stock), frame_(frame) {
  AddFinance(year);
  // The virtual call resolves to this class's own version during construction. It reads frame_,
  // which the initialiser list has already set; a null frame gives an empty folder.
  cyq_ = std::make_unique<CCyq>(owner, stock, GetTrendProgramFolder());
  cyq_->SetVisible(0);
}

// Defined here, where the chart and chip distribution classes are complete and can be deleted.
CPricePanelTech::~CPricePanelTech() = default;

void CPricePanelTech::SetTrendChart(std::unique_ptr<CChartTrend> chart, bool allTabs) {
  chart_ = std::move(chart);
  chart_->SetVisible(0);
  // The captions follow the Tab enum, so the strip's index can go straight to PageOf. The two
  // optional ones are tabs 3 and 4, and leaving them out moves none of the first three.
  std::vector<std::string> captions{"明细", "分时", "分价"};
  if (allTabs) captions.insert(captions.end(), {"财务", "筹码分布"});
  tabs_->AddTabs(captions);
}

CBaseObject* CPricePanelTech::PageOf(int tab) const {
  switch (tab) {
    case kTabTicks: return ticks_.get();
    case kTabTrend: return chart_.get();
    case kTabPrices: return prices_.get();
    case kTabFinance: return finance_.get();
    case kTabCyq: return cyq_.get();
    default: return nullptr;
  }
}

void CPricePanelTech::SelectTab(int tab, int firstBar) {
  ShowTab(tab);
  // ShowTab shows the strip's current tab, whatever tab was passed. Checking both keeps the bars
  // from being spread while another page is showing.
  if (tab != kTabCyq || tabs_->GetCurTab() != kTabCyq) return;
  cyq_->Accumulate(firstBar);
  cyq_->Refresh();
}

void CPricePanelTech::ShowDayTrend(std::int32_t date) {
  if (!chart_ || !frame_) return;
  // The switch works on the chart and may need no data: an empty body means there is nothing to
  // send.
  std::vector<std::uint8_t> body = SwitchChartDay(*chart_, *this, frame_->GetDirectory(), date);
  if (!body.empty()) SendTrendRequest(body, true);
}

// Only the flag is lowered; unlike SelectTab, this neither accumulates nor refreshes.
void CPricePanelTech::ResetCyq() { cyq_->SetCalculated(false); }

// ShowTab calls this override too, so each tab selection also repaints the panel, after the base
// has settled which objects are visible.
void CPricePanelTech::SetVisible(int visible) {
  CPricePanel::SetVisible(visible);
  Invalidate(true);
}

void CPricePanelTech::SendTrendRequest(std::vector<std::uint8_t>& body, bool useCache) {
  if (frame_) frame_->SendRequest(body, useCache);
}

std::int32_t CPricePanelTech::FindHistoryMinuteDay(const StockKey& key, std::int32_t date, int daysBack) {
  // 0 stands for no stored day when no lookup was set.
  return historyLookup_ ? historyLookup_(key, date, daysBack) : 0;
}

std::string CPricePanelTech::GetTrendProgramFolder() { return frame_ ? frame_->GetProgramFolder() : std::string(); }

void CPricePanelTech::PlacePages(const RECT& page, const RECT& full) {
  // Tick list, price table and chart can share one rectangle because only the current tab's page
  // is visible. Finance and chip distribution get the larger one, as the board is hidden while
  // they show.
  ticks_->SetRect(&page);
  prices_->SetRect(&page);
  // The chart lays itself out and repaints on every SetRect: only when moved.
  if (!(page == chart_->GetRect())) chart_->SetChartRect(page, true);
  finance_->SetRect(&full);
  cyq_->SetRect(&full);
}

std::vector<CBaseObject*> CPricePanelTech::PageObjects() const {
  std::vector<CBaseObject*> objects{ticks_.get()};
  // The chart's panes before the chart, which draws over them.
  for (CChart* pane : chart_->GetPanes()) objects.push_back(pane);
  objects.push_back(chart_.get());
  objects.push_back(prices_.get());
  AppendFinance(objects);
  objects.push_back(cyq_.get());
  return objects;
}

// The chip distribution covers the board's place, so it is asked before board and strip; the press
// handler skips it while it is hidden.
CBaseObject* CPricePanelTech::PressPage() const { return cyq_.get(); }

CBaseObject* CPricePanelTech::DoubleClickPage() const { return cyq_.get(); }

CPricePanelTechIndex::CPricePanelTechIndex(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock, int year)
    : CPricePanelTech(owner, frame, stock, year) {
  SetBoard(std::make_unique<CDynamicTableIndex>(owner, frame, stock),
           std::make_unique<CMiniTraceDetailTableIndex>(owner, frame, stock),
           std::make_unique<CMiniPriceDetailTableIndex>(owner, frame, stock), false);
  // Passing false leaves the finance page and chip distribution without captions, yet both objects
  // exist, so PlacePages needs no null checks for them.
  SetTrendChart(std::make_unique<CChartIndexTrend>(owner, this, stock, kPanelChartKind), false);
}

CPricePanelTechStock::CPricePanelTechStock(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock,
                                           CQuickTradeHost* trade, int year)
    : CPricePanelTech(owner, frame, stock, year) {
  SetTradeBoard<CDynamicTableStock, CMiniTraceDetailTableStock, CMiniPriceDetailTableStock>(frame, trade);
  // The panel passes itself as the chart's CTrendOwner; its base part, with frame_ set, is
  // complete by now.
  SetTrendChart(std::make_unique<CChartStockTrend>(owner, this, stock, kPanelChartKind), true);
}

CPricePanelTechFutures::CPricePanelTechFutures(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock,
                                               CQuickTradeHost* trade, int year)
    : CPricePanelTech(owner, frame, stock, year) {
  SetTradeBoard<CDynamicTableFutures, CMiniTraceDetailTableFutures, CMiniPriceDetailTableFutures>(frame, trade);
  SetTrendChart(std::make_unique<CChartStockTrend>(owner, this, stock, kPanelChartKind), true);
}
