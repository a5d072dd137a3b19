/*
 * Keeps price, rise, fall and volume alarms in an ini file and mirrors them as rows in memory.
 * Each section is a stock, named by its code directly followed by its name; each key is a
 * condition's text and its value the threshold. Loading splits the section names back into code
 * and name. Changes go to the file through the profile functions, and the rows are reloaded or
 * left alone when a write fails, so that they keep following the file.
 */
#include "quillon/monitor/AlarmFile.h"

#include "platform/CodePage.h"
#include "platform/FolderNames.h"
#include "platform/Printf.h"
#include "platform/Profile.h"
#include "platform/ProgramFolder.h"

#include <charconv>
#include <climits>

namespace monitor {

namespace {

// Indexed by AlarmType and also used as the keys in the file: changing a text orphans stored
// alarms, and the order must follow the enum.
constexpr const char* kTypeTexts[kAlarmTypeCount] = {"最新价高于", "最新价低于", "涨幅超过", "跌幅超过", "成交量高于"};
// Lengths in ANSI bytes, not UTF-8. In a double-byte Chinese code page a section "000001指数" is 6
// bytes of code and 4 of name.
constexpr size_t kCodeBytes = 6;
constexpr size_t kNameBytes = 8;

// The leading decimal number of the text; 0 when it does not start with one.
double LeadingNumber(std::string_view text) {
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// The whole part of the leading number, held within 32 bits.
int LeadingWholeNumber(std::string_view text) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // On overflow from_chars leaves value at 0, so this case is tested first. A number such as
  // 3000000000 fits long long and is cut to INT_MAX by the next line.
  if (error == std::errc::result_out_of_range) return INT_MAX;
  return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

}  // namespace

const char* AlarmTypeText(AlarmType type) { return kTypeTexts[static_cast<int>(type)]; }

// Leaves type untouched when the key matches no condition, so callers may read it only after a
// true result.
bool AlarmTypeOf(std::string_view key, AlarmType& type) {
  for (int n = 0; n < kAlarmTypeCount; ++n) {
    if (key != kTypeTexts[n]) continue;
    type = static_cast<AlarmType>(n);
    return true;
  }
  return false;
}

CAlarmFile::CAlarmFile(std::string programFolder) : path_(PathOf(programFolder)) {}

std::string CAlarmFile::PathOf(const std::string& programFolder) {
  return programFolder + "/" + platform::kConfigFolderName + "/alarm.ini";
}

bool CAlarmFile::IsValidNumber(std::string_view text) {
  if (text.empty()) return false;
  // Signs, spaces and exponents are refused. The percent sign passes, so a formatted value such as
  // "5.00%" can be entered again.
  for (const char c : text)
    if ((c < '0' || c > '9') && c != '.' && c != '%') return false;
  return true;
}

// For example, "12.5" becomes "12.50" as a price and "12.50%" as a rise or fall, while a volume of
// "1500.9" becomes "1500".
std::string CAlarmFile::FormatValue(AlarmType type, std::string_view text) {
  switch (type) {
    case AlarmType::kPriceAbove:
    case AlarmType::kPriceBelow: return platform::Printf("%.02f", LeadingNumber(text));
    case AlarmType::kRiseAbove:
    case AlarmType::kFallBeyond: return platform::Printf("%.02f%%", LeadingNumber(text));
    case AlarmType::kVolumeAbove: break;
  }
  return platform::Printf("%d", LeadingWholeNumber(text));
}

void CAlarmFile::LoadAlarmRows() {
  rows_.clear();
  for (const std::string& section : platform::GetPrivateProfileSectionNames(path_)) {
    // Split in ANSI because the code and name widths are byte counts there; a section of six bytes
    // or fewer gives an empty name.
    const std::string ansi = platform::Utf8ToAnsi(section);
    const std::string code = platform::AnsiToUtf8(std::string_view(ansi).substr(0, kCodeBytes));
    const std::string name =
        ansi.size() > kCodeBytes ? platform::AnsiToUtf8(std::string_view(ansi).substr(kCodeBytes, kNameBytes)) : "";
    for (const std::string& key : platform::GetPrivateProfileKeyNames(section, path_)) {
      const std::string stored = platform::GetPrivateProfileString(section, key, "", path_);
      AlarmType type;
      // The && order matters: type is set only when AlarmTypeOf succeeds. A key that is no known
      // condition still gets a row, with two decimals.
      const bool volume = AlarmTypeOf(key, type) && type == AlarmType::kVolumeAbove;
      // Parsing stops at the first character outside the number, so a stored "5.00%" loads as
      // "5.00".
      const std::string value = volume ? platform::Printf("%d", LeadingWholeNumber(stored))
                                       : platform::Printf("%.02f", LeadingNumber(stored));
      rows_.push_back({code, name, key, value});
    }
  }
}

int CAlarmFile::FindAlarmRow(std::string_view code, std::string_view name, std::string_view type) const {
  for (size_t n = 0; n < rows_.size(); ++n)
    if (rows_[n].code == code && rows_[n].name == name && rows_[n].type == type) return static_cast<int>(n);
  return -1;
}

CAlarmFile::AddResult CAlarmFile::AddOrModify(const std::string& code, const std::string& name,
                                              const std::array<std::optional<std::string>, kAlarmTypeCount>& values) {
  if (code.empty() || name.empty()) return AddResult::kNothing;
  // The limit is looked at once, before the pass.
  if (static_cast<int>(rows_.size()) >= kMaxRows) return AddResult::kTooMany;
  const std::string section = code + name;
  // The conditions of one pass reach the file in one rewrite.
  platform::ProfileChanges changes(path_);
  for (int n = 0; n < kAlarmTypeCount; ++n) {
    const std::optional<std::string>& text = values[static_cast<size_t>(n)];
    // A condition without a value is skipped: its row and its key in the file stay as they are.
    if (!text) continue;
    // A bad value ends the pass but keeps the conditions before it. With "10" first and "x"
    // second, the first is committed and kInvalid returned, unless that commit fails, which is
    // reported instead.
    if (!IsValidNumber(*text)) return CommitRows(changes) ? AddResult::kInvalid : AddResult::kWriteFailed;
    const auto type = static_cast<AlarmType>(n);
    const std::string value = FormatValue(type, *text);
    int row = FindAlarmRow(code, name, kTypeTexts[n]);
    if (row < 0) {
      rows_.push_back({code, name, kTypeTexts[n], ""});
      row = static_cast<int>(rows_.size()) - 1;
    }
    rows_[static_cast<size_t>(row)].value = type == AlarmType::kVolumeAbove ? *text : value;
    changes.WriteString(section, kTypeTexts[n], value);
  }
  return CommitRows(changes) ? AddResult::kDone : AddResult::kWriteFailed;
}

bool CAlarmFile::CommitRows(platform::ProfileChanges& changes) {
  if (changes.Commit()) return true;
  // The rows changed with the pass; they show the file again.
  LoadAlarmRows();
  return false;
}

CAlarmFile::DeleteResult CAlarmFile::DeleteAlarmRow(int row) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return DeleteResult::kNoRow;
  const AlarmRow& alarm = rows_[static_cast<size_t>(row)];
  const std::string section = alarm.code + alarm.name;
  // Passing no value removes the key. The row is erased only after this succeeds, so a failed
  // write leaves the list as it was.
  if (!platform::WritePrivateProfileString(section, alarm.type, std::nullopt, path_)) return DeleteResult::kWriteFailed;
  // Asked after the removal: no keys left means this was the stock's last condition, which the
  // caller learns as kGone.
  const bool gone = platform::GetPrivateProfileKeyNames(section, path_).empty();
  rows_.erase(rows_.begin() + row);
  return gone ? DeleteResult::kGone : DeleteResult::kKept;
}

bool CAlarmFile::DeleteAll() {
  // The file goes first, so the rows survive when it cannot be removed.
  if (!platform::RemoveFile(path_)) return false;
  rows_.clear();
  return true;
}

}  // namespace monitor
