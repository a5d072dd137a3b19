/*
 * Hosts one intraday chart as a view of the main frame. The view owns the chart and registers it
 * with its panes and labels in the base view's object list, with the chart's splitter as root of
 * the layout. In the other direction the chart reaches the frame through the view's CTrendOwner
 * methods, which pass on its requests and look up stored days, the information vendor and the
 * user's stock lists.
 */
#include "quillon/intraday/IntradayView.h"

#include "quillon/market/settings/UserStocks.h"
#include "quillon/market/settings/ui/Add2SelStksDlg.h"
#include "quillon/market/store/InfoStore.h"
#include "quillon/objects/FrameInfoRequests.h"
#include "quillon/uikit/MineDlg.h"

#include <QDialog>
#include <QPointer>

namespace {

// The view is passed twice because it serves both as the chart's view and as its CTrendOwner. The
// chart starts with an empty stock and gets a real one through ShowStock.
std::unique_ptr<CChartTrend> MakeChart(CIntradayView* view, bool index) {
  if (index) return std::make_unique<CChartIndexTrend>(view, view, StockEntry31{}, 0);
  return std::make_unique<CChartStockTrend>(view, view, StockEntry31{}, 0);
}

}  // namespace

// The chart's side of the information marks dialog.
class CIntradayView::MineDialog : public CInfoMineDialog {
 public:
  // The dialog is also a child of the parent widget, so Qt may delete it before this wrapper goes.
  // The QPointer then turns null, which is why the calls below test it and why the destructor's
  // delete does no harm.
  MineDialog(InfoRequestPath& owner, QWidget* parent) : dialog_(new CMineDlg(owner, parent)) {}
  virtual ~MineDialog() { delete dialog_.data(); }

  void SetStockAndKind(std::uint8_t kind, const StockKey& key) override {
    if (dialog_) dialog_->SetStockAndKind(kind, key);
  }
  void SetIndexEntries(const InfoIndexEntry* entries, int count) override {
    if (dialog_) dialog_->SetIndexEntries(entries, count);
  }
  bool SelectByDate(std::int32_t date) override { return dialog_ && dialog_->SelectByDate(date); }
  void ShowInfoText(const std::uint8_t* reply, std::size_t length) override {
    if (dialog_) dialog_->ShowInfoText(reply, length);
  }
  void ClearContent() override {
    if (dialog_) dialog_->ClearContent();
  }
  // raise() brings a dialog that is already open, but covered by other windows, to the front.
  void Show() override {
    if (!dialog_) return;
    dialog_->show();
    dialog_->raise();
  }
  CMineDlg* Dialog() const { return dialog_.data(); }

 private:
  QPointer<CMineDlg> dialog_;
};

CIntradayView::CIntradayView(MainFrameServices& frame, QWidget* parent, int kind)
    : CBaseView(frame, parent),
      infoRequests_(std::make_unique<CFrameInfoRequests>(frame)),
      mine_(kind == kKind ? std::make_unique<MineDialog>(*infoRequests_, this) : nullptr),
      chart_(MakeChart(this, kind == kIndexKind)) {
  m_nListType = kind;
  AddChartObjects();
  SetRootObject(chart_->GetSplitter());
}

void CIntradayView::AddChartObjects() {
  // The chart first: it takes the mouse and the keys over its panes, and
  // hands the price pane what that pane needs of them.
  AddObject(chart_.get());
  for (CChart* pane : chart_->GetPanes()) AddObject(pane);
  AddObject(chart_->GetTabStrip());
  AddObject(chart_->GetValueBox());
  for (CNonius* label : {chart_->GetLeftLabel(), chart_->GetRightLabel(), chart_->GetTimeLabel()})
    if (label) AddObject(label);
}

void CIntradayView::OnInitialUpdate(const StockTable* stocks, const StockList* pages) {
  // The base view starts from no objects: the chart's come back, and the
  // chart shows the first stock the view was opened with.
  CBaseView::OnInitialUpdate(stocks, pages);
  AddChartObjects();
  SetRootObject(chart_->GetSplitter());
  if (m_Stocks.GetCount() == 0) return;
  // ShowStock gets the address of a local copy, not of an element inside m_Stocks.
  StockEntry31 first = m_Stocks.GetStocks().front();
  ShowStock(&first);
}

// The object list holds plain pointers into chart_, which is destroyed before the base class.
// Emptying the list here keeps the base destructor from meeting objects that are gone.
CIntradayView::~CIntradayView() { RemoveAllObjects(); }

CInfoMineDialog* CIntradayView::GetInfoMineDialog() { return mine_.get(); }

CMineDlg* CIntradayView::GetMineDialog() const { return mine_ ? mine_->Dialog() : nullptr; }

void CIntradayView::OnLayoutChanged() {
  if (!chart_) return;
  // Client coordinates: the chart's area starts at 0,0 whatever the view's position in its parent.
  const RECT client{0, 0, width(), height()};
  chart_->SetChartRect(client, true);
}

void CIntradayView::GetCurStock(StockEntry31* out) {
  if (out) *out = chart_->GetStock();
}

void CIntradayView::RelayoutView() { SetRootObject(chart_->GetSplitter()); }

void CIntradayView::SendTrendRequest(std::vector<std::uint8_t>& body, bool useCache) {
  GetFrame().SendRequest(body, useCache);
}

// 0 stands for no stored day, and is also the answer while no lookup has been set.
std::int32_t CIntradayView::FindHistoryMinuteDay(const StockKey& key, std::int32_t date, int daysBack) {
  return historyLookup_ ? historyLookup_(key, date, daysBack) : 0;
}

// On false, vendor is left as the caller had it.
bool CIntradayView::GetInfoVendor(std::uint8_t& vendor) {
  const std::string folder = GetFrame().GetProgramFolder();
  if (LoadInfoVendorFile(folder).empty()) return false;
  vendor = GetDefaultInfoVendor(folder);
  return true;
}

void CIntradayView::AddToUserStocks(const StockEntry31& stock) {
  CAdd2SelStksDlg dialog(&stock, 1, GetFrame().GetProgramFolder(), GetFrame().GetDirectory(), this);
  // exec() blocks until the dialog closes. The home list is reloaded only if the dialog was
  // accepted and reports added stocks, so a cancelled dialog costs no reload.
  if (dialog.exec() == QDialog::Accepted && dialog.StocksAdded()) GetFrame().ReloadHomeUserStocks();
}

std::vector<std::string> CIntradayView::GetUserBlockNames() {
  std::vector<std::string> names;
  CUserStocks lists(GetFrame().GetProgramFolder(), GetFrame().GetDirectory());
  // If the lists cannot be opened the result is empty, which a caller cannot tell from a user
  // without blocks.
  if (lists.Open(kUserListUserBlocks)) lists.GetBlockNames(names);
  return names;
}
