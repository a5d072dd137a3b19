#include "quillon/market/model/StockTable.h"

#include "platform/CodePage.h"
#include "platform/WholeFile.h"
#include "platform/WideMoves.h"

#include "quillon/market/records/DataPaths.h"

#include <algorithm>

namespace {

// Tables up to this size are searched linearly: views' page tables are
// small, and a scan of a few entries beats building an index.
constexpr size_t kLinearSearchLimit = 16;

uint64_t KeyBits(const StockKey& key) {
  uint64_t bits;
  std::memcpy(&bits, &key, sizeof(bits));
  return bits;
}

uint64_t CodeBits(const char* code) {
  uint64_t bits = 0;
  std::memcpy(&bits, code, 6);
  return bits;
}

uint64_t Mix(uint64_t x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  x *= 0xc4ceb3fe1a85ec53ULL;
  x ^= x >> 33;
  return x;
}

// Fills an open-addressing table of positions 0..n-1 keyed by bitsAt(i).
// With keepFirst the first position of equal keys stays, else the last.
// Returns true when no two positions have equal keys.
template <typename BitsAt>
bool BuildSlots(std::vector<int32_t>& slots, size_t n, BitsAt bitsAt, bool keepFirst) {
  size_t size = 16;
  while (size < n * 2) size *= 2;
  slots.assign(size, -1);
  const size_t mask = size - 1;
  bool unique = true;
  for (size_t i = 0; i < n; ++i) {
    const uint64_t bits = bitsAt(i);
    size_t slot = Mix(bits) & mask;
    while (slots[slot] >= 0 && bitsAt(static_cast<size_t>(slots[slot])) != bits) slot = (slot + 1) & mask;
    unique = unique && slots[slot] < 0;
    if (slots[slot] < 0 || !keepFirst) slots[slot] = static_cast<int32_t>(i);
  }
  return unique;
}

template <typename BitsAt>
int FindSlot(const std::vector<int32_t>& slots, uint64_t bits, BitsAt bitsAt) {
  const size_t mask = slots.size() - 1;
  for (size_t slot = Mix(bits) & mask; slots[slot] >= 0; slot = (slot + 1) & mask) {
    if (bitsAt(static_cast<size_t>(slots[slot])) == bits) return slots[slot];
  }
  return -1;
}

QuoteRecord129 ZeroQuoteFor(const StockEntry31& entry) {
  QuoteRecord129 quote;
  std::memset(&quote, 0, sizeof(quote));
  quote.prevClose = entry.prevClose;
  return quote;
}

bool InRange(int i, size_t size) { return i >= 0 && static_cast<size_t>(i) < size; }

}  // namespace

StockTable::StockTable(const StockEntry31& entry) {
  m_Stocks.push_back(entry);
  m_Quotes.push_back(ZeroQuoteFor(entry));
}

void StockTable::Append(const StockTable& other) {
  m_Stocks.insert(m_Stocks.end(), other.m_Stocks.begin(), other.m_Stocks.end());
  m_Quotes.insert(m_Quotes.end(), other.m_Quotes.begin(), other.m_Quotes.end());
  m_Finance.insert(m_Finance.end(), other.m_Finance.begin(), other.m_Finance.end());
  m_Profit.insert(m_Profit.end(), other.m_Profit.begin(), other.m_Profit.end());
  Changed();
}

void StockTable::SetStocks(const std::vector<StockEntry31>& stocks) {
  m_Stocks = stocks;
  m_Quotes.resize(stocks.size());
  for (size_t i = 0; i < stocks.size(); ++i) m_Quotes[i] = ZeroQuoteFor(stocks[i]);
  Changed();
}

bool StockTable::AddStock(const StockEntry31& entry) {
  if (FindStock(entry.key) >= 0) return false;
  m_Stocks.push_back(entry);
  m_Quotes.push_back(ZeroQuoteFor(entry));
  Changed();
  return true;
}

bool StockTable::RemoveStock(const StockKey& key) {
  const int i = FindStock(key);
  if (i < 0) return false;
  m_Stocks.erase(m_Stocks.begin() + i);
  m_Quotes.erase(m_Quotes.begin() + i);
  if (InRange(i, m_Finance.size())) m_Finance.erase(m_Finance.begin() + i);
  if (InRange(i, m_Profit.size())) m_Profit.erase(m_Profit.begin() + i);
  Changed();
  return true;
}

void StockTable::Clear() {
  m_Stocks.clear();
  m_Quotes.clear();
  m_Finance.clear();
  m_Profit.clear();
  Changed();
}

