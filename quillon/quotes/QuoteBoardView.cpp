/*
 * Shows the quote board of one stock by swapping in a new board, registering it with the base view
 * and then setting stocks, layout and refresh in that order, while the remaining methods forward
 * to the board or do nothing without one.
 */
#include "quillon/quotes/QuoteBoardView.h"

#include "quillon/quotes/DynamicTable.h"

#include <algorithm>

namespace {

constexpr int kFuturesMarket = 3;

std::unique_ptr<CDynamicTable> MakeBoard(CQuoteBoardView* view, MainFrameServices& frame, CQuickTradeHost* trade,
                                         const StockEntry31& stock) {
  // The index test comes first, so an index entry gets the index board whatever its market number.
  if (frame.GetDirectory().IsIndexStock(stock)) return std::make_unique<CDynamicTableIndex>(view, &frame, stock);
  if (stock.key.market == kFuturesMarket) return std::make_unique<CDynamicTableFutures>(view, &frame, stock, trade);
  return std::make_unique<CDynamicTableStock>(view, &frame, stock, trade);
}

}  // namespace

CQuoteBoardView::CQuoteBoardView(MainFrameServices& frame, CQuickTradeHost* trade, QWidget* parent)
    : CBaseView(frame, parent), trade_(trade) {}

CQuoteBoardView::~CQuoteBoardView() { RemoveAllObjects(); }

void CQuoteBoardView::ShowBoardFor(const StockEntry31& stock) {
  // The board's variant depends on the security, so a new stock gets a
  // new board.
  RemoveAllObjects();
  // board_ owns the object and the view gets a raw pointer, so the view lets go before this
  // assignment frees the old board.
  board_ = MakeBoard(this, GetFrame(), trade_, stock);
  AddObject(board_.get());
  StockTable stocks;
  stocks.SetStocks({stock});
  SetStocks(&stocks, nullptr);
  OnLayoutChanged();
  Refresh();
  update();
}

void CQuoteBoardView::OnLayoutChanged() {
  if (!board_) return;
  // A view 400 wide gives the board 260; one 200 wide gives it 200.
  const RECT rect{0, 0, std::min(width(), kBoardWidth), height()};
  board_->SetRect(&rect);
  board_->CalcLayout(nullptr);
}

void CQuoteBoardView::GetCurStock(StockEntry31* out) {
  if (out && board_) *out = board_->GetStock();
}

int CQuoteBoardView::OnQuickTrade(const std::string& code) { return board_ ? board_->OnQuickTrade(code) : 0; }
