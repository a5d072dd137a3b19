/*
 * Gives the shared fund list page its description (document table, control ids, titles and texts)
 * and turns each row of that table into cells.
 */
#include "client/funds/FoundCompany.h"

#include "client/funds/FundQueryRows.h"
#include "client/shell/ClientDoc.h"

namespace funds {
namespace {

FundList Description() {
  return {.table = &CClientDoc::m_FundCompanies,
          .listId = CFoundCompany::kListId,
          .printId = CFoundCompany::kPrintId,
          .templateText = "基金公司",
          .countFormat = "基金公司查询，共 %ld 条记录。",
          .noRowsText = "基金公司查询，共 0 条。",
          .printFormat = "特别提示：以下资料仅供参考，如有出入，以营业部提供的为准。\r\n\r\n    ****** 基金公司查询结果为 "
                         "******\r\n岚曜证券%s,资金账号:%s",
          .titles = kFundCompanyTitles};
}

}  // namespace

CFoundCompany::CFoundCompany(CPageServices& owner, QWidget* parent) : CFundListPage(owner, parent, Description()) {
  // Called here because virtual calls made in the base constructor would not yet reach this
  // class's RowCells.
  ShowResult();
}

std::vector<std::string> CFoundCompany::RowCells(std::span<const uint8_t> row) const {
  // A row that cannot be read becomes a default row.
  return FundCompanyCells(trade::RowAt<trade::FundCompanyRow>(row, 0).value_or(trade::FundCompanyRow{}));
}

}  // namespace funds
