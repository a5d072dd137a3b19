/*
 * Keeps a grid of text cells stored column by column, and draws, scrolls, sorts, saves and exports
 * it. Each column owns its cells, so a row is the same index across the columns, and row methods
 * walk the columns in list order. Changes mark the layout or widths as dirty and invalidate an
 * area; Draw then places the columns before painting them. The selection is counted from the top
 * row on screen, not from the first row of data. OnSetCursor picks the column that OnDrag and
 * OnEndDrag resize.
 */
#include "quillon/objects/Table.h"

#include "common/XlsxWorkbook.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/Printf.h"
#include "platform/Trace.h"
#include "platform/qt/Gdi.h"
#include "quillon/market/records/DataPaths.h"
#include "quillon/uikit/FontColor.h"
#include "quillon/market/settings/IniFile.h"
#include "quillon/market/settings/SharedHelpers.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/objects/ScrollObj.h"
#include "quillon/uikit/ProgressDlg.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// HeaderCaption appends the down arrow for descending and the up arrow for ascending order.
constexpr std::string_view kArrowDown = "↓";
constexpr std::string_view kArrowUp = "↑";
// These two strings are the keys in the settings file. Changing them would make LoadStyle miss the
// stored values and fall back to showing the lines.
constexpr const char* kHLinesKey = "显示横线";
constexpr const char* kVLinesKey = "显示纵线";

// The workbook an export writes: an .xlsx file, whatever name the user
// gives it.
constexpr const char* kWorkbookSuffix = ".xlsx";
constexpr const char* kWorkbookFilter = "Excel 工作簿 (*.xlsx)";
// The column kept as text, so that codes keep their leading zeros.
constexpr int kTextColumn = 1;

// The sort key of one row: the cell's row field and its value.
struct SortEntry {
  // Index of the row whose texts move to this entry's place after sorting.
  int row;
  std::string text;  // ANSI bytes, for text columns
  // Compared for columns with a number format; stays 0 for text columns.
  double number;
};

}  // namespace

CTable::CTable(CObjectHost* owner, StockEntry31 stock)
    : CBaseObject(owner, &stock), m_TitleCell("", 0, SchemeColor(kColourTitle), kCellCentre, 0) {
  std::strcpy(m_szClassName, "CTable");
}

CTable::~CTable() {
  // These pointers refer to columns owned by m_Columns, so they are cleared before the columns are
  // destroyed.
  m_pKeyColumn = m_pKeyColumn2 = m_pResizeColumn = m_pSortColumn = nullptr;
  m_Columns.clear();
  m_pVScroll.reset();
  m_pHScroll.reset();
}

int CTable::Create(unsigned style) {
  m_nStyle = style;
  if (style & kTableVScroll) m_pVScroll = std::make_unique<CScrollObj>(m_pOwner, this, 1);
  if (style & kTableHScroll) m_pHScroll = std::make_unique<CScrollObj>(m_pOwner, this, 0);
  return 1;
}

// ---- Columns ------------------------------------------------------------

CGridColProp* CTable::InsertColumn(CGridColProp* column) {
  // The table takes ownership of the column. It starts at the right edge of the last one and takes
  // over its top and bottom, keeping only its own width: a width of 80 after a column ending at
  // 200 gives 200 to 280.
  if (!column) return nullptr;
  const int width = column->m_rect.Width();
  if (m_Columns.empty()) {
    column->m_rect.left = 0;
  } else {
    const RECT& last = m_Columns.back()->m_rect;
    column->m_rect.left = last.right;
    column->m_rect.top = last.top;
    column->m_rect.bottom = last.bottom;
  }
  column->m_rect.right = column->m_rect.left + width;
  m_Columns.emplace_back(column);
  return column;
}

CGridColProp* CTable::AddColumn(std::string_view caption, int width, COLORREF colour, int format, unsigned flags) {
  return InsertColumn(new CGridColProp(caption, width, colour, format, flags));
}

CGridColProp* CTable::AddNumberColumn(std::string_view caption, int width, int numberFormat, COLORREF colour,
                                      int format, unsigned flags) {
  return InsertColumn(new CGridColProp(caption, width, numberFormat, colour, format, flags));
}

CGridColProp* CTable::AddKeyColumn(std::string_view caption, int width, COLORREF colour, int format,
                                   unsigned flags) {
  // A table has at most one such key column. A second call adds nothing and returns null, so the
  // caller must check before using the result.
  if (m_pKeyColumn) return nullptr;
  m_pKeyColumn = AddColumn(caption, width, colour, format, flags);
  return m_pKeyColumn;
}

CGridColProp* CTable::AddSecondKeyColumn(std::string_view caption, int width, COLORREF colour, int format,
                                         unsigned flags) {
  if (m_pKeyColumn2) return nullptr;
  m_pKeyColumn2 = AddColumn(caption, width, colour, format, flags);
  return m_pKeyColumn2;
}

CGridColProp* CTable::GetColumn(int index) const {
  if (index < 0 || index >= GetColumnCount()) return nullptr;
  return m_Columns[index].get();
}

CGridColProp* CTable::FindColumn(std::string_view caption) const {
  for (const auto& column : m_Columns)
    if (column->GetCaption() == caption) return column.get();
  return nullptr;
}

void CTable::SetColumnColor(std::string_view caption, COLORREF colour) {
  if (CGridColProp* column = FindColumn(caption)) column->m_crText = colour;
}

void CTable::SetColumnFlags(std::string_view caption, unsigned bits, unsigned mask) {
  if (CGridColProp* column = FindColumn(caption)) column->SetFlags(bits, mask);
}

void CTable::DeleteAllColumns() {
  // The references go first, since none of them may outlive the columns they point to.
  m_pKeyColumn = m_pKeyColumn2 = m_pSortColumn = m_pResizeColumn = nullptr;
  m_Columns.clear();
}

std::string CTable::GetSettingsPath() {
  return ConfigFolderPath(GetProgramFolder()) + "/" + std::string(kTableIniFileName);
}

std::string CTable::GetStyleSection() const {
  std::string section;
  // The style section always comes from page -1, so the grid line settings do not depend on the
  // page whose columns are saved. With the default GetSectionName it is "Table_Style".
  GetSectionName(section, -1);
  return section + "_Style";
}

void CTable::GetSectionName(std::string& out, int) const { out = "Table"; }

void CTable::OnColumnsLoaded() { m_pResizeColumn = nullptr; }

bool CTable::MakeSettingsFolder() {
  return MakeFolderPath(std::string("\\") + std::string(kConfigFolderName) + "\\");
}

