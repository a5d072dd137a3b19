#include "quillon/intraday/IntradayView.h"

#include "quillon/market/settings/UserStocks.h"
#include "quillon/market/settings/ui/Add2SelStksDlg.h"
#include "quillon/market/store/InfoStore.h"

#include <QDialog>

CIntradayView::CIntradayView(MainFrameServices& frame, QWidget* parent)
    : CBaseView(frame, parent), chart_(std::make_unique<CChartStockTrend>(this, this, StockEntry31{}, 0)) {
  m_nListType = kKind;
  // The chart first: it takes the mouse and the keys over its panes, and
  // hands the price pane what that pane needs of them.
  AddObject(chart_.get());
  for (CChart* pane : chart_->GetPanes()) AddObject(pane);
  AddObject(chart_->GetTabStrip());
  for (CNonius* label : {chart_->GetLeftLabel(), chart_->GetRightLabel(), chart_->GetTimeLabel()})
    if (label) AddObject(label);
  SetRootObject(chart_->GetSplitter());
}

CIntradayView::~CIntradayView() { RemoveAllObjects(); }

void CIntradayView::OnLayoutChanged() {
  if (!chart_) return;
  const RECT client{0, 0, width(), height()};
  chart_->SetChartRect(client, true);
}

void CIntradayView::GetCurStock(StockEntry31* out) {
  if (out) *out = chart_->GetStock();
}

void CIntradayView::RelayoutView() { SetRootObject(chart_->GetSplitter()); }

void CIntradayView::SendTrendRequest(std::vector<std::uint8_t>& body, bool) { GetFrame().SendRequest(body); }

std::int32_t CIntradayView::FindHistoryMinuteDay(const StockKey& key, std::int32_t date, int daysBack) {
  return historyLookup_ ? historyLookup_(key, date, daysBack) : 0;
}

bool CIntradayView::GetInfoVendor(std::uint8_t& vendor) {
  const std::string folder = GetFrame().GetProgramFolder();
  if (LoadInfoVendorFile(folder).empty()) return false;
  vendor = GetDefaultInfoVendor(folder);
  return true;
}

void CIntradayView::AddToUserStocks(const StockEntry31& stock) {
  CAdd2SelStksDlg dialog(&stock, 1, GetFrame().GetProgramFolder(), GetFrame().GetDirectory(), this);
  if (dialog.exec() == QDialog::Accepted && dialog.StocksAdded()) GetFrame().ReloadHomeUserStocks();
}

std::vector<std::string> CIntradayView::GetUserBlockNames() {
  std::vector<std::string> names;
  CUserStocks lists(GetFrame().GetProgramFolder(), GetFrame().GetDirectory());
  if (lists.Open(kUserListUserBlocks)) lists.GetBlockNames(names);
  return names;
}
