// The market model fed images of any bytes: an HQ_MARKET_INIT image, a
// block-table push and an HQ_REALTIME reply applied to a small market, and a
// finance table file. No read may leave the image, and whatever was taken
// must answer look-ups from bytes held.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "quillon/market/model/FinanceTableFile.h"
#include "fuzz/FuzzFolder.h"
#include "quillon/market/model/MarketDirectory.h"
#include "testing/MarketTestImages.h"

namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    const std::string& path = fuzz::TargetFolder("marketmodel-fuzz");
    setenv("HOLLIS_PROGRAM_DIR", path.c_str(), 1);
    return path;
  }();
  return folder;
}

// Walks every table of every market, as the quote windows do.
void Walk(const MarketDirectory& directory) {
  for (int m = 0; m < directory.GetMarketCount(); ++m) {
    const MarketTable* market = directory.GetMarketAt(m);
    for (int t = 0; t < market->GetClassCount(); ++t) {
      const StockTable* table = market->GetStockTableAt(t);
      if (!table) continue;
      for (int s = 0; s < table->GetCount(); ++s) {
        StockEntry31 stock;
        table->GetStock(stock, s);
        const StockKey key = stock.GetKey();
        directory.GetQuote(key);
        directory.GetStockIndex(key);
      }
    }
  }
}

void FinanceTable(const uint8_t* data, size_t size) {
  FinanceTableFile file;
  if (!file.LoadImage(std::vector<uint8_t>(data, data + size))) return;
  // The column keys are the first i16 of each 10-byte descriptor from 18.
  int16_t columns = 0;
  std::memcpy(&columns, data + 4, sizeof columns);
  for (int c = 0; c < columns && c < 16; ++c) {
    int16_t key = 0;
    std::memcpy(&key, data + 18 + 10 * c, sizeof key);
    for (int row = 0; row < file.GetRowCount() && row < 8; ++row) {
      uint8_t cell[64];
      file.GetRaw(row, key, cell, sizeof cell);
      double value = 0;
      file.GetDouble(row, key, value);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = Folder();
  if (size < 1) return 0;
  const uint8_t* image = data + 1;
  const size_t length = size - 1;
  if (data[0] % 4 == 3) {
    FinanceTable(image, length);
    return 0;
  }
  MarketDirectory directory;
  const std::vector<uint8_t> market = market_test::SmallMarket();
  directory.ApplyMarketInit(market.data(), market.size(), folder);
  switch (data[0] % 4) {
    case 0:
      directory.ApplyMarketInit(image, length, folder);
      break;
    case 1:
      directory.AddBlockMarket(image, length);
      break;
    case 2:
      directory.ApplyQuoteReply(image, length);
      break;
  }
  Walk(directory);
  return 0;
}
