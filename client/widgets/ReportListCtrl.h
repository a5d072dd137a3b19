// The report list of the trading client: rows of texts under a header
// with a sort arrow, columns sized to their contents with an empty last
// column of width 0, and rows coloured by a rule of the list's kind.
//
// This kind colours a row red when its owner says that the row's profit
// is positive (the funds and positions page).
#pragma once

#include <QColor>
#include <QTreeWidget>

#include <functional>

class CReportHeaderCtrl;

class CReportListCtrl : public QTreeWidget {
 public:
  // The profit sign of a row: 1 positive, 2 negative, 3 zero.
  using ProfitSign = std::function<int(int row)>;

  explicit CReportListCtrl(QWidget* parent = nullptr);

  CReportHeaderCtrl& Header() const { return *header_; }
  void SetProfitSign(ProfitSign sign) { profitSign_ = std::move(sign); }

  // Every column fits its content and title (at least 10 pixels, plus 5);
  // the last, empty column gets width 0.
  void AutoSizeColumns();
  // One column fits its content and title (plus 10).
  void AutoSizeColumn(int column);
  // The arrow moves to the empty last column, out of sight.
  void ResetSortArrow();

  // The colour a row's text is drawn in; invalid for the default.
  virtual QColor RowTextColour(int row) const;

 protected:
  void drawRow(QPainter* painter, const QStyleOptionViewItem& options, const QModelIndex& index) const override;

 private:
  // The width the column's cells ask for, as sizeHintForColumn answers
  // but over every row.
  int ContentWidth(int column) const;

  CReportHeaderCtrl* header_;
  ProfitSign profitSign_;
};
