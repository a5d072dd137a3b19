#include "quillon/quotes/MiniListTable.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

void CMiniListTable::AutoSizeColumns(platform::Dc* dc) {
  if (!m_bWidthsDirty) return;
  m_bWidthsDirty = 0;
  std::vector<CGridColProp*> shown;
  for (const auto& column : m_Columns)
    if (column->IsShown() && !column->IsHidden()) shown.push_back(column.get());
  if (shown.empty()) return;
  const int area = m_rcCells.Width();
  const int n = static_cast<int>(shown.size());
  // The widest text of each column, over all its rows: a push that adds a
  // wider one sizes them again.
  std::vector<int> needs(shown.size(), 0);
  int needed = 0;
  for (int c = 0; c < n && dc; ++c) {
    for (const GridCell& cell : shown[static_cast<std::size_t>(c)]->m_Cells)
      needs[static_cast<std::size_t>(c)] = std::max(needs[static_cast<std::size_t>(c)], TextWidth(dc, cell.text));
    needed += needs[static_cast<std::size_t>(c)];
  }
  const int equal = static_cast<int>(std::lround(static_cast<double>(area) / n));
  const bool fitEqually = std::all_of(needs.begin(), needs.end(), [equal](int need) { return need <= equal; });
  std::vector<int> widths(shown.size(), equal);
  if (!fitEqually) {
    // The last column ends at the right edge, taking what rounding left.
    const double scale = needed > area ? static_cast<double>(area) / needed : 1.0;
    const int spare = needed > area ? 0 : area - needed;
    int left = area;
    for (int c = 0; c < n; ++c) {
      const int share = static_cast<int>(needs[static_cast<std::size_t>(c)] * scale) + spare / n;
      widths[static_cast<std::size_t>(c)] = c + 1 == n ? left : share;
      left -= share;
    }
  }
  int x = m_rect.left;
  std::size_t next = 0;
  for (const auto& column : m_Columns) {
    if (!column->IsShown()) continue;
    const int w = column->IsHidden() ? 0 : widths[next++];
    column->m_rect = RECT{x, m_rcHeader.top, x + w, m_rcHeader.bottom};
    x += w;
  }
}
