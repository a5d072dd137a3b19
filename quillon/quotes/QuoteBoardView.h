// A view that holds the quote board of one stock on its own: the board
// variant suits the security (index, futures or stock), it spans the view's
// width and sizes itself to its rows. The analysis views' price panel is
// where the board normally sits; until that panel exists this view hosts
// it, so the board's prices, close box and quick-order cells can be used.
#pragma once

#include "quillon/objects/BaseView.h"

#include <memory>

class CDynamicTable;
class CQuickTradeHost;

class CQuoteBoardView : public CBaseView {
  Q_OBJECT

 public:
  // The board's width, as wide as the price panel beside the charts.
  static constexpr int kBoardWidth = 260;

  CQuoteBoardView(MainFrameServices& frame, CQuickTradeHost* trade, QWidget* parent = nullptr);
  ~CQuoteBoardView() override;

  // Makes the board of the stock's kind and asks for its data.
  void ShowBoardFor(const StockEntry31& stock);
  CDynamicTable* GetBoard() const { return board_.get(); }

  void OnLayoutChanged() override;
  void GetCurStock(StockEntry31* out) override;
  int OnQuickTrade(const std::string& code) override;

 private:
  CQuickTradeHost* trade_;
  std::unique_ptr<CDynamicTable> board_;
};
