// Printing of a result list: a title block on the first page, then the
// column headings and the rows page by page, each page with its footer
// ("Page %d of %d" filled with the page and the page count). Columns keep
// the proportions they have on screen, scaled to the page width.
#pragma once

#include <QRect>
#include <QString>

#include <vector>

class QPainter;
class QPrinter;
class CSortReportListCtrl;

class CListPrintJob {
 public:
  void SetTitle(const QString& title) { title_ = title; }
  void SetSubtitle(const QString& subtitle) { subtitle_ = subtitle; }
  void SetFooter(const QString& footer) { footer_ = footer; }
  void SetList(const CSortReportListCtrl* list) { list_ = list; }

  // Prints every row on the printer; false when the printer cannot start.
  bool Print(QPrinter& printer) const;

 private:
  int PageCount(int rowsOnFirst, int rowsPerPage) const;
  // The cells of one line, the list's column widths scaled to the page.
  std::vector<QRect> ColumnBoxes(int top, int lineHeight, int width) const;
  void DrawHeadings(QPainter& painter, int top, int lineHeight, int width) const;
  void DrawRow(QPainter& painter, int row, int top, int lineHeight, int width) const;

  QString title_;
  QString subtitle_;
  QString footer_ = QStringLiteral("Page %d of %d");
  const CSortReportListCtrl* list_ = nullptr;
};
