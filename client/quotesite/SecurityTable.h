// The trading client's table of tradable securities, built from the quote
// site's stock list, and its copy StockClient.dat that lets a second start
// on the same day fill the table before a site answers.
//
// A checksum over a list tells an unchanged list from a new one: the sum,
// as a 32-bit integer with wrap-around, over every entry (kept or not) of
// the flag byte, the first name byte and the first code character (signed
// bytes), the security type and the previous close. The type counts as an
// unsigned byte in a received list and as a signed one in the file, which
// agree while every type is below 0x80.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <vector>

#include "client/quotesite/TqProtocol.h"
#include "client/shell/SecurityEntry.h"

namespace quotesite {

#pragma pack(push, 1)

// One record of StockClient.dat (no header, list order).
//   0  u8       security type as received
//   1  char[6]  security code
//   7  char[8]  security name
//  15  i32      previous close, thousandths
//  19  u8       flag byte
struct StockFileRecord {
  uint8_t type;
  char code[6];
  char name[8];
  int32_t prevClose;
  uint8_t flag;
};
static_assert(sizeof(StockFileRecord) == 20);
static_assert(offsetof(StockFileRecord, prevClose) == 15);

#pragma pack(pop)

inline constexpr char kStockFileName[] = "StockClient.dat";

// The market character of a kept security type, 0 for a type not kept.
char MarketOfType(uint8_t type);

class CSecurityTable {
 public:
  enum class Update { kUnchanged, kReplaced };

  // Takes a stock-list record (i16 count at +32, 20-byte entries from +34,
  // as the quote-site session hands it to its owner). With a checksum held
  // an equal list changes nothing; otherwise the table is rebuilt from the
  // entries of kept types with six digits and a previous close not below
  // 0, and every entry is written to StockClient.dat in `folder`.
  Update ApplyStockList(const uint8_t* record, const std::string& folder);
  // Fills the table from StockClient.dat in `folder` when the file was
  // written on the local day of `now`, and takes its checksum. False when
  // there is no such file of that day.
  bool LoadStockList(const std::string& folder, std::time_t now);

  std::span<const shell::SecurityEntry> Entries() const { return entries_; }
  std::span<const uint8_t> Types() const { return types_; }
  int Count() const { return static_cast<int>(entries_.size()); }
  int32_t Checksum() const { return checksum_; }

 private:
  // Appends the record when its type is kept, with its market character.
  void Keep(const StockFileRecord& record);

  std::vector<shell::SecurityEntry> entries_;
  std::vector<uint8_t> types_;  // the security type of each entry
  int32_t checksum_ = 0;        // 0 until a list of the day has been summed
};

// The site's price limits, which the order pages' quote panel reads.
class CLimitList {
 public:
  // Takes a TQ_LIST record whose entries the session found inside it. A
  // list of no entries hides the earlier ones without freeing them.
  void Apply(const uint8_t* record);

  bool HasArrived() const { return arrived_; }
  int Count() const { return count_; }
  // The entries the count covers.
  std::span<const LimitEntry> Entries() const;

 private:
  bool arrived_ = false;
  int count_ = 0;
  std::vector<LimitEntry> entries_;
};

}  // namespace quotesite
