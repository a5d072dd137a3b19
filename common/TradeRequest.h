// Trading requests and the head of their answers: every business operation
// of the trading side is one 136-byte request record sent through the
// current trade session, answered by one or more answer packages.
//
//   TradeRequest (136 bytes; texts NUL-terminated GB2312, unused bytes 0)
//     0   1   function code (kTrade* below)
//     1   1   market of the shareholder account: '1' Shanghai A, '2' Shenzhen A,
//             '3' Shanghai B, '4' Shenzhen B (the account type in a login)
//     2   1   currency: '1' A shares, '2' Shanghai B, '3' Shenzhen B
//     3   13  fund account
//     16  11  password (the trade password where a request carries one)
//     27  13  shareholder code
//     40  1   business sub-code ('0' for a plain buy or sell)
//     41  7   security code (6 digits)
//     48  4   int32 quantity
//     52  4   request-specific (zero in buy and sell requests)
//     56  8   double price
//     64  72  request-specific fields
//
//   Answer head (an answer shorter than 144 bytes is invalid)
//     0   38  the first 38 bytes of the request it answers
//     38  2   u16 status: 0 success, otherwise an error
//     40  ..  status not 0: the message text (NUL-terminated)
//     40  4   status 0, queries: u32 rows in this part
//     44  1   status 0, queries: '1' more parts follow, '0' last part
//     60  ..  status 0, queries: the rows, of a fixed size per function code
//   A successful buy or sell answer holds instead the security code text at
//   40, int32 quantity at 48, double price at 56 and the order number text
//   at 64.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "common/trade/TradeCodes.h"

static_assert(std::endian::native == std::endian::little,
              "trade records are read and written in the host's byte order");

#pragma pack(push, 1)

struct TradeRequest {
  uint8_t functionCode;
  char market;
  char currency;
  char fundAccount[13];
  char password[11];
  char shareholderCode[13];
  char businessCode;
  char securityCode[7];
  int32_t quantity;
  uint8_t specific52[4];
  double price;
  uint8_t specific64[72];
};
static_assert(sizeof(TradeRequest) == 136);
static_assert(offsetof(TradeRequest, fundAccount) == 3);
static_assert(offsetof(TradeRequest, password) == 16);
static_assert(offsetof(TradeRequest, shareholderCode) == 27);
static_assert(offsetof(TradeRequest, securityCode) == 41);
static_assert(offsetof(TradeRequest, quantity) == 48);
static_assert(offsetof(TradeRequest, price) == 56);
static_assert(offsetof(TradeRequest, specific64) == 64);

inline constexpr size_t kTradeAnswerKeySize = 38;

struct TradeAnswerHeader {
  uint8_t requestHead[kTradeAnswerKeySize];  // the pending-list key
  uint16_t status;
  uint32_t rowCount;  // queries with status 0
  char moreParts;     // queries with status 0: '1' more parts follow
  uint8_t reserved45[15];
};
static_assert(sizeof(TradeAnswerHeader) == 60);
static_assert(offsetof(TradeAnswerHeader, status) == 38);
static_assert(offsetof(TradeAnswerHeader, rowCount) == 40);
static_assert(offsetof(TradeAnswerHeader, moreParts) == 44);

#pragma pack(pop)

inline constexpr size_t kTradeRequestSize = sizeof(TradeRequest);
inline constexpr size_t kTradeAnswerMinSize = 144;
inline constexpr size_t kTradeAnswerMessageOffset = offsetof(TradeAnswerHeader, rowCount);
inline constexpr size_t kTradeAnswerRowsOffset = sizeof(TradeAnswerHeader);

// A password change carries the new password here, in a field as long as
// the password's.
inline constexpr size_t kTradeNewPasswordOffset = 111;

// True for the queries whose answer may come in several parts: byte 44 of
// each part but the last is '1'.
bool IsMultiPartCode(uint8_t functionCode);

// Read access to one decrypted answer. Every field it gives lies within the
// bytes held: a row count larger than the rows present and a message
// without its terminator are cut at the answer's end.
class TradeAnswer {
 public:
  explicit TradeAnswer(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  // At least the 144 bytes of a valid answer.
  bool IsValid() const { return bytes_.size() >= kTradeAnswerMinSize; }
  // The fields below need IsValid().
  std::span<const uint8_t> Bytes() const { return bytes_; }
  uint8_t FunctionCode() const { return bytes_[0]; }
  uint16_t Status() const;
  bool HasMoreParts() const { return bytes_[offsetof(TradeAnswerHeader, moreParts)] == '1'; }
  // The error text of an answer with a non-zero status, raw GB2312 bytes.
  std::string Message() const;
  // The rows of this part that the answer holds, at most the count it
  // states; none for a count of 0 or below.
  uint32_t RowCount(size_t rowSize) const;
  // Row `index`; empty when it is not below RowCount(rowSize).
  std::span<const uint8_t> Row(uint32_t index, size_t rowSize) const;

 private:
  std::span<const uint8_t> bytes_;
};
