// What the price panel's small lists share: a grid without title, header
// or lines whose shown columns split its width evenly (widening a column
// whose texts would not fit its share), and which keeps its last row in
// view as rows are added.
#pragma once

#include "quillon/objects/Table.h"

class CMiniListTable : public CTable {
 public:
  using CTable::CTable;

  // Appends and, with a rectangle to show it in, scrolls it into view.
  void AddRow(RowTexts texts) override;
  using CTable::AddRow;
  // The table's layout; rows that came before there was room for them end
  // with the last in view.
  void CalcLayout(platform::Dc* dc) override;
  // Every shown column the same width, when each one's widest text fits
  // that; otherwise each column gets its widest text and an equal part of
  // the width left over (all of them shrunk alike when even the texts do
  // not fit).
  void AutoSizeColumns(platform::Dc* dc) override;

 private:
  // The first row shown becomes the one that puts the last row at the
  // bottom; nothing while the cells have no room (before the first layout).
  void KeepLastRowInView();
};
