#include "client/funds/FoundAccount.h"
#include "client/funds/FoundCompany.h"

#include <gtest/gtest.h>

#include <cstring>

#include "client/shell/ClientDoc.h"
#include "client/shell/ColorLabel.h"
#include "client/widgets/SortReportListCtrl.h"
#include "common/trade/FundRows.h"
#include "testing/FakePageServices.h"

namespace funds {
namespace {

std::string Status(const CRequestPage& page) { return page.StatusLabel()->text().toStdString(); }

TEST(FundListPageTest, TheFramesMessageListsTheAccountsOrNoneAfterARefusal) {
  hollis::test::FakePageServices services;
  CFoundAccount accounts(services, nullptr);
  EXPECT_EQ(Status(accounts), "基金帐号");

  trade::FundAccountRow row{};
  row.registrarNo = 2;
  std::strcpy(row.fundAccount, "F98000002");
  services.document.m_FundAccounts.Add({reinterpret_cast<const uint8_t*>(&row), sizeof row});
  platform::SendMessage(accounts.GetHandle(), WM_FUNDACCOUNTS_READY, 0, 0);
  EXPECT_EQ(Status(accounts), "基金帐号查询，共 1 条记录。");
  EXPECT_EQ(accounts.List().CellText(0, 2), "F98000002");

  // The frame empties the table when the server says the customer has no
  // registrar account, and tells the page the same way.
  services.document.m_FundAccounts.RemoveAll();
  platform::SendMessage(accounts.GetHandle(), WM_FUNDACCOUNTS_READY, 0, 0);
  EXPECT_EQ(Status(accounts), "基金帐号共 0 条。");
  EXPECT_EQ(accounts.List().RowCount(), 0);

  // The company page shows what the document holds from the start.
  CFoundCompany companies(services, nullptr);
  EXPECT_EQ(Status(companies), "基金公司查询，共 0 条。");
}

}  // namespace
}  // namespace funds
