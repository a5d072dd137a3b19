// The arithmetic of printing a list: the order of the pages of a range,
// the remaining-time text of the progress dialog, the column positions
// stretched to the paper, and the split of the rows into pages.
#pragma once

#include <string>
#include <vector>

namespace widgets {

// The maximum page of a job whose page count is not known.
inline constexpr int kUnknownMaxPage = 0xFFFF;

// The pages of a range in printing order. from and to are clamped into
// minPage..maxPage; a range given backwards prints in falling order. A job
// whose maximum page is unknown stops after its first page.
std::vector<int> PagesInRange(int from, int to, int minPage, int maxPage);
// How many pages the range spans (the progress bar's length).
int PageCountOfRange(int from, int to, int minPage, int maxPage);

// The time left after `pagesPrinted` of `pageCount` pages at `averageMs` a
// page: "%d minutes, %d seconds" above a minute, else "%d seconds" ("??"
// when under a second) for a job of more than one page, else nothing.
std::string RemainingTimeText(int averageMs, int pageCount, int pagesPrinted);

// Column widths turned into left edges plus the right edge of the last
// column (count + 1 entries from 0), scaled so that the last column ends
// at `usableWidth`. Columns of no width at all share the width equally.
std::vector<int> ScaleColumns(const std::vector<int>& widths, int usableWidth);

// Rows that fit between the top and bottom of the usable area, each
// bodyHeight + 1 tall, less one; at least one.
int RowsPerPage(int usableHeight, int bodyHeight);
// Pages of a list: one more than the full pages.
int MaximumPage(int rowCount, int rowsPerPage);
// The first row of a page (from 1) and one past its last existing row.
struct RowSpan {
  int first;
  int end;
};
RowSpan RowsOfPage(int page, int rowsPerPage, int rowCount);

// The page-number line: each "%d" of the format in turn takes the page
// and then the page count; nothing else of the format is interpreted.
std::string FormatPageNumber(const std::string& format, int page, int pageCount);

}  // namespace widgets