bool CTable::SaveColumns() {
  // The folder has to exist before the settings file can be written into it, so a failure here
  // ends the save.
  if (!MakeSettingsFolder()) return false;
  platform::ProfileChanges changes(GetSettingsPath());
  AddColumnFlags(changes);
  return changes.Commit();
}

void CTable::AddColumnFlags(platform::ProfileChanges& changes) const {
  std::string section;
  GetSectionName(section, GetSavePage());
  // Keys are written in column order, and LoadColumns takes the order of the keys as the order of
  // the columns. The hidden bit is stripped, so hiding a column is not remembered.
  for (const auto& column : m_Columns) {
    if (column->GetFlags() & kColNotSaved) continue;
    changes.WriteString(section, column->GetCaption(), std::to_string(column->GetFlags() & ~kColHidden));
  }
}

void CTable::LoadColumns(int page) {
  std::string section;
  GetSectionName(section, page);
  CIniFile ini(GetSettingsPath());
  std::vector<std::string> keys;
  ini.GetKeys(section, keys);
  // Index of the next place to fill. Columns flagged kColNotSaved are stepped over and keep their
  // places. For columns A, B, C and keys C, A, B, C swaps with A to give C, B, A; then A swaps
  // with B to give C, A, B, and B already stands in its place.
  std::size_t position = 0;
  for (const std::string& key : keys) {
    CGridColProp* column = FindColumn(key);
    if (!column) {
      // A key of no column is skipped on every load; removing it only tidies the file.
      if (!ini.DeleteKey(key, section)) platform::Trace("Table.ini: stale column key %s kept", key.c_str());
      continue;
    }
    while (position < m_Columns.size() && (m_Columns[position]->GetFlags() & kColNotSaved)) ++position;
    // More names than saved columns: the rest have no place left.
    if (position >= m_Columns.size()) break;
    // A missing or unreadable number gives 0, which has no kColShown bit.
    const unsigned value = static_cast<unsigned>(std::atoi(ini.ReadString(key, section, "").c_str()));
    column->SetFlags(value, (value & kColShown) ? 0u : unsigned{kColShown});
    // The place is used up even when the column already stands there, so the next key goes to the
    // following one.
    CGridColProp* target = m_Columns[position++].get();
    if (target == column) continue;
    // The contents change places while the two objects stay where they are in m_Columns. A pointer
    // to either object would therefore suddenly mean the other column.
    target->Swap(*column);
    // References follow the content they referred to.
    for (CGridColProp** ref : {&m_pSortColumn, &m_pKeyColumn, &m_pKeyColumn2}) {
      if (*ref == column)
        *ref = target;
      else if (*ref == target)
        *ref = column;
    }
  }
  OnColumnsLoaded();
  InitColumns();
  InvalidateLayout();
  Invalidate(true);
}

void CTable::LoadStyle() {
  CIniFile ini(GetSettingsPath());
  const std::string section = GetStyleSection();
  // Without a stored value the default of 1 turns the lines on.
  SetStyleBit(kTableHLines, ini.ReadInt(kHLinesKey, section, 1) != 0);
  SetStyleBit(kTableVLines, ini.ReadInt(kVLinesKey, section, 1) != 0);
}

bool CTable::SetGridLines(bool horizontal, bool vertical, bool redraw) {
  SetStyleBit(kTableHLines, horizontal);
  SetStyleBit(kTableVLines, vertical);
  if (redraw) Invalidate(true);
  const std::string section = GetStyleSection();
  platform::ProfileChanges changes(GetSettingsPath());
  // The masked style bit is stored, not 0 or 1. LoadStyle only tests for nonzero, so both forms
  // read back alike.
  changes.WriteString(section, kHLinesKey, std::to_string(m_nStyle & kTableHLines));
  changes.WriteString(section, kVLinesKey, std::to_string(m_nStyle & kTableVLines));
  return changes.Commit();
}

std::string CTable::GetCellSettingsPath() const { return GetConfigIniPath(); }

// ---- Export -------------------------------------------------------------

int CTable::ExportToExcel() {
  // The result is 0 on every path, success included, so callers cannot tell from it whether a file
  // was written.
  if (!m_pOwner) return 0;
  std::string title;
  GetTitle(title);
  // The title proposes the file's name: no folder may come with it.
  std::string name = title + kWorkbookSuffix;
  // A title such as "A/B" would otherwise name a file B in a folder A.
  std::replace(name.begin(), name.end(), '/', '_');
  std::string path;
  if (!m_pOwner->AskSaveFileName(name, kWorkbookFilter, path)) return 0;
  CXlsxWorkbook book;
  if (!title.empty()) book.SetSheetName(title);
  // The text format is set before the cells are written, and covers row 0 for the captions up to
  // row m_nRowCount for the last data row.
  book.SetTextFormat(kTextColumn, 0, m_nRowCount);
  const auto progress = std::make_unique<CProgressDlg>("导出数据", "正在导出到Excel文件");
  progress->show();
  WriteExcelCells(progress.get(), book, true);
  book.AutoFitColumns();
  CXlsxWorkbook::Error error;
  if (!book.SaveAs(path, error)) {
    platform::MessageBox(platform::Printf("COleDispatchException. SCODE: %08lx, Description: \"%s\".",
                                          static_cast<unsigned long>(error.code), error.description.c_str()),
                         "COleDispatchException", platform::MB_OK | platform::MB_SETFOREGROUND);
    return 0;
  }
  // Reached only after a successful save, so a file that failed to save is not opened.
  m_pOwner->OpenDocument(path);
  return 0;
}

void CTable::WriteExcelCells(CProgressDlg* progress, CXlsxWorkbook& sheet, bool includeHidden) const {
  // Counts the columns written, not those in the list, so skipped columns leave no gap in the
  // sheet.
  int k = 0;
  for (const auto& column : m_Columns) {
    if (!column->IsShown() || (!includeHidden && column->IsHidden())) continue;
    sheet.WriteText(0, k, column->GetCaption());
    const int cells = static_cast<int>(column->m_Cells.size());
    if (progress) {
      progress->SetStatus(platform::Printf("正在将[%s]导出到Excel文件...", column->GetCaption().c_str()));
      progress->SetRange(1, cells);
      progress->SetPos(1);
      progress->SetStep(1);
    }
    for (int i = 0; i < cells; ++i) {
      // Figures go in as numbers that a sheet can sum; column B's codes
      // stay texts through its text format.
      sheet.WriteValue(i + 1, k, column->FormatCellForExport(i));
      if (progress) progress->StepIt();
    }
    ++k;
  }
}

