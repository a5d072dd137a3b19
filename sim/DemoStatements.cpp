#include "sim/DemoStatements.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/TradeRequest.h"
#include "platform/ByteOrder.h"
#include "platform/CodePage.h"

namespace jysim {
namespace {

constexpr size_t kFirstDay = 89, kLastDay = 100, kNewPassword = 111, kPasswordBytes = 11;
constexpr size_t kFundFlowRowSize = 160, kTransferRowSize = 276, kAllotmentRowSize = 136;

using Row = std::vector<uint8_t>;

void PutText(Row& row, size_t offset, const std::string& utf8) {
  const std::string text = platform::Utf8ToAnsi(utf8);
  std::memcpy(row.data() + offset, text.data(), text.size());
}

template <typename T>
void Put(Row& row, size_t offset, T value) {
  std::memcpy(row.data() + offset, &value, sizeof value);
}

std::string Field(const std::vector<uint8_t>& bytes, size_t offset, size_t size) {
  const auto* text = reinterpret_cast<const char*>(bytes.data() + offset);
  return std::string(text, strnlen(text, size));
}

// One RMB sale and one US-dollar deposit.
std::vector<Row> FundFlowRows(const DemoCustomer& customer, const std::string& day) {
  struct Flow {
    const char* business;
    char currency;
    const char* time;
    double amount, balance, price;
    int32_t quantity;
    const char* deal;
    const char* code;
    const char* remark;
    double fee, stamp, transfer;
  };
  constexpr Flow kFlows[] = {
      {"证券卖出", '1', "10:12:03", 1845.25, 51845.25, 18.5, 100, "D000001", "600003", "卖出持仓乙", 5.0, 1.85, 0.1},
      {"银行转存", '2', "14:30:00", 1000.5, 3000.5, 0.0, 0, "", "", "外币转入", 0.125, 0.0, 0.0},
  };
  std::vector<Row> rows;
  for (const Flow& flow : kFlows) {
    Row row(kFundFlowRowSize, 0);
    PutText(row, 0, flow.business);
    PutText(row, 11, flow.currency == '1' ? customer.shanghaiCode : "");
    row[22] = static_cast<uint8_t>(flow.currency);
    PutText(row, 23, day);
    PutText(row, 34, flow.time);
    Put(row, 48, flow.amount);
    Put(row, 56, flow.balance);
    Put(row, 64, flow.price);
    platform::StoreLE<int32_t>(row.data() + 72, flow.quantity);
    PutText(row, 76, flow.deal);
    PutText(row, 87, flow.code);
    PutText(row, 94, flow.remark);
    Put(row, 136, flow.fee);
    Put(row, 144, flow.stamp);
    Put(row, 152, flow.transfer);
    rows.push_back(std::move(row));
  }
  return rows;
}

// A transfer into the account and a balance query.
std::vector<Row> TransferRows(const DemoCustomer& customer, const std::string& day) {
  struct Transfer {
    int32_t bank;
    const char* business;
    const char* direction;
    float amount;
    const char* time;
    const char* serial;
    const char* message;
  };
  constexpr Transfer kTransfers[] = {
      {3, "银行转证券", "银行发起", 1000.5F, "09:20:11", "T0000001", "交易成功"},
      {3, "查询余额", "券商发起", 0.0F, "09:25:40", "T0000002", "余额12345.67元"},
  };
  std::vector<Row> rows;
  for (const Transfer& transfer : kTransfers) {
    Row row(kTransferRowSize, 0);
    PutText(row, 0, day);
    row[11] = '1';
    platform::StoreLE<int32_t>(row.data() + 12, transfer.bank);
    PutText(row, 16, transfer.business);
    PutText(row, 49, customer.fundAccount);
    PutText(row, 89, "6222000000000001");
    PutText(row, 127, transfer.direction);
    Put(row, 140, transfer.amount);
    PutText(row, 144, transfer.time);
    PutText(row, 154, "01");
    PutText(row, 159, transfer.serial);
    PutText(row, 170, transfer.message);
    rows.push_back(std::move(row));
  }
  return rows;
}

// Two subscriptions, the second of which won: one in Shanghai, one in
// Shenzhen (account and code with leading zeros).
std::vector<Row> AllotmentRows(const DemoCustomer& customer, const std::string& day) {
  struct Allotment {
    const char* order;
    const char* code;
    const char* name;
    int32_t count;
    const char* first;
    const char* flag;
  };
  constexpr Allotment kAllotments[] = {
      {"800001", "780001", "新股甲", 12, "100012345", "未中签"},
      {"800002", "002780", "新股乙", 3, "9988", "中签"},
  };
  std::vector<Row> rows;
  for (const Allotment& allotment : kAllotments) {
    Row row(kAllotmentRowSize, 0);
    PutText(row, 0, day);
    PutText(row, 18, allotment.code[0] == '0' ? customer.shenzhenCode : customer.shanghaiCode);
    PutText(row, 42, allotment.order);
    PutText(row, 51, allotment.code);
    PutText(row, 59, allotment.name);
    platform::StoreLE<int32_t>(row.data() + 68, allotment.count);
    PutText(row, 72, allotment.first);
    PutText(row, 93, allotment.flag);
    rows.push_back(std::move(row));
  }
  return rows;
}

// The rows in parts of `partRows`, or the empty result when today lies
// outside the asked range.
void AnswerRange(const std::vector<uint8_t>& request, const std::string& day, const std::vector<Row>& rows,
                 size_t partRows, std::vector<std::vector<uint8_t>>& answers) {
  // The days compare as texts: both are yyyymmdd.
  if (day < Field(request, kFirstDay, 9) || day > Field(request, kLastDay, 9)) {
    answers.push_back(RefusalAnswer(request, kNoRecordsText));
    return;
  }
  const std::vector<std::vector<uint8_t>> parts = PartedAnswers(request, rows, partRows);
  answers.insert(answers.end(), parts.begin(), parts.end());
}

std::vector<uint8_t> PasswordAnswer(const std::vector<uint8_t>& request, DemoCustomer& customer) {
  if (Field(request, offsetof(TradeRequest, password), kPasswordBytes) != customer.password)
    return RefusalAnswer(request, kWrongOldPasswordText);
  std::string fresh = Field(request, kNewPassword, kPasswordBytes);
  if (fresh.empty()) return RefusalAnswer(request, kEmptyNewPasswordText);
  customer.password = std::move(fresh);
  return AnswerFor(request);
}

}  // namespace

std::vector<std::vector<uint8_t>> PartedAnswers(const std::vector<uint8_t>& request,
                                                const std::vector<std::vector<uint8_t>>& rows, size_t partRows) {
  std::vector<std::vector<uint8_t>> parts;
  for (size_t start = 0; start < rows.size(); start += partRows) {
    const size_t end = std::min(rows.size(), start + partRows);
    std::vector<uint8_t> bytes;
    for (size_t i = start; i < end; ++i) bytes.insert(bytes.end(), rows[i].begin(), rows[i].end());
    std::vector<uint8_t> part = RowsAnswerFor(request, bytes, static_cast<int32_t>(end - start));
    part[offsetof(TradeAnswerHeader, moreParts)] = end < rows.size() ? '1' : '0';
    parts.push_back(std::move(part));
  }
  return parts;
}

bool AnswerStatements(const std::vector<uint8_t>& request, DemoCustomer& customer, int today,
                      std::vector<std::vector<uint8_t>>& answers) {
  if (request.size() < kTradeRequestSize) return false;
  const uint8_t function = request[0];
  if (function != kTradeFundFlow && function != kTradeTransferRecords && function != kTradeAllotmentNumbers &&
      function != kTradePasswordChange)
    return false;
  if (Field(request, offsetof(TradeRequest, fundAccount), sizeof(TradeRequest::fundAccount)) != customer.fundAccount) {
    answers.push_back(RefusalAnswer(request, kUnknownAccountText));
    return true;
  }
  const std::string day = std::to_string(today);
  switch (function) {
    case kTradeFundFlow: AnswerRange(request, day, FundFlowRows(customer, day), kDemoFundFlowRows, answers); break;
    case kTradeTransferRecords:
      AnswerRange(request, day, TransferRows(customer, day), kDemoTransferRows, answers);
      break;
    case kTradeAllotmentNumbers: AnswerRange(request, day, AllotmentRows(customer, day), 1, answers); break;
    default: answers.push_back(PasswordAnswer(request, customer)); break;
  }
  return true;
}

}  // namespace jysim
