// Requests of the analysis program to the quote server, one packed record a
// kind with the function that fills it. The senders build them here, the
// local store answers some of them from disk and the quote peer in sim/
// reads them by the same fields. Every request starts with an HqPacketHead
// whose serial the builders leave 0: the sender stamps its own. Integers are
// little-endian; the replies are laid out in MarketRecords.h, DataFiles.h
// and KLineFiles.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "quillon/market/records/MarketRecords.h"
#include "quillon/market/records/QuoteProtocol.h"

#pragma pack(push, 1)

// HQ_KLINE, 29 bytes: bars of one period, counted back from the newest.
//
//   offset  size  content
//   0       4     HqPacketHead
//   4       8     StockKey
//   12      1     period code
//   13      4     i32 bars the requester already holds (the reply starts older)
//   17      2     u16 bars asked
//   19      10    zeros
struct KLineRequest29 {
  HqPacketHead head;
  StockKey key;
  uint8_t period;
  int32_t held;
  uint16_t asked;
  uint8_t reserved[10];
};
static_assert(sizeof(KLineRequest29) == 29);
static_assert(offsetof(KLineRequest29, key) == 4);
static_assert(offsetof(KLineRequest29, period) == 12);
static_assert(offsetof(KLineRequest29, held) == 13);
static_assert(offsetof(KLineRequest29, asked) == 17);

// HQ_KLINE_DOWNLOAD, 21 bytes: the day or 5-minute bars of a date range.
//
//   offset  size  content
//   0       4     HqPacketHead
//   4       8     StockKey
//   12      1     period code
//   13      4     i32 first date (yyyymmdd)
//   17      4     i32 last date
struct KLineDownloadRequest21 {
  HqPacketHead head;
  StockKey key;
  uint8_t period;
  int32_t firstDate;
  int32_t lastDate;
};
static_assert(sizeof(KLineDownloadRequest21) == 21);
static_assert(offsetof(KLineDownloadRequest21, firstDate) == 13);
static_assert(offsetof(KLineDownloadRequest21, lastDate) == 17);

// HQ_EXRIGHTS and HQ_EXRIGHTS_EX, 16 bytes: a stock's ex-rights events.
//
//   offset  size  content
//   0       4     HqPacketHead
//   4       8     StockKey
//   12      4     i32 stamp of the stored file the reply replaces (0: none)
struct ExRightsRequest16 {
  HqPacketHead head;
  StockKey key;
  int32_t stamp;
};
static_assert(sizeof(ExRightsRequest16) == 16);
static_assert(offsetof(ExRightsRequest16, stamp) == 12);

// HQ_INFO_INDEX and HQ_INFO_TEXT, 22 bytes: a list of information items,
// or the text of one item.
//
//   offset  size  content
//   0       4     HqPacketHead
//   4       1     vendor
//   5       1     kind
//   6       8     StockKey (as far as the sender fills it)
//   14      4     i32 index: first date (-1 the newest list); text: item id
//   18      4     i32 index: last date; text: version of the local copy
struct InfoRequest22 {
  HqPacketHead head;
  uint8_t vendor;
  uint8_t kind;
  StockKey key;
  int32_t first;
  int32_t second;
};
static_assert(sizeof(InfoRequest22) == 22);
static_assert(offsetof(InfoRequest22, kind) == 5);
static_assert(offsetof(InfoRequest22, key) == 6);
static_assert(offsetof(InfoRequest22, first) == 14);
static_assert(offsetof(InfoRequest22, second) == 18);

// HQ_FINANCE, 9 bytes: a market's finance table.
//
//   offset  size  content
//   0       4     HqPacketHead
//   4       1     market
//   5       4     u32 checksum of the stored table (0: none)
struct FinanceRequest9 {
  HqPacketHead head;
  uint8_t market;
  uint32_t checksum;
};
static_assert(sizeof(FinanceRequest9) == 9);
static_assert(offsetof(FinanceRequest9, checksum) == 5);

// HQ_MARKET_INIT, 9 bytes: a market's stock table.
//
//   offset  size  content
//   0       4     HqPacketHead
//   4       1     market
//   5       4     zeros
struct MarketInitRequest9 {
  HqPacketHead head;
  uint8_t market;
  uint8_t reserved[4];
};
static_assert(sizeof(MarketInitRequest9) == 9);
static_assert(offsetof(MarketInitRequest9, market) == 4);

