// Reads back the first sheet of an .xlsx workbook, so that a test can
// check what was exported: its name, its cell texts, which cells hold
// numbers, the cells' number formats, and the column widths.
#pragma once

#include <map>
#include <set>
#include <string>

namespace hollis::test {

struct XlsxSheet {
  std::string name;
  std::map<std::string, std::string> cells;  // "A1" -> text
  std::set<std::string> textCells;           // cells formatted "@"
  std::map<std::string, double> numbers;     // the cells that hold a number
  std::map<std::string, std::string> formats;  // cell -> its number format code
  std::map<int, double> widths;              // column (0 = A) -> width
};

// False when the file is missing or is no workbook this reader follows.
bool ReadXlsx(const std::string& path, XlsxSheet& sheet);

}  // namespace hollis::test
