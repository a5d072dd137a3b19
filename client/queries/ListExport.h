// A result list as a spreadsheet: the column titles in the first row, each
// list row below it, every column but the empty last one, and the columns
// that hold account numbers, codes or times formatted as text so that
// their leading zeros stay. Elsewhere a cell whose text is a plain decimal
// figure ("12.50", "-3", "1000") becomes a number a spreadsheet can sum,
// shown with the same decimals; a code with a leading zero, a date, a
// time or any other text stays the text the list shows.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "common/XlsxWorkbook.h"

namespace queries {

// The workbook is written in the .xlsx format, so its name says so.
inline constexpr const char* kWorkbookSuffix = ".xlsx";
inline constexpr const char* kExportDoneText = "导出完成";
inline constexpr const char* kExportDoneCaption = "提示";
// A cell takes at most this many bytes of its text.
inline constexpr size_t kExportCellBytes = 1023;

struct ListContents {
  std::vector<std::string> titles;             // UTF-8, the filler column last
  std::vector<std::vector<std::string>> rows;  // as the list shows them
};

// The sheet is named after `title` when there is one; `textColumns` count
// from 0 (column A).
CXlsxWorkbook BuildListWorkbook(const std::string& title, const ListContents& list, std::span<const int> textColumns);

// The file name the save dialog proposes: the title and ".xlsx", with no
// folder in it.
std::string ProposedWorkbookName(const std::string& title);

}  // namespace queries