// ---- Layout -------------------------------------------------------------

void CTable::CalcLayout(platform::Dc* dc) {
  CBaseObject::CalcLayout(dc);
  // The row height follows the font selected in the dc, plus 4 pixels. Without a dc the last
  // height stays in use.
  if (dc) m_nRowHeight = dc->GetTextExtent(QStringLiteral("SampleTexe")).height() + 4;
  const int rh = m_nRowHeight;
  const RECT top{m_rect.left, m_rect.top, m_rect.right, m_rect.top};
  // All bands start out empty at the top edge, so the early returns below leave no rectangle from
  // an earlier layout behind.
  m_rcTitle = m_rcHeader = m_rcStat = m_rcCells = top;
  // Not even one row fits: every band stays empty and the visible row count becomes 0.
  if (m_rect.Height() < rh) {
    CalcVisibleRows();
    return;
  }
  int y = m_rect.top;
  if (m_nStyle & kTableTitle) {
    m_rcTitle.bottom = y = m_rect.top + rh;
    if (m_rect.bottom - y < rh) {
      m_rcHeader = m_rcStat = m_rcCells = RECT{m_rect.left, y, m_rect.right, y};
      CalcVisibleRows();
      return;
    }
  }
  // Bands are stacked from the top, and a band whose style bit is off gets height 0. With a row
  // height of 20, a rectangle from 0 to 100 and title and header on, the title takes 0 to 20, the
  // header 20 to 40, the empty stat band sits at 40 and the cells take 40 to 100.
  m_rcHeader = RECT{m_rect.left, y, m_rect.right, y + ((m_nStyle & kTableHeader) ? rh : 0)};
  m_rcStat = RECT{m_rect.left, m_rcHeader.bottom, m_rect.right,
                  m_rcHeader.bottom + ((m_nStyle & kTableStatRow) ? rh : 0)};
  if (m_rect.bottom - m_rcHeader.bottom >= rh)
    m_rcCells = RECT{m_rect.left, m_rcStat.bottom, m_rect.right, m_rect.bottom};
  else
    m_rcCells = RECT{m_rect.left, m_rcStat.bottom, m_rect.right, m_rcStat.bottom};
  CalcVisibleRows();
}

void CTable::CalcVisibleRows() {
  const int height = m_rcCells.Height();
  if (m_nRowHeight <= 0 || height < m_nRowHeight) {
    m_nVisibleRows = 0;
    return;
  }
  // Counts whole rows only, limited by the rows left below the top row. With 100 rows, a top row
  // of 97 and space for 5 the result is 3. The outer max keeps it from going negative when the top
  // row lies past the end.
  m_nVisibleRows = std::max(0, std::min(height / m_nRowHeight, m_nRowCount - m_nTopRow));
}

// Number of whole rows the cell area can hold, whether or not there is data for them;
// m_nVisibleRows is limited by the data as well.
int CTable::Fit() const { return m_nRowHeight > 0 ? std::max(0, m_rcCells.Height()) / m_nRowHeight : 0; }

int CTable::RoundedFit() const {
  // Counts a last partial row once at least half of it shows. A cell area of 110 pixels with
  // 20-pixel rows gives (110 + 10) / 20 = 6, where Fit gives 5.
  return m_nRowHeight > 0 ? (std::max(0, m_rcCells.Height()) + m_nRowHeight / 2) / m_nRowHeight : 0;
}

int CTable::ColumnsBottom() const {
  int n = RoundedFit();
  // When the data ends before the area does, vertical lines and the sort column's fill stop at the
  // last visible row.
  if (m_nRowCount - m_nTopRow < n) n = m_nVisibleRows;
  return m_rcCells.top + n * m_nRowHeight;
}

void CTable::InvalidateLayout() {
  m_bNeedLayout = 1;
  m_bWidthsDirty = 1;
}

void CTable::ReloadColors() {
  CBaseObject::ReloadColors();
  m_crBack = SchemeColor(kColourBack);
  m_crSelect = SchemeColor(kColourSelect);
  m_crVLine = SchemeColor(kColourVLine);
  m_crHLine = SchemeColor(kColourHLine);
  m_crHeader = SchemeColor(kColourHeader);
  m_crFrame = SchemeColor(kColourFrame);
  m_crChanged = SchemeColor(kColourChanged);
  m_TitleCell.m_crText = SchemeColor(kColourTitle);
  // Widths are marked dirty with the colours, so the next Draw places the columns again.
  m_bWidthsDirty = 1;
}

void CTable::SetRect(const RECT* rect) {
  if (!rect || *rect == m_rect) return;
  // Invalidated once with the old rectangle and once with the new one, so that the place the table
  // leaves is repainted too.
  Invalidate(true);
  m_rect = *rect;
  InvalidateLayout();
  Invalidate(true);
}

int CTable::TextWidth(platform::Dc* dc, const std::string& text) const {
  const int width = dc->GetTextExtent(QString::fromStdString(text)).width();
  // The 6 pixels are added after scaling, so the margin stays the same at any scale: a width of 50
  // at scale 1.5 gives 75 + 6 = 81. The dc must not be null.
  return static_cast<int>(width * m_dWidthScale) + 6;
}

int CTable::CaptionWidth(platform::Dc* dc, const CGridColProp& column, bool withArrow) const {
  if (!withArrow) return TextWidth(dc, column.GetCaption());
  // The down arrow is measured for both directions, so reversing the sort does not change the
  // width asked for.
  return TextWidth(dc, column.GetCaption() + std::string(kArrowDown));
}

void CTable::LayoutColumns(platform::Dc* dc) {
  m_bWidthsDirty = 0;
  // Shown columns side by side in list order from the left edge, each
  // keeping its width, so that a reordered list shows in its new order.
  int x = m_rect.left;
  const bool sortable = (m_nStyle & kTableSortable) != 0;
  for (const auto& column : m_Columns) {
    if (!column->IsShown()) continue;
    const int width = column->m_rect.Width();
    column->m_rect = RECT{x, m_rcHeader.top, x + width, m_rcHeader.bottom};
    x += width;
    // Without a dc the columns are still placed, but their minimum widths stay as they were.
    if (!dc) continue;
    const bool measure = column->m_Cells.empty() || (m_nStyle & kTableHeader);
    // The minimum width is what ClampEdge enforces during a resize. Sortable columns reserve space
    // for the arrow even while unsorted, so a narrowed column can still show its caption when it
    // becomes the sort column.
    column->m_nMinWidth =
        measure ? CaptionWidth(dc, *column, sortable && !(column->GetFlags() & kColPosNumber)) : 0;
  }
}

