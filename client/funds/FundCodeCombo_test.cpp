#include "client/funds/FundCodeCombo.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <cstring>

#include "client/shell/ResultTable.h"
#include "platform/CodePage.h"

namespace funds {
namespace {

trade::FundInfoRow Fund(int32_t productId, const char* code, const char* nameUtf8, int32_t risk = 0) {
  trade::FundInfoRow row{};
  row.productId = productId;
  row.registrarNo = productId / 10;
  std::memcpy(row.code, code, std::min(std::strlen(code), sizeof row.code));
  const std::string name = platform::Utf8ToAnsi(nameUtf8);
  std::strncpy(row.name, name.c_str(), sizeof row.name - 1);
  row.nav = 1.5f;
  row.riskGrade = risk;
  return row;
}

// Code "WJCC" of one fund equals the initials of two later ones; a code
// with blanks around it; a row without a code.
CResultTable FundTable() {
  CResultTable table(sizeof(trade::FundInfoRow));
  const trade::FundInfoRow rows[] = {Fund(11, "WJCC", "货币增利"), Fund(12, " 519001  ", "稳健成长", 3),
                                     Fund(13, "519002", "稳健成长A"), Fund(14, "519003", "稳健成长", 4),
                                     Fund(15, "   ", "无代码")};
  for (const auto& row : rows) table.Add({reinterpret_cast<const uint8_t*>(&row), sizeof row});
  return table;
}

TEST(FundCodeComboTest, FindFundMatchesWholeCodesAndInitialsWithInitialsWinning) {
  const CResultTable table = FundTable();
  const struct {
    const char* typed;
    int row;
  } cases[] = {
      {"519001", 1},  // the code trimmed of its blanks
      {"wjcc", 3},    // initials in any case: the last fund of these initials, over the fund of that code
      {"WJCC", 3},
      {"wjcca", 2},   // initials of a name ending in an ASCII letter
      {"51900", -1},  // a prefix selects nothing
      {"", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(FindFund(&table, c.typed), c.row) << c.typed;
  EXPECT_EQ(FindFund(nullptr, "519001"), -1);
}

TEST(FundCodeComboTest, CodeOfEditTextCutsAtTheBlankOrAfterSixBytes) {
  EXPECT_EQ(CodeOfEditText(" 519001 稳健成长"), "519001");
  EXPECT_EQ(CodeOfEditText("5190019"), "519001");
  EXPECT_EQ(CodeOfEditText("   "), "");
}

TEST(FundCodeComboTest, ListsCodedFundsReportsMatchesAndGivesNoneValuesWithoutATable) {
  CFundCodeCombo box;
  EXPECT_EQ(box.GetProductId(), 0);
  EXPECT_EQ(box.GetNav(), -1.0f);
  EXPECT_EQ(box.GetRiskGrade(), 0);
  const CResultTable table = FundTable();
  box.OnSetFundTable(&table);
  EXPECT_EQ(box.count(), 4);  // not the row without a code
  EXPECT_EQ(box.itemText(1), QString::fromUtf8(" 519001   稳健成长"));

  std::vector<int> reported;
  QObject::connect(&box, &CFundCodeCombo::CodeSelected, [&](int row) { reported.push_back(row); });
  box.setEditText("51900");
  box.OnEditUpdate();
  box.setEditText("wjcc");
  box.OnEditUpdate();
  EXPECT_EQ(reported, (std::vector<int>{-1, 3}));
  EXPECT_EQ(box.GetProductId(), 14);
  EXPECT_EQ(box.GetRiskGrade(), 4);
  std::string code;
  EXPECT_TRUE(box.GetCode(code));
  EXPECT_EQ(code, "519003");

  // Backspace at the end of an item's text leaves the first five digits.
  box.lineEdit()->end(false);
  QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
  QCoreApplication::sendEvent(box.lineEdit(), &back);
  EXPECT_EQ(box.currentText(), "51900");
}

}  // namespace
}  // namespace funds
