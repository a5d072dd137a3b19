#include "client/widgets/SortReportListCtrl.h"

#include <QHeaderView>

#include <algorithm>
#include <cstddef>

#include "client/shell/SkinColours.h"
#include "client/widgets/ReportHeaderCtrl.h"
#include "client/widgets/ReportRows.h"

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

// A row that keeps the texts it was given and makes a cell's QString only
// when the cell is asked for: a list of many rows fills without a string
// and a variant a cell. A text set on the cell later (setText) takes its
// place. Cells take their column's alignment from the header unless one
// of them is given its own.
class CReportRow : public QTreeWidgetItem {
 public:
  static constexpr int kType = QTreeWidgetItem::UserType + 1;

  explicit CReportRow(std::vector<std::string> texts) : QTreeWidgetItem(kType), texts_(std::move(texts)) {}

  QVariant data(int column, int role) const override {
    QVariant value = QTreeWidgetItem::data(column, role);
    if (value.isValid()) return value;
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
      if (const std::string* text = GivenText(column)) return QString::fromStdString(*text);
    } else if (role == Qt::TextAlignmentRole && treeWidget()) {
      return treeWidget()->headerItem()->data(column, role);
    }
    return value;
  }

  // The cell's text as the row was given it, or null when the cell was set
  // since or the row has no text there.
  const std::string* GivenText(int column) const {
    if (column < 0 || static_cast<size_t>(column) >= texts_.size()) return nullptr;
    if (QTreeWidgetItem::data(column, Qt::DisplayRole).isValid()) return nullptr;
    return &texts_[static_cast<size_t>(column)];
  }

 private:
  std::vector<std::string> texts_;
};

}  // namespace

QTreeWidgetItem* CSortReportListCtrl::MakeRow(const std::vector<std::string>& texts) const {
  const size_t columns = std::min(static_cast<size_t>(std::max(columnCount(), 0)), texts.size());
  return new CReportRow({texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(columns)});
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
  if (!item) return {};
  if (item->type() == CReportRow::kType) {
    if (const std::string* text = static_cast<const CReportRow*>(item)->GivenText(column)) return *text;
  }
  return item->text(column).toStdString();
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
  const std::vector<size_t> order = widgets::SortedOrder({texts.begin(), texts.end()}, ascending);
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
  return widgets::IsEmphasisRow(titles, RowTexts(row)) ? shell::kEmphasisColour : QColor();
}
