/*
 * Fills one list from a table of the document and leaves the row texts and the status text to the
 * derived page. ShowResult creates the columns at the first answer, then hands titles and cells to
 * FillList.
 */
#include "client/queries/DateRangePage.h"

#include "client/shell/ClientDoc.h"
#include "client/widgets/SortReportListCtrl.h"

// `columns` is kept as a span, not copied, so the array behind it must outlive the page.
CDateRangePage::CDateRangePage(CPageServices& owner, QWidget* parent, const ListQuery& query,
                               std::span<const queries::ListColumn> columns)
    : CListPage(owner, parent, query), columns_(columns) {
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  AddButton("打印", query_.printButtonId, [this] { Print(); });
  AddButton("导出", kExportButtonId, [this] { Export(); });
  LayOut();
}

void CDateRangePage::InsertColumns() {
  // ShowResult comes here for each answer; without this check a second one would add the columns
  // again.
  if (list_->GetColumnCount() > 0) return;
  // Each column as wide as its title and two blanks; the rows size them later.
  for (const queries::ListColumn& column : columns_) {
    const QString title = QString::fromUtf8(column.title);
    list_->AddColumn(title, column.left ? Qt::AlignLeft : Qt::AlignRight,
                     list_->fontMetrics().horizontalAdvance(title + QStringLiteral("  ")));
  }
}

void CDateRangePage::ShowResult() {
  InsertColumns();
  // query_.table is a pointer to member, so the derived page's query has to name its table.
  const CResultTable& table = owner_.Document().*query_.table;
  std::vector<std::vector<std::string>> cells;
  for (size_t i = 0; i < table.GetSize(); ++i) cells.push_back(RowCells(table.Bytes(), i));
  std::vector<const char*> titles;
  for (const queries::ListColumn& column : columns_) titles.push_back(column.title);
  FillList(*list_, titles, cells);
  SetStatus(QString::fromStdString(ResultText(cells.size())));
}
