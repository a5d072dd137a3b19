// One column of a grid table: its caption, its place and look, and one text
// per row. A row of a table is the set of cells with the same index in
// every column.
#pragma once

#include "platform/GdiTypes.h"

#include <string>
#include <string_view>
#include <vector>

struct SignColours;

namespace platform {
class Dc;
}

// Stands for an empty value in every table cell: two blanks, the
// full-width minus, two blanks.
inline constexpr std::string_view kEmptyCellMark = "  －  ";

// DrawText formats of table cells: single line, vertically centred.
enum : int { kCellLeft = 36, kCellCentre = 37, kCellRight = 38 };

// Column flags.
enum : unsigned {
  kColShown = 0x1,        // the user's choice in the column chooser
  kColMovable = 0x2,      // the chooser lets the user move it
  kColRowNumber = 0x4,    // row numbers that travel with their rows on sorting
  kColPosNumber = 0x8,    // position numbers that stay in place on sorting
  kColHidden = 0x10,      // hidden by the program; never saved as such
  kColNotSaved = 0x20,    // not in Table.ini nor in the chooser
};

// Number format 32: the text drawn as it stands by the signed-number drawer.
inline constexpr int kNumberPlain = 32;

struct GridCell {
  int row = 0;           // the row's position when the cell was added
  std::string text;
  bool changed = false;  // drawn on the changed-cell background
};

class CGridColProp {
 public:
  static constexpr int kMinWidth = 18;

  CGridColProp(std::string_view caption, int width, COLORREF colour, int format, unsigned flags);
  // Number column: the width is raised to 18 when smaller.
  CGridColProp(std::string_view caption, int width, int numberFormat, COLORREF colour, int format,
               unsigned flags);
  virtual ~CGridColProp() = default;

  void GetName(std::string& out) const { out = m_strCaption; }
  const std::string& GetCaption() const { return m_strCaption; }
  // The text of an existing row.
  const std::string& GetCellText(int row) const { return m_Cells[row].text; }
  // Replaces the text of an existing row. withMark: the cell is marked
  // changed exactly when the text differs and the old one is not the empty
  // mark; without it the mark is cleared.
  void SetCellText(int row, std::string_view text, bool withMark);
  // Clears the marks of rows first .. first + count - 1; nothing when the
  // range reaches beyond the cells.
  void ClearChanged(int first, int count);
  // The first row holding exactly text, -1 when none.
  int FindCell(std::string_view text) const;
  void DrawCell(platform::Dc* dc, const RECT& rect, int row, COLORREF changedColour, const SignColours& signs) const;
  // The text a spreadsheet gets for an existing row: as it stands in a text
  // column; in a signed column without its leading '+', '-' or '=' (the
  // colour that sign gives is lost there), and "0" alone as the empty mark.
  std::string FormatCellForExport(int row) const;

  void SetShown(bool shown) { SetFlags(shown ? unsigned{kColShown} : 0u, kColShown); }
  void SetHidden(bool hidden) { SetFlags(hidden ? unsigned{kColHidden} : 0u, kColHidden); }
  void SetFlags(unsigned bits, unsigned mask) { m_nFlags = bits | (m_nFlags & ~mask); }
  unsigned GetFlags() const { return m_nFlags; }
  bool IsShown() const { return (m_nFlags & kColShown) != 0; }
  bool IsHidden() const { return (m_nFlags & kColHidden) != 0; }
  // Shown by the user and not hidden by the program.
  bool IsDrawn() const { return (m_nFlags & (kColShown | kColHidden)) == kColShown; }
  // Row-number and position-number columns take no row texts.
  bool IsNumberColumn() const { return (m_nFlags & (kColRowNumber | kColPosNumber)) != 0; }
  void Swap(CGridColProp& other);

  RECT m_rect;
  COLORREF m_crText;
  int m_nFormat = kCellCentre;
  int m_nNumberFormat = 0;
  unsigned m_nFlags = 0;
  int m_nMinWidth = kMinWidth;
  std::vector<GridCell> m_Cells;

 private:
  std::string m_strCaption;
};