void StockTable::BuildIndex() const {
  const StockEntry31* stocks = m_Stocks.data();
  m_bUniqueKeys = BuildSlots(m_KeySlots, m_Stocks.size(), [stocks](size_t i) { return KeyBits(stocks[i].key); }, true);
  BuildSlots(m_CodeSlots, m_Stocks.size(), [stocks](size_t i) { return CodeBits(stocks[i].key.code); }, true);
  m_bIndexValid = true;
}

int StockTable::FindStock(const StockKey& key) const {
  if (m_Stocks.size() <= kLinearSearchLimit) return FindStock(m_Stocks, key);
  if (!m_bIndexValid) BuildIndex();
  const StockEntry31* stocks = m_Stocks.data();
  return FindSlot(m_KeySlots, KeyBits(key), [stocks](size_t i) { return KeyBits(stocks[i].key); });
}

int StockTable::FindStockByCode(const char code[6]) const {
  if (m_Stocks.size() <= kLinearSearchLimit) {
    for (size_t i = 0; i < m_Stocks.size(); ++i) {
      if (std::memcmp(m_Stocks[i].key.code, code, 6) == 0) return static_cast<int>(i);
    }
    return -1;
  }
  if (!m_bIndexValid) BuildIndex();
  const StockEntry31* stocks = m_Stocks.data();
  return FindSlot(m_CodeSlots, CodeBits(code), [stocks](size_t i) { return CodeBits(stocks[i].key.code); });
}

bool StockTable::FindStockBy(StockEntry31& entry, QuoteRecord129& quote, std::string_view text,
                             int mode) const {
  int found = -1;
  if (mode == 1) {
    if (text.size() < 6) return false;
    found = FindStockByCode(text.data());
  } else if (mode == 0) {
    const std::string ansi = platform::Utf8ToAnsi(text);
    if (ansi.size() > sizeof(entry.name)) return false;
    for (size_t i = 0; i < m_Stocks.size() && found < 0; ++i) {
      if (std::memcmp(m_Stocks[i].name, ansi.data(), ansi.size()) == 0) found = static_cast<int>(i);
    }
  }
  if (found < 0) return false;
  entry = m_Stocks[found];
  quote = m_Quotes[found];
  return true;
}

void StockTable::GetStock(StockEntry31& out, int i) const { GetStock(m_Stocks, out, i); }

void StockTable::CopyStockAt(StockEntry31& out, int i) const {
  if (InRange(i, m_Stocks.size())) out = m_Stocks[i];
}

void StockTable::GetQuote(QuoteRecord129& out, int i) const {
  if (InRange(i, m_Quotes.size())) {
    out = m_Quotes[i];
  } else {
    std::memset(&out, 0, sizeof(out));
  }
}

bool StockTable::GetFinanceRecord(FinanceRecord120& out, int i) const {
  if (!InRange(i, m_Finance.size())) return false;
  out = m_Finance[i];
  return true;
}

bool StockTable::GetProfitRecord(ProfitRecord56& out, int i) const {
  if (!InRange(i, m_Profit.size())) return false;
  out = m_Profit[i];
  return true;
}

bool StockTable::SetStockAt(const StockEntry31* entry, const QuoteRecord129* quote, int i) {
  if (!InRange(i, m_Stocks.size())) return false;
  if (entry) {
    m_Stocks[i] = *entry;
    Changed();
  }
  if (quote) m_Quotes[i] = *quote;
  return true;
}

void StockTable::ReplaceStockAt(const StockEntry31& entry, int i) { SetStockAt(&entry, nullptr, i); }

bool StockTable::HasSameStocks(const StockTable& other) const { return HasSameStocks(m_Stocks, other.m_Stocks); }

bool StockTable::ApplyQuoteReply(const void* records, int count, size_t bytes) {
  if (count < 0 || static_cast<size_t>(count) > bytes / sizeof(QuotePushEntry)) return false;
  ApplyPushed<false>(static_cast<const uint8_t*>(records), count);
  return true;
}

int StockTable::ApplyPushedRun(const uint8_t* entries, int count) { return ApplyPushed<true>(entries, count); }

