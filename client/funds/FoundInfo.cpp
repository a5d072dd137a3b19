/*
 * Shows the document's fund information table as a list. A description names the table, texts and
 * titles for CFundListPage, and RowCells turns each raw row into cells with the help of the
 * login's risk tables.
 */
#include "client/funds/FoundInfo.h"

#include "client/funds/FundQueryRows.h"
#include "client/shell/LoginResult.h"
#include "client/shell/ClientDoc.h"

namespace funds {
namespace {

FundList Description() {
  return {.table = &CClientDoc::m_FundInfo,
          .listId = CFoundInfo::kListId,
          .printId = CFoundInfo::kPrintId,
          .templateText = "基金信息",
          .countFormat = "基金代码查询，共 %ld 条记录。",
          .noRowsText = "基金代码查询，共 0 条。",
          .printFormat = "特别提示：以下资料仅供参考，如有出入，以营业部提供的为准。\r\n\r\n    ****** 基金代码查询结果为 "
                         "******\r\n岚曜证券%s,资金账号:%s",
          .titles = kFundInfoTitles};
}

}  // namespace

CFoundInfo::CFoundInfo(CPageServices& owner, QWidget* parent) : CFundListPage(owner, parent, Description()) {
  // Called from this constructor's body, so the overrides of this class are already in force and
  // risks_ is constructed.
  ShowResult();
}

void CFoundInfo::ShowResult() {
  // Copied before the base shows the rows, because RowCells reads risks_.
  owner_.LoginResult().CopyRiskTables(risks_);
  CFundListPage::ShowResult();
}

platform::LRESULT CFoundInfo::WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) {
  if (message != WM_FUNDINFO_READY) return CFundListPage::WindowProc(message, wParam, lParam);
  ShowResult();
  return 0;
}

std::vector<std::string> CFoundInfo::RowCells(std::span<const uint8_t> row) const {
  // When RowAt gives no row, a zeroed one is formatted instead, so the function still returns a
  // set of cells.
  return FundInfoCells(trade::RowAt<trade::FundInfoRow>(row, 0).value_or(trade::FundInfoRow{}), risks_);
}

}  // namespace funds
