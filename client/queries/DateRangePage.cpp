#include "client/queries/DateRangePage.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/orders/SortReportListCtrl.h"
#include "client/queries/QueryAnswer.h"
#include "client/queries/QueryRequest.h"
#include "client/shell/ClientDoc.h"
#include "client/shell/ColorLabel.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/MessageBox.h"

namespace {

QPushButton* MakeButton(QWidget* parent, const char* text, int id) {
  auto* button = new QPushButton(QString::fromUtf8(text), parent);
  platform::SetControlId(button, id);
  return button;
}

}  // namespace

CDateRangePage::CDateRangePage(CQueryPageOwner& owner, QWidget* parent, const DateRangeQuery& query)
    : CQueryPage(owner, parent),
      query_(query),
      list_(new CSortReportListCtrl(this)),
      first_(MakeDatePicker(kFirstDayId)),
      last_(MakeDatePicker(kLastDayId)) {
  CColorLabel* status = MakeStatusLabel(QString::fromUtf8(query_.templateText));
  platform::SetControlId(list_, query_.listId);
  StyleList(*list_);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  QPushButton* queryButton = MakeButton(this, "查询", kQueryButtonId);
  queryButton->setDefault(true);
  QPushButton* print = MakeButton(this, "打印", query_.printButtonId);
  QPushButton* exportButton = MakeButton(this, "导出", kExportButtonId);

  auto* controls = new QHBoxLayout;
  controls->addWidget(new QLabel(QStringLiteral("从"), this));
  controls->addWidget(first_);
  controls->addWidget(new QLabel(QStringLiteral("到"), this));
  controls->addWidget(last_);
  for (QPushButton* button : {queryButton, print, exportButton}) controls->addWidget(button);
  controls->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(status);
  layout->addLayout(controls);
  layout->addWidget(list_, 1);

  connect(queryButton, &QPushButton::clicked, this, &CDateRangePage::SendQuery);
  connect(print, &QPushButton::clicked, this, &CDateRangePage::Print);
  connect(exportButton, &QPushButton::clicked, this, &CDateRangePage::Export);
}

void CDateRangePage::SendQuery() {
  const int firstDay = PickedDay(*first_);
  const int lastDay = PickedDay(*last_);
  TradeRequest request = NewRequest(query_.functionCode);
  queries::PutDateRange(request, firstDay, lastDay);
  Submit(request);
  SetStatus(QString::fromStdString(queries::RangeWaitingText(query_.waitingFormat, firstDay, lastDay)));
}

void CDateRangePage::InsertColumns() {
  if (list_->GetColumnCount() > 0) return;
  // Each column as wide as its title and two blanks; the rows size them later.
  for (const queries::ListColumn& column : query_.columns) {
    const QString title = QString::fromUtf8(column.title);
    list_->AddColumn(title, column.left ? Qt::AlignLeft : Qt::AlignRight,
                     list_->fontMetrics().horizontalAdvance(title + QStringLiteral("  ")));
  }
}

void CDateRangePage::ShowResult() {
  InsertColumns();
  const std::span<const uint8_t> rows = (owner_.Document().*query_.table).Bytes();
  const size_t count = (owner_.Document().*query_.table).GetSize();
  std::vector<std::vector<std::string>> cells;
  for (size_t i = 0; i < count; ++i) cells.push_back(RowCells(rows, i));
  std::vector<const char*> titles;
  for (const queries::ListColumn& column : query_.columns) titles.push_back(column.title);
  FillList(*list_, titles, cells);
  SetStatus(QString::fromStdString(ResultText(cells.size())));
}

void CDateRangePage::OnAnswer(std::span<const uint8_t> answer) {
  const TradeAnswer head(answer);
  if (!head.IsValid() || head.FunctionCode() != query_.functionCode) return;
  const queries::ListAnswer filed = queries::FileListAnswer(owner_.Document().*query_.table, answer);
  if (filed.kind == queries::ListAnswerKind::kComplete || filed.kind == queries::ListAnswerKind::kEmpty)
    ShowResult();
  else if (filed.kind == queries::ListAnswerKind::kFailed)
    platform::MessageBox(this, filed.message, queries::kRefusalCaption, platform::MB_OK);
}

void CDateRangePage::Print() { PrintList(*list_, PrintTitle(query_.printFormat)); }

void CDateRangePage::Export() { ExportList(*list_, query_.exportTitle, query_.textColumns); }
