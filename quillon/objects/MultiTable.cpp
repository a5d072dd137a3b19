/*
 * Lays a table's rows out in blocks side by side, each a full set of columns filled downwards
 * before the next begins. The column rectangles describe the leftmost block; drawing and hit tests
 * shift them by multiples of the block width. CalcVisibleRows derives the block and row counts
 * from the row height, the area and m_nTopRow, so it must run before scrolling or drawing.
 * m_nCurSel counts from m_nTopRow, not from the table's first row. Scroll bar moves, keys and cell
 * clicks set m_bPageChosen, which stops the table from following its newest rows.
 */
#include "quillon/objects/MultiTable.h"

#include "platform/qt/Gdi.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/market/settings/IniFile.h"
#include "quillon/uikit/SchemeFonts.h"
#include "quillon/objects/ScrollObj.h"

#include <QCursor>
#include <QMenu>

#include <algorithm>
#include <cstring>

namespace {
constexpr int kMultiTableFont = 7;

// Rounds up: 45 rows in blocks of 20 need (45 + 19) / 20 = 3 blocks. b must be positive, which the
// callers check first.
int CeilDiv(int a, int b) { return a <= 0 ? 0 : (a + b - 1) / b; }
}  // namespace

CMultiTable::CMultiTable(CObjectHost* owner, StockEntry31 stock) : CTable(owner, stock) {
  std::strcpy(m_szClassName, "CMultiTable");
  m_TitleCell.m_nFormat = kCellCentre;
}

// A percentage added to the row height; an empty section name means no setting and adds nothing.
int CMultiTable::ReadCellHeight() const {
  const char* section = GetCellSection();
  return *section ? CIniFile(GetCellSettingsPath()).ReadInt("CellHeight", section, 0) : 0;
}

// A percentage added to the column widths, 6 when nothing is set.
int CMultiTable::ReadCellWidth() const {
  const char* section = GetCellSection();
  return *section ? CIniFile(GetCellSettingsPath()).ReadInt("CellWidth", section, 6) : 6;
}

// Spans the first column's left edge to the last one's right edge, so the columns must stand in
// order. The height is that of the header alone.
void CMultiTable::GetBlockRect(RECT& out) const {
  out = RECT{};
  if (m_Columns.empty()) return;
  const RECT& first = m_Columns.front()->m_rect;
  out = RECT{first.left, first.top, m_Columns.back()->m_rect.right, first.bottom};
}

// Zero means there is no width to divide by, and callers stop on it.
int CMultiTable::BlockWidth() const {
  RECT block;
  GetBlockRect(block);
  return std::max(0, block.Width());
}

// Counts blocks that fit entirely, where BlocksAcross also counts a cut one: 500 pixels with
// blocks of 200 give 2 here and 3 there.
int CMultiTable::WholeBlocks() const {
  const int width = BlockWidth();
  return width > 0 ? m_rect.Width() / width : 0;
}

int CMultiTable::BlocksAcross() const {
  const int width = BlockWidth();
  return width > 0 ? CeilDiv(m_rect.Width(), width) : 0;
}

// Only the last shown block can be short: 35 visible rows at 20 a block give 20, then 15.
int CMultiTable::RowsOfBlock(int i) const {
  if (m_nRowsPerBlock <= 0) return 0;
  const int last = m_nVisibleRows % m_nRowsPerBlock;
  return (i == m_nBlocksShown - 1 && last != 0) ? last : m_nRowsPerBlock;
}

void CMultiTable::ReloadColors() {
  CTable::ReloadColors();
  SetFont(SchemeFont(kMultiTableFont));
}

void CMultiTable::SetRect(const RECT* rect) {
  if (!rect) return;
  // The table's own rectangle leaves out the scroll bar's strip.
  RECT given = m_rect;
  if (m_pHScroll) given.bottom += kScrollBarHeight;
  if (*rect == given) return;
  // Invalidated before and after the change, so that both the old and the new area are repainted.
  Invalidate(true);
  m_rect = *rect;
  if (m_pHScroll) m_rect.bottom -= kScrollBarHeight;
  InvalidateLayout();
  Invalidate(true);
}

