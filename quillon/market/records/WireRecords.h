// Records of the quote server's packed replies, as they come out of the
// delta coding (ReplyExpander.h): little-endian, whole 32-bit fields, 64-bit
// values as two fields, low half first. Prices are integers in thousandths
// of a yuan, volumes and amounts integers.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// A price level of a quote.
struct WirePriceLevel {
  uint32_t price;
  int64_t volume;
};
static_assert(sizeof(WirePriceLevel) == 12);

// The quote of one stock (46 fields). The stock layout (class code not 0) is
// the struct below; the index layout (class code 0) reuses bytes 40-71:
//   40 i64 and 48 i64: the two index volumes
//   56, 60, 64 i32: the three counts    68 i32: the index price
// and leaves 72-163 unused.
//    0  u32  the server's index of the stock (low 16 bits used)
//    4  u32  previous close, open, high, low, last price
//   24  i64  cumulative volume        32 i64 cumulative amount
//   40  bid 1..5 (u32 price, i64 volume)   100 ask 1..5
//  160  u32  the further price (bonds: interest, funds: net asset value)
//  164  i32  number of trades
//  168  i64  buy-side volume          176 i64 volume of the last trade
struct WireQuoteRecord184 {
  uint32_t index;
  uint32_t prevClose;
  uint32_t open;
  uint32_t high;
  uint32_t low;
  uint32_t last;
  int64_t volume;
  int64_t amount;
  WirePriceLevel bid[5];
  WirePriceLevel ask[5];
  uint32_t further;
  int32_t tradeCount;
  int64_t buyVolume;
  int64_t lastVolume;
};
static_assert(sizeof(WireQuoteRecord184) == 184);
static_assert(offsetof(WireQuoteRecord184, volume) == 24);
static_assert(offsetof(WireQuoteRecord184, bid) == 40);
static_assert(offsetof(WireQuoteRecord184, ask) == 100);
static_assert(offsetof(WireQuoteRecord184, further) == 160);
static_assert(offsetof(WireQuoteRecord184, tradeCount) == 164);
static_assert(offsetof(WireQuoteRecord184, buyVolume) == 168);
static_assert(offsetof(WireQuoteRecord184, lastVolume) == 176);

// Index layout of WireQuoteRecord184.
constexpr size_t kWireIndexVolumeOffset = 40;  // two i64
constexpr size_t kWireIndexCountOffset = 56;   // three i32
constexpr size_t kWireIndexPriceOffset = 68;   // i32 thousandths

// One trade (9 fields).
//    0  u16  time (2 bytes unused)     4 i32 price
//    8  i64  volume                   16 i64 amount
//   24  u32, 28 u32: stocks signed thousandths; index class 0: counts in
//        their low 16 bits
//   32  i32  a cumulative count
struct WireTickRecord36 {
  uint16_t time;
  uint16_t unused;
  int32_t price;
  int64_t volume;
  int64_t amount;
  uint32_t value24;
  uint32_t value28;
  int32_t count;
};
static_assert(sizeof(WireTickRecord36) == 36);
static_assert(offsetof(WireTickRecord36, value24) == 24);
static_assert(offsetof(WireTickRecord36, count) == 32);

// One trading minute (12 fields).
//    0  i32  price                 4, 12, 20, 28 i64: volume, amount, bid
//           and ask volumes
//   36  stocks: i64 at 36, i32 at 44; index class 0: u16 at 36, u16 at 38,
//        i32 thousandths at 40, 44 unused
struct WireMinuteRecord48 {
  int32_t price;
  int64_t volume;
  int64_t amount;
  int64_t bidVolume;
  int64_t askVolume;
  uint8_t tail[12];
};
static_assert(sizeof(WireMinuteRecord48) == 48);
static_assert(offsetof(WireMinuteRecord48, tail) == 36);

// One bar (9 fields).
//    0  i32 time    4 u32 open, high, low, close    20 i64 volume  28 i64 amount
struct WireKLineRecord36 {
  int32_t time;
  uint32_t open;
  uint32_t high;
  uint32_t low;
  uint32_t close;
  int64_t volume;
  int64_t amount;
};
static_assert(sizeof(WireKLineRecord36) == 36);
static_assert(offsetof(WireKLineRecord36, volume) == 20);

// One information item of a packed index reply: the 20 bytes of the plain
// item head (id, value, version, date, time), then the title, NUL-terminated
// when shorter than its field.
constexpr size_t kInfoItemFieldsSize = 20;
constexpr size_t kInfoItemTitleSize = 69;
struct WireInfoIndexItem89 {
  uint8_t fields[kInfoItemFieldsSize];
  char title[kInfoItemTitleSize];
};
static_assert(sizeof(WireInfoIndexItem89) == 89);

#pragma pack(pop)

// Thousandths of a yuan as a price in yuan: the float nearest the decimal
// price, as every receiver of a wire price holds it.
inline float PriceFromThousandths(double value) { return static_cast<float>(value / 1000.0); }
// A price in yuan as the nearest whole number of thousandths: the wire's
// form of it, exact for every price PriceFromThousandths gives.
inline int64_t ThousandthsFromPrice(float price) { return std::llround(static_cast<double>(price) * 1000.0); }
