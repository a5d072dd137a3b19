// The windowless grid every list-like screen is built on: a title band, a
// header band with the column captions, an optional statistics row and a
// body of rows. All data is text, kept by the columns (CGridColProp). The
// table keeps a selection among the visible rows, scrolls by rows, sorts
// by a column on a header click, lets the user drag a column edge, and can
// size its columns from their texts. The columns' order and visibility and
// the grid lines are kept in config/Table.ini.
#pragma once

#include "quillon/objects/BaseObject.h"
#include "quillon/objects/CellTextCache.h"
#include "quillon/objects/GridColProp.h"
#include "platform/Profile.h"

#include <QFont>

#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CProgressDlg;
class CScrollObj;
class CXlsxWorkbook;

// Style bits of CTable::Create.
enum : unsigned {
  kTableTitle = 0x1,
  kTableHeader = 0x2,
  kTableVLines = 0x4,
  kTableHLines = 0x8,
  kTableOutline = 0x10,
  kTableSelect = 0x20,
  kTableSortable = 0x40,
  kTableVScroll = 0x80,
  kTableHScroll = 0x100,
  kTableFocus = 0x200,
  kTableAutoSize = 0x400,
  kTableStatRow = 0x800,
};

// The texts of one row, one for each data column in column order; a
// missing text counts as empty.
using RowTexts = std::span<const std::string_view>;

class CTable : public CBaseObject {
 public:
  // Scheme colours of a table.
  static constexpr int kColourBack = 0;
  static constexpr int kColourHLine = 34;
  static constexpr int kColourVLine = 35;
  static constexpr int kColourSelect = 36;
  static constexpr int kColourFrame = 37;
  static constexpr int kColourHeader = 38;
  static constexpr int kColourTitle = 39;
  static constexpr int kColourChanged = 61;

  CTable(CObjectHost* owner, StockEntry31 stock);
  ~CTable() override;

  // Table operations that derived tables override.
  virtual int Create(unsigned style);
  virtual void LoadStyle();
  virtual void ShowStatRow(bool show);
  virtual void DrawBorder(platform::Dc* dc, const RECT* clip);
  virtual void DrawTitle(platform::Dc* dc, const RECT* clip);
  virtual void DrawHeader(platform::Dc* dc, const RECT* clip);
  virtual void DrawStatRow(platform::Dc* dc, const RECT* clip);
  virtual void DrawSelection(platform::Dc* dc, const RECT* clip);
  virtual void DrawGridLines(platform::Dc* dc, const RECT* clip);
  virtual void DrawCells(platform::Dc* dc, const RECT* clip);
  virtual void GetSectionName(std::string& out, int page) const;
  virtual void OnColumnsLoaded();
  // Writes every saved column's flags under its caption, in one rewrite;
  // false when Table.ini could not be written (it is then as it was).
  [[nodiscard]] virtual bool SaveColumns();
  // The writes of SaveColumns, for a caller that adds them to its own.
  void AddColumnFlags(platform::ProfileChanges& changes) const;
  virtual void InitColumns() {}
  virtual int SetCurSel(int index);
  virtual bool SortByColumn(CGridColProp* column);
  virtual void AddRow(RowTexts texts);
  virtual int SetRow(int row, RowTexts texts);
  virtual int SetRowByKey(std::string_view key, RowTexts texts);
  virtual int SetRowByKeys(std::string_view key1, std::string_view key2, RowTexts texts);
  virtual void InvalidateLayout();
  virtual void GetTitle(std::string& out) const { out = "Table"; }
  virtual void MoveSelection(int delta);
  virtual void SetTopRow(int row);
  virtual int ScrollColumns(int) { return 0; }
  virtual void CalcVisibleRows();
  virtual void AutoSizeColumns(platform::Dc* dc);
  virtual void LayoutColumns(platform::Dc* dc);
  virtual void InvalidateColumns() { m_bWidthsDirty = 1; }
  // The page whose section SaveColumns writes: the quote list's table
  // answers its view's list type, every other table -1.
  virtual int GetSavePage() const { return -1; }

