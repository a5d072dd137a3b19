#include "client/funds/FundRiskGrade.h"

#include <gtest/gtest.h>

#include <cstring>

#include "client/shell/RiskTables.h"

namespace funds {
namespace {

TEST(FundRiskGradeTest, AGradeCountsOnlyAfterATestAndAnUnnamedGradeShowsItsNumber) {
  shell::CRiskTables names;
  names.LoadRiskTables();
  const struct {
    int score, grade;
    const char* gradeCell;
    const char* remarkCell;
  } cases[] = {
      {0, 2, "未评估", ""},        // never tested: no grade, no remark
      {35, 2, "稳健型", "已评估"},  // a named grade
      {35, 9, "9", "已评估"},       // a grade the table does not name
  };
  for (const auto& c : cases) {
    trade::CustomerRiskRow row{};
    std::strcpy(row.fundAccount, "800100000001");
    row.score = c.score;
    row.grade = c.grade;
    std::strcpy(row.remark, "\xD2\xD1\xC6\xC0\xB9\xC0");  // 已评估 in GB2312
    const auto cells = RiskGradeCells(row, names);
    ASSERT_EQ(cells.size(), 6u);
    EXPECT_EQ(cells[1], std::to_string(c.score));
    EXPECT_EQ(cells[2], c.gradeCell) << c.grade;
    EXPECT_EQ(cells[4], c.remarkCell) << c.score;
  }
}

}  // namespace
}  // namespace funds
