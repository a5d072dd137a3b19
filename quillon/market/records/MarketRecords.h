// Byte records of the market model, shared by the analysis program and the
// quote peer. Every record is packed (no gaps), little-endian, and copied
// whole into and out of packets and files, so the offsets below are fixed.
// Texts are GB2312 bytes, NUL-padded and not NUL-terminated when they fill
// their field. Prices are floats in yuan, volumes shares, amounts yuan.
#pragma once

#include "platform/ByteOrder.h"
#include "quillon/market/records/QuoteProtocol.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#pragma pack(push, 1)

// The identity of a stock everywhere in the system.
//   0  u8      market id
//   1  u8      stock-class code inside the market
//   2  char[6] stock code, e.g. "000001"
struct StockKey {
  uint8_t market;
  uint8_t classCode;
  char code[6];

  // Two keys are equal when all 8 bytes are equal.
  static bool IsEqual(const StockKey& a, const StockKey& b) {
    return std::memcmp(&a, &b, sizeof(StockKey)) == 0;
  }
};
static_assert(sizeof(StockKey) == 8);
static_assert(offsetof(StockKey, code) == 2);

// Bits of the flags byte of a stock.
constexpr uint8_t kStockFlagBond = 0x01;
constexpr uint8_t kStockFlagThreeDecimals = 0x02;
constexpr uint8_t kStockFlagFund = 0x04;
// The whole flags byte equal to this (a space) marks the market's own record.
constexpr uint8_t kStockFlagMarketRecord = 0x20;

// The descriptor of one stock, passed by value between modules.
//   0  StockKey  key
//   8  char[8]   short name
//  16  char[4]   pinyin initials of the name
//  20  u8        flags (kStockFlag*)
//  21  float     previous close (equal to the first field of the quote)
//  25  float     reference volume of the volume ratio (0: no ratio shown)
//  29  i16       shares per trading unit; 0 means 1
struct StockEntry31 {
  StockKey key;
  char name[8];
  char pinyin[4];
  uint8_t flags;
  float prevClose;
  float volumeRefer;
  int16_t volumeUnit;

  StockEntry31() { std::memset(this, 0, sizeof(*this)); }
  explicit StockEntry31(const StockKey& k) : StockEntry31() { key = k; }

  StockKey GetKey() const { return key; }
  int GetVolumeUnit() const { return volumeUnit == 0 ? 1 : volumeUnit; }
};
static_assert(sizeof(StockEntry31) == 31);
static_assert(offsetof(StockEntry31, name) == 8);
static_assert(offsetof(StockEntry31, pinyin) == 16);
static_assert(offsetof(StockEntry31, flags) == 20);
static_assert(offsetof(StockEntry31, prevClose) == 21);
static_assert(offsetof(StockEntry31, volumeRefer) == 25);
static_assert(offsetof(StockEntry31, volumeUnit) == 29);

// The server's form of a stock in market initialisations and market.dat.
//   0  char[6] code      6  char[8] name    14  char[4] pinyin
//  18  u8 flags         19  i16 trading unit
//  21  float previous close                 25  float reference volume
struct StockListEntry {
  char code[6];
  char name[8];
  char pinyin[4];
  uint8_t flags;
  int16_t volumeUnit;
  float prevClose;
  float volumeRefer;
};
static_assert(sizeof(StockListEntry) == 29);
static_assert(offsetof(StockListEntry, flags) == 18);
static_assert(offsetof(StockListEntry, volumeUnit) == 19);
static_assert(offsetof(StockListEntry, prevClose) == 21);
static_assert(offsetof(StockListEntry, volumeRefer) == 25);

// The longest session list a market head holds.
constexpr int kMaxTradingSessions = 5;

// Head of one market, followed by one StockClassEntry per class.
//   0  u8       market id
//   1  char[20] market name (NUL-terminated within the field)
//  21  i32      trading date, yyyymmdd
//  25  4 bytes  carried unchanged
//  29  i16      number of trading sessions (at most 5)
//  31  i16[5]   session open times, minutes after midnight
//  41  i16[5]   session close times
//  51  i16      number of stock classes (at least 1)
struct MarketInitHead {
  uint8_t marketId;
  char name[20];
  int32_t tradeDate;
  uint8_t carried[4];
  int16_t sessionCount;
  int16_t openTimes[kMaxTradingSessions];
  int16_t closeTimes[kMaxTradingSessions];
  int16_t classCount;
};
static_assert(sizeof(MarketInitHead) == 53);
static_assert(offsetof(MarketInitHead, tradeDate) == 21);
static_assert(offsetof(MarketInitHead, sessionCount) == 29);
static_assert(offsetof(MarketInitHead, openTimes) == 31);
static_assert(offsetof(MarketInitHead, closeTimes) == 41);
static_assert(offsetof(MarketInitHead, classCount) == 51);

