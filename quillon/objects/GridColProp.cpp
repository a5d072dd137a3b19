/*
 * Holds one column's cells and turns them into change marks, drawn text and export text.
 * SetCellText decides on writing whether a cell counts as changed, and DrawCell paints that mark
 * until ClearChanged or another write removes it. The number format steers both drawing and
 * export. Methods that take a single row index the cells directly, so they need an existing row.
 */
#include "quillon/objects/GridColProp.h"

#include "platform/qt/Gdi.h"
#include "quillon/uikit/DrawHelpers.h"

#include <utility>

CGridColProp::CGridColProp(std::string_view caption, int width, COLORREF colour, int format, unsigned flags)
    : m_crText(colour), m_nFormat(format), m_nFlags(flags), m_strCaption(caption) {
  m_rect.right = width;
}

CGridColProp::CGridColProp(std::string_view caption, int width, int numberFormat, COLORREF colour, int format,
                           unsigned flags)
    : CGridColProp(caption, width < kMinWidth ? kMinWidth : width, colour, format, flags) {
  m_nNumberFormat = numberFormat;
}

void CGridColProp::SetCellText(int row, std::string_view text, bool withMark) {
  GridCell& cell = m_Cells[row];
  // Compared before the assignment below, which would make the texts equal. Writing the same text
  // again therefore removes an earlier mark.
  if (withMark)
    cell.changed = cell.text != text && cell.text != kEmptyCellMark;
  else
    cell.changed = false;
  cell.text.assign(text);
}

void CGridColProp::ClearChanged(int first, int count) {
  // All or nothing: with 10 cells, first 8 and count 3 clear none. The sum is unsigned, so it
  // cannot overflow an int.
  if (first < 0 || count < 0 || static_cast<std::size_t>(first) + count > m_Cells.size()) return;
  for (int i = first; i < first + count; ++i) m_Cells[i].changed = false;
}

int CGridColProp::FindCell(std::string_view text) const {
  for (std::size_t i = 0; i < m_Cells.size(); ++i)
    if (m_Cells[i].text == text) return static_cast<int>(i);
  return -1;
}

void CGridColProp::DrawCell(platform::Dc* dc, const RECT& rect, int row, COLORREF changedColour,
                            const SignColours& signs) const {
  const GridCell& cell = m_Cells[row];
  if (cell.changed) dc->FillSolidRect(rect, changedColour);
  RECT box = rect;
  if (m_nNumberFormat == 0) {
    dc->SetTextColor(m_crText);
    dc->DrawText(cell.text, box, static_cast<unsigned>(m_nFormat));
  } else if (m_nNumberFormat == kNumberPlain) {
    dc->SetTextColor(m_crText);
    DrawSignedValue(*dc, box, static_cast<unsigned>(m_nFormat), cell.text, kSignedPlain, signs);
  } else {
    DrawSignedValue(*dc, box, static_cast<unsigned>(m_nFormat), cell.text, static_cast<unsigned>(m_nNumberFormat), signs);
  }
}

std::string CGridColProp::FormatCellForExport(int row) const {
  const std::string& text = m_Cells[row].text;
  if (m_nNumberFormat == 0 || m_nNumberFormat == kNumberPlain) return text;
  // Tested before the sign is cut, so "+0" is exported as "0" and not as the empty mark.
  if (text == "0") return std::string(kEmptyCellMark);
  if (!text.empty() && (text[0] == '+' || text[0] == '-' || text[0] == '=')) return text.substr(1);
  return text;
}

// Exchanges every field, so a field added to the class must be swapped here too.
void CGridColProp::Swap(CGridColProp& other) {
  std::swap(m_strCaption, other.m_strCaption);
  std::swap(m_rect, other.m_rect);
  std::swap(m_crText, other.m_crText);
  std::swap(m_nFormat, other.m_nFormat);
  std::swap(m_nNumberFormat, other.m_nNumberFormat);
  std::swap(m_nFlags, other.m_nFlags);
  std::swap(m_nMinWidth, other.m_nMinWidth);
  std::swap(m_Cells, other.m_Cells);
}
