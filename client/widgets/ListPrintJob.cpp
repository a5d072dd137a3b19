/*
 * Prints a tree widget's top-level rows as a paged grid in three steps that must run in order.
 * Preparing copies the column widths, alignments, headings and the row count; beginning turns them
 * into paper measures with the printer's painter and fixes the page count; printing draws one page
 * from those measures. The cell texts are not copied but read from the list as each page is drawn,
 * so the list has to stay alive and unchanged until the job ends.
 */
#include "client/widgets/ListPrintJob.h"

#include <algorithm>

#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QPrinter>
#include <QTreeWidget>

#include "client/widgets/PrintLayout.h"
#include "platform/qt/FontFaces.h"

namespace {

constexpr int kMaxHeading = 127;
constexpr double kMmPerInch = 25.4;

QFont PrintFont(const char* face, int points) {
  QFont font(platform::MapFaceName(face));
  font.setPointSize(points);
  return font;
}

int TextHeight(QPainter& painter, const QFont& font) {
  painter.setFont(font);
  return painter.fontMetrics().boundingRect(QLatin1Char('X')).height();
}

// Reduces a header's alignment to its horizontal part, centre before right and left for the rest;
// DrawCell adds the vertical part itself.
Qt::Alignment ColumnAlignment(Qt::Alignment format) {
  if (format & Qt::AlignHCenter) return Qt::AlignHCenter;
  if (format & Qt::AlignRight) return Qt::AlignRight;
  return Qt::AlignLeft;
}

}  // namespace

CListPrintJob::CListPrintJob()
    : titleFont_(PrintFont("Arial", 12)), footerFont_(PrintFont("Times New Roman", 6)), bodyFont_(PrintFont("Arial", 8)) {}

bool CListPrintJob::OnPreparePrinting(widgets::PrintInfo& info, bool setupOnly) {
  info.minPage = 1;
  // Without a list, rows or columns there is nothing to lay out, and the job is turned down before
  // the measures are touched.
  if (!list_ || list_->topLevelItemCount() == 0 || list_->columnCount() == 0) return false;
  const QTreeWidgetItem* header = list_->headerItem();
  widths_.clear();
  formats_.clear();
  headings_.clear();
  for (int i = 0; i < list_->columnCount(); ++i) {
    // A hidden column keeps its place with width 0, so that one index serves the widths, formats,
    // headings and the list's own columns.
    widths_.push_back(list_->isColumnHidden(i) ? 0 : list_->columnWidth(i));
    formats_.push_back(ColumnAlignment(Qt::Alignment(header->textAlignment(i))));
    headings_.push_back(header->text(i).left(kMaxHeading));
  }
  rowCount_ = list_->topLevelItemCount();
  return CPrintJob::OnPreparePrinting(info, setupOnly);
}

QRect CListPrintJob::UsableRect(const QPainter& painter, const widgets::PrintInfo& info) const {
  const QPaintDevice* device = painter.device();
  // Millimetres to device dots, cut to whole ones: 10 mm at 600 dpi is 10 * 600 / 25.4 = 236.
  const auto across = [device](int mm) { return static_cast<int>(mm * device->logicalDpiX() / kMmPerInch); };
  const auto down = [device](int mm) { return static_cast<int>(mm * device->logicalDpiY() / kMmPerInch); };
  return info.drawRect.adjusted(across(left_), down(top_), -across(right_), -down(bottom_));
}

// Measures with the painter that will print, since font heights and column edges depend on its
// resolution. What the bands and the heading row leave of the usable height is shared out among
// the rows.
void CListPrintJob::OnBeginPrinting(QPainter& painter, widgets::PrintInfo& info) {
  bodyHeight_ = TextHeight(painter, bodyFont_) + 4;
  titleHeight_ = TextHeight(painter, titleFont_) + 4;
  usable_ = UsableRect(painter, info);
  x_ = widgets::ScaleColumns(widths_, usable_.width());
  // The heading and title bands move the top down, the footer band the
  // bottom up.
  const int titleBand = TitleBand(painter, usable_, 1, false);
  painter.setFont(footerFont_);
  footerBand_ = painter.boundingRect(usable_, Qt::TextWordWrap | Qt::AlignLeft, footer_).height() + 2;
  const int rowsHeight = usable_.height() - titleBand - bodyHeight_ - footerBand_;
  rowsPerPage_ = widgets::RowsPerPage(rowsHeight, bodyHeight_);
  maxPage_ = widgets::MaximumPage(rowCount_, rowsPerPage_);
  info.maxPage = maxPage_;
}

