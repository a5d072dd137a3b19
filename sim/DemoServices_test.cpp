/*
 * Builds raw request records, hands them to DemoServices::Answer with a customer and a ledger, and
 * checks both the answer bytes and what moved in the ledger and the bank. Two helpers make the
 * records: one fills in the function code and the account, the other adds the fields of a bank
 * transfer on top. Within a test one service and one ledger serve every request, so an answered
 * question or a transfer shows in the requests after it. The expected sums and texts therefore
 * depend on the order of the cases.
 */
#include "sim/DemoServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include "common/TradeRequest.h"
#include "common/trade/AnswerRows.h"
#include "common/trade/FieldList.h"
#include "common/trade/FieldText.h"
#include "common/trade/FundRows.h"
#include "platform/CodePage.h"
#include "platform/Printf.h"
#include "sim/DemoLedger.h"

namespace jysim {
namespace {

// Gives the byte image of a record whose other fields are all zero. The vector copies the bytes,
// so the result outlives the local record.
std::vector<uint8_t> Request(uint8_t code, const std::string& account) {
  TradeRequest request{};
  request.functionCode = code;
  // One byte less than the field is copied, so the zero already in the last byte ends the text
  // even when an account is too long.
  std::strncpy(request.fundAccount, account.c_str(), sizeof request.fundAccount - 1);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&request);
  return {bytes, bytes + sizeof request};
}

TEST(DemoServices, BankListAndQuestionnaireOfTheDemoCustomerOnly) {
  DemoServices services;
  const DemoCustomer customer;
  DemoLedger ledger(customer, LocalDay());
  std::vector<std::vector<uint8_t>> answers;
  // Another customer's account gets no refusal here: the request is left unanswered and the call
  // returns false.
  EXPECT_FALSE(services.Answer(Request(kTradeBankList, "800199999999"), customer, ledger, answers));
  EXPECT_FALSE(services.Answer(Request(kTradeCustomerRisk, customer.fundAccount), customer, ledger, answers))
      << "the grade is the fund book's until an assessment ends";
  ASSERT_TRUE(services.Answer(Request(kTradeBankList, customer.fundAccount), customer, ledger, answers));
  const TradeAnswer banks(answers.back());
  ASSERT_EQ(banks.RowCount(sizeof(trade::BankEntry)), 2u);
  // The row is copied into an entry of its own, so the fields are read from a properly aligned
  // object.
  trade::BankEntry first;
  std::memcpy(&first, banks.Row(0, sizeof first).data(), sizeof first);
  // Names travel in the ANSI code page and are converted before they are compared with the UTF-8
  // literal.
  EXPECT_EQ(platform::AnsiToUtf8(std::string(trade::FieldView(first.name))), "岚曜银行");
  EXPECT_EQ(first.offered, 15);

  answers.clear();
  services.SetPartRows(4);
  ASSERT_TRUE(services.Answer(Request(kTradeRiskQuestions, customer.fundAccount), customer, ledger, answers));
  ASSERT_EQ(answers.size(), 3u);  // nine rows in parts of four
  size_t rows = 0;
  for (size_t i = 0; i < answers.size(); ++i) {
    const TradeAnswer part(answers[i]);
    // The first two of the three parts must announce more, the last must not.
    EXPECT_EQ(part.HasMoreParts(), i + 1 < answers.size());
    // 4 + 4 + 1 rows must add up to the nine of the questionnaire, so a row lost or doubled at the
    // edge of a part shows.
    rows += part.RowCount(trade::kRiskQuestionRowSize);
  }
  EXPECT_EQ(rows, size_t(kDemoQuestions * kDemoChoices));
}

// The questionnaire's texts are plain texts, and the grade of a finished
// assessment carries the day it was taken.
TEST(DemoServices, TheQuestionnaireIsPlainTextAndTheGradeDatedByTheLastTest) {
  DemoServices services;
  const DemoCustomer customer;
  DemoLedger ledger(customer, LocalDay());
  std::vector<std::vector<uint8_t>> answers;
  // 100 rows a part is more than the questionnaire has, so the last answer holds all of it.
  services.SetPartRows(100);
  ASSERT_TRUE(services.Answer(Request(kTradeRiskQuestions, customer.fundAccount), customer, ledger, answers));
  const TradeAnswer questions(answers.back());
  ASSERT_EQ(questions.RowCount(trade::kRiskQuestionRowSize), size_t(kDemoQuestions * kDemoChoices));
  for (uint32_t i = 0; i < questions.RowCount(trade::kRiskQuestionRowSize); ++i) {
    const auto row = trade::RowAt<trade::RiskQuestionRow>(questions.Row(i, trade::kRiskQuestionRowSize), 0);
    for (const std::string_view text : {trade::FieldView(row->questionText), trade::FieldView(row->choiceText)}) {
      EXPECT_EQ(text.find_first_of("<>&"), std::string_view::npos) << platform::AnsiToUtf8(std::string(text));
    }
  }

  // Every question answered with its first choice, then the closing request.
  TradeRequest head{};
  head.functionCode = kTradeRiskLast;
  std::strncpy(head.fundAccount, customer.fundAccount.c_str(), sizeof head.fundAccount - 1);
  // One pass more than there are questions; the extra one is the closing request.
  for (int question = 1; question <= kDemoQuestions + 1; ++question) {
    // The closing request names the last question again: with n questions, pass n + 1 is held at
    // n.
    const int asked = std::min(question, kDemoQuestions);
    // The values stand in the order of RiskAnswerFields. The first is 1 for an answer and 2 for
    // the closing request; the choice is numbered 10 * question + 1, so question 2 sends 21. Only
    // the first question carries a 1 in the next to last value.
    const std::string values[] = {question > kDemoQuestions ? "2" : "1", std::to_string(asked), "0", "",
                                  std::to_string(10 * asked + 1), "", "10", "", question == 1 ? "1" : "0",
                                  customer.fundAccount};
    answers.clear();
    ASSERT_TRUE(services.Answer(*trade::FieldListRequestBytes(head, trade::RiskAnswerFields, values), customer, ledger,
                                answers));
    // A refused answer ends the test here, since the grade read below rests on the whole run.
    ASSERT_EQ(TradeAnswer(answers.back()).Status(), 0) << question;
  }
  answers.clear();
  ASSERT_TRUE(services.Answer(Request(kTradeCustomerRisk, customer.fundAccount), customer, ledger, answers));
  const TradeAnswer grade(answers.back());
  ASSERT_EQ(grade.RowCount(sizeof(trade::CustomerRiskRow)), 1u);
  const auto row = trade::RowAt<trade::CustomerRiskRow>(grade.Row(0, sizeof(trade::CustomerRiskRow)), 0);
  // Each question brings 10. The closing request carries a 10 too, which must not be added again.
  EXPECT_EQ(row->score, 10 * kDemoQuestions);
  // The day is the number yyyymmdd: / 10000 leaves the year, / 100 % 100 the month and % 100 the
  // day.
  const int day = LocalDay();
  EXPECT_EQ(trade::FieldView(row->time), platform::Printf("%04d-%02d-%02d", day / 10000, day / 100 % 100, day % 100));
}

// A transfer request of bank 1 with both passwords right.
std::vector<uint8_t> Transfer(uint8_t code, double amount) {
  // Starts from the plain request and writes the transfer's fields at their byte offsets. The
  // texts are copied without an end mark, because the zeros already in the record end them.
  std::vector<uint8_t> request = Request(code, DemoCustomer().fundAccount);
  // The bank number is the character 1, not a binary one.
  std::memcpy(request.data() + 40, "1", 1);
  std::memcpy(request.data() + 45, kDemoSavingsPassword, std::strlen(kDemoSavingsPassword));
  std::memcpy(request.data() + 67, DemoCustomer().password.data(), DemoCustomer().password.size());
  // The double is copied bit for bit, so NaN and infinity reach the service unchanged.
  std::memcpy(request.data() + 80, &amount, sizeof amount);
  return request;
}

// Money moves between the bank and the customer's ledger: each transfer
// that goes through changes the cash, writes a fund-flow record and a
// transfer record; one the bank or the account cannot cover moves nothing.
TEST(DemoServices, TransfersMoveTheLedgersCashAndAreRecorded) {
  DemoServices services;
  const DemoCustomer customer;
  DemoLedger ledger(customer, LocalDay());
  const double available = ledger.Available();
  // The cases run in this order on one ledger and one bank. After the first two the bank holds 600
  // less than at the start, so asking for its full opening balance is too much. The account then
  // holds available + 600, so available + 1000 is 400 too much.
  const struct {
    const char* name;
    uint8_t code;
    double amount;
    const char* text;
    double cash;  // the change of the available cash
    const char* flow;
    const char* record;
  } cases[] = {
      {"to the fund account", kTradeBankFirst + 3, 1000, kTransferDoneText, 1000, "银行转存", "银行转证券"},
      {"to the bank", kTradeBankFirst + 2, 400, kTransferDoneText, -400, "银行转取", "证券转银行"},
      {"more than the bank holds", kTradeBankFirst + 3, kDemoBankBalance, kBankShortText, 0, nullptr, nullptr},
      {"more than may leave", kTradeBankFirst + 2, available + 1000, kTransferableShortText, 0, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const double before = ledger.Available();
    const size_t flows = ledger.FundFlows().size(), records = ledger.Transfers().size();
    std::vector<std::vector<uint8_t>> answers;
    ASSERT_TRUE(services.Answer(Transfer(c.code, c.amount), customer, ledger, answers));
    const TradeAnswer answer(answers.back());
    // A transfer that went through has its text at byte 40 of the answer; a refusal's text is read
    // through Message().
    EXPECT_EQ(platform::AnsiToUtf8(std::string(answer.Status() == 0 ? std::string(reinterpret_cast<const char*>(
                                                                          answers.back().data() + 40))
                                                                    : answer.Message())),
              c.text);
    EXPECT_DOUBLE_EQ(ledger.Available(), before + c.cash);
    // A null flow marks a case that must be refused, and then neither list may grow.
    if (c.flow == nullptr) {
      EXPECT_EQ(ledger.FundFlows().size(), flows);
      EXPECT_EQ(ledger.Transfers().size(), records);
      continue;
    }
    ASSERT_EQ(ledger.FundFlows().size(), flows + 1);
    EXPECT_EQ(platform::AnsiToUtf8(std::string(trade::FieldView(ledger.FundFlows().back().business))), c.flow);
    // The fund flow is signed, -400 for the transfer to the bank, while the transfer record below
    // keeps 400 and tells the direction by its business text.
    EXPECT_DOUBLE_EQ(ledger.FundFlows().back().amount, c.cash);
    ASSERT_EQ(ledger.Transfers().size(), records + 1);
    EXPECT_EQ(platform::AnsiToUtf8(std::string(trade::FieldView(ledger.Transfers().back().business))), c.record);
    EXPECT_FLOAT_EQ(ledger.Transfers().back().amount, static_cast<float>(c.amount));
  }
  EXPECT_DOUBLE_EQ(services.BankBalance(), kDemoBankBalance - 1000 + 400);
}

// An amount that is none is refused as such, whichever way it goes, before
// the bank's or the account's money is looked at, and moves nothing: below
// a fen, between two fen, not finite, or beyond what the float of the
// transfer record holds to the fen. A fen, and the most the record holds,
// go through.
TEST(DemoServices, ATransferAmountThatIsNoneIsRefusedAsSuch) {
  DemoServices services;
  const DemoCustomer customer;
  DemoLedger ledger(customer, LocalDay());
  // Returns the answer's text for either outcome. EXPECT_TRUE is used because an ASSERT macro
  // returns without a value, which a lambda returning a string does not allow.
  const auto text = [&](uint8_t code, double amount) {
    std::vector<std::vector<uint8_t>> answers;
    EXPECT_TRUE(services.Answer(Transfer(code, amount), customer, ledger, answers));
    const TradeAnswer answer(answers.back());
    return platform::AnsiToUtf8(answer.Status() == 0
                                    ? std::string(reinterpret_cast<const char*>(answers.back().data() + 40))
                                    : std::string(answer.Message()));
  };
  const uint8_t directions[] = {kTradeBankFirst + 2, kTradeBankFirst + 3};
  for (const uint8_t code : directions) {
    // From 131,072 (2^17) on a float steps by 1/64, or 0.015625, so 131072.01 is 0.005625 from the
    // nearest float, more than half a fen. 16777217 is 2^24 + 1, where floats step by 2.
    for (const double amount : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity(), std::numeric_limits<double>::denorm_min(),
                                0.009, 0.015, 100.001, 131072.01, 200000.01, 16777217.0, 1e15}) {
      SCOPED_TRACE(testing::Message() << code << " of " << amount);
      const double available = ledger.Available();
      const size_t flows = ledger.FundFlows().size(), records = ledger.Transfers().size();
      EXPECT_EQ(text(code, amount), kBadTransferAmountText);
      // Compared exactly, not within a tolerance: a refusal must leave the very same number.
      EXPECT_EQ(ledger.Available(), available);
      EXPECT_EQ(services.BankBalance(), kDemoBankBalance);
      EXPECT_EQ(ledger.FundFlows().size(), flows);
      EXPECT_EQ(ledger.Transfers().size(), records);
    }
  }

  const double available = ledger.Available();
  // A fen in and a fen out cancel, so the final sum needs only the two large transfers.
  EXPECT_EQ(text(kTradeBankFirst + 3, 0.01), kTransferDoneText);
  EXPECT_EQ(text(kTradeBankFirst + 2, 0.01), kTransferDoneText);
  EXPECT_EQ(text(kTradeBankFirst + 3, 49000), kTransferDoneText);
  // Without this much cash the next transfer would be refused for lack of money and would say
  // nothing about the record.
  ASSERT_GE(ledger.Available(), 131071.99);
  EXPECT_EQ(text(kTradeBankFirst + 2, 131071.99), kTransferDoneText);
  // The nearest float is 131071.9921875; times 100 it rounds to 13107199 fen.
  EXPECT_EQ(std::lround(ledger.Transfers().back().amount * 100), 13107199) << "the record holds every fen";
  EXPECT_NEAR(ledger.Available(), available + 49000 - 131071.99, 1e-6);
}

// The transfer record keeps its amount in a float: every fen below
// 131,072 yuan, above it only the amounts that lie within half a fen of a
// float. Those go through and are recorded to the fen; the others would
// be recorded as another amount and are refused as none, moving nothing.
TEST(DemoServices, ATransferAmountGoesThroughWhereverItsRecordKeepsItToTheFen) {
  DemoServices services;
  const DemoCustomer customer;
  DemoLedger ledger(customer, LocalDay());
  // Booked straight in the ledger, so the bank's balance sets no limit. The kept amounts below add
  // up to about 42.7 million, which this covers.
  ASSERT_TRUE(ledger.BankTransfer(true, 1, 67108864.0)) << "2^26 yuan, a float";
  // 131072.02 is 0.004375 from the float 131072.015625, within half a fen, and is kept. Just below
  // 2^23 floats step by 0.5, so 8388607.50 is exact and 8388607.01 is a whole fen off.
  const struct {
    double amount;
    bool kept;
  } cases[] = {
      {0.01, true},        {131071.99, true},   {131072.00, true},   {131072.01, false}, {131072.02, true},
      {200000.00, true},   {200000.01, false},  {200000.02, true},   {8388607.01, false}, {8388607.50, true},
      {16777216.00, true}, {16777217.00, false}, {16777218.00, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::fixed << c.amount);
    // The rule is checked by itself first, then through a whole request, so the two cannot drift
    // apart.
    EXPECT_EQ(TransferAmount(c.amount).has_value(), c.kept);
    const double available = ledger.Available();
    const size_t records = ledger.Transfers().size();
    std::vector<std::vector<uint8_t>> answers;
    ASSERT_TRUE(services.Answer(Transfer(kTradeBankFirst + 2, c.amount), customer, ledger, answers));
    const TradeAnswer answer(answers.back());
    if (!c.kept) {
      EXPECT_EQ(platform::AnsiToUtf8(std::string(answer.Message())), kBadTransferAmountText);
      EXPECT_EQ(ledger.Available(), available);
      EXPECT_EQ(ledger.Transfers().size(), records);
      continue;
    }
    EXPECT_EQ(answer.Status(), 0);
    EXPECT_NEAR(ledger.Available(), available - c.amount, 1e-6);
    ASSERT_EQ(ledger.Transfers().size(), records + 1);
    // 100.0 makes the product a double; as a float, fen counts above 2^24 would be rounded. The
    // record of 131072.02 gives 13107201.5625, which rounds to 13107202 as asked.
    EXPECT_EQ(std::llround(ledger.Transfers().back().amount * 100.0), std::llround(c.amount * 100));
  }
}

}  // namespace
}  // namespace jysim
