#include "client/widgets/ReportListCtrl.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "client/widgets/ReportHeaderCtrl.h"

CReportListCtrl::CReportListCtrl(QWidget* parent) : QTreeWidget(parent), header_(new CReportHeaderCtrl(this)) {
  setHeader(header_);
  // setHeader applies the view's sorting (off: the lists sort themselves),
  // which also turns the titles' clicks off; they are what sorts.
  header_->setSectionsClickable(true);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  // A column drag or resize repaints the whole list.
  connect(header_, &QHeaderView::sectionResized, viewport(), qOverload<>(&QWidget::update));
  connect(header_, &QHeaderView::sectionMoved, viewport(), qOverload<>(&QWidget::update));
}

namespace {

constexpr int kProfitPositive = 1;

// Lists up to this many rows are measured cell by cell; longer ones rank
// their cells first and measure the widest few.
constexpr int kMeasureEveryRow = 64;
constexpr size_t kMeasuredCandidates = 16;

}  // namespace

int CReportListCtrl::ContentWidth(int column) const {
  const QTreeWidgetItem* root = invisibleRootItem();
  const int rows = root->childCount();
  if (rows <= kMeasureEveryRow) return sizeHintForColumn(column);
  // Laying a text out costs microseconds, a cell of 10,000 rows too many:
  // each text is ranked by the sum of its characters' widths (cached), and
  // the delegate sizes only the widest few, as it would size any cell.
  const QFontMetrics metrics = fontMetrics();
  std::vector<int> charWidths(0x10000, -1);
  std::vector<std::pair<int, int>> ranked;  // (width of the characters, row)
  ranked.reserve(static_cast<size_t>(rows));
  for (int row = 0; row < rows; ++row) {
    const QString text = root->child(row)->text(column);
    int width = 0;
    for (const QChar c : text) {
      int& known = charWidths[c.unicode()];
      if (known < 0) known = metrics.horizontalAdvance(c);
      width += known;
    }
    ranked.emplace_back(width, row);
  }
  const size_t candidates = std::min(kMeasuredCandidates, ranked.size());
  std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(candidates), ranked.end(),
                    [](const auto& a, const auto& b) { return a.first > b.first; });
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  int widest = 0;
  for (size_t k = 0; k < candidates; ++k) {
    const QModelIndex index = model()->index(ranked[k].second, column, rootIndex());
    widest = std::max(widest, itemDelegateForIndex(index)->sizeHint(option, index).width());
  }
  return widest;
}

void CReportListCtrl::AutoSizeColumns() {
  setUpdatesEnabled(false);
  const int columns = columnCount();
  for (int column = 0; column + 1 < columns; ++column) {
    const int content = ContentWidth(column);
    const int withTitle = std::max(content, header_->sectionSizeHint(column));
    setColumnWidth(column, std::max({content, withTitle, 10}) + 5);
  }
  if (columns > 0) setColumnWidth(columns - 1, 0);
  setUpdatesEnabled(true);
  viewport()->update();
}

void CReportListCtrl::AutoSizeColumn(int column) {
  const int content = ContentWidth(column);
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
  QStyleOptionViewItem coloured(options);
  coloured.palette.setColor(QPalette::Text, colour);
  QTreeWidget::drawRow(painter, coloured, index);
}