void CMultiTable::CalcLayout(platform::Dc* dc) {
  if (m_pHScroll) {
    const RECT bar{m_rect.left, m_rect.bottom, m_rect.right, m_rect.bottom + kScrollBarHeight};
    m_pHScroll->SetRect(&bar);
  }
  CTable::CalcLayout(dc);
  // Works on the height the base layout leaves: 20 with a setting of 10 becomes 22. It must
  // precede CalcVisibleRows, which divides by this height.
  m_nRowHeight += ReadCellHeight() * m_nRowHeight / 100;
  CalcVisibleRows();
}

void CMultiTable::CalcVisibleRows() {
  const int blockWidth = BlockWidth();
  if (blockWidth == 0) {
    m_nTotalBlocks = m_nBlocksShown = m_nVisibleRows = 0;
    return;
  }
  const int rpb = m_nRowHeight > 0 ? std::max(0, m_rcCells.Height()) / m_nRowHeight : 0;
  // An area lower than one row keeps the earlier counts.
  if (rpb == 0) return;
  m_nRowsPerBlock = rpb;
  const int remaining = m_nRowCount - m_nTopRow;
  // Counts blocks from the top row on, not those of the whole table.
  m_nTotalBlocks = CeilDiv(remaining, rpb);
  m_nBlocksShown = std::min(CeilDiv(m_rect.Width(), blockWidth), m_nTotalBlocks);
  int lastRows = std::max(0, remaining) % rpb;
  // A short block is in view only when no further block follows. With 95 rows, 20 a block and room
  // for 3, top row 0 shows 60 rows; top row 60 leaves 35, shown as 20 + 15.
  if (lastRows == 0 || m_nBlocksShown < m_nTotalBlocks) lastRows = rpb;
  m_nVisibleRows = m_nBlocksShown > 0 ? rpb * (m_nBlocksShown - 1) + lastRows : 0;
  // A highlight on or past the last row goes to the last visible row; an empty table gets -1, no
  // highlight.
  if (m_nTopRow + m_nCurSel + 1 >= m_nRowCount) m_nCurSel = m_nVisibleRows - 1;
  // The scroll range reaches left by one block width for each full block of rows above the top
  // row: top row 40 at 20 a block starts two widths to the left.
  const int left = m_rect.left - (m_nTopRow / rpb) * blockWidth;
  m_rcBlock = RECT{left, m_rect.top, m_rect.left + blockWidth * m_nTotalBlocks, m_rect.top + rpb * m_nRowHeight};
  if (m_pHScroll) m_pHScroll->SetScrollInfo(m_rcBlock.left, m_rcBlock.right, m_rect.Width(), m_rect.left, true);
}

void CMultiTable::SetTopRow(int row) {
  const int rpb = m_nRowsPerBlock;
  if (rpb <= 0 || BlockWidth() == 0) return;
  const int whole = WholeBlocks();
  const int tail = m_nRowCount % rpb;
  // The top row that leaves the last row in the last whole block: 95 rows, 20 a block and 2 whole
  // blocks give 95 - 20 - 15 = 60. Zero or less means that all rows fit and nothing scrolls.
  const int largest = m_nRowCount - rpb * (whole - 1) - (tail ? tail : rpb);
  if (largest <= 0) return;
  const int before = m_nTopRow;
  m_nTopRow = row > largest ? largest : (row < 0 ? 0 : row);
  // Brings a highlight out of the cut block into the last whole one at the same height: with 2
  // whole blocks of 20, 45 becomes 25.
  if (m_nTopRow != before && m_nCurSel >= whole * rpb) m_nCurSel = rpb * (whole - 1) + m_nCurSel % rpb;
  CalcVisibleRows();
  Invalidate(true);
}

void CMultiTable::ScrollToBottom() {
  // SetTopRow stops at the top row that puts the last row into the last
  // whole block; a table narrower than one block keeps the plain bottom.
  if (WholeBlocks() > 0)
    SetTopRow(m_nRowCount);
  else
    CTable::ScrollToBottom();
}