  void AddRow(std::initializer_list<std::string_view> texts) { AddRow(RowTexts(texts.begin(), texts.size())); }
  int SetRow(int row, std::initializer_list<std::string_view> texts) {
    return SetRow(row, RowTexts(texts.begin(), texts.size()));
  }
  int SetRowByKey(std::string_view key, std::initializer_list<std::string_view> texts) {
    return SetRowByKey(key, RowTexts(texts.begin(), texts.size()));
  }
  int SetRowByKeys(std::string_view key1, std::string_view key2, std::initializer_list<std::string_view> texts) {
    return SetRowByKeys(key1, key2, RowTexts(texts.begin(), texts.size()));
  }

  // CBaseObject.
  void CalcLayout(platform::Dc* dc) override;
  void ReloadColors() override;
  void SetRect(const RECT* rect) override;
  void Draw(platform::Dc* dc, const RECT* clip) override;
  int OnLButtonDown(unsigned flags, int x, int y) override;
  bool OnSetCursor(int x, int y) override;
  void OnBeginDrag(int x, int y, int hitCode) override;
  void OnDrag(int x, int y) override;
  void OnEndDrag(int x, int y, bool commit) override;
  int OnKeyDown(unsigned key, unsigned flags) override;
  void LineDown() override;
  void LineUp() override;
  void PageDown() override;
  void PageUp() override;
  void ScrollByRatio(int vertical, double ratio, int vertical2) override;
  void SetStock(StockEntry31 stock) override;

  // Columns.
  CGridColProp* InsertColumn(CGridColProp* column);
  CGridColProp* AddColumn(std::string_view caption, int width, COLORREF colour, int format, unsigned flags);
  CGridColProp* AddNumberColumn(std::string_view caption, int width, int numberFormat, COLORREF colour,
                                int format, unsigned flags);
  CGridColProp* AddKeyColumn(std::string_view caption, int width, COLORREF colour, int format, unsigned flags);
  CGridColProp* AddSecondKeyColumn(std::string_view caption, int width, COLORREF colour, int format,
                                   unsigned flags);
  CGridColProp* GetColumn(int index) const;
  int GetColumnCount() const { return static_cast<int>(m_Columns.size()); }
  CGridColProp* FindColumn(std::string_view caption) const;
  void SetColumnColor(std::string_view caption, COLORREF colour);
  void SetColumnFlags(std::string_view caption, unsigned bits, unsigned mask);
  void DeleteAllColumns();
  static std::string GetSettingsPath();
  // Creates the folder of Table.ini when missing; false when that fails.
  [[nodiscard]] static bool MakeSettingsFolder();
  std::string GetStyleSection() const;
  void LoadColumns(int page);
  // Shows the grid lines as asked and stores both in one rewrite of
  // Table.ini; false when that could not be written.
  [[nodiscard]] bool SetGridLines(bool horizontal, bool vertical, bool redraw);

  // The cell sizes the cell-size page edits: the config.ini section of the
  // table's kind ("" for a table without one) and the file it lives in.
  virtual const char* GetCellSection() const { return ""; }
  virtual std::string GetCellSettingsPath() const;

  // Export. The user chooses a file; the table is written into a workbook
  // there (captions in row 1 from column A, the cells below, column B kept
  // as text, the columns fitted, the sheet named after the title), which
  // is then shown with the desktop's program. Answers 0.
  int ExportToExcel();
  // Writes the exported columns into the sheet: every shown column, and
  // with includeHidden also those the program hides. The progress dialog
  // follows column by column and cell by cell.
  void WriteExcelCells(CProgressDlg* progress, CXlsxWorkbook& sheet, bool includeHidden) const;

  // Rows.
  void DeleteAllRows(bool keepSort = false);
  // The row's texts of the data columns, in column order; -1 for a row
  // that does not exist.
  int GetRowText(int row, std::vector<std::string>& texts) const;
  int FindRow(std::string_view key) const;
  int FindRow(std::string_view key1, std::string_view key2) const;
  void SortRows(CGridColProp* column, bool ascending);
  void ScrollToTop() { SetTopRow(0); }
  virtual void ScrollToBottom() { SetTopRow(m_nRowCount - m_nVisibleRows); }
  // Whether the last row is among the rows in view (an empty table's too).
  bool ShowsLastRow() const { return m_nTopRow + m_nVisibleRows >= m_nRowCount; }
  void SetTitle(std::string_view title) { m_strTitle = title; }

