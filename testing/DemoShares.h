// The demo market loaded into a directory over a fresh program folder, with
// the A shares of market 0 at hand: the context of the user-list tests.
#pragma once

#include "testing/DemoDirectory.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hollis::test {

struct DemoShares {
  DemoMarket demo;
  MarketDirectory directory;
  std::string folder = MakeTempDir("program");
  StockEntry31 first;                // the first A share of market 0
  std::vector<StockEntry31> shares;  // the A shares of market 0, table order

  DemoShares() {
    EXPECT_TRUE(LoadDemoDirectory(directory, folder, demo, first));
    shares = directory.GetStockTable(0, first.key.classCode)->GetStocks();
  }
  const StockEntry31& Share(int i) const { return shares[static_cast<size_t>(i)]; }
};

}  // namespace hollis::test
