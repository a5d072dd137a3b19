/*
 * Sets up a titled view whose root is a two-pane splitter, the second pane 20 high and the first
 * taking the rest.
 */
#include "quillon/monitor/RePortView.h"

namespace {

constexpr char kTitle[] = "特别报导";
constexpr int kBottomPane = 20;

}  // namespace

CRePortView::CRePortView(MainFrameServices& frame, QWidget* parent) : CBaseView(frame, parent), splitter_(this) {
  SetTitle(kTitle);
}

// splitter_ is destroyed before the base class, so the base must drop its pointer first.
CRePortView::~CRePortView() { SetRootObject(nullptr); }

void CRePortView::OnInitialUpdate(const StockTable* stocks, const StockList* pages) {
  CBaseView::OnInitialUpdate(stocks, pages);
  SetTitle(kTitle);
  splitter_.SetPanes(0, 2);
  splitter_.SetPaneInfo(0, CSplitter::kPaneRest, 0, 0);
  splitter_.SetPaneInfo(1, 0, kBottomPane, kBottomPane);
  SetRootObject(&splitter_);
}
