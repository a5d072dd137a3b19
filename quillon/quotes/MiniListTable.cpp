#include "quillon/quotes/MiniListTable.h"

#include <cmath>

void CMiniListTable::AddRow(RowTexts texts) {
  CTable::AddRow(texts);
  if (m_rect.IsEmpty()) return;
  CalcVisibleRows();
  ScrollToBottom();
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
