/*
 * Answers three kinds of request from the customer's data and the transfer rows handed in. A
 * request passes a check of its length and function code, then of its account, and only then
 * reaches the code for its kind. Statement rows are turned into bytes, held against the asked days
 * and cut into parts; the password change is the one path that alters the customer. Answers are
 * appended to the caller's list, so what it already holds stays.
 */
#include "sim/DemoStatements.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/TradeRequest.h"
#include "common/trade/AnswerRows.h"
#include "common/trade/FieldText.h"
#include "common/trade/RequestFields.h"
#include "platform/CodePage.h"

namespace jysim {
namespace {

using Row = std::vector<uint8_t>;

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
    // Zeroed first, so a field not set below goes out empty.
    trade::AllotmentRow row{};
    trade::PutFieldText(row.date, platform::Utf8ToAnsi(day));
    // The first digit of the code picks the exchange: 002780 gets the Shenzhen account, 780001 the
    // Shanghai one.
    trade::PutFieldText(row.account, platform::Utf8ToAnsi(allotment.code[0] == '0' ? customer.shenzhenCode : customer.shanghaiCode));
    trade::PutFieldText(row.orderNumber, platform::Utf8ToAnsi(allotment.order));
    trade::PutFieldText(row.code, platform::Utf8ToAnsi(allotment.code));
    trade::PutFieldText(row.name, platform::Utf8ToAnsi(allotment.name));
    row.count = allotment.count;
    trade::PutFieldText(row.firstNumber, platform::Utf8ToAnsi(allotment.first));
    trade::PutFieldText(row.winning, platform::Utf8ToAnsi(allotment.flag));
    rows.push_back(trade::RowBytes(row));
  }
  return rows;
}

// The rows in parts of `partRows`, or the empty result when today lies
// outside the asked range.
void AnswerRange(const std::vector<uint8_t>& request, const std::string& day, const std::vector<Row>& rows,
                 size_t partRows, std::vector<std::vector<uint8_t>>& answers) {
  // The days compare as texts: both are yyyymmdd.
  if (day < trade::RequestFieldText(request, trade::kFirstDayField) ||
      day > trade::RequestFieldText(request, trade::kLastDayField)) {
    // Both ends of the range count as inside: a range that begins and ends today is answered with
    // rows.
    answers.push_back(RefusalAnswer(request, kNoResultText));
    return;
  }
  const std::vector<std::vector<uint8_t>> parts = PartedAnswers(request, rows, partRows);
  answers.insert(answers.end(), parts.begin(), parts.end());
}

// The old password is checked before the new one is looked at, and the customer is changed last,
// so a refusal leaves the present password in force.
std::vector<uint8_t> PasswordAnswer(const std::vector<uint8_t>& request, DemoCustomer& customer) {
  if (trade::RequestFieldText(request, trade::kPasswordField) != customer.password)
    return RefusalAnswer(request, kWrongOldPasswordText);
  std::string fresh(trade::RequestFieldText(request, trade::kNewPasswordField));
  if (fresh.empty()) return RefusalAnswer(request, kEmptyNewPasswordText);
  // The customer is the caller's own object, so the next change must name this password as the old
  // one.
  customer.password = std::move(fresh);
  return AnswerFor(request);
}

}  // namespace

// Joins the rows' bytes part by part. Five rows at two a part give parts of 2, 2 and 1 rows,
// marked 1, 1 and 0. partRows must be at least 1, as it is the step of the loop.
std::vector<std::vector<uint8_t>> PartedAnswers(const std::vector<uint8_t>& request,
                                                const std::vector<std::vector<uint8_t>>& rows, size_t partRows) {
  std::vector<std::vector<uint8_t>> parts;
  for (size_t start = 0; start < rows.size(); start += partRows) {
    const size_t end = std::min(rows.size(), start + partRows);
    std::vector<uint8_t> bytes;
    for (size_t i = start; i < end; ++i) bytes.insert(bytes.end(), rows[i].begin(), rows[i].end());
    std::vector<uint8_t> part = RowsAnswerFor(request, bytes, static_cast<int32_t>(end - start));
    // The mark is a character, not a binary flag, and is written into the finished part at its
    // offset in the header.
    part[offsetof(TradeAnswerHeader, moreParts)] = end < rows.size() ? '1' : '0';
    parts.push_back(std::move(part));
  }
  return parts;
}

// False leaves the answers untouched; true means the request was dealt with, even if by a refusal.
bool AnswerStatements(const std::vector<uint8_t>& request, DemoCustomer& customer, int today,
                      const std::vector<trade::TransferRow>& transfers, std::vector<std::vector<uint8_t>>& answers) {
  // Must come before the first byte and the fields are read, since a shorter request may not hold
  // them.
  if (request.size() < kTradeRequestSize) return false;
  const uint8_t function = request[0];
  if (function != kTradeTransferRecords && function != kTradeAllotmentNumbers && function != kTradePasswordChange)
    return false;
  // Checked after the function code, so a request of another kind is passed by, not refused,
  // whatever its account.
  if (trade::RequestFieldText(request, trade::kFundAccountField) != customer.fundAccount) {
    answers.push_back(RefusalAnswer(request, kUnknownAccountText));
    return true;
  }
  const std::string day = std::to_string(today);
  switch (function) {
    case kTradeTransferRecords: {
      std::vector<Row> rows;
      for (const trade::TransferRow& row : transfers) rows.push_back(trade::RowBytes(row));
      AnswerRange(request, day, rows, kDemoTransferRows, answers);
      break;
    }
    // One row a part, so the first allotment is marked as having more to follow and the second as
    // the last.
    case kTradeAllotmentNumbers: AnswerRange(request, day, AllotmentRows(customer, day), 1, answers); break;
    // Only the password change gets here, because the check above lets three codes through. A code
    // added there needs a case of its own, or it would be taken for a password change.
    default: answers.push_back(PasswordAnswer(request, customer)); break;
  }
  return true;
}

}  // namespace jysim
