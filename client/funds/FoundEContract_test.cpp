/*
 * Checks the parts of the contract page that work without a window: removing signed plans,
 * building the signing values and sorting refusals. Product supplies zeroed plan rows, and the
 * cases run through tables of inputs and expected results.
 */
#include "client/funds/FoundEContract.h"

#include <gtest/gtest.h>

#include <cstring>

#include "common/trade/TradeCodes.h"

namespace funds {
namespace {

// The validity is copied as text, so a test can also pass an empty string or an impossible date.
trade::ContractProductRow Product(int32_t id, const char* validity) {
  trade::ContractProductRow row{};
  row.productId = id;
  std::strcpy(row.planCode, "JH0001");
  std::strcpy(row.validity, validity);
  return row;
}

TEST(FoundEContract, SignedPlansLeaveTheListInOrder) {
  trade::SignedContractRow signedOne{};
  signedOne.productId = 2;
  // One contract for product 2 removes the middle plan; 1 and 3 must keep their order.
  const auto left = RemoveSignedPlans({Product(1, ""), Product(2, ""), Product(3, "")}, std::span(&signedOne, 1));
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].productId, 1);
  EXPECT_EQ(left[1].productId, 3);
}

TEST(FoundEContract, TheSigningCarriesTheRiskMatchAndTheValidity) {
  struct {
    const char* match;
    // Only a '0' as the second character counts as a match, so texts too short to have one give
    // "2".
    const char* riskMatching;
  } cases[] = {{"10", "1"}, {"11", "2"}, {"1", "2"}, {"", "2"}};
  for (const auto& c : cases) {
    const auto values = ContractSigningValues(Product(5, "2027-12-31"), "800100000001", c.match, 3);
    ASSERT_TRUE(values);
    EXPECT_EQ((*values)[10], "20271231");
    EXPECT_EQ((*values)[16], c.riskMatching) << c.match;
    EXPECT_EQ((*values)[17], "3");
  }
  // Month 13 is no date, so no values are returned at all.
  EXPECT_FALSE(ContractSigningValues(Product(5, "2027-13-31"), "800100000001", "10", 3));
}

TEST(FoundEContract, AnEmptyListShowsInThePageWhateverTheGatewayAddsToItsText) {
  const struct {
    uint8_t function;
    const char* refusal;
    ContractRefusal kind;
    const char* text;
  } cases[] = {
      {kTradeSignedContracts, "没有查询结果!", ContractRefusal::kNoContracts, ""},
      {kTradeContractProducts, "没有查询结果!", ContractRefusal::kNoPlans, ""},
      {kTradeSignatureAgreement, "没有查询结果", ContractRefusal::kNoAgreement, ""},
      {kTradeContractSigning, "没有查询结果!", ContractRefusal::kNothing, ""},
      {kTradeContractSigning, "客户未开通该基金登记公司", ContractRefusal::kBox, "客户未开通该基金登记公司，请先进行基金开户。"},
      {kTradeContractSigning, "客户已经签署集合资产管理计划", ContractRefusal::kBox, "您已经签署了该集合资产管理计划，不必重复签署"},
      {kTradeSignedContracts, "系统忙", ContractRefusal::kBox, "系统忙"},
  };
  for (const auto& c : cases) {
    const ContractRefusalShown shown = ReadContractRefusal(c.function, c.refusal);
    EXPECT_EQ(shown.kind, c.kind) << c.refusal;
    EXPECT_EQ(shown.text, c.text) << c.refusal;
  }
}

}  // namespace
}  // namespace funds
