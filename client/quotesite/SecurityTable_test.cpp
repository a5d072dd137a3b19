/*
 * Checks the security table and the price-limit list against records built in memory. Securities
 * are laid out as the site sends them and go through ConvertStockList, so the table tests exercise
 * that conversion too. Those tests follow the file through a day: a first list writes it, a second
 * start loads it, and one dated a day back is refused. Each table test works in its own temporary
 * folder, so no file carries over.
 */
#include "client/quotesite/SecurityTable.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "client/quotesite/TqProtocol.h"
#include "platform/ByteOrder.h"
#include "platform/CodePage.h"
#include "testing/TestSupport.h"

namespace quotesite {
namespace {

// Builds one entry as it travels. `code` needs at least six characters, since six bytes are copied
// whatever its length; a name is cut after eight ANSI bytes, and a shorter one is followed by
// zeros.
WireSecurityEntry Wire(uint8_t type, const char* code, const char* name, int32_t prevClose, uint8_t flag = 0) {
  WireSecurityEntry entry{};
  entry.flag = flag;
  const std::string ansi = platform::Utf8ToAnsi(name);
  std::memcpy(entry.name, ansi.data(), std::min(ansi.size(), sizeof entry.name));
  entry.type = type;
  std::memcpy(entry.code, code, sizeof entry.code);
  entry.prevClose = prevClose;
  return entry;
}

// A TQ_STOCKLIST body with its entries counted in the first and last slot,
// turned into the record the session hands on.
std::vector<uint8_t> StockListRecord(const std::vector<WireSecurityEntry>& entries) {
  std::vector<uint8_t> body(kListEntryOffset, 0);
  platform::StoreLE<uint16_t>(body.data(), TQ_STOCKLIST);
  // Eight entries are counted as 4 and 4, seven as 3 and 4, so a conversion that reads only one
  // slot would lose entries.
  const auto half = static_cast<int16_t>(entries.size() / 2);
  platform::StoreLE<int16_t>(body.data() + kListCountOffsets[0], half);
  platform::StoreLE<int16_t>(body.data() + kListCountOffsets[7], static_cast<int16_t>(entries.size() - half));
  for (const WireSecurityEntry& entry : entries) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&entry);
    body.insert(body.end(), bytes, bytes + sizeof entry);
  }
  std::vector<uint8_t> record;
  int count = 0;
  EXPECT_TRUE(ConvertStockList(body.data(), body.size(), record, count));
  return record;
}

// Five of the eight entries reach the table from a received list; the other three each fail a
// different check: type, code digits or previous close.
const std::vector<WireSecurityEntry> kList = {
    Wire(0x11, "600000", "浦发", 12340, 0),
    Wire(0x24, "150001", "基金", 1000, 4),
    Wire(0x12, "900901", "B股", 300),
    Wire(0x22, "200002", "深B", 5000),
    Wire(0x10, "000001", "指数", 3000000),  // an index: in the file only
    Wire(0x21, "00A001", "字母", 100),       // a letter in the code
    Wire(0x21, "000002", "万科", -1),        // a negative previous close
    Wire(0x13, "010107", "国债", 100500, 3),
};

std::string Code(const shell::SecurityEntry& entry) { return std::string(entry.code, 6); }

TEST(SecurityTable, KeepsTheTradableEntriesAndWritesEveryOneToTheFile) {
  const std::string folder = hollis::test::MakeTempDir();
  CSecurityTable table;
  ASSERT_EQ(table.ApplyStockList(StockListRecord(kList).data(), folder), CSecurityTable::Update::kReplaced);

  struct Kept {
    char market;
    const char* code;
    int32_t prevClose;
    uint8_t flag;
    uint8_t type;
  };
  const std::vector<Kept> expected = {
      {'1', "600000", 12340, 0, 0x11}, {'2', "150001", 1000, 4, 0x24}, {'3', "900901", 300, 0, 0x12},
      {'4', "200002", 5000, 0, 0x22},  {'1', "010107", 100500, 3, 0x13},
  };
  ASSERT_EQ(table.Count(), static_cast<int>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) {
    const shell::SecurityEntry& entry = table.Entries()[i];
    EXPECT_EQ(entry.market, expected[i].market) << i;
    EXPECT_EQ(Code(entry), expected[i].code) << i;
    EXPECT_EQ(int32_t{entry.prevClose}, int32_t{expected[i].prevClose}) << i;
    EXPECT_EQ(entry.flag, expected[i].flag) << i;
    EXPECT_EQ(table.Types()[i], expected[i].type) << i;
  }
  EXPECT_EQ(std::string(table.Entries()[0].name, 4), platform::Utf8ToAnsi("浦发"));

  const std::string file = hollis::test::ReadFile(folder + "/StockClient.dat");
  ASSERT_EQ(file.size(), kList.size() * sizeof(StockFileRecord));
  StockFileRecord index;
  // Record 4 starts at byte 80 and is the entry of type 0x10, which the table leaves out.
  std::memcpy(&index, file.data() + 4 * sizeof index, sizeof index);
  EXPECT_EQ(index.type, 0x10);
  EXPECT_EQ(std::string(index.code, 6), "000001");
  // prevClose lies at offset 15 of a packed record, so a copy is passed; the macro would otherwise
  // bind a reference to a misaligned int.
  EXPECT_EQ(int32_t{index.prevClose}, 3000000);
  // The first list of the day is summed only once the file has been read.
  EXPECT_EQ(table.Checksum(), 0);
}

