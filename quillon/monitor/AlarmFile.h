// The alarm file config/alarm.ini and the rows the alarm dialog shows of
// it. One section a stock, named by its 6-character code followed directly
// by its name; one key an alarm, the key being the alarm type:
//
//   最新价高于  "%.02f"    latest price above, yuan
//   最新价低于  "%.02f"    latest price below, yuan
//   涨幅超过    "%.02f%%"  rise against the previous close above, per cent
//   跌幅超过    "%.02f%%"  fall against the previous close beyond, per cent
//   成交量高于  "%d"       volume above, hands of 100 shares
//
// Values are read as decimal text up to the first character that is not
// part of the number, so a stored 5.00% reads as 5. A section without keys
// is no alarm.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class ProfileChanges;
}

namespace monitor {

enum class AlarmType { kPriceAbove, kPriceBelow, kRiseAbove, kFallBeyond, kVolumeAbove };
inline constexpr int kAlarmTypeCount = 5;

// The key text of an alarm type, and the type of a key text (false for any
// other key).
const char* AlarmTypeText(AlarmType type);
bool AlarmTypeOf(std::string_view key, AlarmType& type);

// One row of the alarm dialog's list.
struct AlarmRow {
  std::string code;
  std::string name;
  std::string type;
  std::string value;

  bool operator==(const AlarmRow&) const = default;
};

class CAlarmFile {
 public:
  static constexpr int kMaxRows = 20;

  // What one add-or-modify pass did.
  enum class AddResult {
    kNothing,   // no code or no name
    kTooMany,   // the list already holds kMaxRows rows; nothing written
    kInvalid,   // a checked value is no number; the conditions before it stay written
    kDone,
    kWriteFailed,  // the file could not be written: it and the rows are as they were
  };

  // What deleting a row did.
  enum class DeleteResult {
    kNoRow,        // no such row
    kWriteFailed,  // the file could not be written: it and the rows are as they were
    kKept,         // the stock has an alarm left
    kGone,         // the stock has no alarm left
  };

  explicit CAlarmFile(std::string programFolder);

  // <program folder>/config/alarm.ini.
  static std::string PathOf(const std::string& programFolder);
  // Non-empty and made only of 0-9, "." and "%".
  static bool IsValidNumber(std::string_view text);
  // The value as the file keeps it: "%.02f" of the number for the prices,
  // "%.02f%%" for the changes, "%d" of the whole number for the volume.
  static std::string FormatValue(AlarmType type, std::string_view text);

  // Rows of every key of every section, in file order: the first 6
  // characters of the section name, the next 8 bytes of it, the key, and
  // "%d" of the value for the volume and "%.02f" otherwise.
  void LoadAlarmRows();
  const std::vector<AlarmRow>& GetRows() const { return rows_; }
  // The row of the stock and type, or -1.
  int FindAlarmRow(std::string_view code, std::string_view name, std::string_view type) const;

  // Writes each checked condition (a value for its type, in type order) of
  // the stock, adding or modifying its row; the row shows the written value
  // (the volume as typed).
  [[nodiscard]] AddResult AddOrModify(const std::string& code, const std::string& name,
                        const std::array<std::optional<std::string>, kAlarmTypeCount>& values);
  // Deletes the row and its key.
  [[nodiscard]] DeleteResult DeleteAlarmRow(int row);
  // Deletes the file and every row; a missing file is no failure. False
  // when the file stays: the rows then stay too, as it still holds them.
  [[nodiscard]] bool DeleteAll();

 private:
  // Commits the pass; when the file cannot be written the rows are read
  // from it again, so they never show what it does not hold.
  [[nodiscard]] bool CommitRows(platform::ProfileChanges& changes);

  std::string path_;
  std::vector<AlarmRow> rows_;
};

}  // namespace monitor
