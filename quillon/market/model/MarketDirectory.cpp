/*
 * Holds the loaded markets and routes lookups and incoming data to them. `m_Markets` owns the
 * tables, while `m_ById` holds plain pointers to the same tables for direct access by id, so both
 * must change together in AddMarket, RemoveMarket and Clear. Markets come in from files, init
 * replies and block pushes; quote replies are then handed to the stock tables of those already
 * present. Lookups go from market to class table to stock and report a missing market by null, -1,
 * 0, false or an unfilled result.
 */
#include "quillon/market/model/MarketDirectory.h"

#include "platform/CodePage.h"

#include <vector>

// Null for an id out of range as well as for one without a market. The directory keeps ownership,
// so the pointer must not be used after the market is removed or replaced.
MarketTable* MarketDirectory::GetMarket(int marketId) const {
  if (marketId < 0 || marketId >= static_cast<int>(m_ById.size())) return nullptr;
  return m_ById[marketId];
}

// `n` is a place in the map's iteration order, not a market id.
MarketTable* MarketDirectory::GetMarketAt(int n) const {
  if (n < 0 || n >= GetMarketCount()) return nullptr;
  auto it = m_Markets.begin();
  std::advance(it, n);
  return it->second.get();
}

std::vector<const MarketTable*> MarketDirectory::GetExchangeMarkets() const {
  std::vector<const MarketTable*> markets;
  for (const auto& [id, market] : m_Markets)
    if (IsExchangeMarket(id)) markets.push_back(market.get());
  return markets;
}

MarketTable* MarketDirectory::FindMarketOf(const uint8_t* image, size_t size) const {
  if (!image || size <= kMarketInitHeadOffset) return nullptr;
  return GetMarket(image[kMarketInitHeadOffset]);
}

MarketTable* MarketDirectory::FindMarketByName(std::string_view name) const {
  for (const auto& [id, market] : m_Markets) {
    if (market->GetName() == name) return market.get();
  }
  return nullptr;
}

// Takes ownership. A market already held under the same id is destroyed, and pointers to it or its
// tables go stale.
void MarketDirectory::AddMarket(std::unique_ptr<MarketTable> table) {
  const int id = table->GetMarketId();
  // The plain pointer must be taken before the move, which leaves `table` empty.
  m_ById[id] = table.get();
  m_Markets[id] = std::move(table);
}

void MarketDirectory::RemoveMarket(int marketId) {
  if (!GetMarket(marketId)) return;
  m_ById[marketId] = nullptr;
  m_Markets.erase(marketId);
}

void MarketDirectory::Clear() {
  m_Markets.clear();
  m_ById.fill(nullptr);
}

// Starts from nothing, so block markets and markets from replies go too. A file that does not load
// is skipped without stopping the rest, and a market is filed under the id its table reports, not
// under the loop's.
int MarketDirectory::LoadMarketFiles(const std::string& programFolder) {
  Clear();
  for (int id = 0; id <= 4; ++id) {
    auto market = std::make_unique<MarketTable>();
    if (market->LoadFromFile(programFolder, id) && IsExchangeMarket(market->GetMarketId())) {
      AddMarket(std::move(market));
    }
  }
  return GetMarketCount();
}

MarketInitResult MarketDirectory::ApplyMarketInit(const uint8_t* image, size_t size, const std::string& programFolder) {
  if (!image || size <= kMarketInitHeadOffset) return MarketInitResult::kRefused;
  if (MarketTable* market = FindMarketOf(image, size)) {
    // An equal stamp leaves the present tables and their quotes untouched.
    if (market->IsSameStamp(image, size)) return MarketInitResult::kUnchanged;
    // The rebuild happens inside the same object, so its address survives a successful load. The
    // old contents are gone before the load starts, and a refused image does not bring them back.
    market->Clear();
    if (market->LoadFromReply(image, size, programFolder)) return MarketInitResult::kRebuilt;
    RemoveMarket(market->GetMarketId());
    return MarketInitResult::kRefused;
  }
  // A new market is loaded before it is added, so a refused image leaves the directory as it was.
  auto market = std::make_unique<MarketTable>();
  if (!market->LoadFromReply(image, size, programFolder)) return MarketInitResult::kRefused;
  AddMarket(std::move(market));
  return MarketInitResult::kRebuilt;
}

