// The report list of every list page but the funds page: columns are
// added one by one, rows come as texts, a click on a column title sorts
// the rows on that column (a second click reverses), and buy rows and
// rows with a positive profit or amount are drawn in dark red.
#pragma once

#include <QColor>

#include <span>
#include <string>
#include <vector>

#include "client/widgets/ReportListCtrl.h"

class CSortReportListCtrl : public CReportListCtrl {
 public:
  explicit CSortReportListCtrl(QWidget* parent = nullptr);

  // Appends a column; the alignment is Qt's left, right or centre.
  void AddColumn(const QString& title, Qt::Alignment alignment, int width);
  // The list's columns the first time (each as wide as its title); later
  // the rows are deleted and the arrow moves out of sight.
  void ResetColumns(std::span<const char* const> titles, Qt::Alignment alignment);
  // Appends a row of one text per column (missing texts are empty, extra
  // ones dropped) and returns its index.
  int AddRow(const std::vector<std::string>& texts);
  // Appends rows as AddRow does, all at once: the list takes them in one
  // step rather than one step a row.
  void AddRows(const std::vector<std::vector<std::string>>& rows);
  void DeleteAllRows();
  int GetColumnCount() const { return columnCount(); }
  int RowCount() const { return topLevelItemCount(); }
  std::string CellText(int row, int column) const;

  void SetBkColor(const QColor& colour);
  void SetTextBkColor(const QColor& colour);
  void SetTextColor(const QColor& colour);
  // A list whose rows must stay in their source's order does not sort.
  void SetSortable(bool sortable);

  // Sorts on the column as a click on its title does.
  void OnHeaderClick(int column);

  QColor RowTextColour(int row) const override;

 private:
  std::vector<std::string> RowTexts(int row) const;
  // A new row of the texts, not yet in the list.
  QTreeWidgetItem* MakeRow(const std::vector<std::string>& texts) const;

  bool sortable_ = true;
};
