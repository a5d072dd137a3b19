#include "client/orders/SortReportListCtrl.h"

#include <QHeaderView>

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

int CSortReportListCtrl::AddRow(const std::vector<std::string>& texts) {
  auto* item = new QTreeWidgetItem(this);
  const int columns = columnCount();
  for (int column = 0; column < columns && static_cast<size_t>(column) < texts.size(); ++column) {
    item->setText(column, QString::fromStdString(texts[static_cast<size_t>(column)]));
    item->setTextAlignment(column, Qt::Alignment(headerItem()->textAlignment(column)));
  }
  return topLevelItemCount() - 1;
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
  std::vector<std::vector<std::string>> rows;
  for (int row = 0; row < topLevelItemCount(); ++row) rows.push_back(RowTexts(row));
  const std::vector<size_t> order = orders::SortedRowOrder(rows, static_cast<size_t>(column), ascending);
  std::vector<QTreeWidgetItem*> items;
  while (topLevelItemCount() > 0) items.push_back(takeTopLevelItem(0));
  for (size_t index : order) addTopLevelItem(items[index]);
}

QColor CSortReportListCtrl::RowTextColour(int row) const {
  std::vector<std::string> titles;
  for (int column = 0; column < columnCount(); ++column) titles.push_back(headerItem()->text(column).toStdString());
  return orders::IsEmphasisRow(titles, RowTexts(row)) ? shell::kEmphasisColour : QColor();
}
