// One security of the trading client's security table: the quote site's
// stock list as the order pages, the query pages and the price formatting
// read it. The quote-site folder builds the table; every reader below it
// takes the entries through this one layout.
#pragma once

#include <cstddef>
#include <cstdint>

namespace shell {

#pragma pack(push, 1)

//   0  char     market: '1' Shanghai A, '2' Shenzhen A, '3' Shanghai B, '4' Shenzhen B
//   1  char[6]  security code (digits)
//   7  char[8]  security name (GB2312, not terminated when 8 bytes long)
//  15  i32      previous close, thousandths
//  19  u8       flag byte (the bits below)
struct SecurityEntry {
  char market;
  char code[6];
  char name[8];
  int32_t prevClose;
  uint8_t flag;
};
static_assert(sizeof(SecurityEntry) == 20);
static_assert(offsetof(SecurityEntry, code) == 1);
static_assert(offsetof(SecurityEntry, name) == 7);
static_assert(offsetof(SecurityEntry, prevClose) == 15);
static_assert(offsetof(SecurityEntry, flag) == 19);

#pragma pack(pop)

// Bits of the flag byte.
inline constexpr uint8_t kBondFlag = 1;         // a bond
inline constexpr uint8_t kThousandthsFlag = 2;  // prices in steps of 0.001
inline constexpr uint8_t kFundFlag = 4;         // a fund

}  // namespace shell