void CTable::AutoSizeColumns(platform::Dc* dc) {
  m_bWidthsDirty = 0;
  if (!dc) return;
  int x = m_rect.left;
  const bool sortable = (m_nStyle & kTableSortable) != 0;
  // Only the rows on screen are measured. The widths therefore depend on the scroll position, and
  // SetTopRow marks them dirty when the top row changes.
  const int last = std::min(m_nTopRow + m_nVisibleRows, m_nRowCount);
  for (const auto& column : m_Columns) {
    if (!column->IsShown()) continue;
    int width = 0;
    if (column->m_Cells.empty() || (m_nStyle & kTableHeader)) {
      // Unlike LayoutColumns, this counts the arrow only for the current sort column.
      const bool arrow = column.get() == m_pSortColumn && sortable && !(column->GetFlags() & kColPosNumber);
      width = CaptionWidth(dc, *column, arrow);
    }
    // A column can hold fewer cells than the table has rows, so the loop also stops at its own
    // cell count.
    const int cells = std::min<int>(last, static_cast<int>(column->m_Cells.size()));
    for (int row = m_nTopRow; row < cells; ++row)
      width = std::max(width, TextWidth(dc, column->m_Cells[row].text));
    column->m_nMinWidth = width;
    column->m_rect = RECT{x, m_rcHeader.top, x + width, m_rcHeader.bottom};
    // A hidden column gets a rectangle but takes no space, so the next column starts at the same
    // x.
    if (!column->IsHidden()) x += width;
  }
}

// ---- Drawing ------------------------------------------------------------

void CTable::Draw(platform::Dc* dc, const RECT* clip) {
  // A null clip means the whole table. The parts drawn below receive this area, so they can rely
  // on a clip that is not null.
  const RECT area = IntersectRects(clip ? *clip : m_rect, m_rect);
  if (area.IsEmpty()) return;
  const QFont oldFont = m_bHasFont ? dc->SelectFont(m_Font) : dc->GetFont();
  CBaseObject::Draw(dc, &area);
  // The columns are placed after the base class has drawn, and before any painting here reads
  // their rectangles.
  if (m_bWidthsDirty) {
    if (m_nStyle & kTableAutoSize)
      AutoSizeColumns(dc);
    else
      LayoutColumns(dc);
  }
  const QPen oldPen = dc->SelectPen(QPen(platform::ToQColor(m_crFrame), 0));
  // Only the area asked for is drawn: a push repaints the rows it changed.
  dc->FillSolidRect(area, m_crBack);
  // The selection goes under the cells, and the grid lines go over both, so neither fill covers
  // the lines.
  if (m_nStyle & kTableSelect) DrawSelection(dc, &area);
  DrawCells(dc, &area);
  DrawGridLines(dc, &area);
  const auto inArea = [&area](const RECT& part) { return !IntersectRects(part, area).IsEmpty(); };
  if (inArea(m_rcHeader) && (m_nStyle & kTableHeader)) DrawHeader(dc, &area);
  if (inArea(m_rcTitle) && (m_nStyle & kTableTitle)) {
    // The title font is enlarged by whichever size the font defines, pixels or points. The former
    // font returns straight afterwards, because the stat row is drawn next.
    QFont title = dc->GetFont();
    if (title.pixelSize() > 0)
      title.setPixelSize(title.pixelSize() + 4);
    else if (title.pointSizeF() > 0)
      title.setPointSizeF(title.pointSizeF() + 3);
    const QFont before = dc->SelectFont(title);
    DrawTitle(dc, &area);
    dc->SelectFont(before);
  }
  if (inArea(m_rcStat) && (m_nStyle & kTableStatRow)) DrawStatRow(dc, &area);
  if (m_nStyle & kTableOutline) DrawBorder(dc, &area);
  // A value of -1 means no column is being resized. The line inverts what lies under it, so it is
  // drawn last, over the finished table.
  if (m_nDragX >= 0) {
    const int rop = dc->SetROP2(platform::R2_NOT);
    dc->MoveTo(m_nDragX, m_rcHeader.top);
    dc->LineTo(m_nDragX, m_rcCells.bottom);
    dc->SetROP2(rop);
  }
  dc->SelectPen(oldPen);
  dc->SelectFont(oldFont);
}

void CTable::DrawSelection(platform::Dc* dc, const RECT* clip) {
  const RECT area = clip ? *clip : m_rect;
  if (m_nCurSel >= 0 && m_nRowCount > 0) {
    // m_nCurSel is a row on screen, so no top row is subtracted. Index 2 with 20-pixel rows starts
    // 40 pixels below the top of the cells.
    const int top = m_rcCells.top + m_nCurSel * m_nRowHeight;
    dc->FillSolidRect(IntersectRects(RECT{m_rcCells.left, top, m_rcCells.right, top + m_nRowHeight}, area), m_crSelect);
  }
  if (m_pSortColumn && !m_pSortColumn->IsHidden()) {
    const RECT& r = m_pSortColumn->m_rect;
    // The whole sort column is filled, header included, down to the end of the rows.
    dc->FillSolidRect(IntersectRects(RECT{r.left, r.top, r.right, ColumnsBottom()}, area), m_crSelect);
  }
}

void CTable::InvalidateRows(const std::vector<int>& rows) {
  // Neighbouring rows go as one band; a band takes the line below it.
  std::size_t i = 0;
  // The rows are counted on screen from 0 and must come in ascending order for neighbours to
  // merge. With cells starting at 40 and 20-pixel rows, {2, 3, 5} gives the bands 80 to 121 and
  // 140 to 161.
  while (i < rows.size()) {
    std::size_t j = i;
    while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1) ++j;
    RECT band{m_rect.left, m_rcCells.top + rows[i] * m_nRowHeight, m_rect.right,
              m_rcCells.top + (rows[j] + 1) * m_nRowHeight + 1};
    band = IntersectRects(band, m_rcCells);
    if (!band.IsEmpty()) InvalidateArea(&band, true);
    i = j + 1;
  }
}