  unsigned GetStyle() const { return m_nStyle; }
  int GetRowHeight() const { return m_nRowHeight; }
  int GetRowCount() const { return m_nRowCount; }
  int GetTopRow() const { return m_nTopRow; }
  int GetVisibleRows() const { return m_nVisibleRows; }
  int GetCurSel() const { return m_nCurSel; }
  CGridColProp* GetSortColumn() const { return m_pSortColumn; }
  bool IsSortDescending() const { return m_nSortDesc != 0; }
  CGridColProp* GetResizeColumn() const { return m_pResizeColumn; }
  const RECT& GetTitleRect() const { return m_rcTitle; }
  const RECT& GetHeaderRect() const { return m_rcHeader; }
  const RECT& GetStatRect() const { return m_rcStat; }
  const RECT& GetCellRect() const { return m_rcCells; }
  CScrollObj* GetVScroll() const { return m_pVScroll.get(); }
  CScrollObj* GetHScroll() const { return m_pHScroll.get(); }
  void SetFont(const QFont& font) { m_Font = font; m_bHasFont = true; }
  void SetWidthScale(double scale) { m_dWidthScale = scale; }

 protected:
  // Rows of the cell area: its height / row height rounded to the nearest.
  int RoundedFit() const;
  // Rows that fit into the cell area in full.
  int Fit() const;
  // Bottom of the drawn columns: cell area top + rounded fit rows, fewer
  // when fewer rows remain after the top row.
  int ColumnsBottom() const;
  RECT StatCloseBox() const;
  void SetStyleBit(unsigned bit, bool on) { m_nStyle = on ? (m_nStyle | bit) : (m_nStyle & ~bit); }
  // The lines along the header band's top and bottom; leaves the header
  // text colour selected.
  void DrawHeaderLines(platform::Dc* dc);
  int CaptionWidth(platform::Dc* dc, const CGridColProp& column, bool withArrow) const;
  int TextWidth(platform::Dc* dc, const std::string& text) const;
  // Sets the row's texts; true when one of them changed.
  bool SetRowTexts(int row, RowTexts texts);
  // Marks the given rows (screen order) to be painted again.
  void InvalidateRows(const std::vector<int>& rows);
  // The caption a column's header shows, with the sort arrow.
  std::string HeaderCaption(const CGridColProp& column) const;

  // Not owned: columns of m_Columns.
  CGridColProp* m_pKeyColumn = nullptr;
  CGridColProp* m_pKeyColumn2 = nullptr;
  CGridColProp* m_pResizeColumn = nullptr;
  RECT m_rcBlock;
  RECT m_rcTitle, m_rcHeader, m_rcStat, m_rcCells;
  unsigned m_nStyle = 0xFFFFFFFFu;
  CGridColProp m_TitleCell;
  std::string m_strTitle;
  std::string m_strStatCaption = "统计行...";
  std::vector<std::unique_ptr<CGridColProp>> m_Columns;
  int m_nRowHeight = 20;
  int m_nRowCount = 0;
  int m_nTopRow = 0;
  int m_nVisibleRows = 0;
  int m_nCurSel = 0;
  CGridColProp* m_pSortColumn = nullptr;  // not owned: a column of m_Columns
  int m_nSortDesc = 1;
  COLORREF m_crBack = 0, m_crSelect = 0, m_crVLine = 0, m_crHLine = 0, m_crHeader = 0, m_crFrame = 0,
           m_crChanged = 0;
  int m_nHeaderFormat = kCellCentre;
  QFont m_Font;
  bool m_bHasFont = false;
  int m_bWidthsDirty = 1;
  std::unique_ptr<CScrollObj> m_pVScroll, m_pHScroll;
  double m_dRefPrice = 0;
  float m_fVolumeUnit = 1;
  int m_nPriceDecimals = 2;
  double m_dWidthScale = 1.0;
  int m_nDragX = -1;  // x of the inverted resize line, -1 when none
  // The laid-out texts and pictures of the cells on screen.
  CCellTextCache m_CellCache;
};
