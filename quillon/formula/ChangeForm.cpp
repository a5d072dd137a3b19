/*
 * Turns the edit dialog's values into a stored formula and back. LoadFrom fills the form from a
 * formula; for each page the caller runs Validate on the shown rows and then StorePage, and
 * BuildFormu finally makes a new formula from the rows and texts. Validate looks at the page
 * passed in, not at the stored rows, so StorePage and BuildFormu rely on the checks having been
 * made before.
 */
#include "quillon/formula/ChangeForm.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace Formuate {

namespace {

// Strips only the plain space; a tab or a full-width blank counts as text.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The message of the first fault of a row, which is at place 1-4 on its
// page; empty when the row is sound.
std::string CheckRow(const ChangeForm::Row& row, int place) {
  const std::string prefix = "参数" + std::to_string(place);
  // An empty name would give the terminating NUL here, which is not a letter, but Validate skips
  // blank rows before calling.
  if (!IsAsciiLetter(Trimmed(row.name)[0])) return prefix + "的第一个字符必须为字母";
  // The comparisons are written negated so that a NaN, for which every comparison is false, is
  // reported as a fault too.
  if (!(row.minimum <= row.maximum)) return prefix + "的最小值应小于或等于最大值";
  if (!(row.step > 0)) return prefix + "的步长应大于零";
  if (!(row.minimum <= row.defaultValue && row.defaultValue <= row.maximum)) return prefix + "的缺省值应在最小和最大值之间";
  return {};
}

}  // namespace

// Modes 1 and 5, and any number outside 1-8, fall to type 1, so the result can index the
// four-entry caption tables.
int32_t ChangeForm::GetType() const {
  switch (mode_) {
    case 2: case 6: return 2;
    case 3: case 7: return 3;
    case 4: case 8: return 4;
    default: return 1;
  }
}

std::string ChangeForm::Caption() const {
  static const char* const kKinds[4] = {"指标公式", "指标选股", "智能买卖", "K线模式"};
  static const char* const kAddKinds[4] = {"指标公式", "条件选股", "智能买卖", "K线模式"};
  const int kind = GetType() - 1;
  return std::string(IsModify() ? "修改" : "添加") + (IsModify() ? kKinds[kind] : kAddKinds[kind]) + "----公式编辑";
}

void ChangeForm::LoadFrom(const CFormu& formula) {
  // Parameters past the sixteenth are not taken, and rows past the formula's count keep what they
  // held, so the form should be a fresh one.
  const size_t count = std::min<size_t>(formula.params.size(), kRows);
  for (size_t k = 0; k < count; ++k) {
    const CParam& param = *formula.params[k];
    rows[k] = {param.name, param.minimum, param.maximum, param.step, param.defaultValue};
  }
  name = formula.name;
  description = formula.description;
  source = formula.source;
  help = formula.help;
  manualAxis = formula.display.axisCount > 0;
  axisText = manualAxis ? AxisText(formula.display) : std::string();
  mainChart = formula.display.mainChart != 0;
}

std::string ChangeForm::Validate(const Page& shown) const {
  if (Trimmed(name).empty()) return "添加公式必须提供公式名";
  // With faults in rows 1 and 4 the message is about row 4.
  for (int place = kRowsPerPage; place >= 1; --place) {
    const Row& row = shown[static_cast<size_t>(place - 1)];
    if (Trimmed(row.name).empty()) continue;
    if (std::string fault = CheckRow(row, place); !fault.empty()) return fault;
  }
  if (!IsIndicator() || !manualAxis) return {};
  if (axisText.empty() || axisText.size() > kMaxAxisText) return "若坐标为手动，请重新输入参数";
  // The text is parsed into a scratch display, so the check sees the same values BuildFormu will
  // store. Parsing stops quietly at bad text: "10;x" yields one value and fails the count check
  // below.
  FormuDisplay display;
  ParseAxis(axisText, display);
  if (display.axisCount < 2) return "坐标值应至少有两个";
  for (int k = 1; k < display.axisCount; ++k)
    if (display.axisValues[k] < display.axisValues[k - 1]) return "坐标值应从小到大";
  return {};
}

// The page counts from 0 and must be below kPages, as nothing checks it here. Page 2, place k = 1
// is row 2 * 4 + 1 = 9.
void ChangeForm::StorePage(int page, const Page& shown) {
  for (int k = 0; k < kRowsPerPage; ++k) {
    Row row = shown[static_cast<size_t>(k)];
    row.name = Trimmed(row.name);
    rows[static_cast<size_t>(page * kRowsPerPage + k)] = row;
  }
}

ChangeForm::Page ChangeForm::GetPage(int page) const {
  Page shown;
  for (int k = 0; k < kRowsPerPage; ++k)
    shown[static_cast<size_t>(k)] = rows[static_cast<size_t>(page * kRowsPerPage + k)];
  return shown;
}

std::unique_ptr<CFormu> ChangeForm::BuildFormu() const {
  auto formula = std::make_unique<CFormu>();
  formula->name = name;
  formula->description = description;
  formula->flag = 1;
  formula->source = source;
  formula->help = help;
  formula->type = GetType();
  if (IsIndicator()) {
    formula->display.mainChart = mainChart ? 1 : 0;
    // Without a manual axis the count stays 0, which means an automatic scale.
    if (manualAxis) ParseAxis(axisText, formula->display);
  }
  for (const Row& row : rows) {
    // Gaps close up: names in rows 0, 2 and 9 become parameters 0, 1 and 2.
    if (row.name.empty()) continue;
    auto param = std::make_unique<CParam>();
    param->name = row.name;
    param->minimum = row.minimum;
    param->maximum = row.maximum;
    param->step = row.step;
    param->defaultValue = row.defaultValue;
    param->current = row.defaultValue;
    formula->params.push_back(std::move(param));
  }
  return formula;
}

void ChangeForm::ParseAxis(const std::string& text, FormuDisplay& display) {
  display.axisCount = 0;
  const char* at = text.c_str();
  while (display.axisCount < FormuDisplay::kMaxAxis) {
    char* end = nullptr;
    // strtol skips leading blanks and leaves end at the start when there is no number, so "0;20;"
    // ends with two values. A blank before the separator ends the list: "5 ;9" gives only 5.
    const long value = std::strtol(at, &end, 10);
    if (end == at) break;
    // Where long is wider than 32 bits, a huge number is clamped rather than wrapped.
    display.axisValues[display.axisCount++] = static_cast<int32_t>(std::clamp<long>(value, INT_MIN, INT_MAX));
    if (*end != ';') break;
    at = end + 1;
  }
}

std::string ChangeForm::AxisText(const FormuDisplay& display) {
  std::string text;
  // A count above seven is cut to the array's size, and zero or less gives an empty text.
  for (int k = 0; k < std::min(display.axisCount, FormuDisplay::kMaxAxis); ++k) {
    if (k > 0) text += ';';
    text += std::to_string(display.axisValues[k]);
  }
  return text;
}

}  // namespace Formuate
