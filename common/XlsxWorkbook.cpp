#include "common/XlsxWorkbook.h"

#include "common/ZipArchive.h"

#include "platform/AtomicFile.h"
#include "platform/WholeFile.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include <unistd.h>

namespace {

// Bytes of the UTF-8 character that starts with lead.
std::size_t CharLength(unsigned char lead) { return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

// Characters a text takes on screen: the wide East Asian ones count two.
int DisplayWidth(std::string_view text) {
  int width = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = CharLength(static_cast<unsigned char>(text[i]));
    width += length >= 3 ? 2 : 1;
    i += length;
  }
  return width;
}

constexpr std::size_t kMaxSheetNameChars = 31;
constexpr std::string_view kSheetNameForbidden = "[]:*?/\\";

// A little room beside the widest text, as a fitted column has.
constexpr double kFitPadding = 1.0;

const std::string kNoText;

// Digits a double holds exactly: a longer run (an account or identity
// number) stays a text.
constexpr std::size_t kMaxNumberDigits = 15;

bool AllDigits(std::string_view part) {
  return std::all_of(part.begin(), part.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// The number a cell text stands for and the number format that shows it
// with the same decimals; false for any other text.
bool ReadNumber(std::string_view text, double& number, std::string& format) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  const bool percent = text.back() == '%';
  if (percent) text.remove_suffix(1);
  const bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (negative || text.front() == '+')) text.remove_prefix(1);
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
  if (whole.empty() || !AllDigits(whole) || !AllDigits(fraction) || (point != std::string_view::npos && fraction.empty()))
    return false;
  // A leading zero marks a code ("000001", "0930"), not a number.
  if ((whole.size() > 1 && whole.front() == '0') || whole.size() + fraction.size() > kMaxNumberDigits) return false;
  if (std::from_chars(text.data(), text.data() + text.size(), number).ec != std::errc()) return false;
  if (negative) number = -number;
  if (percent) number /= 100;
  format = "0";
  if (!fraction.empty()) format += "." + std::string(fraction.size(), '0');
  if (percent) format += "%";
  return true;
}

constexpr std::string_view kSheetMember = "xl/worksheets/sheet1.xml";

// The sheet with the value of each cell that `values` names (by its
// reference, "B2") replaced. The writer puts a number cell as
// <c r="B2" s="1"><v>71.48999999999999</v></c>.
std::string ReplaceCellValues(const std::string& xml, const std::map<std::string, std::string>& values) {
  constexpr std::string_view kCellStart = "<c r=\"", kValueStart = "<v>", kValueEnd = "</v>";
  std::string out;
  out.reserve(xml.size());
  std::size_t at = 0;
  for (std::size_t cell; (cell = xml.find(kCellStart, at)) != std::string::npos;) {
    const std::size_t ref = cell + kCellStart.size();
    const std::size_t refEnd = xml.find('"', ref);
    const std::size_t tagEnd = refEnd == std::string::npos ? refEnd : xml.find('>', refEnd);
    if (tagEnd == std::string::npos) break;
    const auto found = values.find(xml.substr(ref, refEnd - ref));
    const std::size_t value = tagEnd + 1 + kValueStart.size();
    const std::size_t valueEnd = xml.compare(tagEnd + 1, kValueStart.size(), kValueStart) == 0
                                     ? xml.find(kValueEnd, value)
                                     : std::string::npos;
    if (found == values.end() || valueEnd == std::string::npos) {
      out.append(xml, at, tagEnd + 1 - at);
      at = tagEnd + 1;
      continue;
    }
    out.append(xml, at, value - at);
    out += found->second;
    at = valueEnd;
  }
  out.append(xml, at);
  return out;
}

}  // namespace

void CXlsxWorkbook::SetSheetName(std::string_view name) {
  sheetName_.clear();
  std::size_t chars = 0;
  for (std::size_t i = 0; i < name.size() && chars < kMaxSheetNameChars; ++chars) {
    const std::size_t length = std::min(CharLength(static_cast<unsigned char>(name[i])), name.size() - i);
    const std::string_view one = name.substr(i, length);
    sheetName_ += length == 1 && kSheetNameForbidden.find(one[0]) != std::string_view::npos ? "_" : one;
    i += length;
  }
  // Nor may it start or end with an apostrophe.
  if (!sheetName_.empty() && sheetName_.front() == '\'') sheetName_.front() = '_';
  if (!sheetName_.empty() && sheetName_.back() == '\'') sheetName_.back() = '_';
}

void CXlsxWorkbook::SetTextFormat(int column, int firstRow, int lastRow) {
  if (column < 0 || firstRow < 0 || lastRow < firstRow) return;
  textRanges_.push_back(TextRange{column, firstRow, lastRow});
}

void CXlsxWorkbook::WriteText(int row, int column, std::string_view text) {
  if (row < 0 || column < 0) return;
  cells_[{row, column}] = Cell{std::string(text), {}, 0};
}

void CXlsxWorkbook::WriteValue(int row, int column, std::string_view text) {
  if (row < 0 || column < 0) return;
  Cell cell{std::string(text), {}, 0};
  if (!ReadNumber(text, cell.number, cell.numberFormat)) cell.numberFormat.clear();
  cells_[{row, column}] = std::move(cell);
}

void CXlsxWorkbook::AutoFitColumns() {
  widths_.clear();
  for (const auto& [at, cell] : cells_) {
    double& width = widths_[at.second];
    width = std::max(width, DisplayWidth(cell.text) + kFitPadding);
  }
}

