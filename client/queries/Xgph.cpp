/*
 * Supplies the date-range page with what is particular to allotment numbers: the query's settings,
 * the columns, the cells of a row and the result text.
 */
#include "client/queries/Xgph.h"

#include <QDateEdit>

#include "client/shell/ClientDoc.h"
#include "common/TradeRequest.h"

namespace {

constexpr int kTextColumns[] = {1, 3};

ListQuery Query() {
  return {.functionCode = kTradeAllotmentNumbers,
          .table = &CClientDoc::m_AllotmentNumbers,
          .listId = CXgph::kListId,
          .printButtonId = CXgph::kPrintId,
          .templateText = "新股配号查询，请选好时间段后单击\"查询\"。按TAB键在输入框和按钮之间切换。",
          .waitingFormat = "正在查询 %s至%s 内所有配号记录，请等待......",
          .printFormat = "特别提示：以下资料仅供参考，如有出入，以营业部提供的为准。\r\n\r\n    ******   新股配号查询 ******\r\n岚曜证券%s,资金账号:%s",
          .exportTitle = CXgph::kExportTitle,
          .textColumns = kTextColumns};
}

}  // namespace

CXgph::CXgph(CPageServices& owner, QWidget* parent) : CDateRangePage(owner, parent, Query(), queries::AllotmentColumns()) {
  // The page opens on the last seven days up to today.
  FirstDayPicker()->setDate(FirstDayPicker()->date().addDays(-7));
}

std::vector<std::string> CXgph::RowCells(std::span<const uint8_t> rows, size_t index) const {
  // The row is dereferenced at once, so the index must lie within the rows passed in.
  return queries::AllotmentCells(*trade::RowAt<trade::AllotmentRow>(rows, index));
}

std::string CXgph::ResultText(size_t count) const { return queries::AllotmentResultText(count); }
