/*
 * Writes workbooks through CXlsxWorkbook, saves them into a temporary folder and reads the file
 * back with ReadXlsx, so that the checks are mainly on what the file holds. The write calls take a
 * zero-based row and column, while the reader keys its cells by sheet names: row 2, column 1 comes
 * back as B3. The last test turns to saves that must fail and looks at what they leave in the
 * folder.
 */
#include "common/XlsxWorkbook.h"

#include "testing/TestSupport.h"
#include "testing/XlsxReader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using hollis::test::FolderEntries;
using hollis::test::MakeTempDir;
using hollis::test::ReadFile;
using hollis::test::ReadXlsx;
using hollis::test::WriteFile;
using hollis::test::XlsxSheet;

TEST(XlsxWorkbook, CellsReadBackWithTheSheetNameTextFormatAndFittedWidths) {
  CXlsxWorkbook book;
  book.SetSheetName("个股分时成交明细");
  // The column comes first here, then the first and last row, unlike WriteText, which takes the
  // row first. The range ends one row below the written ones to show that an empty cell keeps its
  // format.
  book.SetTextFormat(1, 0, 3);  // B1 .. B4; B4 holds no text
  const char* rows[][3] = {
      {"时间", "代码", "价格"},
      {"09:30", "000001", "+12.30"},
      {"14:59", "600000", "  －  "},
  };
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) book.WriteText(r, c, rows[r][c]);
  // Comes after the writes, because the expected widths are those of the texts in the cells.
  book.AutoFitColumns();
  const std::string path = MakeTempDir() + "/out.xlsx";
  CXlsxWorkbook::Error error;
  ASSERT_TRUE(book.SaveAs(path, error)) << error.description;

  XlsxSheet sheet;
  ASSERT_TRUE(ReadXlsx(path, sheet));
  EXPECT_EQ(sheet.name, "个股分时成交明细");
  // Whole maps are compared, so a cell too many fails as well. B4 must be missing here and still
  // appear in textCells below, and the blanks around the minus in C3 must survive.
  EXPECT_EQ(sheet.cells, (std::map<std::string, std::string>{{"A1", "时间"}, {"B1", "代码"}, {"C1", "价格"},
                                                             {"A2", "09:30"}, {"B2", "000001"}, {"C2", "+12.30"},
                                                             {"A3", "14:59"}, {"B3", "600000"}, {"C3", "  －  "}}));
  EXPECT_EQ(sheet.textCells, (std::set<std::string>{"B1", "B2", "B3", "B4"}));
  // Widest texts: "09:30" (5), "000001" (6), the empty mark (4 blanks and
  // a wide minus), each with one character of room; the file keeps them
  // with the writer's own rounding to whole pixels.
  const double widths[] = {6, 7, 7};
  // A wide character counts as two, so the mark in column C gives 4 + 2 + 1 = 7, and the
  // two-character headers, at 4, never decide a width. The size is asserted first because the loop
  // indexes the vector.
  ASSERT_EQ(sheet.widths.size(), 3u);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(book.GetColumnWidth(c), widths[c]) << c;
    EXPECT_NEAR(sheet.widths[c], widths[c], 1.0) << c;
  }
}

