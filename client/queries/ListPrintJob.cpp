/*
 * Prints a list as lines of equal height on as many pages as its rows need. Print measures the
 * font and the title, works out how many rows the first and the later pages hold, and has
 * PageCount give the total before anything is drawn, because each footer names it. Headings and
 * rows take their cells from ColumnBoxes, so they line up. The job keeps only a pointer to the
 * list, which must live until Print returns.
 */
#include "client/queries/ListPrintJob.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

#include "client/orders/SortReportListCtrl.h"

namespace {
// Blank lines between the title block and the headings.
constexpr int kTitleGapLines = 1;

// The footer format with each "%d" replaced by the next number.
QString FillNumbers(QString format, std::initializer_list<int> numbers) {
  // The search goes on behind the inserted number. "Page %d of %d" with 2 and 5 becomes "Page 2 of
  // %d", then "Page 2 of 5". Numbers without a mark are dropped, and marks without a number stay
  // as they are.
  qsizetype from = 0;
  for (int number : numbers) {
    const qsizetype at = format.indexOf(QStringLiteral("%d"), from);
    if (at < 0) break;
    const QString text = QString::number(number);
    format.replace(at, 2, text);
    from = at + text.size();
  }
  return format;
}

}  // namespace

int CListPrintJob::PageCount(int rowsOnFirst, int rowsPerPage) const {
  const int rows = list_->RowCount();
  if (rows <= rowsOnFirst) return 1;
  // Rounds up, so a partly filled last page counts. With 30 rows on the first page and 40 on the
  // others, 70 rows give 1 + 79 / 40 = 2 pages and 71 rows give 1 + 80 / 40 = 3. An empty list
  // still has one page.
  return 1 + (rows - rowsOnFirst + rowsPerPage - 1) / rowsPerPage;
}

std::vector<QRect> CListPrintJob::ColumnBoxes(int top, int lineHeight, int width) const {
  const int columns = list_->GetColumnCount();
  int total = 0;
  for (int c = 0; c < columns; ++c) total += list_->columnWidth(c);
  std::vector<QRect> boxes;
  int x = 0;
  // A total of zero yields no boxes at all, which keeps the division below from dividing by zero.
  for (int c = 0; c < columns && total > 0; ++c) {
    // Rounding down keeps the sum within the page: widths 100, 50 and 50 on 1001 pixels give 500,
    // 250 and 250.
    const int w = list_->columnWidth(c) * width / total;
    boxes.emplace_back(x, top, w, lineHeight);
    x += w;
  }
  return boxes;
}

void CListPrintJob::DrawHeadings(QPainter& painter, int top, int lineHeight, int width) const {
  const std::vector<QRect> boxes = ColumnBoxes(top, lineHeight, width);
  for (size_t c = 0; c < boxes.size(); ++c)
    painter.drawText(boxes[c], Qt::AlignCenter, list_->headerItem()->text(static_cast<int>(c)));
  painter.drawLine(0, top + lineHeight - 1, width, top + lineHeight - 1);
}

void CListPrintJob::DrawRow(QPainter& painter, int row, int top, int lineHeight, int width) const {
  const std::vector<QRect> boxes = ColumnBoxes(top, lineHeight, width);
  for (size_t c = 0; c < boxes.size(); ++c) {
    const int column = static_cast<int>(c);
    // Cells follow the alignment set on their column's header item, though the headings themselves
    // are printed centred.
    const Qt::Alignment align = Qt::Alignment(list_->headerItem()->textAlignment(column)) | Qt::AlignVCenter;
    painter.drawText(boxes[c].adjusted(2, 0, -2, 0), align, QString::fromStdString(list_->CellText(row, column)));
  }
}

bool CListPrintJob::Print(QPrinter& printer) const {
  if (!list_) return false;
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const QRect page = painter.viewport();
  const QFontMetrics metrics(painter.font());
  const int lineHeight = metrics.height() + 4;
  const QRect titleBox = metrics.boundingRect(page, Qt::TextWordWrap, title_);
  // One of the two extra lines is for the subtitle, the other for the part of a line the division
  // drops. At 20 pixels a line, a title of 36 pixels reserves 1 + 2 + 1 = 4 lines, or 80 pixels,
  // and the drawing below uses 76.
  const int titleLines = titleBox.height() / lineHeight + 2 + kTitleGapLines;
  // Every page has its headings and its footer line.
  const int linesPerPage = std::max(3, page.height() / lineHeight - 2);
  // At least one row is planned for the first page, however tall the title is.
  const int rowsOnFirst = std::max(1, linesPerPage - titleLines);
  const int pages = PageCount(rowsOnFirst, linesPerPage);
  int row = 0;
  for (int number = 1; number <= pages; ++number) {
    // The painter starts on the first page, so a new one is begun only between pages.
    if (number > 1) printer.newPage();
    int top = 0;
    if (number == 1) {
      painter.drawText(QRect(0, 0, page.width(), titleBox.height()), Qt::TextWordWrap, title_);
      top = titleBox.height();
      painter.drawText(QRect(0, top, page.width(), lineHeight), Qt::AlignLeft, subtitle_);
      top += lineHeight * (1 + kTitleGapLines);
    }
    DrawHeadings(painter, top, lineHeight, page.width());
    top += lineHeight;
    const int rows = number == 1 ? rowsOnFirst : linesPerPage;
    for (int i = 0; i < rows && row < list_->RowCount(); ++i, ++row) {
      DrawRow(painter, row, top, lineHeight, page.width());
      top += lineHeight;
    }
    painter.drawText(QRect(0, page.height() - lineHeight, page.width(), lineHeight), Qt::AlignCenter,
                     FillNumbers(footer_, {number, pages}));
  }
  return painter.end();
}
