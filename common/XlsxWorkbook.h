// A one-sheet workbook, built in memory and written as an .xlsx file: the
// spreadsheet a grid table exports to. A cell holds a text exactly as given
// (UTF-8), or a number that shows as the text it was read from; a range can
// also carry the text number format "@", which keeps every value there
// (and one typed there later) a text, so codes keep their leading zeros.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CXlsxWorkbook {
 public:
  // What failed while the file was written: the writer's error number and
  // its description.
  struct Error {
    int code = 0;
    std::string description;
  };

  // The sheet's name; empty keeps the default "Sheet1". A sheet name
  // holds at most 31 characters, none of []:*?/\ and no apostrophe at
  // either end: those are replaced by '_' and a longer name is cut, so
  // that a stock name such as a "*ST" one still names its sheet.
  void SetSheetName(std::string_view name);
  const std::string& GetSheetName() const { return sheetName_; }
  // Rows firstRow .. lastRow of the column get the text number format.
  void SetTextFormat(int column, int firstRow, int lastRow);
  // Row and column count from 0 (cell A1); a negative one is ignored.
  void WriteText(int row, int column, std::string_view text);
  // A text that reads as a plain decimal number (blanks around it, a sign,
  // a trailing "%") becomes a number cell whose format shows it with the
  // same decimals ("12.30" the number 12.3 as 0.00, "1.25%" 0.0125 as
  // 0.00%); any other text, and a run of digits with a leading zero such
  // as a stock code, stays a text.
  void WriteValue(int row, int column, std::string_view text);
  // Each column that holds a text becomes as wide as its widest text.
  void AutoFitColumns();

  // Writes the workbook to path. The file appears only once it is whole:
  // on failure an existing file at path is left as it was.
  [[nodiscard]] bool SaveAs(const std::string& path, Error& error) const;

  // The cell's text (a number cell's as given).
  const std::string& GetCell(int row, int column) const;
  // Width in characters set by AutoFitColumns, 0 for a column left alone.
  double GetColumnWidth(int column) const;

 private:
  struct TextRange {
    int column, firstRow, lastRow;
  };
  struct Cell {
    std::string text;
    std::string numberFormat;  // empty for a text cell
    double number = 0;
  };
  bool IsText(int row, int column) const;
  [[nodiscard]] bool WriteTo(const std::string& path, Error& error) const;
  // The writer prints a number with 16 digits (71.49 as
  // 71.48999999999999); `archive` is the workbook it wrote with each
  // number cell holding its figure as given.
  [[nodiscard]] bool WriteNumbersAsGiven(const std::string& written, std::string& archive) const;

  std::string sheetName_;
  std::map<std::pair<int, int>, Cell> cells_;  // by (row, column)
  std::vector<TextRange> textRanges_;
  std::map<int, double> widths_;  // by column
};
