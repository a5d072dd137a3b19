/*
 * Turns two fixed tables into record bytes once, at construction, and afterwards answers requests
 * from those stored rows. Answer() picks the deal or the slip rows by the request's first byte,
 * checks the account and the day range, and cuts the rows into parts that each tell whether more
 * follow. A request it does not take returns false with the answers untouched, so the caller can
 * try elsewhere.
 */
#include "sim/DemoDealBook.h"

#include <algorithm>
#include <cstring>

#include "common/BridgeRecords.h"
#include "common/TradeRequest.h"
#include "common/trade/AnswerRows.h"
#include "platform/CodePage.h"
#include "sim/DemoOrderBook.h"

namespace jysim {
namespace {

using bridge::PutFixedText;

// Byte offsets of the asked range's first and last day, each read as nine bytes: eight digits and
// room for a terminating zero.
constexpr size_t kFirstDay = 89, kLastDay = 100;

struct DemoDeal {
  bool shanghai;
  const char* order;
  const char* code;
  const char* name;  // UTF-8
  char direction;
  const char* directionText;
  int32_t quantity;
  double price;
  const char* time;
};

// Two fills of one buy, a sell of the same security, a cancelled quantity
// and a designation that is neither buy nor sell.
constexpr DemoDeal kDemoDeals[] = {
    {true, "900001", "600001", "持仓甲", '1', "买入", 300, 10.20, "09:31:06"},
    {true, "900001", "600001", "持仓甲", '1', "买入", 200, 10.25, "09:31:40"},
    {true, "900005", "600001", "持仓甲", '2', "卖出", 100, 10.50, "10:40:02"},
    {false, "900003", "000003", "持仓丙", '1', "买入", -300, 6.60, "11:02:44"},
    {true, "900004", "799999", "登记指定", '0', "指定交易", 1, 0.0, "10:15:00"},
};

struct DemoSlip {
  bool shanghai;
  const char* order;
  const char* code;
  const char* name;
  const char* business;
  double orderPrice;
  int32_t orderQuantity;
  double price;
  int32_t quantity;
  double fee, tax, transfer;
  double balance;
  char currency;
};

constexpr DemoSlip kDemoSlips[] = {
    {true, "900001", "600001", "持仓甲", "证券买入", 10.2, 1000, 10.2, 300, 5.0, 0.0, 0.3, 96934.7, '1'},
    {false, "900006", "000003", "持仓丙", "红利入账", 0.0, 0, 0.0, 0, 0.0, 0.0, 0.0, 97054.7, '9'},
};

// The text ends at the first zero byte or at the field's full size. A field that reaches past the
// buffer gives an empty text instead of a read out of bounds.
std::string Field(const std::vector<uint8_t>& bytes, size_t offset, size_t size) {
  if (bytes.size() < offset + size) return {};
  const auto* text = reinterpret_cast<const char*>(bytes.data() + offset);
  return std::string(text, strnlen(text, size));
}

std::vector<uint8_t> Concatenate(const std::vector<std::vector<uint8_t>>& rows, size_t begin, size_t end) {
  std::vector<uint8_t> bytes;
  for (size_t i = begin; i < end; ++i) bytes.insert(bytes.end(), rows[i].begin(), rows[i].end());
  return bytes;
}

}  // namespace

DemoDealBook::DemoDealBook(const DemoCustomer& customer, int day) : day_(std::to_string(day)) {
  for (const DemoDeal& deal : kDemoDeals) {
    trade::DealRow row{};
    row.market = deal.shanghai ? '1' : '2';
    PutFixedText(row.account, deal.shanghai ? customer.shanghaiCode : customer.shenzhenCode);
    PutFixedText(row.orderNumber, deal.order);
    PutFixedText(row.code, deal.code);
    PutFixedText(row.name, platform::Utf8ToAnsi(deal.name));
    row.direction = deal.direction;
    PutFixedText(row.directionText, platform::Utf8ToAnsi(deal.directionText));
    row.quantity = deal.quantity;
    row.price = deal.price;
    // Keeps the sign: the cancelled -300 at 6.60 gives -1980 here, while `amount` below clamps the
    // quantity to 0 and stays 0.
    row.hiddenAmount = deal.quantity * deal.price;
    PutFixedText(row.date, day_);
    PutFixedText(row.time, deal.time);
    row.amount = static_cast<float>(std::max(deal.quantity, 0) * deal.price);
    deals_.push_back(trade::RowBytes(row));
  }
  for (const DemoSlip& slip : kDemoSlips) {
    trade::DeliverySlipRow row{};
    const double amount = slip.quantity * slip.price;
    PutFixedText(row.date, day_);
    row.balance = slip.balance;
    PutFixedText(row.time, "09:31:06");
    PutFixedText(row.account, slip.shanghai ? customer.shanghaiCode : customer.shenzhenCode);
    PutFixedText(row.assetAccount, customer.fundAccount);
    PutFixedText(row.orderNumber, slip.order);
    PutFixedText(row.code, slip.code);
    PutFixedText(row.name, platform::Utf8ToAnsi(slip.name));
    row.orderPrice = slip.orderPrice;
    row.orderQuantity = slip.orderQuantity;
    row.price = slip.price;
    row.quantity = slip.quantity;
    row.amount = amount;
    // A purchase is cash going out, so the sum is negated: 300 * 10.2 = 3060, plus 5.0 fee, 0 tax
    // and 0.3 transfer, settles as -3065.3.
    row.settled = -(amount + slip.fee + slip.tax + slip.transfer);
    row.commission = slip.fee;
    row.stampTax = slip.tax;
    row.transferFee = slip.transfer;
    PutFixedText(row.business, platform::Utf8ToAnsi(slip.business));
    row.currency = slip.currency;
    slips_.push_back(trade::RowBytes(row));
  }
}

bool DemoDealBook::Answer(const std::vector<uint8_t>& request, const DemoCustomer& customer,
                          std::vector<std::vector<uint8_t>>& answers) const {
  // Must come first, because the reads of request[0] and of the header fields below rely on a
  // whole TradeRequest.
  if (request.size() < kTradeRequestSize) return false;
  if (request[0] != kTradeDeals && request[0] != kTradeDeliverySlips) return false;
  if (Field(request, offsetof(TradeRequest, fundAccount), 13) != customer.fundAccount) {
    answers.push_back(RefusalAnswer(request, kUnknownAccountText));
    return true;
  }
  // The days compare as texts: both are yyyymmdd.
  if (day_ < Field(request, kFirstDay, 9) || day_ > Field(request, kLastDay, 9)) {
    answers.push_back(RefusalAnswer(request, kNoOrdersText));
    return true;
  }
  const std::vector<std::vector<uint8_t>>& rows = request[0] == kTradeDeals ? deals_ : slips_;
  // At the default of three rows a part, the five deals go out as rows 0 to 2 flagged '1' and rows
  // 3 to 4 flagged '0'; the slips always go in one part. A step of 0 would keep the loop from
  // advancing, which is why SetPartRows() raises 0 to 1.
  const size_t partRows = request[0] == kTradeDeals ? partRows_ : rows.size();
  for (size_t start = 0; start < rows.size(); start += partRows) {
    const size_t end = std::min(rows.size(), start + partRows);
    std::vector<uint8_t> part = RowsAnswerFor(request, Concatenate(rows, start, end), static_cast<int32_t>(end - start));
    part[offsetof(TradeAnswerHeader, moreParts)] = end < rows.size() ? '1' : '0';
    answers.push_back(std::move(part));
  }
  return true;
}

}  // namespace jysim
