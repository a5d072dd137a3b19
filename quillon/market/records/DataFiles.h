// Records of the market data files under Data/ and the reply images they
// hold. Most files keep a server reply exactly as it arrives after
// expansion: the 4-byte packet head (u16 serial, u16 packet type) and the
// body, so the offsets below count from the start of the reply. All numbers
// are little-endian; texts are GB2312 bytes.
#pragma once

#include "quillon/market/records/MarketRecords.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

// Offsets of the packet head of every reply image and request.
constexpr size_t kPacketSerialOffset = 0;
constexpr size_t kPacketTypeOffset = 2;
constexpr size_t kPacketHeadSize = 4;

#pragma pack(push, 1)

// One bar in memory and in HQ_KLINE replies (28 bytes).
//   0  u32  time: yyyymmdd for day, week and month bars, the packed minute
//           time (PackMinuteTime) for the minute periods
//   4  f32  open      8  f32 high     12  f32 low     16  f32 close
//  20  f32  volume in shares (a bar container divides by its volume unit)
//  24  f32  amount in yuan
struct KLineBar {
  uint32_t time;
  float open;
  float high;
  float low;
  float close;
  float volume;
  float amount;
};
static_assert(sizeof(KLineBar) == 28);
static_assert(offsetof(KLineBar, close) == 16);
static_assert(offsetof(KLineBar, amount) == 24);

// One bar of a K-line file (40 bytes); the file is these records, oldest
// first, without a head.
//   0  i32  time, as in KLineBar
//   4  i32  open x 1000, truncated toward zero (likewise high, low, close)
//  20  f32  amount / 1000 (day, week, month) or / 100 (minute periods)
//  24  f32  volume / 100
//  28  12 bytes zero
struct KLineFileRecord {
  int32_t time;
  int32_t open;
  int32_t high;
  int32_t low;
  int32_t close;
  float amount;
  float volume;
  uint8_t reserved[12];
};
static_assert(sizeof(KLineFileRecord) == 40);
static_assert(offsetof(KLineFileRecord, amount) == 20);
static_assert(offsetof(KLineFileRecord, volume) == 24);

// Bytes 14 and 18 of a tick: a price for stocks, a count and two bytes for
// the index class (class code 0).
union TickExtra {
  float price;
  struct {
    int16_t count;
    uint8_t unused[2];
  } index;
};
static_assert(sizeof(TickExtra) == 4);

// One trade (26 bytes): HQ_TICKS and HQ_TRACE replies and trace.dat slots.
//   0  i16  trading-minute index of the day
//   2  f32  price       6  f32 cumulative volume    10  f32 cumulative amount
//  14  TickExtra       18  TickExtra
//  22  i32  cumulative count, as the server sends it
struct TickRecord26 {
  int16_t minute;
  float price;
  float volume;
  float amount;
  TickExtra extra1;
  TickExtra extra2;
  int32_t count;
};
static_assert(sizeof(TickRecord26) == 26);
static_assert(offsetof(TickRecord26, extra1) == 14);
static_assert(offsetof(TickRecord26, count) == 22);

// Bytes 20 and 24 of a minute, whose meaning differs for the index class.
union MinuteExtra20 {
  float value;  // stocks
  struct {
    int16_t first;
    int16_t second;
  } counts;  // index class
};
union MinuteExtra24 {
  int32_t value;     // stocks
  float indexValue;  // index class
};
static_assert(sizeof(MinuteExtra20) == 4 && sizeof(MinuteExtra24) == 4);

// One trading minute (28 bytes): HQ_MINUTE and HQ_HISMINUTE replies,
// minute.dat slots and the day blocks of .hm files.
//   0  f32  price      4  f32 cumulative volume     8  f32 cumulative amount
//  12  f32  total volume of the five bid levels
//  16  f32  total volume of the five ask levels
//  20  MinuteExtra20  24  MinuteExtra24
struct MinuteRecord28 {
  float price;
  float volume;
  float amount;
  float bidVolume;
  float askVolume;
  MinuteExtra20 extra20;
  MinuteExtra24 extra24;
};
static_assert(sizeof(MinuteRecord28) == 28);
static_assert(offsetof(MinuteRecord28, extra20) == 20);

// The partial bar of the week or month containing an ex-rights date, the
// part before that date (unadjusted prices).
struct PartialBarBefore {
  float open;
  float high;
  float low;
  float close;
  float volume;     // shares
  int32_t present;  // non-zero when this part exists
  uint8_t unused[4];
};
// ... and the part from the date on.
struct PartialBarAfter {
  float high;
  float low;
  float close;
  float volume;
  int32_t present;
};
static_assert(sizeof(PartialBarBefore) == 28 && sizeof(PartialBarAfter) == 20);