// The kind of an index class.
constexpr int32_t kIndexClassKind = 16;

// One stock class of a market head. Class entries come in class-code order
// starting at 0, so the entry of class code c is the c-th entry.
//   0  u8       class code
//   1  char[16] class name (NUL-terminated within the field)
//  17  i32      kind (16: index class)
//  21  i16      number of stocks of the class
//  23  i16      index of the class's first stock in market order
struct StockClassEntry {
  uint8_t classCode;
  char name[16];
  int32_t kind;
  int16_t stockCount;
  int16_t firstIndex;
};
static_assert(sizeof(StockClassEntry) == 25);
static_assert(offsetof(StockClassEntry, kind) == 17);
static_assert(offsetof(StockClassEntry, stockCount) == 21);
static_assert(offsetof(StockClassEntry, firstIndex) == 23);

inline bool IsIndexClassEntry(const StockClassEntry& entry) { return entry.kind == kIndexClassKind; }

// Layout of an HQ_MARKET_INIT image (a reply body, or all of market.dat):
//   0  u16  request serial (0 in market.dat)
//   2  u16  0x0201
//   4  i32  data stamp of the market
//   8  MarketInitHead, then 25 x classes StockClassEntry
//   then 29 x stocks StockListEntry, grouped by class in class-entry order
constexpr size_t kMarketInitStampOffset = 4;
constexpr size_t kMarketInitHeadOffset = 8;
constexpr size_t kMarketInitClassOffset = kMarketInitHeadOffset + sizeof(MarketInitHead);
constexpr size_t kMarketInitNameOffset = kMarketInitHeadOffset + offsetof(MarketInitHead, name);
constexpr size_t kMarketInitDateOffset = kMarketInitHeadOffset + offsetof(MarketInitHead, tradeDate);
constexpr size_t kMarketInitClassCountOffset = kMarketInitHeadOffset + offsetof(MarketInitHead, classCount);
static_assert(kMarketInitDateOffset == 29 && kMarketInitClassCountOffset == 59);
// The head of market.dat up to its first stock record (one class entry):
// the shortest file that loads, and the part compared with a new market
// initialisation (a shorter file counts as missing).
constexpr size_t kMarketFileHeadSize = kMarketInitClassOffset + sizeof(StockClassEntry) + sizeof(StockListEntry);
static_assert(kMarketFileHeadSize == 115);

struct QuotePricePair {
  float price;
  float volume;
};

// The latest quote of one stock. Class code 0 of an exchange market (the
// index class) uses the index layout: bid and ask fields are 0 except bytes
// 36-59, which hold float, float, i32, i32, i32, float from the server.
//   0  prev close    4 open    8 high   12 low   16 last price
//  20  cumulative volume      24 cumulative amount
//  28  bid 1..5 (price, volume)   68 ask 1..5 (price, volume)
// 108  bonds: accrued interest; funds: net asset value
// 112  i32 number of trades  116 buy-side volume  120 sell-side volume
// 124  volume of the last trade
// 128  u8 direction of the last trade: 0 unknown, 1 buy side, 2 sell side
struct QuoteRecord129 {
  float prevClose;
  float open;
  float high;
  float low;
  float last;
  float volume;
  float amount;
  QuotePricePair bid[5];
  QuotePricePair ask[5];
  float interest;
  int32_t tradeCount;
  float buyVolume;
  float sellVolume;
  float lastVolume;
  uint8_t direction;
};
static_assert(sizeof(QuoteRecord129) == 129);
static_assert(offsetof(QuoteRecord129, amount) == 24);
static_assert(offsetof(QuoteRecord129, bid) == 28);
static_assert(offsetof(QuoteRecord129, ask) == 68);
static_assert(offsetof(QuoteRecord129, interest) == 108);
static_assert(offsetof(QuoteRecord129, tradeCount) == 112);
static_assert(offsetof(QuoteRecord129, lastVolume) == 124);
static_assert(offsetof(QuoteRecord129, direction) == 128);

