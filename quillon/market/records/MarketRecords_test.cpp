/*
 * Checks the record helpers against fixed inputs: the side a trade fell on, the one-character
 * market names, the lookup of a code in a profit file and the conversion of fixed-width text. The
 * tests share no state, and ProfitFile builds its image in memory, so nothing is read from disk.
 */
#include "quillon/market/records/MarketRecords.h"

#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ClassifyTradeDirection, JudgesTheTradeAgainstTheOldBidAndAsk) {
  struct Case {
    const char* what;
    float v0, v1, a0, a1, bid, ask;
    float expected;
  };
  // The price is a1 - a0 over v1 - v0: 2075 gives 1075 / 100 = 10.75, halfway from the midpoint
  // 10.5 to the ask 11, hence 50. In the last case the price 7 is below the ask, yet 100 is
  // expected: a missing bid does not count as a price of 0.
  const Case cases[] = {
      {"equal bid and ask", 100, 200, 1000, 2050, 10, 10, 0},
      {"trade at the midpoint", 100, 200, 1000, 2050, 10, 11, 0},
      {"volume did not grow", 100, 100, 1000, 1000, 10, 11, 0},
      {"at the ask", 100, 200, 1000, 2100, 10, 11, 100},
      {"above the ask", 100, 200, 1000, 2200, 10, 11, 100},
      {"at the bid", 100, 200, 1000, 2000, 10, 11, -100},
      {"between, above the midpoint", 100, 200, 1000, 2075, 10, 11, 50},
      {"between, below the midpoint", 100, 200, 1000, 2025, 10, 11, -50},
      {"no ask", 100, 200, 1000, 1700, 10, 0, -100},
      {"no bid", 100, 200, 1000, 1700, 0, 10, 100},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(ClassifyTradeDirection(c.v0, c.v1, c.a0, c.a1, c.bid, c.ask), c.expected) << c.what;
  }
}

TEST(MarketShortName, MapsBothWays) {
  EXPECT_EQ(FormatMarketShortName(0), "沪");
  EXPECT_EQ(FormatMarketShortName(1), "深");
  EXPECT_EQ(FormatMarketShortName(2), "");
  EXPECT_EQ(MarketIdFromShortName("沪"), 0);
  EXPECT_EQ(MarketIdFromShortName("深"), 1);
  // An unknown name gives 0, the same id as 沪, while the empty name gives 255.
  EXPECT_EQ(MarketIdFromShortName("港"), 0);
  EXPECT_EQ(MarketIdFromShortName(""), 255);
}

// A profit file image: header, then one 20-byte entry per code.
std::vector<uint8_t> ProfitFile(const std::vector<const char*>& codes, int16_t count) {
  std::vector<uint8_t> file(kProfitFileEntryOffset + codes.size() * kProfitFileEntrySize, 0);
  const int16_t version = 101;
  const int16_t entrySize = 30;
  WriteAt(file.data(), 0, version);
  WriteAt(file.data(), 2, count);
  WriteAt(file.data(), 8, entrySize);
  for (size_t i = 0; i < codes.size(); ++i) {
    // Copies six bytes and no terminator, so a code must have at least six characters.
    std::memcpy(&file[kProfitFileEntryOffset + i * kProfitFileEntrySize], codes[i], 6);
  }
  return file;
}

TEST(FindProfitEntry, SearchesOnlyEntriesHeldInTheFile) {
  const std::vector<const char*> codes = {"000001", "000002", "600000", "600010"};
  const std::vector<uint8_t> file = ProfitFile(codes, 4);
  for (size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(FindProfitEntry(file.data(), file.size(), codes[i]), int(i));
  EXPECT_EQ(FindProfitEntry(file.data(), file.size(), "300000"), -1);

  // A count beyond the entries held: the cut-off entries are never read.
  std::vector<uint8_t> cut = ProfitFile(codes, 400);
  // One byte less leaves the fourth entry incomplete, so 600010 must not be found although the
  // count covers it.
  cut.resize(cut.size() - 1);
  EXPECT_EQ(FindProfitEntry(cut.data(), cut.size(), "600000"), 2);
  EXPECT_EQ(FindProfitEntry(cut.data(), cut.size(), "600010"), -1);
}

TEST(MarketText, ConvertsBetweenGb2312AndUtf8) {
  // Two bytes per character: the text makes exactly 8, the size of the field below.
  const std::string ansi = platform::Utf8ToAnsi("上证指数");
  EXPECT_EQ(ansi, "\xC9\xCF\xD6\xA4\xD6\xB8\xCA\xFD");
  EXPECT_EQ(platform::AnsiToUtf8(ansi), "上证指数");
  char field[8];
  CopyFixedField(field, sizeof(field), ansi);
  EXPECT_EQ(FixedFieldText(field, sizeof(field)), ansi);  // fills the field, no terminator
}

}  // namespace