void CMultiTable::ScrollToNewest() {
  if (m_nRowCount == 0) return;
  ScrollToBottom();
  // Set after scrolling, because the highlight is relative to the new top row. A user who has
  // chosen a page keeps the highlight.
  if (!m_bPageChosen) SetCurSel(m_nRowCount - 1 - m_nTopRow);
}

// Does nothing on a sorted table, whose last row need not be the newest. The result tells
// AutoSizeColumns whether other rows have come into view.
bool CMultiTable::FollowNewest() {
  if (!followsNewest_ || m_bPageChosen || m_pSortColumn || m_nRowCount == 0) return false;
  const int top = m_nTopRow;
  ScrollToNewest();
  return m_nTopRow != top;
}

// Positive steps go back towards the first row.
void CMultiTable::ScrollBlocks(int blocks) { SetTopRow(m_nTopRow - blocks * m_nRowsPerBlock); }

void CMultiTable::MoveSelection(int delta) {
  const int rpb = m_nRowsPerBlock;
  if (rpb <= 0) return;
  const int whole = WholeBlocks();
  const int next = m_nCurSel + delta;
  // Inside the whole blocks only the highlight moves; a step onto a place without a row is
  // ignored.
  if (next >= 0 && next < whole * rpb) {
    if (m_nTopRow + next >= m_nRowCount) return;
    m_nCurSel = next;
    InvalidateArea(&m_rcCells, true);
    return;
  }
  if (m_nTopRow + next > m_nRowCount - 1) {
    ScrollToBottom();
    m_nCurSel = m_nRowCount - 1 - m_nTopRow;
  } else if (m_nTopRow + next < 0) {
    if (m_nTopRow <= 0) return;
    m_nCurSel = 0;
    ScrollToTop();
    Invalidate(true);
  } else if (next < 0) {
    // Goes back one block. With 20 a block, top row 40 and highlight 0, a step up gives top row 20
    // and highlight 19, which is row 39. The highlight is set last, since SetTopRow may change it.
    SetTopRow(m_nTopRow - rpb);
    m_nCurSel = next + rpb;
  } else {
    SetTopRow(m_nTopRow + rpb);
    // Lands in the last whole block: from highlight 39 with 2 blocks of 20, a step down moves the
    // top row on by 20 and selects 20.
    m_nCurSel = next % rpb + (whole - 1) * rpb;
  }
}

// The line and page steps and the ratio are what the scroll bar calls, as
// well as the keys: each is the user's move.
void CMultiTable::LineRight() {
  m_bPageChosen = true;
  MoveSelection(m_nRowsPerBlock);
}
void CMultiTable::LineLeft() {
  m_bPageChosen = true;
  MoveSelection(-m_nRowsPerBlock);
}
// At least one block, so that paging still moves a table narrower than a block.
int CMultiTable::PageRows() const { return m_nRowsPerBlock * std::max(1, WholeBlocks()); }

void CMultiTable::PageRight() {
  m_bPageChosen = true;
  SetTopRow(m_nTopRow + PageRows());
}
void CMultiTable::PageLeft() {
  m_bPageChosen = true;
  SetTopRow(m_nTopRow - PageRows());
}

void CMultiTable::ScrollByRatio(int vertical, double ratio, int vertical2) {
  m_bPageChosen = true;
  if (vertical) {
    CTable::ScrollByRatio(vertical, ratio, vertical2);
    return;
  }
  if (m_nRowsPerBlock <= 0) return;
  // Moves from the present top row, not to an absolute place. 95 rows at 20 a block make 5 blocks,
  // so a ratio of 0.5 gives 2.5, cut to 2 blocks forward; the minus turns ScrollBlocks' direction
  // round.
  ScrollBlocks(-static_cast<int>(ratio * CeilDiv(m_nRowCount, m_nRowsPerBlock)));
}