// HQ_READY, 6 bytes: the client is ready for pushes.
//
//   offset  size  content
//   0       4     HqPacketHead
//   4       2     u16 1
struct ReadyRequest6 {
  HqPacketHead head;
  uint16_t ready;
};
static_assert(sizeof(ReadyRequest6) == 6);

// HQ_FILE, 8 bytes and the name: a fixed file of the server.
//
//   offset  size  content
//   0       4     HqPacketHead
//   4       4     i32 checksum of the local copy (0: none, or an upgrade file)
//   8       n+1   the file's name (ANSI) and a NUL
struct FileRequestHead8 {
  HqPacketHead head;
  int32_t stamp;
};
static_assert(sizeof(FileRequestHead8) == 8);

// HQ_REALTIME, 6 bytes and the keys: the quotes of a list of stocks, and
// the list whose changes the server pushes from then on.
//
//   offset  size  content
//   0       4     HqPacketHead
//   4       2     u16 count
//   6       8n    StockKey a stock
struct RealtimeRequestHead6 {
  HqPacketHead head;
  uint16_t count;
};
static_assert(sizeof(RealtimeRequestHead6) == 6);

// HQ_SORT_MARKET, 10 bytes: one 4-byte quote field over a whole class. The
// reply repeats these bytes and adds the field of each stock in order.
//
//   offset  size  content
//   0       4     HqPacketHead
//   4       1     market
//   5       1     class
//   6       2     u16 offset of the field in QuoteRecord129
//   8       2     u16 width of the field
struct SortMarketRequest10 {
  HqPacketHead head;
  uint8_t market;
  uint8_t classCode;
  uint16_t offset;
  uint16_t width;
};
static_assert(sizeof(SortMarketRequest10) == 10);
static_assert(offsetof(SortMarketRequest10, offset) == 6);

// HQ_SORT_LIST, 10 bytes and the keys: one quote field over a list. The
// reply repeats head and keys and adds the field of each stock.
//
//   offset  size  content
//   0       4     HqPacketHead
//   4       2     u16 offset of the field in QuoteRecord129
//   6       2     u16 width of the field
//   8       2     u16 count
//   10      8n    StockKey a stock
struct SortListRequestHead10 {
  HqPacketHead head;
  uint16_t offset;
  uint16_t width;
  uint16_t count;
};
static_assert(sizeof(SortListRequestHead10) == 10);
static_assert(offsetof(SortListRequestHead10, count) == 8);

#pragma pack(pop)

// The bytes of a fixed-size request as they go to the sender.
template <typename Request>
std::vector<uint8_t> RequestBytes(const Request& request) {
  std::vector<uint8_t> bytes(sizeof request);
  std::memcpy(bytes.data(), &request, sizeof request);
  return bytes;
}

// The request at the start of a body; false when the body is shorter.
template <typename Request>
bool ReadRequest(const uint8_t* body, size_t length, Request& out) {
  if (!body || length < sizeof out) return false;
  std::memcpy(&out, body, sizeof out);
  return true;
}

KLineRequest29 MakeKLineRequest(const StockKey& key, uint8_t period, int32_t held, uint16_t asked);
KLineDownloadRequest21 MakeKLineDownloadRequest(const StockKey& key, uint8_t period, int32_t firstDate,
                                                int32_t lastDate);
// type is HQ_EXRIGHTS or HQ_EXRIGHTS_EX.
ExRightsRequest16 MakeExRightsRequest(uint16_t type, const StockKey& key, int32_t stamp);
// type is HQ_INFO_INDEX or HQ_INFO_TEXT; first and second as the layout says.
InfoRequest22 MakeInfoRequest(uint16_t type, uint8_t vendor, uint8_t kind, const StockKey& key, int32_t first,
                              int32_t second);
FinanceRequest9 MakeFinanceRequest(uint8_t market, uint32_t checksum);
MarketInitRequest9 MakeMarketInitRequest(uint8_t market);
ReadyRequest6 MakeReadyRequest();
// HQ_BEGIN is the bare head.
HqPacketHead MakeBeginRequest();
// The name is in the ANSI code page.
std::vector<uint8_t> BuildFileRequest(int32_t stamp, std::string_view name);
// Empty when the list holds more keys than the count can carry.
std::vector<uint8_t> BuildRealtimeRequest(std::span<const StockKey> keys);
SortMarketRequest10 MakeSortMarketRequest(uint8_t market, uint8_t classCode, uint16_t offset, uint16_t width);
// Empty when the list holds more keys than the count can carry.
std::vector<uint8_t> BuildSortListRequest(uint16_t offset, uint16_t width, std::span<const StockKey> keys);
