// Byte records of the login answer (all little-endian, texts
// NUL-terminated within their fields).
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/trade/TradeCodes.h"

namespace JY {

#pragma pack(push, 1)

// One shareholder account of the login answer.
struct LoginRecord {
  char shareholderCode[11];
  char market;    // '1' Shanghai A, '2' Shenzhen A, '3' Shanghai B, '4' Shenzhen B, '6' third board
  char currency;  // '1' renminbi, '2' US dollar, '3' Hong Kong dollar
  char unused13[3];
  int32_t customerNumber;
  char name[17];
  char defaultFundAccount[21];
  char mainShareholder;
  char designatedSeat[9];
  char designatedState[12];
};
static_assert(sizeof(LoginRecord) == 80);
static_assert(offsetof(LoginRecord, market) == 11);
static_assert(offsetof(LoginRecord, customerNumber) == 16);
static_assert(offsetof(LoginRecord, name) == 20);
static_assert(offsetof(LoginRecord, defaultFundAccount) == 37);
static_assert(offsetof(LoginRecord, mainShareholder) == 58);
static_assert(offsetof(LoginRecord, designatedSeat) == 59);
static_assert(offsetof(LoginRecord, designatedState) == 68);

// A market-price order type that the order pages offer (block C).
struct MarketOrderType {
  char market;
  char code[3];
  char name[91];
};
static_assert(sizeof(MarketOrderType) == 95);
static_assert(offsetof(MarketOrderType, name) == 4);

#pragma pack(pop)

}  // namespace JY

#pragma pack(push, 1)
// One entry of a code table sent as tagged text.
struct TaggedListEntry {
  int32_t key;
  char text[100];
};
static_assert(sizeof(TaggedListEntry) == 104);
#pragma pack(pop)

// Offsets of the login answer beyond the common answer head.
inline constexpr size_t kLoginAnswerCount = 40;     // int32 shareholder accounts
inline constexpr size_t kLoginAnswerLastPart = 44;  // '0' on the last part
inline constexpr size_t kLoginAnswerClass = 45;     // customer class letter
inline constexpr size_t kLoginAnswerSpecial = 47;   // special-customer letter
inline constexpr size_t kLoginAnswerRecords = 60;