// Only the rows inside the clip are drawn. Right-aligned cells are copied
// from the cell cache, which lays out and draws a text again only when it
// or the cell's look changed; other cells are drawn by their column.
void CTable::DrawCells(platform::Dc* dc, const RECT* clip) {
  if (m_nRowHeight <= 0) return;
  // The cache is told the current font before any picture is requested from it.
  m_CellCache.UseFont(dc->GetFont());
  const int rows = std::min(RoundedFit(), m_nRowCount - m_nTopRow);
  // The clip becomes a range of screen rows, first included and end excluded. With cells starting
  // at 40 and 20-pixel rows, a clip from 65 to 85 gives 25 / 20 = 1 and (45 + 19) / 20 = 3, so
  // rows 1 and 2. The max covers a clip that starts above the cells.
  const int first = std::max(0, (clip->top - m_rcCells.top) / m_nRowHeight);
  const int end = std::min(rows, (clip->bottom - m_rcCells.top + m_nRowHeight - 1) / m_nRowHeight);
  if (first >= end) return;
  const bool selection = (m_nStyle & kTableSelect) != 0;
  QPainter& painter = dc->Painter();
  const SignColours signs = GetSignColours(GetScheme());
  for (std::size_t c = 0; c < m_Columns.size(); ++c) {
    const CGridColProp& column = *m_Columns[c];
    if (!column.IsDrawn()) continue;
    // One pixel is left free on each side, so the column lines are not painted over.
    RECT cell{column.m_rect.left + 1, 0, column.m_rect.right - 1, 0};
    // Stopping here relies on the columns lying from left to right in list order, as both layout
    // methods place them.
    if (cell.left > clip->right) break;
    if (cell.right < clip->left || cell.Width() <= 0) continue;
    const bool cached = CCellTextCache::IsCachedColumn(column);
    const bool sortColumn = selection && &column == m_pSortColumn;
    CCellTextCache::Look look{column.m_nNumberFormat, column.m_crText, m_crBack, cell.Width(), m_nRowHeight, signs};
    for (int i = first; i < end; ++i) {
      cell.top = m_rcCells.top + i * m_nRowHeight;
      cell.bottom = cell.top + m_nRowHeight;
      const int row = m_nTopRow + i;
      if (!cached) {
        column.DrawCell(dc, cell, row, m_crChanged, signs);
        continue;
      }
      // The picture carries the background the selection drew under it;
      // a changed cell is filled whole first.
      const GridCell& data = column.m_Cells[static_cast<std::size_t>(row)];
      const bool selected = sortColumn || (selection && i == m_nCurSel);
      // A changed cell's colour wins over the selection, and the selection over the plain
      // background. The colour is part of the look, so a picture made for one background is not
      // reused on another.
      look.back = data.changed ? m_crChanged : selected ? m_crSelect : m_crBack;
      if (data.changed) dc->FillSolidRect(cell, m_crChanged);
      const QImage& picture = m_CellCache.Picture(static_cast<int>(c), i, data.text, look);
      // Pictures are aligned to the cell's right edge, so a narrower one leaves the space on its
      // left to the fill beneath.
      const QPoint at(cell.right - picture.width(), cell.top);
      if (!CCellTextCache::BlitPicture(painter, picture, at)) painter.drawImage(at, picture);
    }
  }
}

void CTable::DrawGridLines(platform::Dc* dc, const RECT* clip) {
  // Grid lines are one pixel wide and straight: filled as rectangles, each
  // ending one pixel short as a drawn line does.
  if (m_nStyle & kTableVLines) {
    const int bottom = ColumnsBottom();
    for (const auto& column : m_Columns) {
      if (!column->IsDrawn()) continue;
      const int x = column->m_rect.right;
      if (x > clip->right) break;
      if (x < clip->left) continue;
      dc->FillSolidRect(RECT{x, column->m_rect.top, x + 1, bottom - 1}, m_crVLine);
    }
  }
  if (m_nStyle & kTableHLines) {
    // The loop runs one step past the row count to draw the line under the last row: 5 rows get 6
    // lines.
    for (int i = 0; i <= m_nVisibleRows; ++i) {
      const int y = m_rcCells.top + i * m_nRowHeight;
      if (y < clip->top || y >= clip->bottom) continue;
      dc->FillSolidRect(RECT{m_rcCells.left, y, m_rcCells.right - 1, y + 1}, m_crHLine);
    }
  }
}

void CTable::DrawHeaderLines(platform::Dc* dc) {
  dc->MoveTo(m_rcHeader.left, m_rcHeader.top);
  dc->LineTo(m_rcHeader.right, m_rcHeader.top);
  dc->MoveTo(m_rcHeader.left, m_rcHeader.bottom - 1);
  dc->LineTo(m_rcHeader.right, m_rcHeader.bottom - 1);
  // The text colour set here serves DrawHeader's path for captions that are not centred.
  dc->SetTextColor(m_crHeader);
}

// Centred captions are placed from the cell cache's laid-out glyphs; other
// alignments go through the painter's text layout.
void CTable::DrawHeader(platform::Dc* dc, const RECT* clip) {
  DrawHeaderLines(dc);
  if (m_nHeaderFormat != kCellCentre) {
    for (const auto& column : m_Columns) {
      if (!column->IsDrawn()) continue;
      RECT box = column->m_rect;
      dc->DrawText(HeaderCaption(*column), box, static_cast<unsigned>(m_nHeaderFormat));
    }
    return;
  }
  m_CellCache.UseFont(dc->GetFont());
  QPainter& painter = dc->Painter();
  const QPen oldPen = painter.pen();
  painter.setPen(platform::ToQColor(m_crHeader));
  const double height = m_CellCache.GetMetrics().height();
  for (std::size_t c = 0; c < m_Columns.size(); ++c) {
    const CGridColProp& column = *m_Columns[c];
    if (!column.IsDrawn()) continue;
    const RECT& box = column.m_rect;
    if (box.left > clip->right) break;
    if (box.right < clip->left) continue;
    const CCellTextCache::Entry& entry = m_CellCache.GetHeader(static_cast<int>(c), HeaderCaption(column));
    // The glyph position is the text's baseline, so the ascent is added to the top of the centred
    // line. A box 20 high with a font height of 16 and ascent of 12 gives 2 + 12 = 14 pixels below
    // the box's top.
    const QPointF at(box.left + (box.Width() - entry.shownWidth) / 2.0,
                     box.top + (box.Height() - height) / 2.0 + m_CellCache.GetMetrics().ascent());
    // The clip is limited to this column's box and undone by restore, so a long caption cannot run
    // into its neighbour.
    painter.save();
    painter.setClipRect(platform::ToQRect(box), Qt::IntersectClip);
    if (entry.hasGlyphs)
      painter.drawGlyphRun(at, entry.glyphs);
    else
      painter.drawText(at, entry.shown);
    painter.restore();
  }
  painter.setPen(oldPen);
}

