#include "client/orders/SortReportListCtrl.h"

#include <QHeaderView>

#include <algorithm>
#include <climits>

#include "client/orders/ReportHeaderCtrl.h"
#include "client/orders/ReportRows.h"
#include "client/shell/SkinColours.h"

CSortReportListCtrl::CSortReportListCtrl(QWidget* parent) : CReportListCtrl(parent) {
  setColumnCount(0);
  connect(&Header(), &QHeaderView::sectionClicked, this, [this](int column) {
    if (sortable_) OnHeaderClick(column);
  });
}

void CSortReportListCtrl::AddColumn(const QString& title, Qt::Alignment alignment, int width) {
  const int column = columnCount();
  setColumnCount(column + 1);
  QTreeWidgetItem* header = headerItem();
  header->setText(column, title);
  header->setTextAlignment(column, alignment | Qt::AlignVCenter);
  setColumnWidth(column, width);
}

void CSortReportListCtrl::ResetColumns(std::span<const char* const> titles, Qt::Alignment alignment) {
  DeleteAllRows();
  if (columnCount() > 0) {
    ResetSortArrow();
    return;
  }
  for (const char* title : titles) {
    const QString text = QString::fromUtf8(title);
    AddColumn(text, alignment, fontMetrics().horizontalAdvance(text) + 10);
  }
}

namespace {

// A row whose cells take their column's alignment from the header unless
// one of them is given its own: a list of many rows keeps no alignment a
// cell.
class CReportRow : public QTreeWidgetItem {
 public:
  QVariant data(int column, int role) const override {
    QVariant value = QTreeWidgetItem::data(column, role);
    if (role == Qt::TextAlignmentRole && !value.isValid() && treeWidget())
      return treeWidget()->headerItem()->data(column, role);
    return value;
  }
};

}  // namespace

QTreeWidgetItem* CSortReportListCtrl::MakeRow(const std::vector<std::string>& texts) const {
  // The row is filled before it joins the list: a cell set on a listed
  // row tells the view of its change. The last cell first, so that the
  // row makes room for its cells once.
  auto* item = new CReportRow;
  const int columns = std::min(columnCount(), static_cast<int>(std::min<size_t>(texts.size(), INT_MAX)));
  for (int column = columns - 1; column >= 0; --column)
    item->setText(column, QString::fromStdString(texts[static_cast<size_t>(column)]));
  return item;
}

int CSortReportListCtrl::AddRow(const std::vector<std::string>& texts) {
  addTopLevelItem(MakeRow(texts));
  return topLevelItemCount() - 1;
}

void CSortReportListCtrl::AddRows(const std::vector<std::vector<std::string>>& rows) {
  QList<QTreeWidgetItem*> items;
  items.reserve(static_cast<qsizetype>(rows.size()));
  for (const std::vector<std::string>& texts : rows) items.append(MakeRow(texts));
  addTopLevelItems(items);
}

void CSortReportListCtrl::DeleteAllRows() { clear(); }

std::string CSortReportListCtrl::CellText(int row, int column) const {
  const QTreeWidgetItem* item = topLevelItem(row);
  return item ? item->text(column).toStdString() : std::string();
}

std::vector<std::string> CSortReportListCtrl::RowTexts(int row) const {
  std::vector<std::string> texts;
  for (int column = 0; column < columnCount(); ++column) texts.push_back(CellText(row, column));
  return texts;
}

void CSortReportListCtrl::SetBkColor(const QColor& colour) {
  QPalette colours = palette();
  colours.setColor(QPalette::Base, colour);
  setPalette(colours);
}

void CSortReportListCtrl::SetTextBkColor(const QColor& colour) {
  QPalette colours = palette();
  colours.setColor(QPalette::AlternateBase, colour);
  setPalette(colours);
}

void CSortReportListCtrl::SetTextColor(const QColor& colour) {
  QPalette colours = palette();
  colours.setColor(QPalette::Text, colour);
  setPalette(colours);
}

void CSortReportListCtrl::SetSortable(bool sortable) {
  sortable_ = sortable;
  Header().setSectionsClickable(sortable);
}

void CSortReportListCtrl::OnHeaderClick(int column) {
  const bool ascending = !(column == Header().SortColumn() && Header().Ascending());
  Header().SetSortArrow(column, ascending);
  const int count = topLevelItemCount();
  std::vector<std::string> texts;
  texts.reserve(static_cast<size_t>(count));
  for (int row = 0; row < count; ++row) texts.push_back(CellText(row, column));
  const std::vector<size_t> order = orders::SortedOrder({texts.begin(), texts.end()}, ascending);
  // The rows leave and come back all at once: one at a time, each move
  // would shift every row after it.
  const QList<QTreeWidgetItem*> items = invisibleRootItem()->takeChildren();
  QList<QTreeWidgetItem*> sorted;
  sorted.reserve(items.size());
  for (size_t index : order) sorted.append(items[static_cast<qsizetype>(index)]);
  addTopLevelItems(sorted);
}

QColor CSortReportListCtrl::RowTextColour(int row) const {
  std::vector<std::string> titles;
  for (int column = 0; column < columnCount(); ++column) titles.push_back(headerItem()->text(column).toStdString());
  return orders::IsEmphasisRow(titles, RowTexts(row)) ? shell::kEmphasisColour : QColor();
}
