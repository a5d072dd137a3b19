#include "client/queries/DZD.h"

#include <QDateEdit>
#include <QPushButton>

#include "client/orders/SortReportListCtrl.h"
#include "client/queries/DeliverySlipRows.h"
#include "client/shell/ClientDoc.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/MessageBox.h"

namespace {

constexpr const char* kPrintFormat =
    "特别提示：以下资料仅供参考，如有出入，以营业部提供的为准。\r\n\r\n    ****** 交割单 ******\r\n"
    "岚曜证券%s,资金账号:%s";
// Security code (B), shareholder account (Q) and asset account (R) keep
// their leading zeros.
constexpr int kTextColumns[] = {1, 16, 17};

}  // namespace

CDZD::CDZD(CQueryPageOwner& owner, QWidget* parent)
    : CQueryPage(owner, parent),
      list_(new CSortReportListCtrl(this)),
      first_(MakeDatePicker(kFirstDayId)),
      last_(MakeDatePicker(kLastDayId)) {
  MakeStatusLabel(QStringLiteral("交割单查询，请选好时间段后单击\"查询\"。"));
  platform::SetControlId(list_, kListId);
  StyleList(*list_);
  QPushButton* query = MakePushButton("查询", kQueryButtonId);
  query->setDefault(true);
  QPushButton* print = MakePushButton("打印", kSlipPrintButtonId);
  QPushButton* exportButton = MakePushButton("导出", kExportButtonId);

  LayOutDateRangePage(first_, last_, {query, print, exportButton}, list_);

  connect(query, &QPushButton::clicked, this, &CDZD::SendQuery);
  connect(print, &QPushButton::clicked, this, &CDZD::Print);
  connect(exportButton, &QPushButton::clicked, this, &CDZD::Export);
}

void CDZD::SendQuery() {
  const int firstDay = PickedDay(*first_);
  const int lastDay = PickedDay(*last_);
  SubmitToFrame(queries::BuildDeliverySlipQuery(owner_.FundAccount(), firstDay, lastDay));
  SetStatus(QString::fromStdString(queries::DeliverySlipWaitingText(firstDay, lastDay)));
}

void CDZD::ShowResult() {
  const CResultTable& slips = owner_.Document().m_DeliverySlips;
  std::vector<std::vector<std::string>> cells;
  for (size_t i = 0; i < slips.GetSize(); ++i)
    cells.push_back(queries::DeliverySlipCells(*queries::DeliverySlipAt(slips.Bytes(), i)));
  FillList(*list_, queries::kDeliverySlipTitles, cells);
  SetStatus(QString::fromStdString(queries::DeliverySlipResultText(cells.size())));
}

void CDZD::Print() {
  platform::MessageBox(this, "打印属性中“打印方向” 选 “横向”", "提示", platform::MB_OK);
  PrintList(*list_, PrintTitle(kPrintFormat));
}

void CDZD::Export() { ExportList(*list_, kExportTitle, kTextColumns); }
