/*
 * Checks the row formatting without any page or widget: rows are built in memory, passed to the
 * cell and text functions, and compared with exact UTF-8 strings. Rows start zeroed and get their
 * text through Put in the ANSI code page, so the conversion back to UTF-8 is exercised as well.
 * The cases concentrate on the edges: full fields, unknown codes, zero counts and trailing blanks.
 */
#include "client/funds/FundQueryRows.h"

#include <gtest/gtest.h>

#include <cstring>

#include "client/shell/RiskTables.h"
#include "platform/CodePage.h"

namespace funds {
namespace {

// N is deduced from the field, so a longer text is cut at the field's size. No terminator is
// written: a shorter text ends only because the row was zeroed beforehand.
template <size_t N>
void Put(char (&field)[N], const char* utf8) {
  const std::string text = platform::Utf8ToAnsi(utf8);
  std::memcpy(field, text.data(), std::min(text.size(), N));
}

TEST(FundQueryRowsTest, CellsStopAtTheirFieldsAndCodesShowTheirNames) {
  // A name that fills its field has no terminator: its cell stops there
  // rather than running into the full name.
  trade::FundCompanyRow company{};
  company.registrarNo = 7;
  // All 17 bytes are filled, leaving no '\0' in the field; a reader that looked for one would run
  // on into the following data.
  std::memset(company.name, 'N', sizeof company.name);
  Put(company.fullName, "岚曜基金管理有限公司");
  const struct {
    char state;
    const char* cell;
  } states[] = {{'0', "正常交易"}, {'1', "暂停交易"}, {'2', ""}, {'\0', ""}};
  for (const auto& s : states) {
    company.state = s.state;
    EXPECT_EQ(FundCompanyCells(company),
              (std::vector<std::string>{"7", std::string(17, 'N'), "岚曜基金管理有限公司", s.cell, ""}))
        << s.state;
  }

  // Before the registrar texts arrive the first cell is the number and the
  // separator; a grade the table does not name shows its number.
  shell::CRiskTables risks;
  risks.LoadRiskTables();
  trade::FundInfoRow fund{};
  fund.registrarNo = 3;
  Put(fund.code, "519001");
  // 1.25 is exact in binary, so widening the float to double adds no stray digits at four
  // decimals.
  fund.nav = 1.25f;
  fund.riskGrade = 99;
  const auto cells = FundInfoCells(fund, risks);
  // Asserted rather than expected, because the checks below index into the vector.
  ASSERT_EQ(cells.size(), std::size(kFundInfoTitles));
  EXPECT_EQ(cells[0], "3 -- ");
  EXPECT_EQ(cells[3], "1.2500");
  EXPECT_EQ(cells[4], "");
  EXPECT_EQ(cells[8], "99");
}

TEST(FundQueryRowsTest, OrderCellsShowTheLargeRedemptionModeOfARedemptionOnly) {
  const struct {
    const char* business;
    char mode;
    const char* target;
    const char* modeCell;
  } cases[] = {
      {"基金赎回", '1', "", "未赎回部分自动顺延"},
      {"基金赎回", '0', "", "未赎回部分自动取消"},
      {"基金申购", '1', "", ""},
      {"基金转换", '0', "519001", ""},
  };
  // The purchase and conversion cases carry a valid mode byte on purpose: the empty cell must come
  // from the business, not from a missing mode.
  for (const auto& c : cases) {
    trade::FundOrderRow order{};
    Put(order.business, c.business);
    Put(order.targetCode, c.target);
    order.largeRedeem = c.mode;
    EXPECT_EQ(FundOrderCell(order, FundOrderField::LargeRedeem), c.modeCell) << c.business;
    EXPECT_EQ(FundOrderCell(order, FundOrderField::TargetCode), c.target) << c.business;
  }
}

// The blanks are part of the expected text: 47 after a zero count, 21 after the double-click hint.
TEST(FundQueryRowsTest, ResultTextsKeepTheirSuffixes) {
  const struct {
    std::string text, expected;
  } cases[] = {
      {FundOrderResultText("基金委托查询结果:共 %ld 条记录", 0),
       "基金委托查询结果:共 0 条记录。" + std::string(47, ' ')},
      {FundOrderResultText("基金委托查询结果:共 %ld 笔", 2),
       "基金委托查询结果:共 2 笔，双击当日的委托可进行撤单。" + std::string(21, ' ')},
      {FundDealResultText(0), "基金成交查询结果:共 0 条记录。" + std::string(47, ' ')},
      {CountLine("基金帐号查询，共 %ld 条记录。", "基金帐号共 0 条。", 0), "基金帐号共 0 条。"},
      {CountLine("基金帐号查询，共 %ld 条记录。", "基金帐号共 0 条。", 3), "基金帐号查询，共 3 条记录。"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}

}  // namespace
}  // namespace funds