// Start of the six index-layout fields inside a QuoteRecord129.
constexpr size_t kIndexQuoteExtraOffset = 36;

// One stock of an HQ_REALTIME reply and one slot of now.dat.
//   0  i16       minute index of the quote in the trading day
//   2  StockKey
//  10  QuoteRecord129
struct QuotePushEntry {
  int16_t minuteIndex;
  StockKey key;
  QuoteRecord129 quote;
};
static_assert(sizeof(QuotePushEntry) == 139);
static_assert(offsetof(QuotePushEntry, key) == 2);
static_assert(offsetof(QuotePushEntry, quote) == 10);

// HQ_REALTIME reply: u16 serial, u16 0x0301, i16 count at 4, entries from 6.
constexpr size_t kRealtimeCountOffset = 4;
constexpr size_t kRealtimeEntryOffset = 6;

// One block of an HQ_BLOCK_TABLE push.
//   0  u8       block class code
//   1  char[18] block name, NUL-terminated
//  19  i16      member count
//  21  i16      index of the block's first member in the member list
struct BlockRecord23 {
  uint8_t classCode;
  char name[18];
  int16_t memberCount;
  int16_t firstMember;
};
static_assert(sizeof(BlockRecord23) == 23);
static_assert(offsetof(BlockRecord23, memberCount) == 19);
static_assert(offsetof(BlockRecord23, firstMember) == 21);

// HQ_BLOCK_TABLE push: head (4), u8 market id at 4, char[18] name at 5,
// i16 block count n at 23, n BlockRecord23 from 25, then the member list:
// 2 bytes a member (u8 market id, u8 class code), naming one stock class.
constexpr size_t kBlockTableMarketOffset = 4;
constexpr size_t kBlockTableNameOffset = 5;
constexpr size_t kBlockTableCountOffset = 23;
constexpr size_t kBlockTableBlockOffset = 25;
constexpr size_t kBlockMemberSize = 2;

// Finance figures of one stock (shares in 10^4 shares, money in 10^4 yuan),
// with the finance table column each field comes from.
struct FinanceRecord120 {
  char code[8];                      // column 0, raw bytes
  double totalShares;                // column 1
  double tradableShares;             // column 2
  double column12;                   // column 12
  double column11;                   // column 11
  double equity;                     // column 5
  double adjustedNetAssetsPerShare;  // column 7
  double debtRatio;                  // column 14, percent
  double unused;                     // always 0
  double revenue;                    // column 10
  double totalProfit;                // column 8
  double netProfit;                  // column 9
  double capitalReserve;             // column 6
  double totalAssets;                // column 4
  double returnOnEquity;             // column 13, percent
};
static_assert(sizeof(FinanceRecord120) == 120);
static_assert(offsetof(FinanceRecord120, totalShares) == 8);
static_assert(offsetof(FinanceRecord120, unused) == 64);
static_assert(offsetof(FinanceRecord120, returnOnEquity) == 112);

// Keys of the finance table columns the record is built from; column 3
// is not read. Column 12 is what the selection takes for the earnings per
// share, column 11 is carried and read by no one.
enum FinanceColumn : int16_t {
  kFinanceCode = 0,
  kFinanceTotalShares = 1,
  kFinanceTradableShares = 2,
  kFinanceTotalAssets = 4,
  kFinanceEquity = 5,
  kFinanceCapitalReserve = 6,
  kFinanceAdjustedNetAssets = 7,
  kFinanceTotalProfit = 8,
  kFinanceNetProfit = 9,
  kFinanceRevenue = 10,
  kFinanceColumn11 = 11,
  kFinanceColumn12 = 12,
  kFinanceReturnOnEquity = 13,
  kFinanceDebtRatio = 14,
};

// Earnings per share of one stock: code (NUL-terminated), then the six
// values in the order of SPROFIT2.BIN: yearly figure two years back, three
// quarters of last year, last year, then this year's first quarter, half
// year and three quarters.
struct ProfitRecord56 {
  char code[8];
  double values[6];
};
static_assert(sizeof(ProfitRecord56) == 56);
static_assert(offsetof(ProfitRecord56, values) == 8);