// The push holds a header, `blockCount` block records and then the member list up to its end. Each
// block names a range of that list. All ranges are checked before anything is built, so a refused
// push changes nothing.
bool MarketDirectory::AddBlockMarket(const uint8_t* push, size_t size) {
  if (!push || size < kBlockTableBlockOffset) return false;
  const int16_t blockCount = ReadAt<int16_t>(push, kBlockTableCountOffset);
  if (blockCount < 0) return false;
  const size_t blockBytes = static_cast<size_t>(blockCount) * sizeof(BlockRecord23);
  // Subtracting is possible without wrapping because the size was checked against the offset
  // above.
  if (size - kBlockTableBlockOffset < blockBytes) return false;
  const size_t memberStart = kBlockTableBlockOffset + blockBytes;
  // The division drops an incomplete member at the end.
  const size_t memberCount = (size - memberStart) / kBlockMemberSize;

  std::vector<BlockRecord23> blocks(static_cast<size_t>(blockCount));
  if (blockBytes > 0) std::memcpy(blocks.data(), push + kBlockTableBlockOffset, blockBytes);
  for (const BlockRecord23& block : blocks) {
    // Negative values must be ruled out before the casts, which would turn them into huge numbers.
    // A block with firstMember 3 and memberCount 2 needs at least 5 members.
    if (block.memberCount < 0 || block.firstMember < 0 ||
        static_cast<size_t>(block.firstMember) + static_cast<size_t>(block.memberCount) > memberCount) {
      return false;
    }
  }

  const char* name = reinterpret_cast<const char*>(push + kBlockTableNameOffset);
  auto market = std::make_unique<MarketTable>(push[kBlockTableMarketOffset], platform::AnsiToUtf8(FixedFieldText(name, 18)));
  for (size_t b = 0; b < blocks.size(); ++b) {
    const BlockRecord23& block = blocks[b];
    auto table = std::make_unique<StockTable>();
    table->SetName(platform::AnsiToUtf8(FixedFieldText(block.name, sizeof(block.name))));
    table->SetClassCode(block.classCode);
    for (int m = 0; m < block.memberCount; ++m) {
      const uint8_t* member = push + memberStart + (static_cast<size_t>(block.firstMember) + m) * kBlockMemberSize;
      // Each member names a market and a class, and the whole class table is appended. One that is
      // not found is passed over, so the markets a block refers to have to be loaded before the
      // push.
      if (const StockTable* cls = GetStockTable(member[0], member[1])) table->Append(*cls);
    }
    market->SetStockTable(static_cast<int>(b), std::move(table));
  }
  // Added last: until here, members that name this market's own id still resolve to the market
  // held before.
  AddMarket(std::move(market));
  return true;
}

bool MarketDirectory::ApplyQuoteReply(const uint8_t* reply, size_t size) {
  if (!reply || size < kRealtimeEntryOffset) return false;
  const int16_t count = ReadAt<int16_t>(reply, kRealtimeCountOffset);
  // Dividing the space by the entry size gives the whole entries that fit; the negative count is
  // refused before the cast.
  if (count < 0 || static_cast<size_t>(count) > (size - kRealtimeEntryOffset) / sizeof(QuotePushEntry)) return false;
  // Stocks of one class come one after another: one table takes the run
  // of them.
  const uint8_t* entries = reply + kRealtimeEntryOffset;
  // `i` moves by whole runs: three entries of one class, one of an unknown class and two of
  // another take it through 0, 3, 4 and 6.
  for (int i = 0; i < count;) {
    const uint8_t* entry = entries + static_cast<size_t>(i) * sizeof(QuotePushEntry);
    const StockKey key = ReadAt<StockKey>(entry, offsetof(QuotePushEntry, key));
    StockTable* table = GetStockTable(key.market, key.classCode);
    // An entry of a class without a table is passed over.
    i += table ? table->ApplyPushedRun(entry, count - i) : 1;
  }
  return true;
}

StockTable* MarketDirectory::GetStockTable(int marketId, int classCode) const {
  const MarketTable* market = GetMarket(marketId);
  return market ? market->GetStockTable(classCode) : nullptr;
}

StockTable* MarketDirectory::GetStockTableAt(int marketId, int n) const {
  const MarketTable* market = GetMarket(marketId);
  return market ? market->GetStockTableAt(n) : nullptr;
}

StockEntry31 MarketDirectory::FindStockByKey(const StockKey& key) const {
  StockEntry31 entry;
  if (const StockTable* table = GetStockTable(key.market, key.classCode)) table->GetStock(entry, table->FindStock(key));
  return entry;
}

QuoteRecord129 MarketDirectory::GetQuote(const StockKey& key) const {
  QuoteRecord129 quote;
  // Zeroed first, so a key without a market or class table yields a record of zeros.
  std::memset(&quote, 0, sizeof(quote));
  if (const StockTable* table = GetStockTable(key.market, key.classCode)) table->GetQuote(quote, table->FindStock(key));
  return quote;
}

