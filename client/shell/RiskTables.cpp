/*
 * Level numbers are turned into names through two separate tables, one for users and one for
 * funds, and the document's rows supply the numbers to look up.
 */
#include "client/shell/RiskTables.h"

#include "client/shell/ClientDoc.h"
#include "client/shell/CustomerFacts.h"
#include "common/trade/FundRows.h"

namespace shell {
namespace {

const RiskLevelEntry kBuiltInLevels[] = {{0, "未评级"}, {1, "保守型"}, {2, "稳健型"}, {3, "积极型"}};


// The pointer leads into the table itself, so it is good only until that table is changed.
const std::string* FindLevel(const std::vector<RiskLevelEntry>& table, int level) {
  for (const RiskLevelEntry& entry : table) {
    if (entry.level == level) return &entry.name;
  }
  return nullptr;
}

}  // namespace

// Nothing is cleared first: a second call would double the entries, though lookups would still
// stop at the first match.
void CRiskTables::LoadRiskTables() {
  for (const RiskLevelEntry& entry : kBuiltInLevels) {
    user_.push_back(entry);
    fund_.push_back(entry);
  }
}

const std::string* CRiskTables::GetUserRiskName(int level) const { return FindLevel(user_, level); }
const std::string* CRiskTables::GetFundRiskName(int level) const { return FindLevel(fund_, level); }

std::string FormatRiskLevelText(const CClientDoc& document, const CRiskTables& tables) {
  const CustomerFacts customer = ReadCustomerFacts(document);
  if (!customer.riskKnown) return {};
  // Tested before the grade, so score 0 with grade 2 gives the notice, not a level.
  if (customer.score < 1) return "您未做风险级别评估。\r\n";
  const int32_t level = customer.grade;
  if (const std::string* name = tables.GetUserRiskName(level)) return "您当前的风险等级：" + *name + "\r\n";
  return "您当前的风险等级：" + std::to_string(level) + "\r\n";
}

int FindProductRiskGrade(const CClientDoc& document, int32_t productId) {
  for (const trade::FundInfoRow& fund : document.m_FundInfo.Rows<trade::FundInfoRow>()) {
    if (fund.productId == productId) return fund.riskGrade;
  }
  return -1;
}

}  // namespace shell