int CMultiTable::OnKeyDown(unsigned key, unsigned) {
  switch (key) {
    case VK_PRIOR: PageLeft(); break;
    case VK_NEXT: PageRight(); break;
    case VK_END: ScrollToBottom(); break;
    case VK_HOME: ScrollToTop(); break;
    case VK_LEFT: LineLeft(); break;
    case VK_RIGHT: LineRight(); break;
    case VK_UP: MoveSelection(-1); break;
    case VK_DOWN: MoveSelection(1); break;
    // Returns before the flag is set, so a key not taken here does not stop the following of new
    // rows.
    default: return 0;
  }
  // Every key the table takes moves its page or its highlight.
  m_bPageChosen = true;
  return 1;
}

int CMultiTable::OnLButtonDown(unsigned flags, int x, int y) {
  // Only the width counts: a list without a header row has column
  // rectangles of no height.
  const int width = BlockWidth();
  if (width <= 0) return 0;
  // The block under the pointer, held to the existing ones: a click right of the last block counts
  // for that block.
  const int d = std::max(0, std::min((x - m_rcCells.left) / width, m_nTotalBlocks - 1));
  if (m_rcCells.Contains(x, y)) {
    m_bPageChosen = true;
    if (m_nRowHeight > 0) SetCurSel((y - m_rcCells.top) / m_nRowHeight + d * m_nRowsPerBlock);
  } else if (m_rcHeader.Contains(x, y)) {
    for (const auto& column : m_Columns) {
      const RECT& r = column->m_rect;
      // Shifts the column to the clicked block and leaves out 2 pixels at either side, where a
      // click sorts nothing.
      const RECT hit{r.left + 2 + d * width, r.top, r.right - 2 + d * width, r.bottom};
      if (!hit.Contains(x, y)) continue;
      SortByColumn(column.get());
      break;
    }
  }
  return CBaseObject::OnLButtonDown(flags, x, y);
}

int CMultiTable::OnRButtonDown(unsigned, int, int) {
  if (!m_pOwner) return 0;
  QMenu menu;
  menu.addAction(QStringLiteral("属性"))->setData(kCmdTableProperties);
  menu.addAction(QStringLiteral("导出到 Excel 表..."))->setData(kCmdTableExport);
  if (const unsigned id = m_pOwner->TrackPopupMenu(menu, QCursor::pos())) m_pOwner->OnCommand(id);
  return 1;
}

void CMultiTable::DrawHeader(platform::Dc* dc, const RECT*) {
  const int width = BlockWidth();
  if (width == 0) return;
  DrawHeaderLines(dc);
  const int blocks = BlocksAcross();
  const std::string sorted =
      m_pSortColumn ? m_pSortColumn->GetCaption() + (m_nSortDesc ? "↓" : "↑") : std::string();
  for (int i = 0; i < blocks; ++i) {
    for (const auto& column : m_Columns) {
      RECT box = column->m_rect;
      box.left += i * width;
      box.right += i * width;
      dc->DrawText(column.get() == m_pSortColumn ? sorted : column->GetCaption(), box,
                   static_cast<unsigned>(m_nHeaderFormat));
    }
  }
}

void CMultiTable::DrawCells(platform::Dc* dc, const RECT* clip) {
  const int width = BlockWidth();
  const int rpb = m_nRowsPerBlock;
  if (width == 0 || rpb <= 0) return;
  // DrawCell does not check its row, so the count is held to the rows that exist.
  const int rows = std::min(m_nVisibleRows, m_nRowCount - m_nTopRow);
  const SignColours signs = GetSignColours(GetScheme());
  for (const auto& column : m_Columns) {
    for (int i = 0; i < rows; ++i) {
      const int offset = (i / rpb) * width;
      const int top = m_rcCells.top + (i % rpb) * m_nRowHeight;
      const RECT cell{column->m_rect.left + 1 + offset, top, column->m_rect.right - 1 + offset, top + m_nRowHeight};
      // Later rows of a column never stand further left, so the rest of it is out of view too.
      // clip must not be null.
      if (cell.left > clip->right) break;
      column->DrawCell(dc, cell, m_nTopRow + i, m_crChanged, signs);
    }
  }
}