namespace {

// 32 bytes moved as one value: where the processor has 256-bit moves (see
// ApplyPushed) a quote body goes over in four loads and four stores, else
// the compiler splits each into two.
typedef uint8_t Bytes32 __attribute__((vector_size(32), may_alias, aligned(1)));

// Everything of a quote before the direction byte, which ends the record.
static_assert(offsetof(QuoteRecord129, direction) == 4 * sizeof(Bytes32));
static_assert(offsetof(QuoteRecord129, direction) + 1 == sizeof(QuoteRecord129));

[[gnu::always_inline]] inline void CopyQuoteBody(QuoteRecord129& stored, const uint8_t* quote) {
  // No auto here: deducing a type drops its alignment of 1.
  Bytes32* to = reinterpret_cast<Bytes32*>(&stored);
  const Bytes32* from = reinterpret_cast<const Bytes32*>(quote);
  const Bytes32 a = from[0], b = from[1], c = from[2], d = from[3];
  to[0] = a;
  to[1] = b;
  to[2] = c;
  to[3] = d;
}

// Stores the quote of one push record over a stock's quote. The wire's
// direction byte is never kept: a trade is judged from the change against
// the previous quote, else the old judgement stays.
[[gnu::always_inline]] inline void StorePushedQuote(StockEntry31& stock, QuoteRecord129& stored,
                                                    const uint8_t* entry) {
  const uint8_t* quote = entry + offsetof(QuotePushEntry, quote);
  stock.prevClose = ReadAt<float>(quote, offsetof(QuoteRecord129, prevClose));
  const float oldVolume = stored.volume;
  const float volume = ReadAt<float>(quote, offsetof(QuoteRecord129, volume));
  if (oldVolume > 0 && volume > oldVolume) {
    const float oldAmount = stored.amount;
    const float oldBid = stored.bid[0].price;
    const float oldAsk = stored.ask[0].price;
    const float amount = ReadAt<float>(quote, offsetof(QuoteRecord129, amount));
    CopyQuoteBody(stored, quote);
    stored.direction = ClassifyTradeDirection(oldVolume, volume, oldAmount, amount, oldBid, oldAsk) >= 0 ? 1 : 2;
  } else {
    CopyQuoteBody(stored, quote);
  }
}

// Where a push lands in a table, and the stock after the one applied last.
struct PushTarget {
  StockEntry31* stocks;
  QuoteRecord129* quotes;
  size_t tryBelow;  // next is tried before a look-up while below this (0: never)
  size_t next;
};

// The loop of StockTable::ApplyPushed, compiled once for every processor
// and once with 256-bit moves. find looks a key up in the table. Returns
// the end of the records gone through and sets target.next and
// lastApplied (the last record stored, if any). The records that follow
// the table's order go through an inner loop without calls, and
// everything it reads of target is held in locals (the stores of the
// quote bodies may alias anything), so that the loop keeps it all in
// registers.
template <bool kOneClass, class Find>
[[gnu::always_inline]] inline const uint8_t* ApplyPushedEntries(PushTarget& target, const uint8_t* entries,
                                                                const uint8_t* end, const uint8_t*& lastApplied,
                                                                const Find& find) {
  constexpr size_t kKeyAt = offsetof(QuotePushEntry, key);
  constexpr StockKey kClassBytes{0xff, 0xff, {}};
  const uint64_t classMask = KeyBits(kClassBytes);
  const uint64_t firstClass = KeyBits(ReadAt<StockKey>(entries, kKeyAt)) & classMask;
  StockEntry31* const stocks = target.stocks;
  QuoteRecord129* const quotes = target.quotes;
  const size_t tryBelow = target.tryBelow;
  size_t next = target.next;
  const uint8_t* last = nullptr;
  const uint8_t* entry = entries;
  while (entry != end) {
    for (; entry != end; entry += sizeof(QuotePushEntry)) {
      const uint64_t key = KeyBits(ReadAt<StockKey>(entry, kKeyAt));
      if (next >= tryBelow || KeyBits(stocks[next].key) != key || (kOneClass && (key & classMask) != firstClass)) break;
      StorePushedQuote(stocks[next], quotes[next], entry);
      ++next;
      last = entry;
    }
    if (entry == end) break;
    const StockKey key = ReadAt<StockKey>(entry, kKeyAt);
    if (kOneClass && (KeyBits(key) & classMask) != firstClass) break;
    const int found = find(key);
    if (found >= 0) {
      const size_t i = static_cast<size_t>(found);
      StorePushedQuote(stocks[i], quotes[i], entry);
      next = i + 1;
      last = entry;
    }
    entry += sizeof(QuotePushEntry);
  }
  target.next = next;
  if (last) lastApplied = last;
  return entry;
}


}  // namespace

