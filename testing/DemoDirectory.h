// The demo market's two exchanges loaded into a market directory, as the
// views' tests and benchmarks start from them.
#pragma once

#include "quillon/market/model/MarketDirectory.h"
#include "testing/DemoMarket.h"

#include <memory>
#include <string>
#include <vector>

namespace hollis::test {

// Loads markets 0 and 1 of the demo market and gives the first A share of
// market 0 as the directory holds it; false when an image does not load.
inline bool LoadDemoDirectory(MarketDirectory& directory, const std::string& programFolder, const DemoMarket& demo,
                              StockEntry31& firstShare) {
  for (int market : {0, 1}) {
    auto table = std::make_unique<MarketTable>();
    const std::vector<std::uint8_t>& image = demo.GetMarketInit(market);
    if (!table->LoadFromReply(image.data(), image.size(), programFolder)) return false;
    directory.AddMarket(std::move(table));
  }
  for (const StockEntry31& stock : demo.GetStocks().GetStocks())
    if (stock.key.market == 0 && stock.key.classCode == 1) {
      firstShare = directory.FindStockByKey(stock.key);
      return true;
    }
  return false;
}

}  // namespace hollis::test
