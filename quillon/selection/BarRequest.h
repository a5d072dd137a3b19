// What the selection tools share about the bars they read: the period
// list, the conversion of a chosen date to a bar time, the request record
// the local K-line files are read with, and the stock a chosen line names.
#pragma once

#include "quillon/market/model/MarketDirectory.h"
#include "quillon/market/records/MarketRecords.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <string_view>

namespace selection {

// The period list: item text and the period code handed to the store.
struct PeriodChoice {
  const char* text;
  uint8_t code;
};
inline constexpr std::array<PeriodChoice, 9> kPeriods{{{"1分钟线", 7},
                                                        {"5分钟", 8},
                                                        {"15分钟", 16},
                                                        {"30分钟", 32},
                                                        {"60分钟", 64},
                                                        {"120分钟", 128},
                                                        {"日线", 1},
                                                        {"周线", 2},
                                                        {"月线", 4}}};
inline constexpr int kDayPeriodIndex = 6;
// The period code of a list position; 255 for no position.
uint8_t PeriodCodeAt(int index);

// The bar time of a chosen date: yyyymmdd for day, week and month bars;
// for the minute periods the packed minute time of the date at the first
// (or the last) trading minute of the directory's first market, -1 when
// the directory holds no market; -1 for any other period.
int32_t DateToBarTime(std::time_t when, int period, bool first, const MarketDirectory& directory);

// The bar request handed to the data store, laid out as the head of a
// K-line request:
//   0 u16 serial 0   2 u16 type 0   4 StockKey   12 u8 period
//  13 i32 first bar time   17 i32 last bar time
#pragma pack(push, 1)
struct BarRequest {
  uint16_t serial = 0;
  uint16_t type = 0;
  StockKey key{};
  uint8_t period = 0;
  int32_t start = 0;
  int32_t end = 0;
};
#pragma pack(pop)
static_assert(sizeof(BarRequest) == 21);
static_assert(offsetof(BarRequest, period) == 12);
static_assert(offsetof(BarRequest, start) == 13);
static_assert(offsetof(BarRequest, end) == 17);

// The stock of a chosen line "code,name,market" (the market as "沪" or
// "深"), found by its market and code: a name may begin another stock's.
bool FindStockOfLine(const MarketDirectory& directory, std::string_view line, StockEntry31& out);

}  // namespace selection
