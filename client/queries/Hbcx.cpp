#include "client/queries/Hbcx.h"

#include "client/shell/ClientDoc.h"
#include "common/TradeRequest.h"

namespace {

constexpr int kTextColumns[] = {1, 3, 4};

DateRangeQuery Query() {
  return {kTradeTransferRecords,
          &CClientDoc::m_BankTransfers,
          "银证划拨查询，请选好时间段后单击\"查询\"。按TAB键在输入框和按钮之间切换。",
          CHbcx::kListId,
          CHbcx::kPrintId,
          "正在查询 %s至%s 内所有银行转账记录，请等待...",
          "特别提示：以下资料仅供参考，如有出入，以营业部提供的为准。\r\n\r\n    ****** 您的委托查询结果为 ******\r\n岚曜证券%s,资金账号:%s",
          CHbcx::kExportTitle,
          kTextColumns,
          queries::TransferColumns()};
}

}  // namespace

CHbcx::CHbcx(CQueryPageOwner& owner, QWidget* parent) : CDateRangePage(owner, parent, Query()) {}

std::vector<std::string> CHbcx::RowCells(std::span<const uint8_t> rows, size_t index) const {
  return queries::TransferCells(*trade::RowAt<trade::TransferRow>(rows, index));
}

std::string CHbcx::ResultText(size_t count) const { return queries::TransferResultText(count); }
