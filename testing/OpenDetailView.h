// Opens a view of one stock at 400 x 300 pixels, as the frame does: the
// view's stock table holds the stock and its page list is empty.
#pragma once

#include "quillon/market/model/StockList.h"
#include "quillon/market/model/StockTable.h"
#include "quillon/objects/MainFrameServices.h"

#include <memory>

namespace hollis::test {

template <typename View>
std::unique_ptr<View> OpenDetailView(MainFrameServices& frame, const StockEntry31& stock) {
  auto view = std::make_unique<View>(frame);
  view->resize(400, 300);
  StockTable table;
  table.SetStocks({stock});
  StockList pages;
  view->OnInitialUpdate(&table, &pages);
  return view;
}

}  // namespace hollis::test