// Measuring and drawing share this path so that both wrap the text alike. The number is laid out
// first because the title gets only the width it leaves; the band is as high as the taller of the
// two, or 0 when both are empty.
int CListPrintJob::TitleBand(QPainter& painter, const QRect& area, int page, bool draw) {
  painter.setFont(titleFont_);
  int pageWidth = 0;
  int height = 0;
  if (!pageFormat_.empty()) {
    const QString number = QString::fromStdString(widgets::FormatPageNumber(pageFormat_, page, maxPage_));
    QRect box = painter.boundingRect(area, Qt::TextWordWrap | Qt::AlignRight, number);
    box.moveRight(area.right());
    if (draw) painter.drawText(box, Qt::TextWordWrap | Qt::AlignRight, number);
    pageWidth = box.width();
    height = box.height();
  }
  if (!title_.isEmpty()) {
    const QRect room(area.left(), area.top(), area.width() - pageWidth, area.height());
    const QRect box = painter.boundingRect(room, Qt::TextWordWrap | Qt::AlignLeft, title_);
    if (draw) painter.drawText(box, Qt::TextWordWrap | Qt::AlignLeft, title_);
    height = std::max(height, box.height());
  }
  return height;
}

// Draws only the left and top edges, so neighbours do not draw a shared line twice; OnPrint closes
// the right and bottom of the grid.
void CListPrintJob::DrawCell(QPainter& painter, const QRect& cell, const QString& text, int column) {
  painter.drawText(cell, Qt::AlignVCenter | formats_[size_t(column)] | Qt::TextSingleLine, text);
  painter.drawLine(cell.topLeft(), cell.bottomLeft());
  painter.drawLine(cell.topLeft(), cell.topRight());
}

void CListPrintJob::OnPrint(QPainter& painter, widgets::PrintInfo& info) {
  QRect area = usable_;
  painter.setBackgroundMode(Qt::TransparentMode);
  area.setTop(area.top() + TitleBand(painter, area, info.currentPage, true));

  painter.setFont(bodyFont_);
  const int columns = static_cast<int>(headings_.size());
  const auto cellAt = [&](int column, int top) {
    // A QRect made of two points includes both, so a cell's right edge is the next one's left
    // edge, and a cell is bodyHeight_ + 1 dots high.
    return QRect(QPoint(area.left() + x_[size_t(column)], top),
                 QPoint(area.left() + x_[size_t(column) + 1], top + bodyHeight_));
  };
  painter.drawRect(QRect(area.left(), area.top(), area.width(), bodyHeight_));
  for (int i = 0; i < columns; ++i) DrawCell(painter, cellAt(i, area.top()), headings_[size_t(i)], i);
  // The first row starts on the bottom line of the heading box.
  int top = area.top() + bodyHeight_;

  const widgets::RowSpan rows = widgets::RowsOfPage(info.currentPage, rowsPerPage_, rowCount_);
  for (int row = rows.first; row < rows.end; ++row) {
    const QTreeWidgetItem* item = list_->topLevelItem(row);
    QRect cell;
    for (int i = 0; i < columns; ++i) {
      cell = cellAt(i, top);
      DrawCell(painter, cell, item ? item->text(i) : QString(), i);
    }
    // After the loop the cell is the row's last one, whose right edge is still open.
    painter.drawLine(cell.topRight(), cell.bottomRight());
    // One more than bodyHeight_, as the cell includes its bottom dot: with a height of 40, a row
    // at 100 covers 100 to 140 and the next starts at 141.
    top += bodyHeight_ + 1;
  }
  painter.drawLine(area.left(), top, area.right(), top);

  painter.setFont(footerFont_);
  // Placed from the bottom of the usable area, not under the rows, so a short last page has its
  // footer at the same height.
  const QRect footer(area.left(), usable_.bottom() - footerBand_, area.width(), footerBand_);
  painter.drawText(footer, Qt::TextWordWrap | Qt::AlignLeft, footer_);
}

bool PrintReportList(const QTreeWidget& list, const QString& title, const QString& footer) {
  CListPrintJob job;
  job.SetTitle(title);
  job.SetFooter(footer);
  job.SetPageFormat("Page %d of %d");
  job.SetList(&list);
  return job.DoPrint();
}
