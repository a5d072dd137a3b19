// Small market images built in code for the tests of this folder.
#pragma once

#include "quillon/market/records/MarketRecords.h"
#include "platform/CodePage.h"

#include <cstring>
#include <string>
#include <vector>

namespace market_test {

// One class of a test market. MarketInit turns it into a StockClassEntry and appends its stocks to
// the item list shared by all classes.
struct TestClass {
  uint8_t code;
  std::string name;  // UTF-8
  int32_t kind;
  std::vector<StockListEntry> stocks;
};

// The name is given in UTF-8 and stored in the ANSI code page. Pinyin and reference volume are the
// same for every item, so tests can't tell stocks apart by them.
inline StockListEntry Item(const char* code, const std::string& name, float prevClose, uint8_t flags = 0,
                           int16_t unit = 100) {
  StockListEntry item{};
  CopyFixedField(item.code, sizeof(item.code), code);
  CopyFixedField(item.name, sizeof(item.name), platform::Utf8ToAnsi(name));
  CopyFixedField(item.pinyin, sizeof(item.pinyin), "PY");
  item.flags = flags;
  item.volumeUnit = unit;
  item.prevClose = prevClose;
  item.volumeRefer = 1000;
  return item;
}

template <typename T>
void Put(std::vector<uint8_t>& out, const T& value) {
  AppendValue(out, value);
}

// An HQ_MARKET_INIT image with the standard sessions 9:30-11:30, 13:00-15:00.
inline std::vector<uint8_t> MarketInit(uint8_t marketId, int32_t stamp, int32_t date,
                                       const std::vector<TestClass>& classes) {
  MarketInitHead head{};
  head.marketId = marketId;
  // Every market id other than 0 gets the second name.
  CopyFixedField(head.name, sizeof(head.name), platform::Utf8ToAnsi(marketId == 0 ? "上海" : "深圳"));
  head.tradeDate = date;
  head.carried[0] = 0x5a;
  head.sessionCount = 2;
  // Session times are minutes after midnight: 570 is 9 * 60 + 30, and 900 is 15 * 60.
  head.openTimes[0] = 570;
  head.closeTimes[0] = 690;
  head.openTimes[1] = 780;
  head.closeTimes[1] = 900;
  head.classCount = static_cast<int16_t>(classes.size());
  std::vector<uint8_t> image;
  Put(image, uint16_t{7});
  Put(image, HQ_MARKET_INIT);
  Put(image, stamp);
  Put(image, head);
  // Index of the class's first stock in the shared item list. Classes of 1, 0 and 3 stocks, as in
  // SmallMarket, start at 0, 1 and 1: an empty class has the same start as the one after it.
  int16_t first = 0;
  for (const TestClass& c : classes) {
    StockClassEntry entry{};
    entry.classCode = c.code;
    CopyFixedField(entry.name, sizeof(entry.name), platform::Utf8ToAnsi(c.name));
    entry.kind = c.kind;
    entry.stockCount = static_cast<int16_t>(c.stocks.size());
    entry.firstIndex = first;
    first = static_cast<int16_t>(first + entry.stockCount);
    Put(image, entry);
  }
  // The items follow only after all class entries, in the same class order, because firstIndex
  // counts through this one list.
  for (const TestClass& c : classes) {
    for (const StockListEntry& item : c.stocks) Put(image, item);
  }
  return image;
}

// Market 0: index class 0 (000001 flagged as the market's record), an empty
// class 1, and class 2 with three shares.
inline std::vector<uint8_t> SmallMarket(int32_t stamp = 100, int32_t date = 20240105) {
  return MarketInit(0, stamp, date,
                    {{0, "指数", kIndexClassKind, {Item("000001", "上证指数", 3000.f, kStockFlagMarketRecord, 0)}},
                     {1, "空类", 0, {}},
                     {2, "A股", 0,
                      {Item("600000", "浦发", 10.5f), Item("600001", "邯钢", 4.25f, 0, 0),
                       Item("600002", "齐鲁", 7.f, kStockFlagThreeDecimals)}}});
}

// One entry of SPROFIT2.BIN: code, six i16 values, signed scale.
struct ProfitEntry {
  // Must hold at least six characters: ProfitFile copies exactly six bytes and no terminator.
  const char* code;
  int16_t values[6];
  int8_t scale;
};

// An SPROFIT2.BIN image of the entries, in the order given (the file is
// sorted by code), with the header's version and entry-size fields.
inline std::vector<uint8_t> ProfitFile(const std::vector<ProfitEntry>& entries, int16_t version = 101,
                                       int16_t entrySize = 30) {
  // Zero-filled, so bytes not written below stay 0. The entrySize argument changes only the header
  // field; entries are still laid out kProfitFileEntrySize apart.
  std::vector<uint8_t> file(kProfitFileEntryOffset + entries.size() * kProfitFileEntrySize, 0);
  WriteAt(file.data(), 0, version);
  WriteAt(file.data(), 2, static_cast<int16_t>(entries.size()));
  WriteAt(file.data(), 8, entrySize);
  for (size_t i = 0; i < entries.size(); ++i) {
    uint8_t* at = &file[kProfitFileEntryOffset + i * kProfitFileEntrySize];
    std::memcpy(at, entries[i].code, 6);
    // The values stand at offsets 7, 9, 11, 13, 15 and 17 of the entry, so the last ends at byte
    // 18, just before the scale. Byte 6, after the code, stays 0.
    for (size_t v = 0; v < 6; ++v) WriteAt(at, 7 + 2 * v, entries[i].values[v]);
    at[19] = static_cast<uint8_t>(entries[i].scale);
  }
  return file;
}

// The code needs at least six characters; any beyond the sixth are left out.
inline StockKey Key(uint8_t market, uint8_t classCode, const char* code) {
  StockKey key{};
  key.market = market;
  key.classCode = classCode;
  std::memcpy(key.code, code, 6);
  return key;
}

}  // namespace market_test
