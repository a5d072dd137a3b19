/*
 * Plays the customer's bank, risk questionnaire and contact services, with state that lasts as
 * long as the object. Answer claims a request by its code and account, then passes it to the
 * helper for that service. Bank transfers move money between bank_ and the caller's ledger, which
 * must both change or both stay. Risk answers add up in score_ until a finishing request copies
 * the total to lastScore_, and from then on the customer risk request is answered here too.
 */
#include "sim/DemoServices.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "common/TradeRequest.h"
#include "common/trade/FieldList.h"
#include "common/trade/FundRows.h"
#include "common/trade/FieldText.h"
#include "common/trade/RequestFields.h"
#include "platform/CodePage.h"
#include "platform/Printf.h"

namespace jysim {
namespace {

using Bytes = std::vector<uint8_t>;

// One byte less than the message space, so that the copy in Accepted never reaches its last byte;
// longer texts are cut.
constexpr size_t kAnswerTextBytes = kTradeAnswerMinSize - kTradeAnswerMessageOffset - 1;

// An accepted operation with the server's text (UTF-8) at 40.
Bytes Accepted(const Bytes& request, const std::string& text) {
  Bytes answer = AnswerFor(request);
  const std::string ansi = platform::Utf8ToAnsi(text);
  std::memcpy(answer.data() + kTradeAnswerMessageOffset, ansi.data(), std::min(ansi.size(), kAnswerTextBytes));
  return answer;
}

// Copies the object's memory as it stands, so Row must be a plain struct whose layout is exactly
// that of the answer.
template <typename Row>
void Append(Bytes& rows, const Row& row) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&row);
  rows.insert(rows.end(), bytes, bytes + sizeof row);
}

// These masks only tell the client what to offer and ask for. Bank decides by its own conditions
// which passwords it checks, so a change to one needs the matching change in the other.
Bytes BankList(const Bytes& request) {
  struct Demo {
    const char* name;
    int32_t code;
    uint8_t offered, savings, fund;
  } const banks[] = {{"岚曜银行", 1, 15, 4 | 1 | 8, 4 | 2}, {"澄川银行", 2, 3, 0, 2 | 1}};
  Bytes rows;
  for (const Demo& demo : banks) {
    trade::BankEntry bank{};
    trade::PutFieldText(bank.name, platform::Utf8ToAnsi(demo.name));
    bank.code = demo.code;
    bank.offered = demo.offered;
    bank.needsSavingsPassword = demo.savings;
    bank.needsFundPassword = demo.fund;
    Append(rows, bank);
  }
  // The row count is written out by hand and must follow the number of entries in banks.
  return RowsAnswerFor(request, rows, 2);
}

// Both arguments count from 1 and index the text tables without a check, so callers must keep them
// in range. Question 2 with choice 3 gives code 23, score 30 and remark "R23".
trade::RiskQuestionRow QuestionRow(int question, int choice) {
  static const char* const kQuestions[kDemoQuestions] = {"您的投资经验有多少年？", "您能承受的最大亏损是多少？",
                                                         "您的投资目标是什么？"};
  static const char* const kChoices[kDemoChoices] = {"较少", "一般", "较多"};
  trade::RiskQuestionRow row{};
  row.question = question;
  trade::PutFieldText(row.questionText, platform::Utf8ToAnsi(kQuestions[question - 1]));
  row.choiceCode = 10 * question + choice;
  trade::PutFieldText(row.choiceText, platform::Utf8ToAnsi(kChoices[choice - 1]));
  row.score = 10 * choice;
  trade::PutFieldText(row.remark, "R" + std::to_string(row.choiceCode));
  return row;
}

// The questions in parts of `partRows` rows, '1' marking all but the last.
std::vector<Bytes> Questions(const Bytes& request, size_t partRows) {
  std::vector<trade::RiskQuestionRow> all;
  for (int question = 1; question <= kDemoQuestions; ++question)
    for (int choice = 1; choice <= kDemoChoices; ++choice) all.push_back(QuestionRow(question, choice));
  std::vector<Bytes> parts;
  // partRows must not be 0, or the loop would never advance; SetPartRows turns 0 into 1. The nine
  // rows in parts of four give 4, 4 and 1 rows, marked '1', '1' and '0'.
  for (size_t first = 0; first < all.size(); first += partRows) {
    Bytes rows;
    const size_t end = std::min(all.size(), first + partRows);
    for (size_t i = first; i < end; ++i) Append(rows, all[i]);
    Bytes part = RowsAnswerFor(request, rows, static_cast<int32_t>(end - first));
    part[offsetof(TradeAnswerHeader, moreParts)] = end < all.size() ? '1' : '0';
    parts.push_back(std::move(part));
  }
  return parts;
}

}  // namespace

