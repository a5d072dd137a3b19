#include "client/funds/FoundEntrustList.h"
#include "client/funds/FoundWithdraw.h"

#include <gtest/gtest.h>

#include <QTreeWidget>

#include <cstring>
#include <string>

#include "client/widgets/SortReportListCtrl.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "testing/FakePageServices.h"

namespace funds {
namespace {

constexpr int kWaitMs = 1000;

void AddOrder(CResultTable& table, int32_t number, const char* business, const char* tag) {
  trade::FundOrderRow row{};
  row.orderNumber = number;
  std::strcpy(row.assetAccount, "800100000001");
  std::strcpy(row.fundAccount, "F98000001");
  std::strcpy(row.fundCode, "519001");
  std::strcpy(row.cancelTag, tag);
  const std::string text = platform::Utf8ToAnsi(business);
  std::memcpy(row.business, text.data(), text.size());
  table.Add({reinterpret_cast<const uint8_t*>(&row), sizeof row});
}

std::string TextAt(const TradeRequest& request, size_t offset) {
  return reinterpret_cast<const char*>(&request) + offset;
}

class FundOrderPageTest : public ::testing::Test {
 protected:
  FundOrderPageTest() {
    // A cancel that does not go out waits for nothing; the request is kept.
    services_.sendResult = kSubmitFailed;
    AddOrder(services_.document.m_FundOrders, 2001, "基金申购", "W2001");
    AddOrder(services_.document.m_FundOrders, 1901, "定期定额", "");
    AddOrder(services_.document.m_FundOrders, 2002, "基金赎回", "W2002");
  }

  // Selects the list row and cancels with the boxes answered as scripted;
  // what the boxes showed.
  std::vector<platform::MessageBoxRequest> Cancel(CFundOrderPage& page, int line, std::vector<int> answers) {
    auto& list = const_cast<CSortReportListCtrl&>(page.List());
    list.clearSelection();
    if (line >= 0) list.topLevelItem(line)->setSelected(true);
    platform::ScriptedMessageBoxes boxes(std::move(answers));
    page.CancelOrder();
    return boxes.Shown();
  }

  hollis::test::FakePageServices services_;
};

TEST_F(FundOrderPageTest, ACancelHitsTheOrderItsRowShowsAfterSortingAndARefill) {
  CFoundWithdraw page(services_, nullptr, kWaitMs);
  page.ShowResult();
  auto& list = const_cast<CSortReportListCtrl&>(page.List());
  list.OnHeaderClick(0);
  list.OnHeaderClick(0);  // descending: 2002, 2001, 1901
  ASSERT_EQ(list.CellText(0, 0), "2002");
  // Another page refills the shared table; the list still shows its orders.
  services_.document.m_FundOrders.RemoveAll();
  AddOrder(services_.document.m_FundOrders, 3001, "基金申购", "W3001");

  const auto shown = Cancel(page, 0, {platform::IDYES});
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "撤单确认");
  EXPECT_NE(shown[0].text.find("委 托 编 号：2002"), std::string::npos);
  ASSERT_EQ(services_.sent.size(), 1u);
  const TradeRequest& cancel = services_.sent[0];
  EXPECT_EQ(cancel.functionCode, kTradeFundOrderCancel);
  EXPECT_EQ(TextAt(cancel, 3), "800100000001");
  EXPECT_EQ(TextAt(cancel, 78), "2002");
  EXPECT_EQ(TextAt(cancel, 41), "W2002");  // this page carries the row's text back

  // "No" sends nothing.
  EXPECT_EQ(Cancel(page, 1, {platform::IDNO}).size(), 1u);
  EXPECT_EQ(services_.sent.size(), 1u);
}

TEST_F(FundOrderPageTest, TheQueryPageLeavesRegularDebitsAndTheTagAlone) {
  CFoundEntrustList query(services_, nullptr, kWaitMs);
  query.ShowResult();
  // The regular-investment debit: no box, no request.
  EXPECT_TRUE(Cancel(query, 1, {}).empty());
  EXPECT_TRUE(services_.sent.empty());
  EXPECT_EQ(Cancel(query, 0, {platform::IDYES}).size(), 1u);
  ASSERT_EQ(services_.sent.size(), 1u);
  EXPECT_EQ(TextAt(services_.sent[0], 78), "2001");
  EXPECT_EQ(TextAt(services_.sent[0], 41), "");

  // The cancellation page asks for the same debit.
  CFoundWithdraw withdraw(services_, nullptr, kWaitMs);
  withdraw.ShowResult();
  EXPECT_EQ(Cancel(withdraw, 1, {platform::IDNO}).size(), 1u);

  const auto none = Cancel(withdraw, -1, {platform::IDOK});
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0].text, "请选中一条委托记录");
  EXPECT_EQ(none[0].caption, "提示");
}

}  // namespace
}  // namespace funds