std::string CTable::HeaderCaption(const CGridColProp& column) const {
  if (&column != m_pSortColumn) return column.GetCaption();
  return column.GetCaption() + std::string(m_nSortDesc ? kArrowDown : kArrowUp);
}

void CTable::DrawTitle(platform::Dc* dc, const RECT*) {
  // With no brush selected, Rectangle draws only the outline and leaves the background as it is.
  const QBrush old = dc->SelectBrush(Qt::NoBrush);
  dc->Rectangle(m_rcTitle);
  dc->SelectBrush(old);
  dc->SetTextColor(m_TitleCell.m_crText);
  RECT box = m_rcTitle;
  dc->DrawText(m_strTitle, box, static_cast<unsigned>(m_TitleCell.m_nFormat));
}

RECT CTable::StatCloseBox() const {
  // A square at the left end of the stat row, 3 pixels in on each side: a row 20 high gives a box
  // of 14 by 14. Drawing and the click test share it, so the cross and its active area agree.
  const int side = m_rcStat.Height();
  return RECT{m_rcStat.left + 3, m_rcStat.top + 3, m_rcStat.left + side - 3, m_rcStat.top + side - 3};
}

void CTable::DrawStatRow(platform::Dc* dc, const RECT*) {
  dc->FillSolidRect(RECT{m_rcStat.left, m_rcStat.top + 1, m_rcStat.right, m_rcStat.bottom - 1}, m_crBack);
  dc->MoveTo(m_rcStat.left, m_rcStat.bottom - 1);
  dc->LineTo(m_rcStat.right, m_rcStat.bottom - 1);
  // The close glyph: a cross drawn inverting.
  const RECT box = StatCloseBox();
  const int rop = dc->SetROP2(platform::R2_NOT);
  dc->MoveTo(box.left, box.top);
  dc->LineTo(box.right, box.bottom);
  // The second stroke runs one pixel further left because a drawn line leaves out its end point.
  // Both strokes then cover the same columns.
  dc->MoveTo(box.right - 1, box.top);
  dc->LineTo(box.left - 1, box.bottom);
  dc->SetROP2(rop);
  dc->SetTextColor(m_crHeader);
  // The text starts one row height in, clear of the square that holds the cross.
  RECT text{m_rcStat.left + m_rcStat.Height(), m_rcStat.top, m_rcStat.right, m_rcStat.bottom};
  dc->DrawText(m_strStatCaption, text, kCellLeft);
}

void CTable::DrawBorder(platform::Dc* dc, const RECT*) {
  const QBrush old = dc->SelectBrush(Qt::NoBrush);
  dc->Rectangle(m_rect);
  dc->SelectBrush(old);
}

// ---- Scrolling and selection --------------------------------------------

void CTable::SetTopRow(int row) {
  const int fit = Fit();
  const int before = m_nTopRow;
  // A row past the last full page stops at that page, while a negative row wraps round to it only
  // when the table already stands at the top. With 100 rows and space for 10, row 95 gives 90, and
  // -1 gives 90 from the top but 0 from row 3.
  if (row > m_nRowCount - m_nVisibleRows || (row < 0 && m_nTopRow == 0))
    m_nTopRow = std::max(0, m_nRowCount - fit);
  else
    m_nTopRow = std::max(0, row);
  // At this point nothing has moved, so selection, layout and screen stay untouched.
  if (m_nTopRow == before) return;
  if (m_nCurSel < 0) m_nCurSel = 0;
  if (m_nCurSel > fit) m_nCurSel = fit;
  CalcVisibleRows();
  InvalidateLayout();
  Invalidate(true);
}

// Once the last row is visible, the next step goes back to row 0.
void CTable::LineDown() { SetTopRow(m_nTopRow + m_nVisibleRows < m_nRowCount ? m_nTopRow + 1 : 0); }
void CTable::LineUp() { SetTopRow(m_nTopRow - 1); }
void CTable::PageDown() {
  // Moves by the rows now visible and wraps to the top from the end, like LineDown.
  SetTopRow(m_nTopRow + m_nVisibleRows < m_nRowCount ? m_nTopRow + m_nVisibleRows : 0);
}
void CTable::PageUp() { SetTopRow(m_nTopRow - m_nVisibleRows); }

void CTable::ScrollByRatio(int vertical, double ratio, int) {
  if (vertical)
    SetTopRow(std::max(0, static_cast<int>(ratio * m_nRowCount + m_nTopRow)));
  else
    ScrollColumns(-static_cast<int>(ratio * GetColumnCount()));
}

int CTable::SetCurSel(int index) {
  // The index is returned even when it is ignored, so the result does not show whether the
  // selection moved.
  if (index < 0 || index == m_nCurSel || index >= m_nVisibleRows) return index;
  m_nCurSel = index;
  Invalidate(true);
  return index;
}

void CTable::MoveSelection(int delta) {
  const int fit = Fit();
  const int old = m_nCurSel;
  if (m_nCurSel < 0) {
    m_nCurSel = 0;
  } else {
    const int next = m_nCurSel + delta;
    // The selection would leave the bottom of the area, so the table scrolls under it and the
    // selection stays on the last screen row.
    if (next >= fit) {
      LineDown();
      m_nCurSel = fit - 1;
      return;
    }
    if (next >= std::min(m_nVisibleRows, fit)) {
      m_nCurSel = m_nVisibleRows - 1;
      if (m_nTopRow + m_nVisibleRows < m_nRowCount) {
        LineDown();
        return;
      }
    } else if (next < 0) {
      // LineUp runs first and the selection is then set to the top screen row. From the very top
      // this wraps to the last page.
      LineUp();
      m_nCurSel = 0;
      return;
    } else {
      m_nCurSel = next;
    }
  }
  if (m_nCurSel == old) return;
  // One band of two rows covers the old and the new selection, which is enough only for a delta of
  // 1 or -1, the values OnKeyDown passes. Moving from 4 to 3 repaints rows 3 and 4.
  const int top = m_rcCells.top + std::min(old, m_nCurSel) * m_nRowHeight;
  const RECT band{m_rcCells.left, top, m_rcCells.right, top + 2 * m_nRowHeight};
  InvalidateArea(&band, true);
}

