// The stocks that have alarms and the test of their conditions on every
// realtime quote push. The list and the conditions are read from the alarm
// file when they are loaded, so a push reads no file; whoever changes the
// file loads the list again.
#pragma once

#include "quillon/market/model/MarketDirectory.h"
#include "quillon/market/records/MarketRecords.h"
#include "quillon/monitor/AlarmFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace monitor {

#pragma pack(push, 1)
// One watched stock, one per section of the alarm file that has a key.
//   0  u8       market id, 255 when the directory does not hold the stock
//   1  u8       class of the stock in its market, 255 when not found
//   2  char[6]  code: the first 6 bytes of the section name
//   8  char[8]  name: the next bytes of it, padded with blanks
// The first 8 bytes are the stock's key.
struct AlarmWatchEntry {
  uint8_t market;
  uint8_t classCode;
  char code[6];
  char name[8];
};
#pragma pack(pop)
static_assert(sizeof(AlarmWatchEntry) == 16);
static_assert(offsetof(AlarmWatchEntry, code) == 2);
static_assert(offsetof(AlarmWatchEntry, name) == 8);

// One condition of a stock: its type and the value read from the file.
struct AlarmCondition {
  AlarmType type;
  double value;
};

// What the test of one condition against a quote asks of the pop-up.
struct AlarmAction {
  enum Kind { kNone, kAdd, kRemove } kind = kNone;
  std::string line;                // kAdd
  std::string first, second;       // kRemove: the line holding both goes
};

// Where the check puts its lines.
class AlarmLineSink {
 public:
  virtual ~AlarmLineSink() = default;
  virtual void AddLine(const std::string& line) = 0;
  virtual void RemoveLine(const std::string& first, const std::string& second) = 0;
};

// The local time of a check.
struct AlarmClock {
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// The test of one condition: stock is the code followed by the name. A
// price or volume alarm adds its line when it holds and removes it when it
// does not; the change alarms do neither while the previous close or the
// latest price is zero.
AlarmAction EvaluateAlarm(const AlarmCondition& condition, const QuoteRecord129& quote, const std::string& stock,
                          const AlarmClock& clock);

class CAlarmWatchList {
 public:
  // Empties the list and reads the alarm file: one entry a section with a
  // key, placed in the first exchange market and class whose stock has its
  // code and name.
  void LoadAlarmList(const std::string& programFolder, const MarketDirectory& directory);
  const std::vector<AlarmWatchEntry>& GetEntries() const { return entries_; }
  bool IsInAlarmList(const StockKey& key) const;
  // The stocks of the list as the subscription takes them.
  std::vector<StockEntry31> GetStocks() const;

  // Tests the conditions of every watched stock of an HQ_REALTIME reply
  // against its quote; returns how many conditions were read (0: the
  // reply held no watched stock whose alarms the file names).
  int CheckAlarms(const uint8_t* reply, size_t length, const MarketDirectory& directory, const AlarmClock& clock,
                  AlarmLineSink& sink) const;

 private:
  // The conditions of one section, in file order.
  struct Section {
    std::string name;  // code and name as in the file (UTF-8)
    std::vector<AlarmCondition> conditions;
    int keys = 0;  // keys of any name, the unknown ones included
  };

  std::vector<AlarmWatchEntry> entries_;
  std::vector<Section> sections_;
};

}  // namespace monitor
