/*
 * Checks the filter entries and row filter of the fixed-investment plan page, and the rule on
 * which agreements can be changed. Plan builds zeroed rows in the table's encoding, and both tests
 * compare results with expected text.
 */
#include "client/funds/FoundDtWh.h"

#include <gtest/gtest.h>

#include <cstring>

#include "client/shell/ResultTable.h"
#include "platform/CodePage.h"

namespace funds {
namespace {

// The row starts zeroed and each copy stops one byte short, so code and status stay terminated.
trade::InvestPlanRow Plan(const char* code, int32_t registrarNo, const char* status) {
  trade::InvestPlanRow row{};
  std::strncpy(row.code, code, sizeof row.code - 1);
  row.registrarNo = registrarNo;
  row.productId = registrarNo * 100;
  const std::string ansi = platform::Utf8ToAnsi(status);  // rows carry GB2312
  std::strncpy(row.status, ansi.c_str(), sizeof row.status - 1);
  return row;
}

// Index 0 means no restriction and a negative index selects nothing. Company 2 is B's and status 2
// is C's, so that pair gives an empty result.
TEST(FoundDtWh, FiltersPassRowsOfTheChosenCompanyAndStatus) {
  const std::vector<trade::InvestPlanRow> plans = {Plan("A", 1, "正常"), Plan("B", 2, "正常"), Plan("C", 1, "暂停")};
  const CResultTable noFunds(trade::kFundInfoRowSize);
  const auto companies = CompanyFilterEntries(plans, noFunds);
  const auto statuses = StatusFilterEntries(plans);
  ASSERT_EQ(companies.size(), 3u);
  EXPECT_EQ(companies[1].text, "读取中...");  // no fund information yet
  ASSERT_EQ(statuses.size(), 3u);
  struct {
    int company, status;
    std::string codes;
  } cases[] = {{0, 0, "ABC"}, {1, 0, "AC"}, {2, 0, "B"}, {1, 2, "C"}, {2, 2, ""}, {-1, 0, ""}, {0, -1, ""}};
  for (const auto& c : cases) {
    std::string codes;
    for (const auto& plan : FilterPlans(plans, companies, c.company, statuses, c.status)) codes += plan.code;
    EXPECT_EQ(codes, c.codes) << c.company << "/" << c.status;
  }
}

// The trailing space shows that the status must match exactly.
TEST(FoundDtWh, OnlyCancelledAndDueAgreementsCannotBeChanged) {
  EXPECT_EQ(CanModifyPlan(Plan("A", 1, "申请取消")), "[申请取消]的协议不允许修改");
  EXPECT_EQ(CanModifyPlan(Plan("A", 1, "到期扣款")), "协议状态为[到期扣款]时，不允许修改");
  EXPECT_FALSE(CanModifyPlan(Plan("A", 1, "正常")));
  EXPECT_FALSE(CanModifyPlan(Plan("A", 1, "申请取消 ")));
}

}  // namespace
}  // namespace funds
