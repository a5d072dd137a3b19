/*
 * Lists one document table under a count line and prints it. A derived page supplies the
 * description and RowCells; ShowResult reads the table anew each time, so it also serves when the
 * table has been emptied.
 */
#include "client/funds/FundListPage.h"

#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>

#include "client/funds/FundQueryRows.h"
#include "client/shell/ClientDoc.h"
#include "client/shell/ColorLabel.h"
#include "client/widgets/SkinKit.h"
#include "client/widgets/SortReportListCtrl.h"
#include "platform/qt/WidgetKit.h"

namespace funds {
namespace {

// The count line and the print button 40 pixels to its right; the list below.
constexpr int kCountLeft = 10, kCountTop = 10, kCountWidth = 300, kLineHeight = 20;
constexpr int kPrintGap = 40, kPrintWidth = 60;
constexpr int kListTop = 40;

}  // namespace

// The description is copied, but its texts and titles are pointers and a span, so what they refer
// to must outlive the page.
CFundListPage::CFundListPage(CPageServices& owner, QWidget* parent, const FundList& description)
    : CRequestPage(owner, parent),
      description_(description),
      list_(platform::MakeControl<CSortReportListCtrl>(this, description.listId)),
      print_(widgets::MakeButton(this, QString::fromUtf8("打印"), description.printId, owner.Skinned())) {
  MakeStatusLabel(QString::fromUtf8(description.templateText));
  StyleList(*list_);
  connect(print_, &QPushButton::clicked, this, [this] { OnPrint(); });
}

void CFundListPage::ShowResult() {
  const CResultTable& table = owner_.Document().*description_.table;
  std::vector<std::vector<std::string>> rows;
  // Each row is handed over as raw bytes of the table's row size; RowCells has to know the row
  // type.
  for (size_t i = 0; i < table.GetSize(); ++i) rows.push_back(RowCells({table.GetAt(i), table.RowSize()}));
  SetStatus(QString::fromStdString(CountLine(description_.countFormat, description_.noRowsText, rows.size())),
            Qt::black);
  FillList(*list_, description_.titles, rows);
}

void CFundListPage::OnPrint() { PrintList(*list_, PrintTitle(description_.printFormat)); }

void CFundListPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (QWidget* count = platform::FindControl(this, kStatusLabelId)) {
    count->setGeometry(kCountLeft, kCountTop, kCountWidth, kLineHeight);
  }
  // The button starts at 10 + 300 + 40 = 350.
  print_->setGeometry(kCountLeft + kCountWidth + kPrintGap, kCountTop, kPrintWidth, kLineHeight);
  // Below a height of 40 the list gets height 0 rather than a negative one.
  list_->setGeometry(0, kListTop, width(), std::max(0, height() - kListTop));
}

}  // namespace funds