#pragma pack(pop)

static_assert(std::is_trivially_copyable_v<StockEntry31>);
static_assert(std::is_trivially_copyable_v<QuoteRecord129>);
static_assert(std::is_trivially_copyable_v<QuotePushEntry>);

// SPROFIT2.BIN: i16 version at 0 (must be above 100), i16 entry count at 2,
// i16 entry size at 8 (must be 30), then 20-byte entries from 10, sorted by
// code: code at 0 (NUL-terminated), six i16 at 7..17, signed scale at 19.
constexpr size_t kProfitFileEntryOffset = 10;
constexpr size_t kProfitFileEntrySize = 20;

// Reads a little-endian number, or a record as it stands, of type T at
// offset (caller checked bounds).
template <typename T>
T ReadAt(const uint8_t* data, size_t offset) {
  if constexpr (std::is_arithmetic_v<T>) {
    return platform::LoadLE<T>(data + offset);
  } else {
    T value;
    std::memcpy(&value, data + offset, sizeof(T));
    return value;
  }
}

// Writes a number little-endian, or a record as it stands, at offset
// (caller checked bounds). The value is taken as a copy: a field of a
// packed record may stand at any address, where no reference may bind.
template <typename T>
void WriteAt(uint8_t* data, size_t offset, T value) {
  static_assert(!std::is_pointer_v<T>, "a pointer, or an array that decayed to one");
  if constexpr (std::is_arithmetic_v<T>) {
    platform::StoreLE<T>(data + offset, value);
  } else {
    std::memcpy(data + offset, &value, sizeof(T));
  }
}

// Appends a number little-endian, or a record as it stands.
template <typename T>
void AppendValue(std::vector<uint8_t>& out, T value) {
  out.resize(out.size() + sizeof(T));
  WriteAt(out.data(), out.size() - sizeof(T), value);
}

// Appends an array of numbers or records, one element after the other.
template <typename T, size_t N>
void AppendValue(std::vector<uint8_t>& out, const T (&values)[N]) {
  for (const T value : values) AppendValue(out, value);
}

// Fills a fixed text field from a text: copies at most the field's width
// and pads with NULs.
void CopyFixedField(char* field, size_t width, std::string_view text);

// The text of a fixed field up to its first NUL or its width.
std::string_view FixedFieldText(const char* field, size_t width);

// A stock of a market initialisation as the model keeps it (the key takes
// the market id and class code), and back.
StockEntry31 ExpandListEntry(const StockListEntry& item, uint8_t marketId, uint8_t classCode);
StockListEntry PackListEntry(const StockEntry31& entry);

// Short market names: 0 "沪", 1 "深", anything else "".
std::string FormatMarketShortName(int market);
// "沪" 0, "深" 1, an empty text 255, any other text 0.
int MarketIdFromShortName(std::string_view shortName);

// The signed size of the latest trade from the change of cumulative volume
// (v0 to v1) and amount (a0 to a1), judged against the old bid 1 and ask 1
// prices. A result >= 0 is a buy-side trade, < 0 a sell-side trade.
// Inline: every quote push calls it for every stock that traded.
inline float ClassifyTradeDirection(float v0, float v1, float a0, float a1, float bid, float ask) {
  constexpr float kEpsilon = 1e-6f;
  const float mid = bid + (ask - bid) * 0.5f;
  if (std::fabs(ask - mid) <= kEpsilon || std::fabs(bid - mid) <= kEpsilon) return 0;
  const float dv = v1 - v0;
  if (dv <= kEpsilon) return 0;
  const float price = (a1 - a0) / dv;
  if (std::fabs(price - mid) <= kEpsilon) return 0;
  if (std::fabs(ask) <= kEpsilon) return -dv;
  if (std::fabs(bid) <= kEpsilon) return dv;
  if (price >= ask) return dv;
  if (price <= bid) return -dv;
  if (price > mid) return dv * (price - mid) / (ask - mid);
  if (price < mid) return dv * (price - mid) / (mid - bid);
  return 0;
}

// Binary search of the SPROFIT2.BIN image (header already checked) for a
// 6-character code; the entry index, or -1. Only entries that lie wholly
// within the image are searched.
int FindProfitEntry(const uint8_t* file, size_t size, const char code[6]);

