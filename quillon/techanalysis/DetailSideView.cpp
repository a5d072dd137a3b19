/*
 * Runs the life, placement and keys of a view filled by one detail table. OnInitialUpdate builds
 * the table through the subclass's MakeTable and registers it with the view. Function keys arrive
 * through KeyDown or Qt's key event; both ask KeyTarget and end in OpenForKey, which has the frame
 * open the neighbouring view on the same stocks and hands it to OnOpened.
 */
#include "quillon/techanalysis/DetailSideView.h"

#include "quillon/objects/ScrollObj.h"
#include "quillon/quotes/IndexTraceDetailTable.h"
#include "quillon/quotes/KLineDetailTable.h"
#include "quillon/quotes/KLinePriceDetailTable.h"
#include "quillon/quotes/TraceDetailTable.h"

#include <QKeyEvent>

CDetailSideView::CDetailSideView(MainFrameServices& frame, QWidget* parent) : CBaseView(frame, parent) {}

// The sheet and the object list both refer to the table, so they are dealt with here, before
// table_ is destroyed as a member.
CDetailSideView::~CDetailSideView() {
  commands_.CloseSheet();
  RemoveAllObjects();
}

void CDetailSideView::OnInitialUpdate(const StockTable* stocks, const StockList* pages) {
  CBaseView::OnInitialUpdate(stocks, pages);
  StockEntry31 stock;
  // With an empty stock list the table is made for a default StockEntry31.
  if (m_Stocks.GetCount() > 0) stock = m_Stocks.GetStocks().front();
  // The view's list still points at the old table and its scroll bar, which the assignment to
  // table_ below destroys.
  RemoveAllObjects();
  // The sheet's page acts on the table that is about to go.
  commands_.CloseSheet();
  table_ = MakeTable(stock);
  PlaceTable();
  AddObject(table_.get());
  if (CScrollObj* scroll = table_->GetVScroll()) AddObject(scroll);
}

bool CDetailSideView::OnCommand(unsigned id) {
  // The table commands get the first try; the base sees the id only when they decline it.
  return commands_.OnCommand(id, table_.get()) || CBaseView::OnCommand(id);
}

void CDetailSideView::PlaceTable() {
  // A resize can arrive before OnInitialUpdate has made a table.
  if (!table_) return;
  const RECT client{0, 0, width(), height()};
  table_->SetRect(&client);
}

void CDetailSideView::resizeEvent(QResizeEvent* event) {
  CBaseView::resizeEvent(event);
  PlaceTable();
}

void CDetailSideView::OpenForKey(unsigned key) {
  ViewRequest request;
  if (!KeyTarget(key, request.kind, request.sub)) return;
  request.stocks = m_Stocks;
  if (CBaseView* opened = GetFrame().OpenView(request)) OnOpened(opened);
}

void CDetailSideView::KeyDown(unsigned key, unsigned flags) {
  int kind = 0, sub = 0;
  // Only the answer counts here; OpenForKey looks the target up again for its request.
  if (KeyTarget(key, kind, sub)) {
    OpenForKey(key);
    return;
  }
  HandleKeyDown(key, flags);
}

void CDetailSideView::keyPressEvent(QKeyEvent* event) {
  int kind = 0, sub = 0;
  unsigned key = 0;
  // KeyTarget compares VK_ codes, so Qt's key is translated first. Other keys leave 0 and go to
  // the base.
  if (event->key() == Qt::Key_F1) key = VK_F1;
  if (event->key() == Qt::Key_F2) key = VK_F2;
  if (key != 0 && KeyTarget(key, kind, sub)) {
    OpenForKey(key);
    return;
  }
  CBaseView::keyPressEvent(event);
}

std::unique_ptr<CDetailTable> CTDetailView::MakeTable(const StockEntry31& stock) {
  m_strCaption = "←→键/PageDown,PageUp翻页; 单击表头排序；Enter/Esc退出";
  m_strTitle = "个股分时成交明细";
  return std::make_unique<CTraceDetailTable>(this, &GetFrame(), stock);
}

bool CTDetailView::KeyTarget(unsigned key, int& kind, int& sub) const {
  if (key != VK_F2) return false;
  kind = kPDetailView;
  sub = -1;
  return true;
}

std::unique_ptr<CDetailTable> CIndexDetailView::MakeTable(const StockEntry31& stock) {
  m_strTitle = "大盘分时成交明细";
  return std::make_unique<CIndexTraceDetailTable>(this, &GetFrame(), stock, GetPageSub());
}

bool CIndexDetailView::KeyTarget(unsigned key, int& kind, int& sub) const {
  if (key != VK_F1 && key != VK_F2) return false;
  kind = kPDetailView;
  // Both keys open the same kind of view and differ only in the sub-kind.
  sub = key == VK_F1 ? 0 : 1;
  return true;
}

std::unique_ptr<CDetailTable> CKLineTDetailView::MakeTable(const StockEntry31& stock) {
  m_strTitle = "K线分价明细";
  return std::make_unique<CKLineDetailTable>(this, &GetFrame(), stock);
}

bool CKLineTDetailView::KeyTarget(unsigned key, int& kind, int& sub) const {
  if (key != VK_F2) return false;
  kind = kKLinePDetailView;
  sub = -1;
  return true;
}

// Takes effect only if the opened view already has its table when OpenView returns; with no table,
// or one of another type, PassBarRequest does nothing.
void CKLineTDetailView::OnOpened(CBaseView* view) { PassBarRequest<CKLineDetailTable, CKLinePriceDetailTable>(view); }