void CTable::ShowStatRow(bool show) {
  if (((m_nStyle & kTableStatRow) != 0) == show) return;
  SetStyleBit(kTableStatRow, show);
  // Showing or removing the row shifts the cell area, so the bands have to be worked out again
  // before the next drawing.
  m_bNeedLayout = 1;
  Invalidate(true);
}

// ---- Input --------------------------------------------------------------

int CTable::OnKeyDown(unsigned key, unsigned flags) {
  const bool control = (flags & kKeyControl) != 0;
  switch (key) {
    case VK_PRIOR:
      // With Control held the page keys are reported as not handled, which leaves them to the
      // caller.
      if (control) return 0;
      PageUp();
      return 1;
    case VK_NEXT:
      if (control) return 0;
      PageDown();
      return 1;
    case VK_END: ScrollToBottom(); return 1;
    case VK_HOME: ScrollToTop(); return 1;
    case VK_LEFT: LineLeft(); return 1;
    case VK_RIGHT: LineRight(); return 1;
    case VK_UP:
      // With selection on, the arrow keys move the selected row and scroll only at the edges;
      // otherwise they scroll directly.
      if (m_nStyle & kTableSelect) MoveSelection(-1); else LineUp();
      return 1;
    case VK_DOWN:
      if (m_nStyle & kTableSelect) MoveSelection(1); else LineDown();
      return 1;
    default: return 0;
  }
}

int CTable::OnLButtonDown(unsigned flags, int x, int y) {
  if (m_rcCells.Contains(x, y) && (m_nStyle & kTableSelect)) {
    if (m_nRowHeight > 0) SetCurSel((y - m_rcCells.top) / m_nRowHeight);
  } else if (m_rcHeader.Contains(x, y) && (m_nStyle & kTableSortable)) {
    for (const auto& column : m_Columns) {
      if (!column->IsDrawn() || (column->GetFlags() & kColPosNumber)) continue;
      // Two pixels at each side are left out, because near a column's right edge OnSetCursor
      // offers resizing instead of sorting.
      const RECT hit{column->m_rect.left + 2, column->m_rect.top, column->m_rect.right - 2, column->m_rect.bottom};
      if (!hit.Contains(x, y)) continue;
      SortByColumn(column.get());
      break;
    }
  } else if (!m_rcStat.IsEmpty() && StatCloseBox().Contains(x, y)) {
    ShowStatRow(false);
  }
  // The base class gets the click in every case, also after it has selected, sorted or closed
  // something here.
  return CBaseObject::OnLButtonDown(flags, x, y);
}

bool CTable::OnSetCursor(int x, int y) {
  if (m_rcHeader.Contains(x, y)) {
    for (const auto& column : m_Columns) {
      // The resize zone is one pixel to either side of the column's right edge: for an edge at
      // 100, x from 99 to 101.
      if (!column->IsDrawn() || std::abs(column->m_rect.right - x) >= 2) continue;
      m_pResizeColumn = column.get();
      if (m_pOwner) m_pOwner->SetViewCursor(Qt::SizeHorCursor);
      return true;
    }
  }
  // Cleared as soon as the pointer is elsewhere, so a drag begun there does not resize the column
  // pointed at before.
  m_pResizeColumn = nullptr;
  return false;
}

namespace {
// The edge of a column being resized stays between its minimum width and
// the header band's right end.
int ClampEdge(const CGridColProp& column, const RECT& header, int x) {
  const int lowest = column.m_rect.left + column.m_nMinWidth;
  // The minimum width is applied last, so it wins when the header ends before it. With left 100,
  // minimum 40 and header end 500, x of 120 gives 140 and x of 600 gives 500.
  return std::max(lowest, std::min(x, header.right));
}
}  // namespace

void CTable::OnBeginDrag(int x, int y, int hitCode) { CBaseObject::OnBeginDrag(x, y, hitCode); }

void CTable::OnDrag(int x, int y) {
  if (!m_pResizeColumn) return;
  const int edge = ClampEdge(*m_pResizeColumn, m_rcHeader, x);
  // Both the line's old place and its new one are invalidated, so the old line disappears. The
  // first is skipped at the start of a drag, when m_nDragX is still negative.
  for (int line : {m_nDragX, edge}) {
    if (line < 0) continue;
    const RECT strip{line - 1, m_rcHeader.top, line + 2, m_rcCells.bottom};
    InvalidateArea(&strip, false);
  }
  m_nDragX = edge;
  m_ptDrag = POINT{x, y};
}

void CTable::OnEndDrag(int x, int y, bool) {
  (void)y;
  if (!m_pResizeColumn) return;
  // Reset before the repaint, so that Draw no longer paints the drag line.
  m_nDragX = -1;
  m_ptDrag = POINT{-1, -1};
  const int edge = ClampEdge(*m_pResizeColumn, m_rcHeader, x);
  // Columns after the resized one move by the same amount and keep their widths. Dragging an edge
  // from 100 to 120 shifts all later columns 20 pixels to the right.
  const int change = edge - m_pResizeColumn->m_rect.right;
  m_pResizeColumn->m_rect.right = edge;
  bool after = false;
  for (const auto& column : m_Columns) {
    if (after) {
      column->m_rect.left += change;
      column->m_rect.right += change;
    }
    if (column.get() == m_pResizeColumn) after = true;
  }
  InvalidateLayout();
  Invalidate(true);
}

// ---- Rows ---------------------------------------------------------------

void CTable::SetStock(StockEntry31 stock) {
  // The base class comes first, because the values below are read from m_Stock. The rows of the
  // former stock are dropped along with the sort column.
  CBaseObject::SetStock(stock);
  DeleteAllRows(false);
  m_dRefPrice = m_Stock.prevClose;
  m_fVolumeUnit = static_cast<float>(m_Stock.GetVolumeUnit());
  m_nPriceDecimals = GetPriceDecimals(m_Stock.flags);
}

void CTable::DeleteAllRows(bool keepSort) {
  for (const auto& column : m_Columns) column->m_Cells.clear();
  m_nRowCount = m_nTopRow = m_nVisibleRows = 0;
  m_nCurSel = 0;
  // keepSort keeps only the choice of column. Rows added later are appended as they come until
  // SortRows runs again.
  if (!keepSort) m_pSortColumn = nullptr;
  Invalidate(true);
}

