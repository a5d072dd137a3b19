/*
 * Keeps four sample orders as raw row bytes and answers requests from them. The constructor builds
 * the rows once from kDemoOrders, the customer's codes and a single day. Answer checks length,
 * request code and account, then hands over to QueryAnswers, which reads the rows, or to
 * CancelAnswer, which rewrites one of them in place. Later queries on the same object therefore
 * show an earlier cancel.
 */
#include "sim/DemoOrderBook.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "common/BridgeRecords.h"
#include "common/TradeRequest.h"
#include "common/trade/AnswerRows.h"
#include "platform/CodePage.h"
#include "sim/DemoStatements.h"

namespace jysim {
namespace {

using bridge::PutFixedText;

// Request fields of the query and the cancel.
constexpr size_t kFirstDay = 89, kLastDay = 100, kCancelNumber = 78;
// The query's offset 40: '1' asks only for the orders that can still be
// cancelled.
constexpr size_t kOnlyCancellable = 40;

struct DemoOrder {
  char market;
  bool shanghai;
  const char* code;
  const char* name;  // UTF-8
  char business;
  const char* direction;
  int32_t quantity;
  int32_t filled;
  double price;
  const char* time;
  char status;
  const char* statusText;
};

// The constructor pairs these entries with kDemoOrderNumbers by position, so a fifth order needs a
// fifth number, and reordering the entries gives the orders other numbers.
constexpr DemoOrder kDemoOrders[] = {
    {'1', true, "600001", "持仓甲", '1', "买入", 1000, 500, 10.2, "09:31:05", '1', "部分成交"},
    {'1', true, "600003", "持仓乙", '2', "卖出", 200, 0, 18.5, "09:45:10", ' ', "未 成 交"},
    {'2', false, "000003", "持仓丙", '1', "买入", 300, 0, 6.6, "10:02:44", ' ', "未 成 交"},
    {'1', true, "799999", "登记指定", '1', "指定交易", 1, 0, 0.0, "10:15:00", '0', "已 成 交"},
};

// The text ends at the first zero byte or after size bytes, so a field that fills its space needs
// no terminator. A request too short to hold the whole field gives an empty text.
std::string Field(const std::vector<uint8_t>& bytes, size_t offset, size_t size) {
  if (bytes.size() < offset + size) return {};
  const auto* text = reinterpret_cast<const char*>(bytes.data() + offset);
  return std::string(text, strnlen(text, size));
}

// Orders not yet filled or cancelled, other than the designation orders.
bool IsCancellable(const trade::OrderRow& row) {
  const char status = row.status;
  // The 0 is the zero byte, not the digit: the fourth demo order has status '0' and so counts as
  // closed.
  const bool open = status == ' ' || status == 0 || status == '9' || status == '1';
  return open && trade::FieldView(row.code) != "799999";
}

// This is a copy, so a change to it reaches the book only when the row is written back, as
// CancelAnswer does.
trade::OrderRow OrderAt(const std::vector<uint8_t>& bytes) { return *trade::RowAt<trade::OrderRow>(bytes, 0); }

}  // namespace

int LocalDay() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0: 5 March 2024 arrives as 124, 2 and 5 and becomes
  // 20240305.
  return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

DemoOrderBook::DemoOrderBook(const DemoCustomer& customer, int day) : day_(std::to_string(day)) {
  size_t number = 0;
  for (const DemoOrder& order : kDemoOrders) {
    trade::OrderRow row{};
    row.market = order.market;
    PutFixedText(row.account, order.shanghai ? customer.shanghaiCode : customer.shenzhenCode);
    PutFixedText(row.code, order.code);
    PutFixedText(row.name, platform::Utf8ToAnsi(order.name));
    row.businessCode = order.business;
    PutFixedText(row.direction, platform::Utf8ToAnsi(order.direction));
    row.quantity = order.quantity;
    row.filled = order.filled;
    row.price = order.price;
    PutFixedText(row.orderNumber, kDemoOrderNumbers[number++]);
    PutFixedText(row.orderDate, day_);
    PutFixedText(row.orderTime, order.time);
    row.status = order.status;
    PutFixedText(row.statusText, platform::Utf8ToAnsi(order.statusText));
    PutFixedText(row.fundAccount, customer.fundAccount);
    rows_.push_back(trade::RowBytes(row));
  }
}

bool DemoOrderBook::Answer(const std::vector<uint8_t>& request, const DemoCustomer& customer,
                           std::vector<std::vector<uint8_t>>& answers) {
  // The length is tested first because the code below, QueryAnswers included, reads request bytes
  // by index. When the result is false, nothing has been appended.
  if (request.size() < kTradeRequestSize) return false;
  if (request[0] != kTradeTodayOrders && request[0] != kTradeCancel) return false;
  if (Field(request, offsetof(TradeRequest, fundAccount), 13) != customer.fundAccount) {
    answers.push_back(RefusalAnswer(request, kUnknownAccountText));
  } else if (request[0] == kTradeTodayOrders) {
    const std::vector<std::vector<uint8_t>> parts = QueryAnswers(request);
    answers.insert(answers.end(), parts.begin(), parts.end());
  } else {
    answers.push_back(CancelAnswer(request));
  }
  return true;
}

std::vector<std::vector<uint8_t>> DemoOrderBook::QueryAnswers(const std::vector<uint8_t>& request) const {
  // The days compare as texts: both are yyyymmdd.
  const std::string first = Field(request, kFirstDay, 9);
  const std::string last = Field(request, kLastDay, 9);
  std::vector<std::vector<uint8_t>> listed;
  for (const std::vector<uint8_t>& row : rows_) {
    if (request[kOnlyCancellable] != '1' || IsCancellable(OrderAt(row))) listed.push_back(row);
  }
  // The constructor gives all rows the same date, so one range test decides for the whole book.
  // Day "20240305" passes for "20240301" to "20240331"; an empty last day leads to the refusal, as
  // a non-empty text sorts after an empty one.
  if (day_ < first || day_ > last || listed.empty()) return {RefusalAnswer(request, kNoOrdersText)};
  return PartedAnswers(request, listed, partRows_);
}

std::vector<uint8_t> DemoOrderBook::CancelAnswer(const std::vector<uint8_t>& request) {
  const std::string number = Field(request, kCancelNumber, 11);
  for (std::vector<uint8_t>& bytes : rows_) {
    trade::OrderRow row = OrderAt(bytes);
    if (trade::FieldView(row.orderNumber) != number) continue;
    // Filled, cancelled and designation orders stay as they are.
    if (!IsCancellable(row)) break;
    // Only the unfilled rest is cancelled: order 900001 has 500 of 1000 filled, so 500 are
    // cancelled and the filled quantity stays.
    row.cancelled = row.quantity - row.filled;
    // IsCancellable does not accept '2', so a second cancel of the same order is refused.
    row.status = '2';
    PutFixedText(row.statusText, platform::Utf8ToAnsi("场内撤单"));
    bytes = trade::RowBytes(row);
    return AnswerFor(request);
  }
  return RefusalAnswer(request, kNotCancellableText);
}

}  // namespace jysim
