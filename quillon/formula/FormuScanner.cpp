#include "quillon/formula/FormuScanner.h"

#include "platform/Ascii.h"
#include "quillon/formula/FormuOpTable.h"

#include <charconv>
#include <cmath>
#include <system_error>

void FormuScanner::SkipBlanks() {
  while (!AtEnd()) {
    const char c = Current();
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return;
    ++pos_;
  }
}

namespace {

bool WholePartIsZero(const char* digits, const char* end, bool hex) {
  for (const char* p = digits; p < end; ++p) {
    const bool digit = hex ? platform::HexDigitValue(*p) >= 0 : FormuScanner::IsDigit(*p);
    if (!digit) return true;
    if (*p != '0') return false;
  }
  return true;
}

}  // namespace

double FormuScanner::ReadNumber() {
  const char* begin = text_.data() + pos_;
  const char* end = text_.data() + text_.size();
  // from_chars reads what "%f" reads, without depending on the locale; a
  // "0x" prefix it leaves to us. What it cannot read counts as 0.
  double value = 0;
  const bool hex = Current() == '0' && (At(pos_ + 1) == 'x' || At(pos_ + 1) == 'X');
  const char* digits = hex ? begin + 2 : begin;
  const std::from_chars_result read =
      hex ? std::from_chars(digits, end, value, std::chars_format::hex) : std::from_chars(digits, end, value);
  // Beyond the range of a double: too large when the whole part is not 0,
  // and then infinite as "%f" makes it; else too small, and 0.
  if (read.ec == std::errc::result_out_of_range) value = WholePartIsZero(digits, end, hex) ? 0.0 : HUGE_VAL;

  // Bar prices are 32-bit reals, so a price in the text is one too: 10.1
  // must equal a close of 10.1. Whole numbers stay exact, so that dates
  // such as 20240131 (no 32-bit real) compare exactly with TIME.
  if (value != std::floor(value)) value = static_cast<float>(value);

  if (hex) pos_ += 2;
  if (!AtEnd()) ++pos_;
  while (IsDigit(Current())) ++pos_;
  while (Current() == '.') {
    ++pos_;
    while (IsDigit(Current())) ++pos_;
  }
  return value;
}

std::string_view FormuScanner::ReadName() {
  const size_t start = pos_;
  while (IsLetter(Current()) || IsDigit(Current())) ++pos_;
  return text_.substr(start, pos_ - start);
}

FormuScanner::StatementMark FormuScanner::PeekStatementMark(int32_t* markPosition) const {
  size_t p = pos_;
  while (At(p) == ' ' || At(p) == '\t' || At(p) == '\r' || At(p) == '\n') ++p;
  *markPosition = static_cast<int32_t>(p);
  if (At(p) == ':' && At(p + 1) == '=') return StatementMark::kIntermediate;
  if (At(p) == '=' && At(p + 1) != '=') return StatementMark::kFinal;
  return StatementMark::kNone;
}

int FormuScanner::ReadOperator() {
  const char c = Current();
  const char next = At(pos_ + 1);
  for (int row = 0; row < kFormuFirstFunctionRow; ++row) {
    const char* name = FormuOpTable[row].name;
    if (name[1] != '\0' && name[0] == c && name[1] == next) {
      pos_ += 2;
      return row;
    }
  }
  for (int row = kFormuFirstFunctionRow - 1; row >= 0; --row) {
    const char* name = FormuOpTable[row].name;
    if (name[1] == '\0' && name[0] == c && c != '\0') {
      ++pos_;
      return row;
    }
  }
  return -1;
}
