/*
 * Sets up a flat list with whole-row selection and its own header, sizes its columns and colours
 * its rows. Row colours are not stored: each drawRow asks RowTextColour, which consults
 * profitSign_ when one is set.
 */
#include "client/orders/ReportListCtrl.h"

#include <QHeaderView>

#include <algorithm>

#include "client/orders/ReportHeaderCtrl.h"

namespace {

constexpr int kProfitPositive = 1;

}  // namespace

CReportListCtrl::CReportListCtrl(QWidget* parent) : QTreeWidget(parent), header_(new CReportHeaderCtrl(this)) {
  setHeader(header_);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  // A column drag or resize repaints the whole list.
  connect(header_, &QHeaderView::sectionResized, viewport(), qOverload<>(&QWidget::update));
  connect(header_, &QHeaderView::sectionMoved, viewport(), qOverload<>(&QWidget::update));
}

void CReportListCtrl::AutoSizeColumns() {
  setUpdatesEnabled(false);
  const int columns = columnCount();
  for (int column = 0; column + 1 < columns; ++column) {
    const int content = sizeHintForColumn(column);
    const int withTitle = std::max(content, header_->sectionSizeHint(column));
    // A content width of 40 under a title of 62 gives 67; an empty, untitled column still gets at
    // least 15.
    setColumnWidth(column, std::max({content, withTitle, 10}) + 5);
  }
  // The last column gets width 0; ResetSortArrow puts the arrow on this same column.
  if (columns > 0) setColumnWidth(columns - 1, 0);
  setUpdatesEnabled(true);
  viewport()->update();
}

void CReportListCtrl::AutoSizeColumn(int column) {
  const int content = sizeHintForColumn(column);
  // The margin of 10 is added to the wider of the two, so 40 and 62 give 72 here, not 67.
  const int withTitle = std::max(content, header_->sectionSizeHint(column)) + 10;
  setColumnWidth(column, std::max({content, withTitle, 10}));
}

void CReportListCtrl::ResetSortArrow() { header_->SetSortArrow(columnCount() - 1, false); }

QColor CReportListCtrl::RowTextColour(int row) const {
  if (profitSign_ && profitSign_(row) == kProfitPositive) return QColor(168, 4, 80);
  return {};
}

void CReportListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& options, const QModelIndex& index) const {
  const QColor colour = RowTextColour(index.row());
  if (!colour.isValid()) {
    QTreeWidget::drawRow(painter, options, index);
    return;
  }
  // The options are const, so a copy carries the changed text colour, which then affects this row
  // alone.
  QStyleOptionViewItem coloured(options);
  coloured.palette.setColor(QPalette::Text, colour);
  QTreeWidget::drawRow(painter, coloured, index);
}
