/*
 * Turns a market initialisation image into tables of stocks and back, and answers questions about
 * slots, classes and trading minutes from the result. LoadFromReply measures the image, builds the
 * tables aside, takes them over and then attaches finance figures; loading from a file goes the
 * same way. Tables stay sorted by class position, and that order decides both slot numbers and the
 * layout of a written file. The calendar methods work on the sessions in the head, so a market
 * without a head has none.
 */
#include "quillon/market/model/MarketTable.h"

#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/ProgramFolder.h"
#include "platform/WholeFile.h"

#include "quillon/market/records/DataPaths.h"
#include "quillon/market/model/FinanceTableFile.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace {

// Bar length in minutes of an intraday period code; 1 for every other code.
int PeriodMinutes(int period) {
  switch (period) {
    case 8: return 5;
    case 16: return 15;
    case 32: return 30;
    case 64: return 60;
    case 128: return 120;
    default: return 1;
  }
}

}  // namespace

MarketTable::MarketTable(uint8_t marketId, std::string name) : m_strName(std::move(name)), m_byMarketId(marketId) {}

// Adds up head, class entries and stock records from the counts in the image, checking the bytes
// before each read. A result above 0 is what allows LoadFromReply to copy without further bounds
// checks.
size_t MarketTable::MeasureMarketInit(const uint8_t* image, size_t size) {
  if (!image || size < kMarketInitClassOffset) return 0;
  MarketInitHead head;
  std::memcpy(&head, image + kMarketInitHeadOffset, sizeof(head));
  // The session limit also keeps the calendar loops inside the open and close time arrays.
  if (head.classCount < 1 || head.sessionCount < 0 || head.sessionCount > kMaxTradingSessions) return 0;
  const size_t classBytes = static_cast<size_t>(head.classCount) * sizeof(StockClassEntry);
  if (size - kMarketInitClassOffset < classBytes) return 0;
  size_t stocks = 0;
  for (int c = 0; c < head.classCount; ++c) {
    const int16_t count = ReadAt<int16_t>(image, kMarketInitClassOffset + static_cast<size_t>(c) * sizeof(StockClassEntry) +
                                                     offsetof(StockClassEntry, stockCount));
    // Cast to size_t, a negative count would turn into a huge one.
    if (count < 0) return 0;
    stocks += static_cast<size_t>(count);
  }
  const size_t needed = kMarketInitClassOffset + classBytes + stocks * sizeof(StockListEntry);
  return needed <= size ? needed : 0;
}

std::string MarketTable::MarketFilePath(const std::string& programFolder, int marketId) {
  return MarketDataFilePath(programFolder, marketId, kMarketFileName);
}

std::string MarketTable::FinanceFilePath(const std::string& programFolder, int marketId) {
  // The leading :: selects the free function; without it the member would call itself without end.
  return ::FinanceFilePath(programFolder, marketId);
}

