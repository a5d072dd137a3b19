/*
 * Supplies the query, columns, row texts and status text of the transfer records; CDateRangePage
 * does the rest.
 */
#include "client/queries/Hbcx.h"

#include "client/shell/ClientDoc.h"
#include "common/TradeRequest.h"

namespace {

constexpr int kTextColumns[] = {1, 3, 4};

// `table` tells the base page which table of the document to read; it has to be the one whose rows
// RowCells decodes as TransferRow.
ListQuery Query() {
  return {.functionCode = kTradeTransferRecords,
          .table = &CClientDoc::m_BankTransfers,
          .listId = CHbcx::kListId,
          .printButtonId = CHbcx::kPrintId,
          .templateText = "银证划拨查询，请选好时间段后单击\"查询\"。按TAB键在输入框和按钮之间切换。",
          .waitingFormat = "正在查询 %s至%s 内所有银行转账记录，请等待...",
          .printFormat = "特别提示：以下资料仅供参考，如有出入，以营业部提供的为准。\r\n\r\n    ****** 您的委托查询结果为 ******\r\n岚曜证券%s,资金账号:%s",
          .exportTitle = CHbcx::kExportTitle,
          .textColumns = kTextColumns};
}

}  // namespace

CHbcx::CHbcx(CPageServices& owner, QWidget* parent) : CDateRangePage(owner, parent, Query(), queries::TransferColumns()) {}

std::vector<std::string> CHbcx::RowCells(std::span<const uint8_t> rows, size_t index) const {
  // The optional is dereferenced unchecked, so `index` must be inside the table, as the loop in
  // ShowResult keeps it.
  return queries::TransferCells(*trade::RowAt<trade::TransferRow>(rows, index));
}

std::string CHbcx::ResultText(size_t count) const { return queries::TransferResultText(count); }
