/*
 * Turns a stock-list record into the table of kept securities and holds the list in a file for a
 * second start on the same day. When a checksum is held, a received list is first compared by it;
 * a different list rebuilds the table and rewrites the file. Loading the file fills the same table
 * through Keep and sets the checksum, so a later list equal to the file is recognised. The price
 * limits are a separate list, copied from their own record.
 */
#include "client/quotesite/SecurityTable.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "platform/ByteOrder.h"
#include "platform/Trace.h"
#include "platform/WholeFile.h"
#include "platform/AtomicFile.h"

namespace quotesite {

namespace {

// The checksum terms of one entry that do not depend on how the type is
// counted.
uint32_t EntryTerms(uint8_t flag, char name0, char code0, int32_t prevClose) {
  // Bytes are widened as signed and added as unsigned, so wrap-around is well defined: a name byte
  // of 0xC6 counts as -58 and adds 0xFFFFFFC6.
  return static_cast<uint32_t>(static_cast<int8_t>(flag)) + static_cast<uint32_t>(static_cast<int8_t>(name0)) +
         static_cast<uint32_t>(static_cast<int8_t>(code0)) + static_cast<uint32_t>(prevClose);
}

bool IsDigitCode(const char code[6]) {
  return std::all_of(code, code + 6, [](char c) { return c >= '0' && c <= '9'; });
}

ListSecurityEntry ListEntryAt(const uint8_t* record, int i) {
  ListSecurityEntry entry;
  // Entry 2 starts at 34 + 2 * 20 = 74; copying it out avoids reading through a misaligned
  // pointer.
  std::memcpy(&entry, record + kListRecordEntryOffset + static_cast<size_t>(i) * sizeof entry, sizeof entry);
  return entry;
}

bool SameLocalDay(std::time_t a, std::time_t b) {
  std::tm first{};
  std::tm second{};
  localtime_r(&a, &first);
  localtime_r(&b, &second);
  return first.tm_year == second.tm_year && first.tm_yday == second.tm_yday;
}

}  // namespace

char MarketOfType(uint8_t type) {
  switch (type) {
    case 0x11:
    case 0x13:
    case 0x14:
      return '1';
    case 0x12:
      return '3';
    case 0x21:
    case 0x23:
    case 0x24:
      return '2';
    case 0x22:
      return '4';
    default:
      // A zero char, not '0': Keep takes it as a type to leave out.
      return 0;
  }
}

CSecurityTable::Update CSecurityTable::ApplyStockList(const uint8_t* record, const std::string& folder) {
  const int count = platform::LoadLE<int16_t>(record + kListRecordCountOffset);
  // While checksum_ is 0 no sum is taken, so the list replaces the table and checksum_ stays 0
  // until LoadStockList sets it.
  if (checksum_ != 0) {
    uint32_t sum = 0;
    for (int i = 0; i < count; ++i) {
      const ListSecurityEntry entry = ListEntryAt(record, i);
      sum += EntryTerms(entry.flag, entry.name[0], entry.code[0], entry.prevClose) + entry.type;
    }
    if (static_cast<int32_t>(sum) == checksum_) return Update::kUnchanged;
    checksum_ = static_cast<int32_t>(sum);
  }
  entries_.clear();
  types_.clear();
  std::vector<StockFileRecord> file(static_cast<size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) {
    const ListSecurityEntry entry = ListEntryAt(record, i);
    StockFileRecord& out = file[static_cast<size_t>(i)];
    out.type = entry.type;
    std::memcpy(out.code, entry.code, sizeof out.code);
    std::memcpy(out.name, entry.name, sizeof out.name);
    out.prevClose = entry.prevClose;
    out.flag = entry.flag;
    // The file gets the entry either way, since the sum over the file must cover the whole list;
    // these checks guard only the table.
    if (entry.prevClose >= 0 && IsDigitCode(entry.code)) Keep(out);
  }
  // The file only spares a download: without it the list is asked again.
  if (!platform::WriteFileAtomically(folder + "/" + kStockFileName, file.data(),
                                     file.size() * sizeof(StockFileRecord))) {
    platform::Trace("quote site: %s could not be written\n", kStockFileName);
  }
  return Update::kReplaced;
}

bool CSecurityTable::LoadStockList(const std::string& folder, std::time_t now) {
  const std::string path = folder + "/" + kStockFileName;
  struct stat info;
  // A failure returns before the clearing below, so table and checksum stay as they were.
  if (stat(path.c_str(), &info) != 0 || !SameLocalDay(info.st_mtime, now)) return false;
  std::vector<uint8_t> bytes;
  if (!platform::ReadWholeFile(path, bytes)) return false;
  entries_.clear();
  types_.clear();
  uint32_t sum = 0;
  // A partial record at the end is ignored: 50 bytes give two records.
  for (size_t at = 0; at + sizeof(StockFileRecord) <= bytes.size(); at += sizeof(StockFileRecord)) {
    StockFileRecord record;
    std::memcpy(&record, bytes.data() + at, sizeof record);
    sum += EntryTerms(record.flag, record.name[0], record.code[0], record.prevClose) +
           static_cast<uint32_t>(static_cast<int8_t>(record.type));
    Keep(record);
  }
  checksum_ = static_cast<int32_t>(sum);
  return true;
}

void CSecurityTable::Keep(const StockFileRecord& record) {
  const char market = MarketOfType(record.type);
  if (market == 0) return;
  shell::SecurityEntry kept;
  kept.market = market;
  std::memcpy(kept.code, record.code, sizeof kept.code);
  std::memcpy(kept.name, record.name, sizeof kept.name);
  kept.prevClose = record.prevClose;
  kept.flag = record.flag;
  // entries_ and types_ grow together, so one index serves both.
  entries_.push_back(kept);
  types_.push_back(record.type);
}

void CLimitList::Apply(const uint8_t* record) {
  count_ = platform::LoadLE<int16_t>(record + kAnswerHeadSize) + platform::LoadLE<int16_t>(record + kAnswerHeadSize + 2);
  // arrived_ keeps its value here, so an empty first list does not count as arrived.
  if (count_ < 1) return;
  arrived_ = true;
  entries_.resize(static_cast<size_t>(count_));
  // The copy relies on the counts, so the body must have passed CheckLimitList.
  std::memcpy(entries_.data(), record + kLimitEntryOffset, entries_.size() * sizeof(LimitEntry));
}

std::span<const LimitEntry> CLimitList::Entries() const {
  // After a list of two and then an empty one, entries_ still holds two but count_ is 0, which
  // gives an empty span.
  return std::span(entries_).first(std::min(entries_.size(), static_cast<size_t>(std::max(count_, 0))));
}

}  // namespace quotesite
