#include "sim/DemoDealBook.h"

#include <algorithm>
#include <cstring>

#include "common/TradeRequest.h"
#include "platform/CodePage.h"
#include "sim/DemoOrderBook.h"

namespace jysim {
namespace {

constexpr size_t kDealRowSize = 216, kSlipRowSize = 376;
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

void PutText(std::vector<uint8_t>& row, size_t offset, const std::string& text) {
  std::memcpy(row.data() + offset, text.data(), text.size());
}

template <typename T>
void Put(std::vector<uint8_t>& row, size_t offset, T value) {
  std::memcpy(row.data() + offset, &value, sizeof value);
}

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
    std::vector<uint8_t> row(kDealRowSize, 0);
    row[0] = deal.shanghai ? '1' : '2';
    PutText(row, 1, deal.shanghai ? customer.shanghaiCode : customer.shenzhenCode);
    PutText(row, 12, deal.order);
    PutText(row, 23, deal.code);
    PutText(row, 30, platform::Utf8ToAnsi(deal.name));
    row[39] = static_cast<uint8_t>(deal.direction);
    PutText(row, 40, platform::Utf8ToAnsi(deal.directionText));
    Put<int32_t>(row, 64, deal.quantity);
    Put<double>(row, 72, deal.price);
    Put<double>(row, 80, deal.quantity * deal.price);
    PutText(row, 88, day_);
    PutText(row, 99, deal.time);
    Put<float>(row, 204, static_cast<float>(std::max(deal.quantity, 0) * deal.price));
    deals_.push_back(std::move(row));
  }
  for (const DemoSlip& slip : kDemoSlips) {
    std::vector<uint8_t> row(kSlipRowSize, 0);
    const double amount = slip.quantity * slip.price;
    PutText(row, 0, day_);
    Put<double>(row, 16, slip.balance);
    PutText(row, 35, "09:31:06");
    PutText(row, 76, slip.shanghai ? customer.shanghaiCode : customer.shenzhenCode);
    PutText(row, 104, customer.fundAccount);
    PutText(row, 139, slip.order);
    PutText(row, 150, slip.code);
    PutText(row, 159, platform::Utf8ToAnsi(slip.name));
    Put<double>(row, 184, slip.orderPrice);
    Put<int32_t>(row, 192, slip.orderQuantity);
    Put<double>(row, 208, slip.price);
    Put<int32_t>(row, 216, slip.quantity);
    Put<double>(row, 224, amount);
    Put<double>(row, 256, -(amount + slip.fee + slip.tax + slip.transfer));
    Put<double>(row, 280, slip.fee);
    Put<double>(row, 288, slip.tax);
    Put<double>(row, 320, slip.transfer);
    PutText(row, 353, platform::Utf8ToAnsi(slip.business));
    row[374] = static_cast<uint8_t>(slip.currency);
    slips_.push_back(std::move(row));
  }
}

bool DemoDealBook::Answer(const std::vector<uint8_t>& request, const DemoCustomer& customer,
                          std::vector<std::vector<uint8_t>>& answers) const {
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
