/*
 * Gives the two price views their titles, their tables and their F1 targets, while the shared base
 * class does the rest. The K-line view also passes its bar request on to the view it opened.
 */
#include "quillon/techanalysis/PDetailView.h"

#include "quillon/quotes/KLineDetailTable.h"
#include "quillon/quotes/KLinePriceDetailTable.h"
#include "quillon/quotes/PriceDetailTable.h"

std::unique_ptr<CDetailTable> CPDetailView::MakeTable(const StockEntry31& stock) {
  m_strCaption = "←→键/PageDown,PageUp翻页; 单击表头排序；Enter/Esc退出";
  m_strTitle = "个股分时成交明细";
  return std::make_unique<CPriceDetailTable>(this, &GetFrame(), stock);
}

bool CPDetailView::KeyTarget(unsigned key, int& kind, int& sub) const {
  // On false, kind and sub are left untouched, so read them only after true.
  if (key != VK_F1) return false;
  kind = kTDetailView;
  sub = -1;
  return true;
}

std::unique_ptr<CDetailTable> CKLinePDetailView::MakeTable(const StockEntry31& stock) {
  m_strTitle = "K线分价明细";
  return std::make_unique<CKLinePriceDetailTable>(this, &GetFrame(), stock);
}

bool CKLinePDetailView::KeyTarget(unsigned key, int& kind, int& sub) const {
  if (key != VK_F1) return false;
  kind = kKLineTDetailView;
  sub = -1;
  return true;
}

void CKLinePDetailView::OnOpened(CBaseView* view) { PassBarRequest<CKLinePriceDetailTable, CKLineDetailTable>(view); }