bool MarketDirectory::GetFinanceRecord(const StockEntry31& stock, FinanceRecord120& out) const {
  const StockTable* table = GetStockTable(stock.key.market, stock.key.classCode);
  return table && table->GetFinanceRecord(out, table->FindStock(stock.key));
}

bool MarketDirectory::GetProfitRecord(const StockEntry31& stock, ProfitRecord56& out) const {
  const StockTable* table = GetStockTable(stock.key.market, stock.key.classCode);
  return table && table->GetProfitRecord(out, table->FindStock(stock.key));
}

int MarketDirectory::GetStockIndex(const StockKey& key) const {
  const MarketTable* market = GetMarket(key.market);
  return market ? market->GetSlotIndex(key) : -1;
}

// Only kinds 3 and 4 are known. The key's class code stays 0, so the search runs in class 0 of the
// market, and `out` is written only on success.
bool MarketDirectory::GetIndexStock(int kind, StockEntry31& out) const {
  StockKey key{};
  if (kind == 3) {
    key.market = 0;
    std::memcpy(key.code, "000001", 6);
  } else if (kind == 4) {
    key.market = 1;
    std::memcpy(key.code, "399001", 6);
  } else {
    return false;
  }
  const StockTable* table = GetStockTable(key.market, key.classCode);
  const int i = table ? table->FindStock(key) : -1;
  if (i < 0) return false;
  table->GetStock(out, i);
  return true;
}

bool MarketDirectory::FindStockByCode(StockEntry31& out, std::string_view code, int marketId) const {
  const MarketTable* market = GetMarket(marketId);
  if (!market) return false;
  // Shorter codes are padded with zero bytes and longer ones cut after six characters, so
  // "600000.SH" searches for "600000".
  char wanted[6] = {};
  std::memcpy(wanted, code.data(), std::min(code.size(), sizeof(wanted)));
  for (int t = 0; t < market->GetClassCount(); ++t) {
    const StockTable* table = market->GetStockTableAt(t);
    const int i = table->FindStockByCode(wanted);
    if (i >= 0) {
      table->GetStock(out, i);
      return true;
    }
  }
  return false;
}

bool MarketDirectory::FindStockByName(StockEntry31& out, std::string_view text, int marketId) const {
  const MarketTable* market = GetMarket(marketId);
  if (!market) return false;
  // FindStockBy needs a quote argument; its content is dropped here.
  QuoteRecord129 quote;
  for (int t = 0; t < market->GetClassCount(); ++t) {
    if (market->GetStockTableAt(t)->FindStockBy(out, quote, text, 0)) return true;
  }
  return false;
}

// When several markets have a match, the first in map order wins.
bool MarketDirectory::FindStockByNameInAll(StockEntry31& out, std::string_view text) const {
  for (const auto& [id, market] : m_Markets) {
    if (FindStockByName(out, text, id)) return true;
  }
  return false;
}

// Copies exactly 8 bytes and adds no terminator. `out` stays untouched when nothing is found, so
// the caller has to preset it.
void MarketDirectory::GetStockNameByCode(int marketId, const char code[6], char out[8]) const {
  const MarketTable* market = GetMarket(marketId);
  if (!market) return;
  for (const StockClassEntry& cls : market->GetClassEntries()) {
    const StockTable* table = market->GetStockTable(cls.classCode);
    const int i = table ? table->FindStockByCode(code) : -1;
    if (i >= 0) {
      std::memcpy(out, table->GetStocks()[i].name, 8);
      return;
    }
  }
}

bool MarketDirectory::IsIndexStock(const StockEntry31& stock) const {
  const MarketTable* market = GetMarket(stock.key.market);
  return market && market->IsIndexClass(stock.key.classCode);
}

int MarketDirectory::GetTradingMinutes(const StockEntry31& stock) const {
  const MarketTable* market = GetMarket(stock.key.market);
  return market ? market->GetTradingMinutes() : 0;
}

int MarketDirectory::IndexToTime(const StockEntry31& stock, int index) const {
  const MarketTable* market = GetMarket(stock.key.market);
  return market ? market->IndexToTime(index) : -1;
}

// `marketPosition` counts in map order and therefore fits GetMarketAt. Both results are set only
// when market and class are found.
bool MarketDirectory::FindClassPosition(uint8_t marketId, uint8_t classCode, int& marketPosition,
                                        int& tablePosition) const {
  int position = 0;
  for (const auto& [id, market] : m_Markets) {
    if (id == marketId) {
      const int table = market->FindTableIndex(classCode);
      if (table < 0) return false;
      marketPosition = position;
      tablePosition = table;
      return true;
    }
    ++position;
  }
  return false;
}