// One ex-rights event (168 bytes): HQ_EXRIGHTS_EX replies and CQEx files,
// ordered by date. Per-10-share figures and prices are x 1000.
//   0  i32 date yyyymmdd   4 bonus shares   8 rights shares   12 cash dividend
//  16  i32 rights issue price                20 close before the date
//  24  week before   52 week after   72 month before   100 month after
// 120  48 bytes not read
struct ExRightsRecord168 {
  int32_t date;
  int32_t bonusShares;
  int32_t rightsShares;
  int32_t cashDividend;
  int32_t rightsPrice;
  int32_t closeBefore;
  PartialBarBefore weekBefore;
  PartialBarAfter weekAfter;
  PartialBarBefore monthBefore;
  PartialBarAfter monthAfter;
  uint8_t unused[48];
};
static_assert(sizeof(ExRightsRecord168) == 168);
static_assert(offsetof(ExRightsRecord168, weekBefore) == 24);
static_assert(offsetof(ExRightsRecord168, weekAfter) == 52);
static_assert(offsetof(ExRightsRecord168, monthBefore) == 72);
static_assert(offsetof(ExRightsRecord168, monthAfter) == 100);
static_assert(offsetof(ExRightsRecord168, unused) == 120);

// One information item of an .idx file (130 bytes, no file head).
//   0  i32  version stamp        4 i32 publication time (seconds, local)
//   8  i32  item id             12 u8 vendor number
//  13  u8   byte +34 of a text reply (0 from an index reply)
//  14  i32  offset of the text in the .txt file   18 i32 its length (0: none)
//  22  i32  value +18 of a text reply (0 from an index reply)
//  26  char[17] label   43 char[9] second label   52 char[68] title
// 120  NUL  121 char[6] stock code   127 NUL   128 i16 0
struct InfoIndexEntry {
  int32_t version;
  int32_t time;
  int32_t id;
  uint8_t vendor;
  uint8_t textByte;
  int32_t textOffset;
  int32_t textLength;
  int32_t textValue;
  char label[17];
  char label2[9];
  char title[68];
  char titleEnd;
  char code[6];
  char codeEnd;
  int16_t reserved;
};
static_assert(sizeof(InfoIndexEntry) == 130);
static_assert(offsetof(InfoIndexEntry, label) == 26);
static_assert(offsetof(InfoIndexEntry, title) == 52);
static_assert(offsetof(InfoIndexEntry, code) == 121);

// Head of one item of an HQ_INFO_INDEX reply (22 bytes); the title bytes
// (no NUL) follow, then the next item.
struct InfoIndexItemHead {
  int32_t id;
  int32_t value;
  int32_t version;
  int32_t date;  // yyyymmdd
  int32_t time;  // hhmmss
  int16_t titleLength;
};
static_assert(sizeof(InfoIndexItemHead) == 22);

// Head of HQ_MINUTE and HQ_TRACE reply images (16 bytes), of minute.dat
// and trace.dat slots; the records follow.
//   0  u16 serial   2 u16 type   4 StockKey   12 2 bytes   14 i16 count
struct SeriesReplyHead {
  uint16_t serial;
  uint16_t type;
  StockKey key;
  uint8_t unused[2];
  int16_t count;
};
static_assert(sizeof(SeriesReplyHead) == 16);
static_assert(offsetof(SeriesReplyHead, count) == 14);

// Head of an HQ_HISMINUTE reply image and of a day block of an .hm file
// (32 bytes); the MinuteRecord28 records follow.
//   4 StockKey   12 i32 the day's date yyyymmdd   16 i16 days back
//  18 i32 version value (the requester sends it back)   22 8 bytes
//  30 i16 minute count
struct HisMinuteHead {
  uint16_t serial;
  uint16_t type;
  StockKey key;
  int32_t date;
  int16_t daysBack;
  int32_t version;
  uint8_t unused[8];
  int16_t count;
};
static_assert(sizeof(HisMinuteHead) == 32);
static_assert(offsetof(HisMinuteHead, daysBack) == 16);
static_assert(offsetof(HisMinuteHead, version) == 18);
static_assert(offsetof(HisMinuteHead, count) == 30);

// Head of HQ_EXRIGHTS and HQ_EXRIGHTS_EX reply images and of CQ and CQEx
// files (18 bytes); n records of 24 (CQ) or 168 (CQEx) bytes follow.
struct ExRightsReplyHead {
  uint16_t serial;
  uint16_t type;
  StockKey key;
  uint8_t unused[4];
  int16_t count;
};
static_assert(sizeof(ExRightsReplyHead) == 18);

#pragma pack(pop)

static_assert(std::is_trivially_copyable_v<KLineBar> && std::is_trivially_copyable_v<ExRightsRecord168>);