template <bool kOneClass>
int StockTable::ApplyPushed(const uint8_t* entries, int count) {
  if (count <= 0) return 0;
  if (m_Stocks.size() > kLinearSearchLimit && !m_bIndexValid) BuildIndex();
  // A push lists the stocks in the table's order, so the stock after the
  // one applied last is nearly always the next; with no key twice it is
  // also the first of its key, as FindStock answers.
  PushTarget target{m_Stocks.data(), m_Quotes.data(), m_bIndexValid && m_bUniqueKeys ? m_Stocks.size() : 0,
                    static_cast<size_t>(m_nNextPushed)};
  const auto find = [this](StockKey key) { return FindStock(key); };
  const uint8_t* end = entries + static_cast<size_t>(count) * sizeof(QuotePushEntry);
  const uint8_t* lastApplied = nullptr;
  end = platform::RunWithWideMoves([&]() __attribute__((always_inline)) {
    return ApplyPushedEntries<kOneClass>(target, entries, end, lastApplied, find);
  });
  if (lastApplied) {
    m_nNextPushed = static_cast<int>(target.next);
    m_nMinuteIndex = ReadAt<int16_t>(lastApplied, offsetof(QuotePushEntry, minuteIndex));
  }
  return static_cast<int>((end - entries) / static_cast<ptrdiff_t>(sizeof(QuotePushEntry)));
}

void StockTable::SetFinanceRecords(const FinanceRecord120* records, size_t count) {
  if (m_Stocks.empty()) return;
  FinanceRecord120 zero;
  std::memset(&zero, 0, sizeof(zero));
  m_Finance.assign(m_Stocks.size(), zero);
  if (count == 0) return;
  std::vector<int32_t> slots;
  BuildSlots(slots, count, [records](size_t i) { return CodeBits(records[i].code); }, false);
  for (size_t i = 0; i < m_Stocks.size(); ++i) {
    const int r = FindSlot(slots, CodeBits(m_Stocks[i].key.code),
                           [records](size_t k) { return CodeBits(records[k].code); });
    if (r >= 0) m_Finance[i] = records[r];
  }
}

std::string ProfitFilePath(const std::string& programFolder) { return ServerFilePath(programFolder, kProfitFileName); }

void StockTable::LoadProfitRecords(const std::string& programFolder) {
  std::vector<uint8_t> file;
  if (!platform::ReadWholeFile(ProfitFilePath(programFolder), file)) {
    m_Profit.clear();
    return;
  }
  LoadProfitRecords(file.data(), file.size());
}

bool StockTable::IsShare(const StockEntry31& stock) const {
  return !m_bIndexClass && (stock.flags & (kStockFlagFund | kStockFlagBond)) == 0;
}

void StockTable::LoadProfitRecords(const uint8_t* file, size_t size) {
  m_Profit.clear();
  if (!file || size < kProfitFileEntryOffset) return;
  if (ReadAt<int16_t>(file, 0) <= 100 || ReadAt<int16_t>(file, 8) != 30) return;
  m_Profit.reserve(m_Stocks.size());
  for (const StockEntry31& stock : m_Stocks) {
    ProfitRecord56 record;
    std::memset(&record, 0, sizeof(record));
    std::memcpy(record.code, stock.key.code, 6);
    const int found = IsShare(stock) ? FindProfitEntry(file, size, stock.key.code) : -1;
    if (found >= 0) {
      const size_t at = kProfitFileEntryOffset + static_cast<size_t>(found) * kProfitFileEntrySize;
      const int8_t scale = static_cast<int8_t>(file[at + 19]);
      for (int v = 0; v < 6 && scale != 0; ++v) {
        record.values[v] = ReadAt<int16_t>(file, at + 7 + 2 * static_cast<size_t>(v)) / (scale * 100.0);
      }
    }
    m_Profit.push_back(record);
  }
}

int StockTable::FindStock(const std::vector<StockEntry31>& stocks, const StockKey& key) {
  for (size_t i = 0; i < stocks.size(); ++i) {
    if (StockKey::IsEqual(stocks[i].key, key)) return static_cast<int>(i);
  }
  return -1;
}

void StockTable::GetStock(const std::vector<StockEntry31>& stocks, StockEntry31& out, int i) {
  out = InRange(i, stocks.size()) ? stocks[i] : StockEntry31();
}

bool StockTable::HasSameStocks(const std::vector<StockEntry31>& a, const std::vector<StockEntry31>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const StockEntry31& x, const StockEntry31& y) { return StockKey::IsEqual(x.key, y.key); });
}
