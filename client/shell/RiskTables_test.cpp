/*
 * Each test fills a document with raw rows, setting integers at byte offsets, and checks what the
 * lookups make of them. This ties the expected texts and grades to the packed layout as well as to
 * the logic.
 */
#include "client/shell/RiskTables.h"

#include <gtest/gtest.h>

#include <vector>

#include "client/shell/ClientDoc.h"
#include "platform/ByteOrder.h"

namespace shell {
namespace {

std::vector<uint8_t> Row(size_t size, std::initializer_list<std::pair<size_t, int32_t>> fields) {
  std::vector<uint8_t> row(size, 0);
  for (const auto& [offset, value] : fields) platform::StoreLE<int32_t>(row.data() + offset, value);
  return row;
}

TEST(RiskTables, LevelTextFromTheCustomerRiskTable) {
  CRiskTables tables;
  tables.LoadRiskTables();
  CClientDoc document;
  EXPECT_EQ(FormatRiskLevelText(document, tables), "");
  // Offset 16 is the score and 20 the grade: score 0 must win over the valid grade 2.
  document.m_CustomerRisk.Add(Row(104, {{16, 0}, {20, 2}}));
  EXPECT_EQ(FormatRiskLevelText(document, tables), "您未做风险级别评估。\r\n");
  // The text comes from the first row, so the old one has to go before the next case.
  document.m_CustomerRisk.RemoveAll();
  document.m_CustomerRisk.Add(Row(104, {{16, 1}, {20, 2}}));
  EXPECT_EQ(FormatRiskLevelText(document, tables), "您当前的风险等级：稳健型\r\n");
  document.m_CustomerRisk.RemoveAll();
  // Level 7 is outside the built-in 0 to 3, so the number itself is shown.
  document.m_CustomerRisk.Add(Row(104, {{16, 1}, {20, 7}}));
  EXPECT_EQ(FormatRiskLevelText(document, tables), "您当前的风险等级：7\r\n");
  ASSERT_NE(tables.GetFundRiskName(3), nullptr);
  EXPECT_EQ(*tables.GetFundRiskName(3), "积极型");
}

TEST(RiskTables, ProductGradeFromTheFundInformation) {
  CClientDoc document;
  EXPECT_EQ(FindProductRiskGrade(document, 5), -1);
  document.m_FundInfo.Add(Row(424, {{0, 4}, {380, 1}}));
  // The match is the second row, so the search has to pass product 4 first.
  document.m_FundInfo.Add(Row(424, {{0, 5}, {380, 3}}));
  EXPECT_EQ(FindProductRiskGrade(document, 5), 3);
  EXPECT_EQ(FindProductRiskGrade(document, 6), -1);
}

}  // namespace
}  // namespace shell