bool MarketTable::LoadFromReply(const uint8_t* image, size_t size, const std::string& programFolder) {
  if (MeasureMarketInit(image, size) == 0) return false;
  try {
    MarketInitHead head;
    std::memcpy(&head, image + kMarketInitHeadOffset, sizeof(head));
    std::vector<StockClassEntry> classes(static_cast<size_t>(head.classCount));
    std::memcpy(classes.data(), image + kMarketInitClassOffset, classes.size() * sizeof(StockClassEntry));

    std::vector<uint8_t> profitFile;
    // Read once here and shared by the tables of all classes; a missing file is passed on as null.
    const bool haveProfit = platform::ReadWholeFile(ProfitFilePath(programFolder), profitFile);

    std::vector<std::pair<int, std::unique_ptr<StockTable>>> tables;
    StockEntry31 marketEntry;
    size_t cursor = kMarketInitClassOffset + classes.size() * sizeof(StockClassEntry);
    for (size_t c = 0; c < classes.size(); ++c) {
      const StockClassEntry& cls = classes[c];
      if (cls.stockCount > 0) {
        std::vector<StockEntry31> entries(static_cast<size_t>(cls.stockCount));
        for (size_t i = 0; i < entries.size(); ++i) {
          StockListEntry item;
          std::memcpy(&item, image + cursor + i * sizeof(StockListEntry), sizeof(item));
          entries[i] = ExpandListEntry(item, head.marketId, cls.classCode);
          // If several stocks carry this flag, the last one becomes the market's record; each
          // still stays in its class.
          if (item.flags == kStockFlagMarketRecord) marketEntry = entries[i];
        }
        auto table = std::make_unique<StockTable>();
        table->SetName(platform::AnsiToUtf8(FixedFieldText(cls.name, sizeof(cls.name))));
        table->SetClassCode(cls.classCode);
        table->SetIndexClass(IsIndexClassEntry(cls));
        table->SetStocks(entries);
        table->LoadProfitRecords(haveProfit ? profitFile.data() : nullptr, profitFile.size());
        // An empty class leaves a gap in the positions instead of shifting later ones, and
        // counting upwards keeps m_Tables sorted as SetStockTable needs it.
        tables.emplace_back(static_cast<int>(c), std::move(table));
      }
      cursor += static_cast<size_t>(cls.stockCount) * sizeof(StockListEntry);  // never negative: measured
    }

    // No member has been touched before this point, so running out of memory while building tables
    // leaves the earlier market in place.
    m_nStamp = ReadAt<int32_t>(image, kMarketInitStampOffset);
    m_byMarketId = head.marketId;
    m_strName = platform::AnsiToUtf8(FixedFieldText(head.name, sizeof(head.name)));
    m_Head = head;
    m_bHasHead = true;
    m_Classes = std::move(classes);
    m_MarketEntry = marketEntry;
    m_Tables = std::move(tables);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Needs the new id for the path and the new tables to fill, hence last. Its result is ignored: a
  // market without finance data is still loaded.
  LoadFinanceRecords(programFolder);
  return true;
}

bool MarketTable::LoadFromFile(const std::string& programFolder, int marketId) {
  std::vector<uint8_t> image;
  if (!platform::ReadWholeFile(MarketFilePath(programFolder, marketId), image)) return false;
  if (image.size() < kMarketFileHeadSize) return false;
  // marketId only chose the path; the id the market ends up with is the one in the image.
  return LoadFromReply(image.data(), image.size(), programFolder);
}

bool MarketTable::WriteMarketFile(const std::string& programFolder) const {
  if (!m_bHasHead) return false;
  std::vector<uint8_t> image(kMarketInitClassOffset);
  WriteAt<uint16_t>(image.data(), 0, 0);
  WriteAt(image.data(), 2, HQ_MARKET_INIT);
  WriteAt(image.data(), kMarketInitStampOffset, m_nStamp);
  std::memcpy(image.data() + kMarketInitHeadOffset, &m_Head, sizeof(m_Head));
  const auto* classBytes = reinterpret_cast<const uint8_t*>(m_Classes.data());
  image.insert(image.end(), classBytes, classBytes + m_Classes.size() * sizeof(StockClassEntry));
  // Walking the tables by ascending position writes the stocks in the order of the class entries,
  // and an empty class adds nothing. The entries keep their counts as loaded, so the file reads
  // back only while the tables still match them.
  for (const auto& [position, table] : m_Tables) {
    for (const StockEntry31& entry : table->GetStocks()) {
      const StockListEntry item = PackListEntry(entry);
      const auto* bytes = reinterpret_cast<const uint8_t*>(&item);
      image.insert(image.end(), bytes, bytes + sizeof(item));
    }
  }
  if (!platform::CreateFolders(MarketFolderPath(programFolder, m_byMarketId))) return false;
  return platform::WriteFileAtomically(MarketFilePath(programFolder, m_byMarketId), image.data(), image.size());
}

void MarketTable::Clear() {
  m_Tables.clear();
  m_bHasHead = false;
  m_Head = MarketInitHead{};
  m_Classes.clear();
  m_nStamp = 0;
}

// Only these two fields are compared and the rest of the image is not measured, so a match says
// nothing about the image being complete.
bool MarketTable::IsSameStamp(const uint8_t* image, size_t size) const {
  if (!m_bHasHead || !image || size < kMarketInitDateOffset + 4) return false;
  return ReadAt<int32_t>(image, kMarketInitStampOffset) == m_nStamp &&
         ReadAt<int32_t>(image, kMarketInitDateOffset) == m_Head.tradeDate;
}

void MarketTable::SetStockTable(int position, std::unique_ptr<StockTable> table) {
  // Finds the first position not below the wanted one: with tables at 0 and 2, position 1 is
  // inserted between them and position 2 replaces the existing table.
  auto at = std::lower_bound(m_Tables.begin(), m_Tables.end(), position,
                             [](const auto& item, int pos) { return item.first < pos; });
  if (at != m_Tables.end() && at->first == position) {
    at->second = std::move(table);
  } else {
    m_Tables.emplace(at, position, std::move(table));
  }
}

int MarketTable::FindTableIndex(int classCode) const {
  for (size_t i = 0; i < m_Tables.size(); ++i) {
    if (m_Tables[i].second->GetClassCode() == classCode) return static_cast<int>(i);
  }
  return -1;
}

StockTable* MarketTable::GetStockTable(int classCode) const {
  const int i = FindTableIndex(classCode);
  return i < 0 ? nullptr : m_Tables[i].second.get();
}

// n counts the tables present, not class positions: with class 1 empty, n = 1 is the table of
// class position 2. The table stays owned by the market.
StockTable* MarketTable::GetStockTableAt(int n) const {
  if (n < 0 || n >= GetClassCount()) return nullptr;
  return m_Tables[n].second.get();
}

StockTable* MarketTable::FindStockTableByName(std::string_view name) const {
  for (const auto& [position, table] : m_Tables) {
    if (table->GetName() == name) return table.get();
  }
  return nullptr;
}

int MarketTable::GetStockCount() const {
  int count = 0;
  for (const auto& [position, table] : m_Tables) count += table->GetCount();
  return count;
}

int MarketTable::GetSlotIndex(const StockKey& key) const {
  const int t = FindTableIndex(key.classCode);
  if (t < 0) return -1;
  const int i = m_Tables[t].second->FindStock(key);
  if (i < 0) return -1;
  // Adds the stocks of the earlier tables: one index followed by three shares puts the second
  // share at 1 + 1 = 2.
  int slot = i;
  for (int k = 0; k < t; ++k) slot += m_Tables[k].second->GetCount();
  return slot;
}

bool MarketTable::IsIndexClass(int classCode) const {
  if (!m_bHasHead || classCode < 0 || static_cast<size_t>(classCode) >= m_Classes.size()) return false;
  return IsIndexClassEntry(m_Classes[classCode]);
}

int MarketTable::GetTradingMinutes() const {
  // The opening minute counts as well: 570 to 690 and 780 to 900 give 1 + 120 + 120 = 241. Without
  // a head the result is 1.
  int minutes = 1;
  for (int s = 0; s < m_Head.sessionCount; ++s) minutes += m_Head.closeTimes[s] - m_Head.openTimes[s];
  return minutes;
}

int MarketTable::IndexToTime(int index) const {
  for (int s = 0; s < m_Head.sessionCount; ++s) {
    const int length = m_Head.closeTimes[s] - m_Head.openTimes[s];
    // The closing minute belongs to the session it ends: index 120 is 690, not 780, and index 121
    // is 780 + 1 = 781.
    if (length >= index) return m_Head.openTimes[s] + index;
    index -= length;
  }
  return -1;
}

int MarketTable::TimeToIndex(int time) const {
  int before = 0;
  for (int s = 0; s < m_Head.sessionCount; ++s) {
    if (m_Head.openTimes[s] <= time && time <= m_Head.closeTimes[s]) return before + time - m_Head.openTimes[s];
    before += m_Head.closeTimes[s] - m_Head.openTimes[s];
  }
  // A time outside the sessions ends here with the total of all session lengths, so both 500 and
  // the midday 720 give 240.
  return before;
}

int MarketTable::PeriodEndTime(int index, int period) const {
  const int d = PeriodMinutes(period);
  for (int s = 0; s < m_Head.sessionCount; ++s) {
    const int length = m_Head.closeTimes[s] - m_Head.openTimes[s];
    // index is rounded up to a whole bar inside its session. For 5-minute bars index 6 gives 570 +
    // 5 * (5 / 5 + 1) = 580, and 121 is index 1 of the second session, 785.
    if (length >= index) {
      // The opening minute belongs to the first bar.
      return m_Head.openTimes[s] + (index > 0 ? d * ((index - 1) / d + 1) : d);
    }
    index -= length;
  }
  return -1;
}

bool MarketTable::IsSamePeriod(int time1, int time2, int period) const {
  if (period != 16 && period != 32 && period != 64 && period != 128) return false;
  // Measures the distance between the times in trading minutes: 571 and 585 are 14 apart and 14 /
  // 15 is 0, while 586 is 15 apart and fails.
  return (TimeToIndex(time2) - TimeToIndex(time1)) / PeriodMinutes(period) == 0;
}

bool MarketTable::LoadFinanceRecords(const std::string& programFolder) {
  FinanceTableFile file;
  return file.Load(FinanceFilePath(programFolder, m_byMarketId)) && TakeFinanceTable(file);
}

bool MarketTable::LoadFinanceTable(const uint8_t* data, size_t size) {
  FinanceTableFile file;
  return file.LoadImage(std::vector<uint8_t>(data, data + size)) && TakeFinanceTable(file);
}

bool MarketTable::TakeFinanceTable(FinanceTableFile& file) {
  const int rows = file.GetRowCount();
  if (rows <= 0) return false;
  // Finance table column of each double of the record, in record order;
  // -1 for the field that stays 0.
  static constexpr int kColumns[14] = {kFinanceTotalShares,    kFinanceTradableShares, kFinanceColumn12,
                                       kFinanceColumn11,       kFinanceEquity,         kFinanceAdjustedNetAssets,
                                       kFinanceDebtRatio,      -1,                     kFinanceRevenue,
                                       kFinanceTotalProfit,    kFinanceNetProfit,      kFinanceCapitalReserve,
                                       kFinanceTotalAssets,    kFinanceReturnOnEquity};
  // The records are built completely before a table sees them, so a failed allocation leaves the
  // old ones.
  std::vector<FinanceRecord120> records;
  try {
    records.resize(static_cast<size_t>(rows));
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int r = 0; r < rows; ++r) {
    FinanceRecord120& record = records[r];
    std::memset(&record, 0, sizeof(record));
    file.GetRaw(r, kFinanceCode, record.code, sizeof(record.code));
    double values[14] = {};
    for (int f = 0; f < 14; ++f) {
      if (kColumns[f] >= 0) file.GetDouble(r, kColumns[f], values[f]);
    }
    // Copies the 14 doubles in one go, so kColumns must follow the field order of the record from
    // totalShares on.
    std::memcpy(reinterpret_cast<char*>(&record) + offsetof(FinanceRecord120, totalShares), values, sizeof(values));
  }
  file.Free();
  for (const auto& [position, table] : m_Tables) table->SetFinanceRecords(records.data(), records.size());
  return true;
}

void MarketTable::LoadProfitRecords(const std::string& programFolder) {
  std::vector<uint8_t> file;
  const bool found = platform::ReadWholeFile(ProfitFilePath(programFolder), file);
  for (const auto& [position, table] : m_Tables) table->LoadProfitRecords(found ? file.data() : nullptr, file.size());
}
