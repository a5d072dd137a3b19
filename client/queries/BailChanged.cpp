/*
 * Sets up a date-range query page for the fund flow table: the constructor hands the base page a
 * fixed ListQuery and the column set, and the two overrides turn one row into cells and a row
 * count into the result line.
 */
#include "client/queries/BailChanged.h"

#include "client/shell/ClientDoc.h"
#include "common/TradeRequest.h"

namespace {

// Kept at namespace scope so that the array outlives the ListQuery that Query() returns by value.
constexpr int kTextColumns[] = {4, 5};

ListQuery Query() {
  return {.functionCode = kTradeFundFlow,
          .table = &CClientDoc::m_FundFlow,
          .listId = CBailChanged::kListId,
          .printButtonId = CBailChanged::kPrintId,
          .templateText = "资金流水查询，按TAB键在输入框和按钮之间切换。",
          .waitingFormat = "正在查询 %s至%s 内所有资金流水记录，请等待......",
          .printFormat = "特别提示：以下资料仅供参考，如有出入，以营业部提供的为准。\r\n\r\n    ****** 您的对账单查询结果为 ******\r\n岚曜证券%s,资金账号:%s",
          .exportTitle = CBailChanged::kExportTitle,
          .textColumns = kTextColumns};
}

}  // namespace

CBailChanged::CBailChanged(CPageServices& owner, QWidget* parent) : CDateRangePage(owner, parent, Query(), queries::FundFlowColumns()) {}

std::vector<std::string> CBailChanged::RowCells(std::span<const uint8_t> rows, size_t index) const {
  return queries::FundFlowCells(*trade::RowAt<trade::FundFlowRow>(rows, index));
}

std::string CBailChanged::ResultText(size_t count) const { return queries::FundFlowResultText(count); }