TEST(SecurityTable, ASecondStartOfTheDayTakesTheFileAndKnowsTheSameList) {
  const std::string folder = hollis::test::MakeTempDir();
  const std::vector<uint8_t> record = StockListRecord(kList);
  CSecurityTable first;
  first.ApplyStockList(record.data(), folder);

  CSecurityTable second;
  ASSERT_TRUE(second.LoadStockList(folder, std::time(nullptr)));
  // The file keeps the entries the list's checks dropped, but no index.
  EXPECT_EQ(second.Count(), 7);
  EXPECT_NE(second.Checksum(), 0);

  // With the file gone, an unchanged list must not bring it back, which shows that the comparison
  // returns before the write.
  std::remove((folder + "/StockClient.dat").c_str());
  EXPECT_EQ(second.ApplyStockList(record.data(), folder), CSecurityTable::Update::kUnchanged);
  EXPECT_TRUE(hollis::test::ReadFile(folder + "/StockClient.dat").empty());
  EXPECT_EQ(second.Count(), 7);

  std::vector<WireSecurityEntry> changed = kList;
  // Ten more in one price raises the sum by 10, so the list counts as new; the rebuild applies the
  // received-list checks and the count falls from 7 to 5.
  changed[0].prevClose += 10;
  EXPECT_EQ(second.ApplyStockList(StockListRecord(changed).data(), folder), CSecurityTable::Update::kReplaced);
  EXPECT_EQ(second.Count(), 5);
  // Reading back the file just written must give the same sum, which holds here because the types
  // in kList are below 0x80.
  EXPECT_EQ(second.Checksum(), [&] {
    CSecurityTable again;
    again.LoadStockList(folder, std::time(nullptr));
    return again.Checksum();
  }());
}

TEST(SecurityTable, AFileOfAnEarlierDayIsNotUsed) {
  const std::string folder = hollis::test::MakeTempDir();
  CSecurityTable first;
  first.ApplyStockList(StockListRecord(kList).data(), folder);
  const std::string path = folder + "/StockClient.dat";
  const std::time_t now = std::time(nullptr);
  // The day is taken from the modification time, so the contents stay as written and only the date
  // moves back by 86400 seconds.
  const utimbuf yesterday{now - 86400, now - 86400};
  ASSERT_EQ(utime(path.c_str(), &yesterday), 0);

  CSecurityTable table;
  EXPECT_FALSE(table.LoadStockList(folder, now));
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.Checksum(), 0);
  EXPECT_FALSE(table.LoadStockList(hollis::test::MakeTempDir(), now));
}

// The counts are set apart from the number of entries written, so a caller must keep first +
// second within `entries`.
std::vector<uint8_t> LimitRecord(int16_t first, int16_t second, int entries) {
  std::vector<uint8_t> record(kLimitEntryOffset + static_cast<size_t>(entries) * sizeof(LimitEntry), 0);
  platform::StoreLE<uint16_t>(record.data(), TQ_LIST);
  platform::StoreLE<int16_t>(record.data() + 28, first);
  platform::StoreLE<int16_t>(record.data() + 30, second);
  for (int i = 0; i < entries; ++i) {
    LimitEntry entry{};
    std::memcpy(entry.code, i == 0 ? "600000" : "000002", 6);
    entry.limitUp = 11.0f + static_cast<float>(i);
    entry.limitDown = 9.0f;
    std::memcpy(record.data() + kLimitEntryOffset + static_cast<size_t>(i) * sizeof entry, &entry, sizeof entry);
  }
  return record;
}

TEST(LimitList, AnEmptyListHidesTheEarlierEntries) {
  CLimitList limits;
  EXPECT_FALSE(limits.HasArrived());
  // Counts of 1 and 1 announce two entries, so this passes only if both fields are added.
  limits.Apply(LimitRecord(1, 1, 2).data());
  EXPECT_TRUE(limits.HasArrived());
  ASSERT_EQ(limits.Entries().size(), 2u);
  EXPECT_EQ(std::string(limits.Entries()[1].code, 6), "000002");
  EXPECT_FLOAT_EQ(limits.Entries()[1].limitUp, 12.0f);

  // Only the count drops to 0; arrived_ stays true from the first list.
  limits.Apply(LimitRecord(0, 0, 0).data());
  EXPECT_TRUE(limits.HasArrived());
  EXPECT_EQ(limits.Count(), 0);
  EXPECT_TRUE(limits.Entries().empty());
}

}  // namespace
}  // namespace quotesite