// Sizes of the slot files: now.dat holds one QuotePushEntry a stock,
// minute.dat one HQ_MINUTE image of M minutes, trace.dat one HQ_TRACE
// image of at most 1500 ticks (16 + 1500 x 26 = 39016 bytes).
constexpr size_t kQuoteSlotSize = sizeof(QuotePushEntry);
constexpr int kMaxTraceTicks = 1500;
constexpr size_t kTraceSlotSize = sizeof(SeriesReplyHead) + kMaxTraceTicks * sizeof(TickRecord26);
static_assert(kTraceSlotSize == 39016);
constexpr size_t MinuteSlotSize(int minutes) {
  return sizeof(SeriesReplyHead) + static_cast<size_t>(minutes) * sizeof(MinuteRecord28);
}

// CODE.hm: u16 number of stored days at 0, i32 trading date of the last
// write at 2, then the day blocks; block k (1 = the trading day before the
// stored date) starts at 6 + (k - 1) x block size.
constexpr size_t kHisMinFileHeadSize = 6;
constexpr size_t HisMinBlockSize(int minutes) {
  return sizeof(HisMinuteHead) + static_cast<size_t>(minutes) * sizeof(MinuteRecord28);
}

// login.dat: the HQ_LOGIN answer, exactly this long.
constexpr size_t kLoginAnswerSize = 14;

// CQ and CQEx record sizes.
constexpr size_t kExRightsShortRecordSize = 24;
constexpr size_t kExRightsRecordSize = sizeof(ExRightsRecord168);

// IMVendor.dat: i16 vendor count at 4, 33-byte records from 6 whose first
// byte is the vendor number. IMUserDef.dat: count at 4, 34-byte records.
constexpr size_t kInfoListCountOffset = 4;
constexpr size_t kInfoListRecordOffset = 6;
constexpr size_t kInfoVendorRecordSize = 33;
constexpr size_t kInfoCategoryRecordSize = 34;

// MareketStatus.dat and HQ_MARKET_STATUS: u8 market at 4, i16 entry count
// at 19, 11-byte entries from 21.
constexpr size_t kMarketStatusMarketOffset = 4;
constexpr size_t kMarketStatusCountOffset = 19;
constexpr size_t kMarketStatusHeadSize = 21;
constexpr size_t kMarketStatusEntrySize = 11;

// HQ_FILE reply: u8 flag at 4 (non-zero: the local copy is current), i32
// length at 5, the name with its NUL at 9, then the file's bytes. The
// request: i32 stamp of the local copy at 4, the name with its NUL at 8.
constexpr size_t kFileReplyFlagOffset = 4;
constexpr size_t kFileReplyLengthOffset = 5;
constexpr size_t kFileReplyNameOffset = 9;
constexpr size_t kFileRequestNameOffset = 8;

// HQ_FINANCE reply: u8 market at 4, u8 flag at 5 (non-zero: nothing is
// sent, the local table is current or there is none), i32 length of the
// table at 6, the market's finance table (the NN.cw file) from 10.
constexpr size_t kFinanceReplyMarketOffset = 4;
constexpr size_t kFinanceReplyFlagOffset = 5;
constexpr size_t kFinanceReplyLengthOffset = 6;
constexpr size_t kFinanceReplyTableOffset = 10;

// The name and the file's bytes of an HQ_FILE reply (the length at 5
// counts the name, its NUL and the bytes); false when the name has no NUL
// or the length does not fit the bytes held.
bool ReadFileReply(const uint8_t* reply, size_t length, std::string_view& name, std::span<const uint8_t>& content);

// Packed minute time: year << 20 | month << 16 | day << 11 | hour << 6 |
// minute (4-bit month, 5-bit day, 5-bit hour, 6-bit minute).
uint32_t PackMinuteTime(int year, int month, int day, int hour, int minute);
// The date yyyymmdd of a packed minute time.
int32_t MinuteTimeDate(uint32_t time);

// True for the period codes that have K-line files (1, 2, 4, 7, 8, 16, 32,
// 64, 128).
bool IsKLinePeriod(int period);
// The conversions between bars and file records; false (nothing
// converted) for a period without files. Prices keep their thousandths:
// a price that is the float of an exact thousandth keeps it, any other
// is truncated toward zero (12.3456 is stored as 12345).
bool BarsToKLineRecords(const KLineBar* bars, int period, KLineFileRecord* records, size_t count);
bool KLineRecordsToBars(const KLineFileRecord* records, int period, KLineBar* bars, size_t count);
// The bars of a K-line file image: size / 40 records, a trailing partial
// record ignored; empty for a period without files.
std::vector<KLineBar> DecodeKLineFile(const uint8_t* bytes, size_t size, int period);