// A bound belongs to the higher grade. Three answers of 10 to 30 points total 30 to 90: 30 gives
// grade 1, 40 and 50 grade 2, 60 and 70 grade 3, 80 and 90 grade 4.
int32_t DemoGradeOf(int32_t score) { return score < 40 ? 1 : score < 60 ? 2 : score < 80 ? 3 : 4; }

bool DemoServices::Answer(const Bytes& request, const DemoCustomer& customer, DemoLedger& ledger,
                          std::vector<Bytes>& answers) {
  if (request.size() < kTradeRequestSize) return false;
  const uint8_t code = request[0];
  const bool bank = code >= kTradeBankFirst && code <= kTradeBankLast;
  // Before an assessment has been finished, lastScore_ is -1 and the customer risk request is
  // declined with false, leaving it to the caller.
  const bool risk = code == kTradeRiskQuestions || code == kTradeRiskLast ||
                    (code == kTradeCustomerRisk && lastScore_ >= 0);
  if (!bank && !risk && code != kTradeContactChange) return false;
  // Another account is not refused here, unlike in DemoOrderBook::Answer: the result is false and
  // no answer is appended.
  if (trade::RequestFieldText(request, trade::kFundAccountField) != customer.fundAccount) return false;
  // The list must be picked out before the general bank branch, because Bank treats a code it has
  // no case for as the password change.
  if (code == kTradeBankList) {
    answers.push_back(BankList(request));
  } else if (bank) {
    answers.push_back(Bank(request, customer, ledger));
  } else if (code == kTradeRiskQuestions) {
    const std::vector<Bytes> parts = Questions(request, partRows_);
    answers.insert(answers.end(), parts.begin(), parts.end());
  } else if (code == kTradeRiskLast) {
    answers.push_back(RiskAnswer(request));
  } else if (code == kTradeCustomerRisk) {
    trade::CustomerRiskRow row{};
    trade::PutFieldText(row.fundAccount, customer.fundAccount);
    row.score = lastScore_;
    row.grade = DemoGradeOf(lastScore_);
    trade::PutFieldText(row.time, lastTestDate_);
    Bytes rows;
    Append(rows, row);
    answers.push_back(RowsAnswerFor(request, rows, 1));
  } else {
    answers.push_back(ContactChange(request, customer));
  }
  return true;
}

Bytes DemoServices::Bank(const Bytes& request, const DemoCustomer& customer, DemoLedger& ledger) {
  // Text that is not a number becomes 0 and is refused below like an unknown bank.
  const int bankCode = std::atoi(std::string(trade::RequestFieldText(request, trade::kBankCodeField)).c_str());
  if (bankCode != 1 && bankCode != 2) return RefusalAnswer(request, kNoResultText);
  const uint8_t code = request[0];
  // Bank 1 asks the savings password for 'H', 'J' and 'K'; both banks the
  // fund password for transfers, bank 2 also for the balance.
  const bool savingsAsked = bankCode == 1 && code != kTradeBankFirst + 2;
  const bool fundAsked = code == kTradeBankFirst + 2 || code == kTradeBankFirst + 3 ||
                         (bankCode == 2 && code == kTradeBankFirst + 1);
  // This compares with the current password, so after a successful 'K' the new one is required.
  if (savingsAsked && trade::RequestFieldText(request, trade::kSavingsPasswordField) != savingsPassword_)
    return RefusalAnswer(request, kWrongSavingsPasswordText);
  if (fundAsked && trade::RequestFieldText(request, trade::kFundPasswordField) != customer.password)
    return RefusalAnswer(request, kWrongFundPasswordText);
  const double amount = trade::RequestFieldValue<double>(request, trade::kTransferAmountField);
  // An amount that is none is refused as such, before what the bank or
  // the account holds is asked.
  const bool transfer = code == kTradeBankFirst + 2 || code == kTradeBankFirst + 3;
  if (transfer && !TransferAmount(amount)) return RefusalAnswer(request, kBadTransferAmountText);
  char text[64];
  switch (code) {
    case kTradeBankFirst + 1:  // 'H'
      // The text is composed in UTF-8, where the opening balance takes 26 bytes of the buffer;
      // Accepted converts it afterwards.
      std::snprintf(text, sizeof text, "储蓄余额：%.2f元", bank_);
      return Accepted(request, text);
    case kTradeBankFirst + 2:  // 'I': to the bank
      // The ledger decides first, and bank_ grows only once it has accepted, so a refused transfer
      // leaves the bank balance unchanged.
      if (!ledger.BankTransfer(false, bankCode, amount)) return RefusalAnswer(request, kTransferableShortText);
      bank_ += amount;
      return Accepted(request, kTransferDoneText);
    case kTradeBankFirst + 3:  // 'J': to the fund account
      // The bank balance is tested first, so the ledger is not touched when the bank is short.
      // Moving 20000 from the opening 50000 leaves 30000.
      if (amount > bank_ || !ledger.BankTransfer(true, bankCode, amount)) {
        return RefusalAnswer(request, kBankShortText);
      }
      bank_ -= amount;
      return Accepted(request, kTransferDoneText);
    default:  // 'K'
      if (bankCode != 1) return RefusalAnswer(request, kNoResultText);
      savingsPassword_ = trade::RequestFieldText(request, trade::kNewSavingsPasswordField);
      return Accepted(request, kPasswordChangedText);
  }
}

