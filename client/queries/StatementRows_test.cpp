// The cells and status texts of the fund flow, transfer record and
// allotment lists, and the checks and request of the password change.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "client/queries/PasswordChange.h"
#include "client/queries/StatementRows.h"
#include "platform/CodePage.h"

namespace {

// Stores the text as ANSI, cut to the field's size. No terminator is written: shorter texts rely
// on the row having been zeroed first, and a text as long as the field ends up without one.
template <size_t N>
void Put(char (&field)[N], const char* utf8) {
  const std::string ansi = platform::Utf8ToAnsi(utf8);
  std::memcpy(field, ansi.data(), std::min(ansi.size(), N));
}

// Fills every field the test looks at, including the three the list must leave out. Only the
// currency varies, so that two rows differ in nothing but their decimals.
queries::FundFlowRow Flow(char currency) {
  queries::FundFlowRow row{};
  Put(row.business, "证券卖出");
  Put(row.account, "A100000001");
  row.currency = currency;
  Put(row.date, "20261216");
  Put(row.time, "10:12:03");
  row.amount = 1845.25;
  row.balance = 51845.25;
  row.price = 18.5;
  row.quantity = 100;
  Put(row.dealNumber, "D000001");
  Put(row.code, "600003");
  Put(row.remark, "卖出");
  row.fee = 5.0;
  row.stampDuty = 1.25;
  row.transferFee = 0.1;
  return row;
}

// The expected cells stand in list order, not in the order Flow fills the fields. Currency '1'
// gives two decimals and '2' gives three, while the price has three in both.
TEST(StatementRowsTest, FundFlowCellsFollowTheColumnMapAndTheCurrencysDecimals) {
  const auto rmb = queries::FundFlowCells(Flow('1'));
  const std::vector<std::string> expected = {"20261216", "1845.25", "51845.25", "卖出", "A100000001", "600003",
                                             "100",      "18.500",  "5.00",     "1.25", "0.10",       ""};
  EXPECT_EQ(rmb, expected);
  ASSERT_EQ(rmb.size(), queries::FundFlowColumns().size());
  const auto dollars = queries::FundFlowCells(Flow('2'));
  EXPECT_EQ(dollars[1], "1845.250");
  EXPECT_EQ(dollars[8], "5.000");
  EXPECT_EQ(dollars[9], "1.250");
  // The business name, the time and the deal number are never shown.
  for (const std::string& cell : rmb) {
    // Searches for the full business name, since the remark "卖出" is a part of it and is rightly
    // shown.
    EXPECT_EQ(cell.find("证券卖出"), std::string::npos);
    EXPECT_NE(cell, "10:12:03");
    EXPECT_NE(cell, "D000001");
  }
  // Only the remark stands on the left.
  for (const queries::ListColumn& column : queries::FundFlowColumns())
    EXPECT_EQ(column.left, std::string(column.title) == "  备    注  ") << column.title;
}

TEST(StatementRowsTest, TransferAmountsAreFloatsAndMissingWhereNoMoneyMoves) {
  struct Case {
    const char* business;
    float amount;
    const char* shown;
  };
  // Floats of this size are 8 apart, so 123456789 is stored as 123456792. The last two cases carry
  // an amount of 12 to prove that the business text, not a zero amount, empties the cell.
  const Case cases[] = {
      {"银行转证券", 1000.5F, "1000.500"},
      {"银行转证券", 123456789.0F, "123456792.000"},  // the float's rounding shows
      {"查询余额", 12.0F, ""},
      {"修改密码", 12.0F, ""},
  };
  for (const Case& c : cases) {
    queries::TransferRow row{};
    Put(row.date, "20261216");
    row.currency = '1';
    row.bank = 3;
    Put(row.business, c.business);
    Put(row.message, "交易成功");
    row.amount = c.amount;
    const auto cells = queries::TransferCells(row);
    // An assertion rather than an expectation: the fixed indexes below must not be read if cells
    // are missing.
    ASSERT_EQ(cells.size(), queries::TransferColumns().size());
    EXPECT_EQ(cells[6], c.shown) << c.business;
    EXPECT_EQ(cells[2], "3");
    EXPECT_EQ(cells[3], c.business);
    EXPECT_EQ(cells[7], "交易成功");
  }
}

// The nine-digit order number must come back whole and without bytes of the following field, which
// shows that reading stops at the field's size.
TEST(StatementRowsTest, AllotmentCellsAndFullTextFields) {
  queries::AllotmentRow row{};
  Put(row.date, "20261216");
  Put(row.account, "A100000001");
  Put(row.orderNumber, "123456789");  // fills its field: no terminator
  Put(row.code, "780001");
  Put(row.name, "新股甲");
  row.count = 12;
  Put(row.firstNumber, "100012345");
  Put(row.winning, "未中签");
  const std::vector<std::string> expected = {"20261216", "A100000001", "新股甲",    "780001", "100012345",
                                             "12",       "123456789",  "未中签", ""};
  EXPECT_EQ(queries::AllotmentCells(row), expected);
  EXPECT_EQ(queries::AllotmentColumns().size(), expected.size());
}

// Counts 1 and 2 lie on either side of the point where the sorting hint appears. The blanks are
// compared as well, since they are what clears an earlier text.
TEST(StatementRowsTest, ResultTexts) {
  EXPECT_EQ(queries::FundFlowResultText(0), "资金流水查询结果共 0 笔。" + std::string(48, ' '));
  EXPECT_EQ(queries::FundFlowResultText(1), "资金流水查询结果共 1 笔。" + std::string(48, ' '));
  EXPECT_EQ(queries::FundFlowResultText(2), "资金流水查询结果共 2 笔，单击列表的表头可以排序。" + std::string(24, ' '));
  EXPECT_EQ(queries::TransferResultText(5), "银证转账查询结果共 5 笔。" + std::string(23, ' '));
  EXPECT_EQ(queries::AllotmentResultText(7), "配号查询结果共 7 笔。" + std::string(24, ' '));
  EXPECT_EQ(queries::RangeWaitingText("正在查询 %s至%s 内", 20261209, 20261216),
            "正在查询 2026年12月09日至2026年12月16日 内");
}

TEST(PasswordChangeTest, ChecksBeforeSending) {
  struct Case {
    const char *present, *fresh, *confirm;
    bool ready;
    queries::PasswordField focus;
    const char* message;
    bool clearNew;
  };
  using F = queries::PasswordField;
  // The first three cases each leave one field empty and expect the focus there; a missing
  // confirmation moves the focus without any message. Only the mismatch asks for the new entries
  // to be cleared.
  const Case cases[] = {
      {"", "1", "1", false, F::kPresent, "请输入原密码", false},
      {"1", "", "1", false, F::kNew, "请输入密码", false},
      {"1", "2", "", false, F::kConfirm, "", false},
      {"1", "abc1", "abd1", false, F::kNew, "两次输入的密码不一致,请重新输入", true},
      {"1", "abc1", "ABC1", true, F::kPresent, "", false},  // letter case does not count
  };
  for (const Case& c : cases) {
    const queries::PasswordCheck check = queries::CheckPasswordChange(c.present, c.fresh, c.confirm);
    // The entries are printed on failure, to tell which case of the table it was.
    EXPECT_EQ(check.ready, c.ready) << c.fresh << "/" << c.confirm;
    EXPECT_EQ(check.focus, c.focus);
    EXPECT_EQ(check.message, c.message);
    EXPECT_EQ(check.clearNew, c.clearNew);
  }
  // Blanks inside the text stay; a text of blanks alone becomes empty.
  EXPECT_EQ(queries::TrimBlanks("  12 34  "), "12 34");
  EXPECT_EQ(queries::TrimBlanks("   "), "");
}

TEST(PasswordChangeTest, TheRequestCarriesThePresentPasswordAndTheConfirmation) {
  const TradeRequest request = queries::BuildPasswordChange("800100000001", "888888", "ABCDEFGHIJKLMN");
  // Looks at the raw bytes, so a member that moves within the request fails the test even if it is
  // still filled correctly.
  const auto* bytes = reinterpret_cast<const char*>(&request);
  EXPECT_EQ(bytes[0], '9');
  EXPECT_STREQ(bytes + 3, "800100000001");
  EXPECT_STREQ(bytes + 16, "888888");
  // At most ten characters, with the terminator inside the field.
  EXPECT_STREQ(bytes + 111, "ABCDEFGHIJ");
  // Copied uncut, the fourteen characters would reach this byte and leave an 'L' in it.
  EXPECT_EQ(bytes[122], 0);
}

}  // namespace
