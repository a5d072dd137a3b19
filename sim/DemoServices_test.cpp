#include "sim/DemoServices.h"

#include <gtest/gtest.h>

#include <cstring>

#include "common/TradeRequest.h"
#include "common/trade/AnswerRows.h"
#include "platform/CodePage.h"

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
  std::vector<std::vector<uint8_t>> answers;
  EXPECT_FALSE(services.Answer(Request(kTradeBankList, "800199999999"), customer, answers));
  EXPECT_FALSE(services.Answer(Request(kTradeCustomerRisk, customer.fundAccount), customer, answers))
      << "the grade is the fund book's until an assessment ends";
  ASSERT_TRUE(services.Answer(Request(kTradeBankList, customer.fundAccount), customer, answers));
  const TradeAnswer banks(answers.back());
  ASSERT_EQ(banks.RowCount(sizeof(trade::BankEntry)), 2u);
  trade::BankEntry first;
  std::memcpy(&first, banks.Row(0, sizeof first).data(), sizeof first);
  EXPECT_EQ(platform::AnsiToUtf8(std::string(trade::FieldView(first.name))), "岚曜银行");
  EXPECT_EQ(first.offered, 15);

  answers.clear();
  services.SetPartRows(4);
  ASSERT_TRUE(services.Answer(Request(kTradeRiskQuestions, customer.fundAccount), customer, answers));
  ASSERT_EQ(answers.size(), 3u);  // nine rows in parts of four
  size_t rows = 0;
  for (size_t i = 0; i < answers.size(); ++i) {
    const TradeAnswer part(answers[i]);
    EXPECT_EQ(part.HasMoreParts(), i + 1 < answers.size());
    rows += part.RowCount(trade::kRiskQuestionRowSize);
  }
  EXPECT_EQ(rows, size_t(kDemoQuestions * kDemoChoices));
}

}  // namespace
}  // namespace jysim
