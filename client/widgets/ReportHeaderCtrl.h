// The header of the trading client's report lists: it draws an etched
// arrow in the sort column, pointing up for ascending order. A title asks
// for room beside the arrow, so that sorting by a column sized to its
// title does not cut the title.
#pragma once

#include <QHeaderView>

class CReportHeaderCtrl : public QHeaderView {
 public:
  explicit CReportHeaderCtrl(QWidget* parent = nullptr);

  // Moving the arrow to the empty last column hides it.
  void SetSortArrow(int column, bool ascending);
  int SortColumn() const { return sortColumn_; }
  bool Ascending() const { return ascending_; }

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  QSize sectionSizeFromContents(int logicalIndex) const override;

 private:
  int sortColumn_ = -1;
  bool ascending_ = true;
};
