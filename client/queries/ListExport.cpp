/*
 * Builds a workbook from a list's titles and rows and proposes a file name for it, with texts cut
 * to a byte limit on the way into the cells.
 */
#include "client/queries/ListExport.h"

#include <algorithm>

namespace queries {
namespace {

// Cut at a character boundary, so that no half character ends the cell.
std::string CellText(const std::string& text) {
  if (text.size() <= kExportCellBytes) return text;
  // The byte at `end` is the first one dropped. While it is a UTF-8 continuation byte (10xxxxxx),
  // the cut moves back to the start of that character, which then falls away whole.
  size_t end = kExportCellBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace

CXlsxWorkbook BuildListWorkbook(const std::string& title, const ListContents& list, std::span<const int> textColumns) {
  CXlsxWorkbook book;
  if (!title.empty()) book.SetSheetName(title);
  const int rowCount = static_cast<int>(list.rows.size());
  // Row 0 holds the titles: with 3 records the data is in rows 1 to 3, so the range ends at
  // rowCount.
  for (int column : textColumns) book.SetTextFormat(column, 0, rowCount);
  // The last column is the list's empty filler.
  const size_t columns = list.titles.empty() ? 0 : list.titles.size() - 1;
  for (size_t c = 0; c < columns; ++c) {
    book.WriteText(0, static_cast<int>(c), CellText(list.titles[c]));
    for (int r = 0; r < rowCount; ++r) {
      const std::vector<std::string>& row = list.rows[static_cast<size_t>(r)];
      // A row shorter than the titles leaves its last cells unwritten.
      if (c < row.size()) book.WriteValue(r + 1, static_cast<int>(c), CellText(row[c]));
    }
  }
  book.AutoFitColumns();
  return book;
}

std::string ProposedWorkbookName(const std::string& title) {
  std::string name = title + kWorkbookSuffix;
  // A slash in a file name would be read as a path separator.
  std::replace(name.begin(), name.end(), '/', '_');
  return name;
}

}  // namespace queries
