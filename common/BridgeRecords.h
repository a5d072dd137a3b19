// The trade bridge between the analysis program and the trading client:
// copy-data messages (tag 0) whose data begin with an int32 type. Texts
// are NUL-terminated GB2312 in fixed fields; unused bytes are zero.
//
//   type    name            direction               length
//   0x1000  JY_STATE        client -> analysis      12   BridgeStateRecord
//   0x1001  JY_TEST         both (echoed)           4    type only
//   0x1002  JY_ACCOUNTS     ask 4 / answer 44 + 36n      BridgeAccountRecord rows from 8
//   0x1003  JY_BUY          analysis -> client      56   BridgeOrderRecord
//   0x1004  JY_BUY_RESULT   client -> analysis      1028 BridgeTextRecord
//   0x1005  JY_POSITION     ask 20 / answer 168          BridgePositionQuery / BridgeHoldingRecord
//   0x1006  JY_SELL         analysis -> client      56   BridgeOrderRecord
//   0x1007  JY_SELL_RESULT  client -> analysis      1028 BridgeTextRecord
//   0x1008  JY_PRICE        both                    56   BridgeOrderRecord
//   0x1009  JY_SHOW         analysis -> client      4    type only
//   0x1010  JY_SHOW_STOCK   client -> analysis      12   BridgeStockRecord
//   0x1011  JY_PEER         client -> client        8    BridgePeerRecord
//
// Market characters: '1' Shanghai A, '2' Shenzhen A, '3' Shanghai B,
// '4' Shenzhen B. Currency characters: '1' A shares, '2' Shanghai B,
// '3' Shenzhen B.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bridge {

enum BridgeType : int32_t {
  JY_STATE = 0x1000,
  JY_TEST = 0x1001,
  JY_ACCOUNTS = 0x1002,
  JY_BUY = 0x1003,
  JY_BUY_RESULT = 0x1004,
  JY_POSITION = 0x1005,
  JY_SELL = 0x1006,
  JY_SELL_RESULT = 0x1007,
  JY_PRICE = 0x1008,
  JY_SHOW = 0x1009,
  JY_SHOW_STOCK = 0x1010,
  JY_PEER = 0x1011,
};

// Trading-client states of JY_STATE.
enum TradeState : int32_t { kTradeLoggedIn = 1, kTradeLoggedOut = 2, kTradeLocked = 3 };

#pragma pack(push, 1)

struct BridgeStateRecord {
  int32_t type;
  int32_t state;
  int32_t window;  // the trading client's main window
};
static_assert(sizeof(BridgeStateRecord) == 12);

// An order, or the largest-quantity question and its answer: the question
// carries the price at +40 where an order holds the quantity, and the
// answer the quantity at +48 where an order holds the price.
struct BridgeOrderRecord {
  int32_t type;
  char market;
  char currency;
  char fundAccount[13];
  char shareholderCode[11];
  char securityCode[10];
  uint8_t at40[8];  // int32 quantity of an order; double price of a question
  uint8_t at48[8];  // double price of an order; int32 quantity of an answer
};
static_assert(sizeof(BridgeOrderRecord) == 56);
static_assert(offsetof(BridgeOrderRecord, fundAccount) == 6);
static_assert(offsetof(BridgeOrderRecord, shareholderCode) == 19);
static_assert(offsetof(BridgeOrderRecord, securityCode) == 30);
static_assert(offsetof(BridgeOrderRecord, at40) == 40);
static_assert(offsetof(BridgeOrderRecord, at48) == 48);

inline constexpr size_t kBridgeTextSize = 1024;
struct BridgeTextRecord {
  int32_t type;
  char text[kBridgeTextSize];  // at most 1023 characters
};
static_assert(sizeof(BridgeTextRecord) == 1028);

struct BridgeAccountRecord {
  char shareholderCode[11];
  char market;
  char currency;
  char spare13[3];
  float funds;  // available funds of the account's currency
  char fundAccount[13];
  char spare33[3];
};
static_assert(sizeof(BridgeAccountRecord) == 36);
static_assert(offsetof(BridgeAccountRecord, funds) == 16);
static_assert(offsetof(BridgeAccountRecord, fundAccount) == 20);