const std::string& CXlsxWorkbook::GetCell(int row, int column) const {
  const auto found = cells_.find({row, column});
  return found == cells_.end() ? kNoText : found->second.text;
}

double CXlsxWorkbook::GetColumnWidth(int column) const {
  const auto found = widths_.find(column);
  return found == widths_.end() ? 0 : found->second;
}

bool CXlsxWorkbook::IsText(int row, int column) const {
  return std::any_of(textRanges_.begin(), textRanges_.end(), [&](const TextRange& range) {
    return range.column == column && row >= range.firstRow && row <= range.lastRow;
  });
}

bool CXlsxWorkbook::SaveAs(const std::string& path, Error& error) const {
  // The writer builds the file in the temporary folder; its bytes then
  // replace the target in one step, so that a failure at any point leaves
  // the target as it was.
  std::error_code ignored;
  std::string temp = (std::filesystem::temp_directory_path(ignored) / "workbook.XXXXXX").string();
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    error = Error{LXW_ERROR_CREATING_TMPFILE, std::strerror(errno)};
    return false;
  }
  close(fd);
  std::vector<std::uint8_t> bytes;
  std::string archive;
  const bool written = WriteTo(temp, error) && platform::ReadWholeFile(temp, bytes) &&
                       WriteNumbersAsGiven(std::string(bytes.begin(), bytes.end()), archive);
  std::remove(temp.c_str());
  if (!written) {
    if (error.code == 0) error = Error{LXW_ERROR_CREATING_TMPFILE, lxw_strerror(LXW_ERROR_CREATING_TMPFILE)};
    return false;
  }
  if (!platform::WriteFileAtomically(path, archive)) {
    error = Error{LXW_ERROR_CREATING_XLSX_FILE, lxw_strerror(LXW_ERROR_CREATING_XLSX_FILE)};
    return false;
  }
  return true;
}

bool CXlsxWorkbook::WriteNumbersAsGiven(const std::string& written, std::string& archive) const {
  std::map<std::string, std::string> values;
  for (const auto& [at, cell] : cells_) {
    if (cell.numberFormat.empty() || IsText(at.first, at.second)) continue;
    char ref[LXW_MAX_CELL_NAME_LENGTH];
    lxw_rowcol_to_cell(ref, static_cast<lxw_row_t>(at.first), static_cast<lxw_col_t>(at.second));
    // The shortest text that reads back as the same number: the figure
    // as the cell was given it, 71.49 for "71.49".
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, cell.number).ptr;
    values[ref] = std::string(text, end);
  }
  std::vector<ZipMember> members;
  if (!ReadZipMembers(written, members)) return false;
  for (ZipMember& member : members)
    if (member.name == kSheetMember) member.content = ReplaceCellValues(member.content, values);
  return WriteZipArchive(members, archive);
}

bool CXlsxWorkbook::WriteTo(const std::string& path, Error& error) const {
  const auto fail = [&error](lxw_error code) {
    error = Error{static_cast<int>(code), lxw_strerror(code)};
    return false;
  };
  lxw_workbook* workbook = workbook_new(path.c_str());
  if (!workbook) return fail(LXW_ERROR_MEMORY_MALLOC_FAILED);
  const char* name = sheetName_.empty() ? nullptr : sheetName_.c_str();
  lxw_error result = name ? workbook_validate_sheet_name(workbook, name) : LXW_NO_ERROR;
  lxw_worksheet* sheet = result == LXW_NO_ERROR ? workbook_add_worksheet(workbook, name) : nullptr;
  lxw_format* text = nullptr;
  if (sheet && !textRanges_.empty()) {
    text = workbook_add_format(workbook);
    format_set_num_format(text, "@");
  }
  // Rows of a text range that hold no cell still get the format.
  for (const TextRange& range : textRanges_)
    for (int row = range.firstRow; sheet && row <= range.lastRow && result == LXW_NO_ERROR; ++row)
      if (cells_.find({row, range.column}) == cells_.end())
        result = worksheet_write_blank(sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(range.column),
                                       text);
  // One format for each number format the cells use; a number in a text
  // range is written as its text.
  std::map<std::string, lxw_format*> numberFormats;
  for (auto it = cells_.begin(); sheet && it != cells_.end() && result == LXW_NO_ERROR; ++it) {
    const auto [row, column] = it->first;
    const Cell& cell = it->second;
    const auto r = static_cast<lxw_row_t>(row);
    const auto c = static_cast<lxw_col_t>(column);
    if (IsText(row, column) || cell.numberFormat.empty()) {
      result = worksheet_write_string(sheet, r, c, cell.text.c_str(), IsText(row, column) ? text : nullptr);
      continue;
    }
    lxw_format*& format = numberFormats[cell.numberFormat];
    if (!format) {
      format = workbook_add_format(workbook);
      format_set_num_format(format, cell.numberFormat.c_str());
    }
    result = worksheet_write_number(sheet, r, c, cell.number, format);
  }
  for (auto it = widths_.begin(); sheet && it != widths_.end() && result == LXW_NO_ERROR; ++it)
    result = worksheet_set_column(sheet, static_cast<lxw_col_t>(it->first), static_cast<lxw_col_t>(it->first),
                                  it->second, nullptr);
  if (!sheet && result == LXW_NO_ERROR) result = LXW_ERROR_MEMORY_MALLOC_FAILED;
  // Closing frees the workbook and writes the file; after an error it is
  // still closed, and the caller discards what it wrote.
  const lxw_error closed = workbook_close(workbook);
  if (result != LXW_NO_ERROR) return fail(result);
  if (closed != LXW_NO_ERROR) return fail(closed);
  return true;
}
