#include "client/funds/FoundAccount.h"

#include "client/funds/FundQueryRows.h"
#include "client/shell/ClientDoc.h"

namespace funds {
namespace {

FundList Description() {
  return {.table = &CClientDoc::m_FundAccounts,
          .listId = CFoundAccount::kListId,
          .printId = CFoundAccount::kPrintId,
          .templateText = "基金帐号",
          .countFormat = "基金帐号查询，共 %ld 条记录。",
          .noRowsText = "基金帐号共 0 条。",
          .printFormat = "特别提示：以下资料仅供参考，如有出入，以营业部提供的为准。\r\n\r\n    ****** 基金帐号查询结果为 "
                         "******\r\n岚曜证券%s,资金账号:%s",
          .titles = kFundAccountTitles};
}

}  // namespace

CFoundAccount::CFoundAccount(CPageServices& owner, QWidget* parent) : CFundListPage(owner, parent, Description()) {}

// The frame tells the page once the accounts are complete, and also after
// it emptied them for a customer without registrar accounts.
platform::LRESULT CFoundAccount::WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) {
  if (message != WM_FUNDACCOUNTS_READY) return CFundListPage::WindowProc(message, wParam, lParam);
  ShowResult();
  return 0;
}

std::vector<std::string> CFoundAccount::RowCells(std::span<const uint8_t> row) const {
  return FundAccountCells(trade::RowAt<trade::FundAccountRow>(row, 0).value_or(trade::FundAccountRow{}));
}

}  // namespace funds