void CMultiTable::DrawSelection(platform::Dc* dc, const RECT*) {
  const int width = BlockWidth();
  const int rpb = m_nRowsPerBlock;
  if (width == 0 || rpb <= 0) return;
  RECT block;
  GetBlockRect(block);
  if (m_nCurSel >= 0) {
    const int left = block.left + (m_nCurSel / rpb) * width;
    // The block rectangle ends at the header's bottom, where the first row begins.
    const int top = block.bottom + (m_nCurSel % rpb) * m_nRowHeight;
    dc->FillSolidRect(RECT{left, top, left + width, top + m_nRowHeight}, m_crSelect);
  }
  if (!m_pSortColumn) return;
  const RECT& r = m_pSortColumn->m_rect;
  for (int i = 0; i < m_nBlocksShown; ++i) {
    // The sorted column's band starts at the header and ends with the rows of each block.
    const int bottom = m_rcCells.top + RowsOfBlock(i) * m_nRowHeight;
    dc->FillSolidRect(RECT{r.left + i * width, r.top, r.right + i * width, bottom}, m_crSelect);
  }
}

void CMultiTable::DrawGridLines(platform::Dc* dc, const RECT*) {
  const int width = BlockWidth();
  const int rpb = m_nRowsPerBlock;
  if (width == 0 || rpb <= 0) return;
  RECT block;
  GetBlockRect(block);
  // The caller's pen is kept here and selected again at the end.
  const QPen old = dc->SelectPen(QPen(platform::ToQColor(m_crHLine), 0));
  if (m_nStyle & kTableTitle) {
    dc->MoveTo(block.left, block.top);
    dc->LineTo(m_rect.right, block.top);
  }
  if (m_nStyle & kTableHLines) {
    const auto lines = [&](int b, int last) {
      const int left = m_rcCells.left + b * width;
      // One line more than there are rows, to close the last one.
      for (int j = 0; j <= last; ++j) {
        const int y = m_rcCells.top + j * m_nRowHeight;
        dc->MoveTo(left, y);
        dc->LineTo(left + width, y);
      }
    };
    const int full = m_nVisibleRows / rpb;
    for (int b = 0; b < full; ++b) lines(b, rpb);
    int rest = m_nVisibleRows % rpb;
    // With one row a block the remainder is always 0; 1 adds the lower line as well.
    if (rpb == 1 && rest == 0) rest = 1;
    lines(full, rest);
  }
  if (m_nStyle & kTableVLines) {
    dc->SelectPen(QPen(platform::ToQColor(m_crVLine), 0));
    for (int i = 0; i < m_nBlocksShown; ++i) {
      const int bottom = m_rcCells.top + RowsOfBlock(i) * m_nRowHeight;
      for (const auto& column : m_Columns) {
        const int x = column->m_rect.right + i * width;
        dc->MoveTo(x, column->m_rect.top);
        dc->LineTo(x, bottom);
      }
    }
  }
  dc->SelectPen(old);
}

// Selects no pen of its own and draws with the current one, down to the table's bottom however few
// rows there are.
void CMultiTable::DrawBorder(platform::Dc* dc, const RECT*) {
  const int width = BlockWidth();
  if (width == 0) return;
  RECT block;
  GetBlockRect(block);
  const int blocks = BlocksAcross();
  for (int i = 0; i < blocks; ++i) {
    for (int x : {block.left + i * width, block.right + i * width}) {
      dc->MoveTo(x, block.top);
      dc->LineTo(x, m_rect.bottom);
    }
  }
}

void CMultiTable::AutoSizeColumns(platform::Dc* dc) {
  // A setting of 6 gives 1.06, set before the base class sizes the columns.
  m_dWidthScale = 1 + ReadCellWidth() / 100.0;
  CTable::AutoSizeColumns(dc);
  // The widths fit the rows that were in view: once more for the newest.
  if (FollowNewest()) {
    CTable::AutoSizeColumns(dc);
    // New widths can change how many whole blocks fit, and so the last page. The result is
    // ignored, which ends the sizing after a second pass.
    FollowNewest();
  }
}

void CMultiTable::LayoutColumns(platform::Dc* dc) {
  m_dWidthScale = 1 + ReadCellWidth() / 100.0;
  CTable::LayoutColumns(dc);
  // Runs after the layout, since the last page depends on the block width.
  FollowNewest();
}