void CTable::AddRow(RowTexts texts) {
  std::size_t next = 0;
  for (const auto& column : m_Columns) {
    const int cells = static_cast<int>(column->m_Cells.size());
    // Every column receives a cell, even when the texts run out, so all columns grow together and
    // one row index fits them all.
    GridCell& cell = column->m_Cells.emplace_back();
    // The cell remembers its own index, which SortRows uses to find the row's texts in the other
    // columns.
    cell.row = cells;
    // Number columns show the row's number from 1 and use up none of the texts. Given the texts
    // {a, b}, a number column placed first leaves a for the second column and b for the third.
    if (column->IsNumberColumn())
      cell.text = std::to_string(cells + 1);
    else if (next < texts.size())
      cell.text.assign(texts[next++]);
    else
      ++next;
  }
  ++m_nRowCount;
  CalcVisibleRows();
}

bool CTable::SetRowTexts(int row, RowTexts texts) {
  bool changed = false;
  std::size_t next = 0;
  for (const auto& column : m_Columns) {
    if (column->IsNumberColumn()) continue;
    // Columns without a text are emptied, so a caller must pass the complete row and not only its
    // leading part.
    const std::string_view text = next < texts.size() ? texts[next] : std::string_view();
    ++next;
    if (row >= static_cast<int>(column->m_Cells.size())) continue;
    // Compared before the cell is overwritten; one differing column is enough for the whole row to
    // count as changed.
    changed = changed || column->m_Cells[static_cast<std::size_t>(row)].text != text;
    column->SetCellText(row, text, false);
  }
  return changed;
}

int CTable::SetRow(int row, RowTexts texts) {
  if (row < 0 || row >= m_nRowCount) return -1;
  // A row on screen whose texts changed is painted again, and only it.
  if (SetRowTexts(row, texts) && row >= m_nTopRow && row < m_nTopRow + m_nVisibleRows)
    InvalidateRows({row - m_nTopRow});
  return row;
}

int CTable::SetRowByKey(std::string_view key, RowTexts texts) {
  // The key serves only for the search. The texts must contain it in the key column's place, or a
  // later call will not find the row and will append another. Without a key column every call
  // appends.
  const int row = FindRow(key);
  if (row >= 0) return SetRow(row, texts);
  AddRow(texts);
  return m_nRowCount - 1;
}

int CTable::SetRowByKeys(std::string_view key1, std::string_view key2, RowTexts texts) {
  const int row = FindRow(key1, key2);
  if (row >= 0) return SetRow(row, texts);
  AddRow(texts);
  return m_nRowCount - 1;
}

int CTable::GetRowText(int row, std::vector<std::string>& texts) const {
  texts.clear();
  if (row < 0 || row >= m_nRowCount) return -1;
  // Number columns are left out, so the texts come in the order in which AddRow and SetRow take
  // them.
  for (const auto& column : m_Columns)
    if (!column->IsNumberColumn() && row < static_cast<int>(column->m_Cells.size()))
      texts.push_back(column->m_Cells[row].text);
  return row;
}

int CTable::FindRow(std::string_view key) const {
  return m_pKeyColumn ? m_pKeyColumn->FindCell(key) : -1;
}

int CTable::FindRow(std::string_view key1, std::string_view key2) const {
  if (!m_pKeyColumn || !m_pKeyColumn2) return -1;
  // The shorter of the two columns sets the limit, so neither is read past its end.
  const int rows = static_cast<int>(std::min(m_pKeyColumn->m_Cells.size(), m_pKeyColumn2->m_Cells.size()));
  for (int row = 0; row < rows; ++row)
    if (m_pKeyColumn->m_Cells[row].text == key1 && m_pKeyColumn2->m_Cells[row].text == key2) return row;
  return -1;
}

// ---- Sorting ------------------------------------------------------------

bool CTable::SortByColumn(CGridColProp* column) {
  // Repeated calls on one column go from descending to ascending to unsorted. The third only drops
  // the sort column: the rows stay in ascending order, since their earlier order is not kept.
  if (column == m_pSortColumn && column) {
    if (m_nSortDesc)
      m_nSortDesc = 0;
    else
      m_pSortColumn = nullptr;
  } else {
    m_pSortColumn = column;
    m_nSortDesc = 1;
  }
  if (m_pSortColumn) SortRows(m_pSortColumn, m_nSortDesc == 0);
  if (m_nStyle & kTableSortable) Invalidate(true);
  return m_pSortColumn != nullptr;
}

void CTable::SortRows(CGridColProp* column, bool ascending) {
  if (!column) return;
  const int format = column->m_nNumberFormat;
  std::vector<SortEntry> order;
  order.reserve(column->m_Cells.size());
  const bool tracing = platform::TraceEnabled();
  for (const GridCell& cell : column->m_Cells) {
    SortEntry entry{cell.row, {}, 0};
    // Format 0 is text and compares by ANSI bytes. The plain number format is parsed from its
    // first character, other formats from the second. The test for an empty text matters there,
    // because a start one byte further on would lie past the terminator.
    if (format == 0)
      entry.text = platform::Utf8ToAnsi(cell.text);
    else if (format == kNumberPlain)
      entry.number = std::atof(cell.text.c_str());
    else
      entry.number = cell.text.empty() ? 0 : std::atof(cell.text.c_str() + 1);
    if (tracing && !cell.text.empty() && cell.text[0] != ' ')
      platform::Trace("index= %d  ,  %s\n", cell.row, cell.text.c_str());
    order.push_back(std::move(entry));
  }
  const auto less = [format](const SortEntry& a, const SortEntry& b) {
    return format == 0 ? a.text < b.text : a.number < b.number;
  };
  if (ascending)
    std::sort(order.begin(), order.end(), less);
  else
    std::sort(order.begin(), order.end(), [&](const SortEntry& a, const SortEntry& b) { return less(b, a); });

  std::vector<GridCell> snapshot;
  for (const auto& each : m_Columns) {
    // These columns number the positions and not the rows, so their cells stay put while the
    // others move.
    if (each->GetFlags() & kColPosNumber) continue;
    // The copy is needed because texts are overwritten in place. With the order 2, 0, 1, row 0
    // takes the old text of row 2, and row 1 then still needs the old text of row 0.
    snapshot = each->m_Cells;
    const std::size_t count = std::min(snapshot.size(), order.size());
    for (std::size_t i = 0; i < count; ++i) {
      const int from = order[i].row;
      // A column with fewer cells than the sorted one has no text for such a row, so its cell is
      // left as it is.
      if (from < 0 || static_cast<std::size_t>(from) >= snapshot.size()) continue;
      each->m_Cells[i].text = snapshot[from].text;
      if (each->GetFlags() & kColRowNumber) each->m_Cells[i].row = snapshot[from].row;
    }
  }
}
