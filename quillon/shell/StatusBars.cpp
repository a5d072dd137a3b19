#include "quillon/shell/StatusBars.h"

#include <cstring>

#include "quillon/market/model/MarketTable.h"
#include "quillon/market/settings/UserStocks.h"

namespace shell {

namespace {

constexpr const char* kRowBlocks[] = {"第1栏", "第2栏"};

bool SameKey(const StockKey& a, const StockKey& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

CStatusBars::CStatusBars(std::string programFolder, CIndexStatusBar& indexBar)
    : programFolder_(std::move(programFolder)), indexBar_(indexBar) {}

void CStatusBars::CollectBarStocks(StockTable& out) {
  for (const std::vector<StockEntry31>& row : barLists_)
    for (const StockEntry31& stock : row) out.AddStock(stock);
}

void CStatusBars::AddToRow(int row, const StockEntry31& stock, const MarketDirectory& directory) {
  if (indexBar_.AddIndex(row, stock, directory.GetQuote(stock.key))) barLists_[static_cast<size_t>(row)].push_back(stock);
}

void CStatusBars::LoadBarLists(const MarketDirectory& directory) {
  indexBar_.Clear();
  for (int row = 0; row < CIndexRows::kRowCount; ++row) {
    barLists_[static_cast<size_t>(row)].clear();
    // The market's own entry (its index) leads the row, when the market
    // has one.
    const MarketTable* market = directory.GetMarket(row);
    if (market && market->GetMarketEntry().key.code[0] != 0) AddToRow(row, market->GetMarketEntry(), directory);
  }
  for (int row = 0; row < CIndexRows::kRowCount; ++row) {
    CUserStocks block(programFolder_, directory);
    if (!block.SetFile("\\config\\", "config.ini") || !block.LoadSection(kRowBlocks[row])) continue;
    StockEntry31 stock;
    for (int i = 0; i < std::min(block.GetCount(), kBlockStocks); ++i)
      if (block.GetNextStock(stock)) AddToRow(row, stock, directory);
  }
}

void CStatusBars::OnQuoteReply(const uint8_t* reply, size_t length) {
  if (!reply || length < kRealtimeEntryOffset) return;
  const int16_t count = ReadAt<int16_t>(reply, kRealtimeCountOffset);
  if (count < 0 || static_cast<size_t>(count) > (length - kRealtimeEntryOffset) / sizeof(QuotePushEntry)) return;
  QuotePushEntry entry;
  for (int i = 0; i < count; ++i) {
    std::memcpy(&entry, reply + kRealtimeEntryOffset + static_cast<size_t>(i) * sizeof entry, sizeof entry);
    for (int row = 0; row < CIndexRows::kRowCount; ++row) {
      const std::vector<StockEntry31>& stocks = barLists_[static_cast<size_t>(row)];
      for (size_t n = 0; n < stocks.size(); ++n)
        if (SameKey(stocks[n].key, entry.key))
          indexBar_.UpdateIndex(row, static_cast<int>(n), stocks[n], entry.quote, false);
    }
  }
}

}  // namespace shell
