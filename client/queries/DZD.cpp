/*
 * Shows the delivery slips that the document holds and prints or exports them. Query() gives the
 * base page the request and its texts; the constructor adds the two buttons. ShowResult only reads
 * the document's table, so the slips have to be filed there before it is called.
 */
#include "client/queries/DZD.h"

#include "client/queries/DeliverySlipRows.h"
#include "client/shell/ClientDoc.h"
#include "client/widgets/SortReportListCtrl.h"
#include "platform/qt/MessageBox.h"

namespace {

// Security code (B), shareholder account (Q) and asset account (R) keep
// their leading zeros.
constexpr int kTextColumns[] = {1, 16, 17};

ListQuery Query() {
  return {.functionCode = kTradeDeliverySlips,
          .listId = CDZD::kListId,
          .printButtonId = CDZD::kSlipPrintButtonId,
          .templateText = "交割单查询，请选好时间段后单击\"查询\"。",
          .waitingFormat = "正在查询 %s至%s 内所有交割单记录，请等待...",
          .printFormat = "特别提示：以下资料仅供参考，如有出入，以营业部提供的为准。\r\n\r\n    ****** 交割单 ******\r\n"
                         "岚曜证券%s,资金账号:%s",
          .exportTitle = CDZD::kExportTitle,
          .textColumns = kTextColumns};
}

}  // namespace

CDZD::CDZD(CPageServices& owner, QWidget* parent) : CListPage(owner, parent, Query()) {
  AddButton("打印", query_.printButtonId, [this] { Print(); });
  AddButton("导出", kExportButtonId, [this] { Export(); });
  LayOut();
}

void CDZD::ShowResult() {
  const CResultTable& slips = owner_.Document().m_DeliverySlips;
  std::vector<std::vector<std::string>> cells;
  // The optional from DeliverySlipAt is dereferenced unchecked; the bound by GetSize() keeps the
  // index inside the table.
  for (size_t i = 0; i < slips.GetSize(); ++i)
    cells.push_back(queries::DeliverySlipCells(*queries::DeliverySlipAt(slips.Bytes(), i)));
  FillList(*list_, queries::kDeliverySlipTitles, cells);
  SetStatus(QString::fromStdString(queries::DeliverySlipResultText(cells.size())));
}

void CDZD::Print() {
  platform::MessageBox(this, "打印属性中“打印方向” 选 “横向”", "提示", platform::MB_OK);
  // The qualified call runs the base printing; a plain Print() would enter this override again
  // without end.
  CListPage::Print();
}
