/*
 * Sets up the order list with its statistics, print and export buttons and a hidden cancel
 * command. Loading the rows and cancelling an order are inherited from the base page. ShowResult
 * has the orders loaded as cells, fills the list and then words the status line.
 */
#include "client/queries/EntrustList.h"

#include <QPushButton>

#include "client/widgets/SkinKit.h"
#include "client/widgets/SortReportListCtrl.h"
#include "platform/qt/WidgetKit.h"

namespace {

// Security code (D) and shareholder account (I) keep their leading zeros.
constexpr int kTextColumns[] = {3, 8};

// Members not named here, the function code and the list id among them, keep the defaults of
// ListQuery.
ListQuery Query() {
  return {.templateText = "委托查询",
          .waitingFormat = "正在查询 %s至%s 内所有委托记录，请等待......  ",
          .printFormat = queries::kOrderPrintFormat,
          .exportTitle = CEntrustList::kExportTitle,
          .textColumns = kTextColumns};
}

}  // namespace

CEntrustList::CEntrustList(CPageServices& owner, QWidget* parent, int waitTimeoutMs)
    : COrderListPage(owner, parent, Query(), waitTimeoutMs) {
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  AddButton("统计", kStatisticsButtonId, [this] { ShowStatistics(); });
  AddButton("打印", kPrintButtonId, [this] { Print(); });
  AddButton("导出", kExportButtonId, [this] { Export(); });
  // The cancel command has a button of its own that is never shown.
  auto* cancel = widgets::MakeButton(this, QStringLiteral("撤单"), kCancelCommandId, owner.Skinned());
  cancel->hide();
  // A disabled button does not emit clicked, so CancelOrder is reached this way only while the
  // button is enabled.
  cancel->setEnabled(false);
  connect(cancel, &QPushButton::clicked, this, &CEntrustList::CancelOrder);
  LayOut();
}

void CEntrustList::ShowResult() {
  FillList(*list_, queries::kOrderColumnTitles, LoadRows(&queries::OrderCells));
  SetStatus(QString::fromStdString(queries::OrderResultText(rows_.size())), Qt::black);
}
