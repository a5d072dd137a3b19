/*
 * Builds finance table images byte by byte in memory and checks which ones LoadImage takes and
 * what the cell readers return from them. Table writes the head, descriptors and rows in file
 * order, and Row makes one 13-byte row that fits kColumns. The tests share these two helpers, so a
 * change to the row layout must be made in Row, kColumns and the row size of 13 together.
 */
#include "quillon/market/model/FinanceTableFile.h"

#include "testing/MarketTestImages.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using market_test::Put;

struct Column {
  int16_t key, type, offset, length;
};

// A finance table image: columns, then rows of rowSize bytes.
std::vector<uint8_t> Table(bool tagged, const std::vector<Column>& columns, int32_t rows, int32_t rowSize,
                           const std::vector<uint8_t>& rowBytes) {
  // Both tags are four bytes long, so the two kinds of image differ only in their tag and not in
  // any offset.
  const char* tag = tagged ? "CWSJ" : "XXXX";
  std::vector<uint8_t> image(tag, tag + 4);
  Put(image, static_cast<int16_t>(columns.size()));
  Put(image, rows);
  Put(image, rowSize);
  Put(image, int32_t{0});
  for (const Column& c : columns) {
    // The four 16-bit fields go in as one 8-byte block, and the two bytes after it fill the
    // descriptor up to 10.
    Put(image, c);
    Put(image, int16_t{0});
  }
  image.insert(image.end(), rowBytes.begin(), rowBytes.end());
  return image;
}

// One row: an 8-byte code, a signed byte, a float.
std::vector<uint8_t> Row(const char* code, int8_t small, float value) {
  // Reads exactly 8 bytes from code. A literal such as "600000\0" has them: six digits, the
  // written zero and the literal's own ending zero.
  std::vector<uint8_t> row(code, code + 8);
  row.push_back(static_cast<uint8_t>(small));
  Put(row, value);
  return row;
}

// Each entry is key, type, offset, length. Key 3 covers the same bytes as the float of key 2 but
// has type 7, which GetDouble does not convert.
const std::vector<Column> kColumns = {{0, 2, 0, 8}, {1, 0, 8, 1}, {2, 1, 9, 4}, {3, 7, 9, 4}};

TEST(FinanceTableFile, ReadsCellsByRowAndColumnKey) {
  std::vector<uint8_t> rows = Row("600000\0", -5, 1.5f);
  const std::vector<uint8_t> second = Row("000001\0", 7, 2.25f);
  rows.insert(rows.end(), second.begin(), second.end());
  FinanceTableFile file;
  ASSERT_TRUE(file.LoadImage(Table(true, kColumns, 2, 13, rows)));
  EXPECT_EQ(file.GetRowCount(), 2);

  char code[8];
  // The copied cell includes its zero bytes, so the buffer can be compared as a string afterwards.
  EXPECT_EQ(file.GetRaw(1, 0, code, sizeof(code)), 8);
  EXPECT_STREQ(code, "000001");
  char shortBuffer[4] = {};
  EXPECT_EQ(file.GetRaw(1, 0, shortBuffer, sizeof(shortBuffer)), 4);  // never past the caller's buffer

  double value = 99;
  EXPECT_EQ(file.GetDouble(0, 1, value), 8);
  EXPECT_EQ(value, -5);
  EXPECT_EQ(file.GetDouble(1, 2, value), 8);
  EXPECT_EQ(value, 2.25);
  EXPECT_EQ(file.GetDouble(1, 3, value), 8);  // other type: unchanged
  EXPECT_EQ(value, 2.25);
  EXPECT_EQ(file.GetDouble(2, 2, value), 0);  // row not below the count
  EXPECT_EQ(file.GetDouble(0, 9, value), 0);  // unknown key
  EXPECT_EQ(file.GetRaw(-1, 0, code, sizeof(code)), 0);
}

TEST(FinanceTableFile, ChecksTheSizeAgainstTheHead) {
  const std::vector<uint8_t> row = Row("600000\0", 1, 1);
  struct Case {
    const char* what;
    std::vector<uint8_t> image;
    bool accepted;
  };
  std::vector<uint8_t> seventeen = Table(true, {}, 0, 0, {});
  // An image without columns or rows is just the 18-byte head, so this is one byte short of the
  // smallest file.
  seventeen.resize(17);
  std::vector<uint8_t> cutTagged = Table(true, kColumns, 1, 13, row);
  cutTagged.pop_back();
  std::vector<uint8_t> longerTagged = Table(true, kColumns, 1, 13, row);
  longerTagged.push_back(0);
  std::vector<uint8_t> longerUntagged = Table(false, kColumns, 1, 13, row);
  longerUntagged.push_back(0);
  // The full image is 18 + 4 x 10 + 13 = 71 bytes. A million rows of size 0 need only 58 bytes,
  // which the image has, so the size comparison alone would let them through. A row count of -1
  // would likewise wrap to 45 needed bytes, so it has to be refused by its sign.
  const Case cases[] = {
      {"tagged, exact", Table(true, kColumns, 1, 13, row), true},
      {"untagged, exact size", Table(false, kColumns, 1, 13, row), true},
      {"untagged, one byte more", longerUntagged, false},
      {"tagged, one byte more", longerTagged, true},
      {"17 bytes", seventeen, false},
      {"tagged, rows cut off", cutTagged, false},
      {"negative row count", Table(true, kColumns, -1, 13, {}), false},
      {"many rows of no size", Table(true, kColumns, 1000000, 0, {}), false},
  };
  for (const Case& c : cases) {
    FinanceTableFile file;
    EXPECT_EQ(file.LoadImage(c.image), c.accepted) << c.what;
  }
}

TEST(FinanceTableFile, ReadsNothingOutsideTheRow) {
  // A descriptor pointing past the row: the cell reads as unknown.
  FinanceTableFile file;
  // In a row of 13 bytes the first cell would end at 6 + 8 = 14 and the second at 12 + 4 = 16.
  // Loading still succeeds, since descriptors are checked only when a cell is read.
  ASSERT_TRUE(file.LoadImage(Table(true, {{0, 2, 6, 8}, {2, 1, 12, 4}}, 1, 13, Row("600000\0", 1, 1))));
  char code[8];
  EXPECT_EQ(file.GetRaw(0, 0, code, sizeof(code)), 0);
  double value = 3;
  // The return value says nothing here: it is 8 for a known column even when the cell is out of
  // reach, so the test looks at value.
  file.GetDouble(0, 2, value);
  EXPECT_EQ(value, 3);
  file.Free();
  EXPECT_EQ(file.GetRowCount(), 0);
}

}  // namespace
