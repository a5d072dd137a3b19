#include "sim/DemoServices.h"

#include <gtest/gtest.h>

#include <cstring>

#include "common/TradeRequest.h"
#include "common/trade/AnswerRows.h"
#include "platform/CodePage.h"
#include "sim/DemoLedger.h"

namespace jysim {
namespace {

std::vector<uint8_t> Request(uint8_t code, const std::string& account) {
  TradeRequest request{};
  request.functionCode = code;
  std::strncpy(request.fundAccount, account.c_str(), sizeof request.fundAccount - 1);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&request);
  return {bytes, bytes + sizeof request};
}

TEST(DemoServices, BankListAndQuestionnaireOfTheDemoCustomerOnly) {
  DemoServices services;
  const DemoCustomer customer;
  DemoLedger ledger(customer, LocalDay());
  std::vector<std::vector<uint8_t>> answers;
  EXPECT_FALSE(services.Answer(Request(kTradeBankList, "800199999999"), customer, ledger, answers));
  EXPECT_FALSE(services.Answer(Request(kTradeCustomerRisk, customer.fundAccount), customer, ledger, answers))
      << "the grade is the fund book's until an assessment ends";
  ASSERT_TRUE(services.Answer(Request(kTradeBankList, customer.fundAccount), customer, ledger, answers));
  const TradeAnswer banks(answers.back());
  ASSERT_EQ(banks.RowCount(sizeof(trade::BankEntry)), 2u);
  trade::BankEntry first;
  std::memcpy(&first, banks.Row(0, sizeof first).data(), sizeof first);
  EXPECT_EQ(platform::AnsiToUtf8(std::string(trade::FieldView(first.name))), "岚曜银行");
  EXPECT_EQ(first.offered, 15);

  answers.clear();
  services.SetPartRows(4);
  ASSERT_TRUE(services.Answer(Request(kTradeRiskQuestions, customer.fundAccount), customer, ledger, answers));
  ASSERT_EQ(answers.size(), 3u);  // nine rows in parts of four
  size_t rows = 0;
  for (size_t i = 0; i < answers.size(); ++i) {
    const TradeAnswer part(answers[i]);
    EXPECT_EQ(part.HasMoreParts(), i + 1 < answers.size());
    rows += part.RowCount(trade::kRiskQuestionRowSize);
  }
  EXPECT_EQ(rows, size_t(kDemoQuestions * kDemoChoices));
}

// A transfer request of bank 1 with both passwords right.
std::vector<uint8_t> Transfer(uint8_t code, double amount) {
  std::vector<uint8_t> request = Request(code, DemoCustomer().fundAccount);
  std::memcpy(request.data() + 40, "1", 1);
  std::memcpy(request.data() + 45, kDemoSavingsPassword, std::strlen(kDemoSavingsPassword));
  std::memcpy(request.data() + 67, DemoCustomer().password.data(), DemoCustomer().password.size());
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
    EXPECT_EQ(platform::AnsiToUtf8(std::string(answer.Status() == 0 ? std::string(reinterpret_cast<const char*>(
                                                                          answers.back().data() + 40))
                                                                    : answer.Message())),
              c.text);
    EXPECT_DOUBLE_EQ(ledger.Available(), before + c.cash);
    if (c.flow == nullptr) {
      EXPECT_EQ(ledger.FundFlows().size(), flows);
      EXPECT_EQ(ledger.Transfers().size(), records);
      continue;
    }
    ASSERT_EQ(ledger.FundFlows().size(), flows + 1);
    EXPECT_EQ(platform::AnsiToUtf8(std::string(trade::FieldView(ledger.FundFlows().back().business))), c.flow);
    EXPECT_DOUBLE_EQ(ledger.FundFlows().back().amount, c.cash);
    ASSERT_EQ(ledger.Transfers().size(), records + 1);
    EXPECT_EQ(platform::AnsiToUtf8(std::string(trade::FieldView(ledger.Transfers().back().business))), c.record);
    EXPECT_FLOAT_EQ(ledger.Transfers().back().amount, static_cast<float>(c.amount));
  }
  EXPECT_DOUBLE_EQ(services.BankBalance(), kDemoBankBalance - 1000 + 400);
}

}  // namespace
}  // namespace jysim