Bytes DemoServices::RiskAnswer(const Bytes& request) {
  const auto values = FieldValues(request);
  if (!values || values->size() != std::size(trade::RiskAnswerFields)) return RefusalAnswer(request, kBadFieldListText);
  const auto value = [&](const char* name) {
    // A missing field reads as empty text, which atoi turns into 0, so a missing question or
    // choice fails the range test below.
    const auto found = values->find(name);
    return found == values->end() ? std::string() : found->second;
  };
  const int question = std::atoi(value("QU_CODE").c_str());
  const int choiceCode = std::atoi(value("QU_CHOICE").c_str());
  // Undoes the code built in QuestionRow: 23 for question 2 gives choice 3. A code of another
  // question falls out of range, as 31 for question 2 gives 11.
  const int choice = choiceCode - 10 * question;
  // The range tests must stay ahead of the score test, since QuestionRow indexes its tables with
  // these values.
  if (question < 1 || question > kDemoQuestions || choice < 1 || choice > kDemoChoices ||
      std::atoi(value("CHOICE_SCORE").c_str()) != QuestionRow(question, choice).score) {
    return RefusalAnswer(request, kBadAnswerText);
  }
  // The finishing request must carry an answer that passes the checks above, but its score is not
  // added to the total.
  if (value("OPERATION_TYPE") == "2") {
    lastScore_ = score_;
    const int day = LocalDay();
    // Splits the yyyymmdd number: 20240305 gives 2024, 3 and 5, and so "2024-03-05".
    lastTestDate_ = platform::Printf("%04d-%02d-%02d", day / 10000, day / 100 % 100, day % 100);
    return AnswerFor(request);
  }
  // The reset comes before the addition, so the answer that starts a new assessment counts.
  // Answers of 10, 20 and 30 points then total 60, which is grade 3.
  if (value("STATUS") == "1") score_ = 0;
  score_ += QuestionRow(question, choice).score;
  return AnswerFor(request);
}

Bytes DemoServices::ContactChange(const Bytes& request, const DemoCustomer& customer) {
  const auto values = FieldValues(request);
  if (!values || values->size() != std::size(trade::ContactChangeFields)) return RefusalAnswer(request, kBadFieldListText);
  if (values->at("USER_PWD") != customer.password) return RefusalAnswer(request, kWrongPasswordText);
  // The length is counted in bytes, and the characters need not be digits.
  if (values->at("ZIP").size() != 6) return RefusalAnswer(request, kZipRequiredText);
  // Reached only after all checks, so a refused change keeps the previous values. LastContact
  // gives the new ones by position, from 0 for ADDRESS to 4 for EMAIL, whatever their order in the
  // request.
  contact_.clear();
  for (const char* name : {"ADDRESS", "ZIP", "TEL", "MOBILE_TEL", "EMAIL"}) contact_.push_back(values->at(name));
  return Accepted(request, kContactChangedText);
}

}  // namespace jysim
