// Prints the rows of a report list: on every page the title with the page
// number at its right, the column headings in a grid, as many rows as fit,
// and the footer at the bottom. The columns keep the proportions of the
// list's columns and are stretched or squeezed to the paper's width.
#pragma once

#include <string>
#include <vector>

#include <QFont>
#include <QString>

#include "client/widgets/PrintJob.h"

class QTreeWidget;

class CListPrintJob : public CPrintJob {
 public:
  CListPrintJob();

  bool OnPreparePrinting(widgets::PrintInfo& info, bool setupOnly = false) override;
  void OnBeginPrinting(QPainter& painter, widgets::PrintInfo& info) override;
  void OnPrint(QPainter& painter, widgets::PrintInfo& info) override;

  // Set by the page before printing.
  void SetTitle(const QString& title) { title_ = title; }
  void SetFooter(const QString& footer) { footer_ = footer; }
  void SetPageFormat(const std::string& format) { pageFormat_ = format; }
  void SetList(const QTreeWidget* list) { list_ = list; }

  int RowsPerPage() const { return rowsPerPage_; }
  int MaxPage() const { return maxPage_; }
  // Column edges on the paper (count + 1), offsets from the left margin.
  const std::vector<int>& Columns() const { return x_; }
  int UsableWidth() const { return usable_.width(); }

 private:
  // The usable rectangle of the page: the drawing area less the margins.
  QRect UsableRect(const QPainter& painter, const widgets::PrintInfo& info) const;
  // Draws (or only measures) the title band; its height.
  int TitleBand(QPainter& painter, const QRect& area, int page, bool draw);
  void DrawCell(QPainter& painter, const QRect& cell, const QString& text, int column);

  // Margins in millimetres.
  int left_ = 10, top_ = 10, right_ = 10, bottom_ = 10;
  QString title_;
  QString footer_;
  std::string pageFormat_;
  const QTreeWidget* list_ = nullptr;
  QFont titleFont_;
  QFont footerFont_;
  QFont bodyFont_;
  int bodyHeight_ = 0;
  int titleHeight_ = 0;
  int footerBand_ = 0;
  std::vector<int> widths_;
  std::vector<int> x_;
  std::vector<Qt::Alignment> formats_;
  std::vector<QString> headings_;
  int rowCount_ = 0;
  int rowsPerPage_ = 1;
  int maxPage_ = 1;
  QRect usable_;
};

// Prints a report list under a title: the entry of the query pages' print
// button. The page number reads "Page %d of %d".
bool PrintReportList(const QTreeWidget& list, const QString& title, const QString& footer = {});