struct BridgePositionQuery {
  int32_t type;
  char market;
  char currency;
  char securityCode[6];  // no terminator
  char name[8];          // the first 8 bytes of the stock's name
};
static_assert(sizeof(BridgePositionQuery) == 20);

struct BridgeHoldingRecord {
  int32_t type;
  char fundAccount[13];
  char market;
  char shareholderCode[11];
  char securityCode[7];
  char rowTail[9];  // the 9 bytes after the security code in the position row
  uint8_t spare45[7];
  int32_t quantity;
  uint8_t spare56[112];
};
static_assert(sizeof(BridgeHoldingRecord) == 168);
static_assert(offsetof(BridgeHoldingRecord, market) == 17);
static_assert(offsetof(BridgeHoldingRecord, shareholderCode) == 18);
static_assert(offsetof(BridgeHoldingRecord, securityCode) == 29);
static_assert(offsetof(BridgeHoldingRecord, rowTail) == 36);
static_assert(offsetof(BridgeHoldingRecord, quantity) == 52);

struct BridgeStockRecord {
  int32_t type;
  char market;
  char securityCode[6];  // six digits, no NUL of its own
  char zero;
};
static_assert(sizeof(BridgeStockRecord) == 12);
static_assert(offsetof(BridgeStockRecord, market) == 4);
static_assert(offsetof(BridgeStockRecord, securityCode) == 5);

struct BridgePeerRecord {
  int32_t type;
  int32_t window;  // the analysis program's main window
};
static_assert(sizeof(BridgePeerRecord) == 8);

// The accounts answer: this head, the rows, then one spare row.
struct BridgeAccountsHead {
  int32_t type;
  int32_t count;
};
static_assert(sizeof(BridgeAccountsHead) == 8);

#pragma pack(pop)

inline constexpr size_t kAccountsHead = sizeof(BridgeAccountsHead);
// Most rows an accounts answer carries; a larger count is refused.
inline constexpr int32_t kMaxBridgeAccounts = 64;

// The type of a message; nullopt when it holds fewer than 4 bytes.
std::optional<int32_t> BridgeMessageType(std::span<const uint8_t> data);

// The record the data hold; nullopt when they are not exactly its size (a
// record of the wrong size is not one the other program built).
template <typename Record>
std::optional<Record> ReadBridgeRecord(std::span<const uint8_t> data) {
  if (data.size() != sizeof(Record)) return std::nullopt;
  Record record;
  std::memcpy(&record, data.data(), sizeof(Record));
  return record;
}

template <typename Record>
std::span<const uint8_t> BridgeBytes(const Record& record) {
  return {reinterpret_cast<const uint8_t*>(&record), sizeof(Record)};
}

// The text of a fixed field; nullopt when it has no NUL inside the field.
std::optional<std::string> FixedText(const char* field, size_t size);
template <size_t N>
std::optional<std::string> FixedText(const char (&field)[N]) {
  return FixedText(field, N);
}

// Order fields by their meaning for the record's type.
int32_t OrderQuantity(const BridgeOrderRecord& order);  // JY_BUY, JY_SELL
double OrderPrice(const BridgeOrderRecord& order);      // JY_BUY, JY_SELL
double QuestionPrice(const BridgeOrderRecord& order);   // JY_PRICE question
int32_t AnswerQuantity(const BridgeOrderRecord& order); // JY_PRICE answer
void SetOrderQuantityAndPrice(BridgeOrderRecord& order, int32_t quantity, double price);
void SetQuestionPrice(BridgeOrderRecord& order, double price);
// The answer to a JY_PRICE question: every byte zero but the type and the
// quantity.
BridgeOrderRecord MakePriceAnswer(int32_t quantity);

// Whether every fixed text of an order ends inside its field.
bool OrderTextsTerminated(const BridgeOrderRecord& order);

BridgeTextRecord MakeTextRecord(int32_t type, std::string_view text);
// JY_SHOW_STOCK for a security: its first six code bytes fill the field.
BridgeStockRecord MakeStockRecord(char market, std::string_view code);
std::vector<uint8_t> MakeAccountsAnswer(std::span<const BridgeAccountRecord> rows);
// The rows of an accounts answer; nullopt when the count is negative,
// above kMaxBridgeAccounts or runs past the data.
std::optional<std::vector<BridgeAccountRecord>> ReadAccountsAnswer(std::span<const uint8_t> data);

}  // namespace bridge
