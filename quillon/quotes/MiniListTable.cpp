#include "quillon/quotes/MiniListTable.h"

#include <algorithm>
#include <cmath>

void CMiniListTable::AddRow(RowTexts texts) {
  CTable::AddRow(texts);
  if (!m_rect.IsEmpty()) KeepLastRowInView();
}

void CMiniListTable::CalcLayout(platform::Dc* dc) {
  CTable::CalcLayout(dc);
  // Rows may have come while the cells had no room; none past the first
  // shown must stay hidden then.
  if (m_nTopRow > 0 && m_nRowCount - m_nTopRow < Fit()) KeepLastRowInView();
}

void CMiniListTable::KeepLastRowInView() {
  const int fit = Fit();
  // Before the first layout nothing fits: scrolling then would put the
  // first shown row past every row, and the layout would keep it there.
  if (fit <= 0) return;
  m_nTopRow = std::max(0, m_nRowCount - fit);
  CalcVisibleRows();
}

void CMiniListTable::AutoSizeColumns(platform::Dc*) {
  if (!m_bWidthsDirty) return;
  m_bWidthsDirty = 0;
  int shown = 0;
  for (const auto& column : m_Columns) shown += column->IsShown() && !column->IsHidden();
  if (shown == 0) return;
  const int width = static_cast<int>(std::lround(static_cast<double>(m_rcCells.Width()) / shown));
  int x = m_rect.left;
  for (const auto& column : m_Columns) {
    if (!column->IsShown()) continue;
    const int w = column->IsHidden() ? 0 : width;
    column->m_rect = RECT{x, m_rcHeader.top, x + w, m_rcHeader.bottom};
    x += w;
  }
}
