// The funds and positions page over a frame of the test's own: the layout
// with and without fund shares, and which order page each action on a
// position asks for.
#include "client/queries/Account.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTreeWidgetItem>

#include <cstring>
#include <utility>
#include <vector>

#include "client/shell/LoginResult.h"
#include "client/widgets/OrderPrompts.h"
#include "client/queries/AccountFigures.h"
#include "client/shell/ClientDoc.h"
#include "client/widgets/SortReportListCtrl.h"
#include "platform/MessageBox.h"
#include "testing/FakePageServices.h"

namespace {

using FakeFrame = hollis::test::FakePageServices;

void AddPosition(CClientDoc& document, char market, const char* code) {
  trade::PositionRow row{};
  row.market = market;
  std::strcpy(row.code, code);
  row.total = 100;
  document.m_Positions.Add({reinterpret_cast<const uint8_t*>(&row), sizeof row});
}

class AccountTest : public ::testing::Test {
 protected:
  void SetUp() override {
    page.resize(800, 600);
    page.show();
  }
  void Select(int row) {
    CSortReportListCtrl& list = page.PositionsList();
    list.clearSelection();
    list.topLevelItem(row)->setSelected(true);
  }

  platform::ScriptedMessageBoxes boxes;
  FakeFrame frame;
  CAccount page{frame, nullptr};
};

TEST_F(AccountTest, FundSharesTakeTheLowerHalfOnlyWhenThereAreAny) {
  AddPosition(frame.document, '1', "600001");
  page.Show(shell::PageShow::Positions);
  page.OnFundSharesReady();
  EXPECT_TRUE(page.FundSharesList().isHidden());
  EXPECT_EQ(page.PositionsList().geometry(), QRect(0, 150, 800, 450));

  queries::FundShareRow share{};
  share.marketValue = 10;
  frame.document.m_FundShares.Add({reinterpret_cast<const uint8_t*>(&share), sizeof share});
  page.OnFundSharesReady();
  EXPECT_FALSE(page.FundSharesList().isHidden());
  EXPECT_EQ(page.PositionsList().geometry(), QRect(0, 150, 800, 225));
  EXPECT_EQ(page.FundSharesList().geometry().top(), 150 + 225 + 25);
  // The fund share's value counts towards the renminbi funds row.
  queries::FundsRow funds{};
  funds.currency = '1';
  frame.document.m_Funds.Add({reinterpret_cast<const uint8_t*>(&funds), sizeof funds});
  page.Show(shell::PageShow::Funds);
  EXPECT_EQ(page.FundsList().CellText(0, 4), "10.00");
}

TEST_F(AccountTest, ThirdBoardPositionsGoToTheirOwnPageOnlyFromTheListItself) {
  // Nothing held: the buttons do nothing, not even ask for a selection.
  page.OnSellButton();
  page.OnModifyCostButton();
  EXPECT_TRUE(boxes.Shown().empty());

  AddPosition(frame.document, '1', "600001");
  AddPosition(frame.document, '6', "430001");
  page.Show(shell::PageShow::Positions);
  // Without a selection the list's own actions do nothing.
  page.OnPositionDoubleClick();
  page.OnContextCommand(CAccount::kBuyCommand);
  EXPECT_TRUE(frame.sold.empty());
  EXPECT_TRUE(frame.bought.empty());

  Select(1);
  page.OnPositionDoubleClick();
  page.OnContextCommand(CAccount::kSellCommand);
  QTest::keyClick(&page.PositionsList(), Qt::Key_Return);
  page.OnSellButton();
  page.OnContextCommand(CAccount::kBuyCommand);
  const std::vector<std::pair<bool, int>> expected{{true, 1}, {true, 1}, {false, 1}, {false, 1}};
  EXPECT_EQ(frame.sold, expected);
  EXPECT_EQ(frame.bought, std::vector<std::string>{"430001"});
  EXPECT_TRUE(boxes.Shown().empty());
}

}  // namespace