// The number format follows the decimals as typed: 0.50 gets 0.00 although its value needs one
// place, and 1.25% is stored as 0.0125 under 0.00%. A leading zero is accepted alone or right
// before the point, so 0 and 0.50 are numbers but 0930 is a text.
TEST(XlsxWorkbook, FiguresBecomeNumbersWithTheirDecimalsAndOtherTextsStayTexts) {
  struct Case {
    const char* text;
    bool number;
    double value;
    const char* format;
  } cases[] = {
      {"12.30", true, 12.3, "0.00"},
      {" 1500", true, 1500, "0"},
      {"-0.125", true, -0.125, "0.000"},
      {"+7", true, 7, "0"},
      {"1.25%", true, 0.0125, "0.00%"},
      {"0", true, 0, "0"},
      {"0.50", true, 0.5, "0.00"},
      {"000001", false, 0, ""},          // a code keeps its zeros
      {"0930", false, 0, ""},
      {"1234567890123456", false, 0, ""},  // more digits than a double keeps
      {"  －  ", false, 0, ""},
      {"09:30", false, 0, ""},
      {"+12 B", false, 0, ""},
      {"12.", false, 0, ""},
      {".5", false, 0, ""},
      {"1e5", false, 0, ""},
      {"", false, 0, ""},
      {"%", false, 0, ""},
  };
  CXlsxWorkbook book;
  book.SetTextFormat(1, 0, 0);
  // Column A turns a figure like this into a number, so only the text format of B1 can make the
  // difference checked at the end.
  book.WriteValue(0, 1, "12.5");  // in a text range: kept a text
  const int count = static_cast<int>(std::size(cases));
  for (int r = 0; r < count; ++r) book.WriteValue(r, 0, cases[r].text);
  const std::string path = MakeTempDir() + "/numbers.xlsx";
  CXlsxWorkbook::Error error;
  ASSERT_TRUE(book.SaveAs(path, error)) << error.description;

  XlsxSheet sheet;
  ASSERT_TRUE(ReadXlsx(path, sheet));
  for (int r = 0; r < count; ++r) {
    const Case& c = cases[r];
    const std::string cell = "A" + std::to_string(r + 1);
    // Looks the cell up with count, since indexing a map would add the missing key.
    EXPECT_EQ(sheet.numbers.count(cell), c.number ? 1u : 0u) << c.text;
    if (!c.number) {
      if (*c.text) {
        // An empty text is left out of this check; for it the test asks only that no number was
        // stored.
        EXPECT_EQ(sheet.cells[cell], c.text);
      }
      continue;
    }
    EXPECT_DOUBLE_EQ(sheet.numbers[cell], c.value) << c.text;
    EXPECT_EQ(sheet.formats[cell], c.format) << c.text;
    // The workbook object still returns the text as it was given, such as " 1500" with its blank
    // or "+7" with its sign, though the file holds a plain number.
    EXPECT_EQ(book.GetCell(r, 0), c.text);
  }
  EXPECT_EQ(sheet.cells["B1"], "12.5");
  EXPECT_EQ(sheet.numbers.count("B1"), 0u);
}

TEST(XlsxWorkbook, SheetNamesLoseForbiddenSignsAndExtraLength) {
  // Each forbidden sign becomes one underscore, so the name keeps its length. The limit of 31
  // counts characters, not bytes: the five characters before the y's leave room for 26 of them.
  struct Case {
    std::string given, expected;
  } cases[] = {
      {"*ST太光", "_ST太光"},
      {"a[b]:c?/\\d", "a_b__c___d"},
      {"'A股'", "_A股_"},
      {std::string(40, 'x'), std::string(31, 'x')},
      {"成交明细-" + std::string(30, 'y'), "成交明细-" + std::string(26, 'y')},
  };
  for (const Case& c : cases) {
    CXlsxWorkbook book;
    book.SetSheetName(c.given);
    EXPECT_EQ(book.GetSheetName(), c.expected) << c.given;
    const std::string path = MakeTempDir() + "/n.xlsx";
    CXlsxWorkbook::Error error;
    ASSERT_TRUE(book.SaveAs(path, error)) << c.given << ": " << error.description;
    XlsxSheet sheet;
    ASSERT_TRUE(ReadXlsx(path, sheet));
    EXPECT_EQ(sheet.name, c.expected);
  }
}

TEST(XlsxWorkbook, AFailedSaveReportsTheErrorAndLeavesTheOldFile) {
  const std::string folder = MakeTempDir();
  const std::string path = folder + "/kept.xlsx";
  WriteFile(path, "old");
  CXlsxWorkbook book;
  book.WriteText(0, 0, "a");
  // A sheet ends at 1,048,576 rows. The write itself returns no error to the test; the failure is
  // expected from SaveAs, even though the first cell is valid.
  book.WriteText(2'000'000, 0, "beyond the last row a sheet has");
  CXlsxWorkbook::Error error;
  EXPECT_FALSE(book.SaveAs(path, error));
  EXPECT_NE(error.code, 0);
  EXPECT_FALSE(error.description.empty());
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"kept.xlsx"})) << "no temporary file is left";

  CXlsxWorkbook other;
  EXPECT_FALSE(other.SaveAs(folder + "/missing/x.xlsx", error)) << "a folder that is not there";
  EXPECT_FALSE(error.description.empty());
}

}  // namespace
