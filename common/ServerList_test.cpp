/*
 * Tests the check and the loaders on a small list built in memory, so no file is read. Fixture
 * writes the text in UTF-8 and converts it to the ANSI code page, the form in which the tested
 * functions take it. The entry lists are loaded before the branches, whose slots are then compared
 * with positions in those lists.
 */
#include "common/ServerList.h"

#include <gtest/gtest.h>

#include "platform/CodePage.h"

namespace {

// A valid file in the ANSI code page, with one section replaced by `swap`
// when given (the header line and its data line).
std::string Fixture(const std::string& tokenSection = "[ukey入口]\r\nUkey站=10.0.0.9:7001\r\n",
                    const std::string& branchLine = "总部=1001,主站|备站,行情一") {
  // The second branch holds edge cases for the loader: an unknown name between two known ones, a
  // blank before the quote list and a trailing note after it. The last section has a header the
  // check does not know, so its line, which has no colon, must not make the file fail.
  return platform::Utf8ToAnsi(
      "[营业部]\r\n" + branchLine +
      "\r\n"
      "B分部=88,备站|无此站|主站, 行情一|行情二 尾注\r\n"
      "\r\n"
      "[交易入口]\r\n"
      "主站=10.0.0.1:8001\r\n"
      "备站=10.0.0.2:8002,1\r\n"
      "[行情入口]\r\n"
      "行情一=10.0.1.1:7709\r\n"
      "行情二=10.0.1.2:7710\r\n"
      "[交易VIP入口]\r\n"
      "贵宾=10.0.2.1:8003\r\n" +
      tokenSection + "[QmvT]\r\nG1=1001,88\r\n");
}

TEST(ServerList, CheckAcceptsTheWellFormedFile) { EXPECT_TRUE(CheckServerList(Fixture())); }

TEST(ServerList, CheckRefusesBrokenLinesAndMissingSections) {
  struct Case {
    const char* what;
    std::string text;
  };
  // The capital U fails because the check compares headers byte for byte, which leaves the count
  // for the ukey section at 0. The empty file leaves all five counts at 0.
  const Case cases[] = {
      {"token header with capital U", Fixture("[Ukey入口]\r\nUkey站=10.0.0.9:7001\r\n")},
      {"token section empty", Fixture("[ukey入口]\r\n")},
      {"branch code 0", Fixture({}, "总部=0,主站|备站,行情一")},
      {"branch code 100000", Fixture({}, "总部=100000,主站|备站,行情一")},
      {"trade list of one character", Fixture({}, "总部=1001,A,行情一")},
      {"quote list of one character", Fixture({}, "总部=1001,主站,Q")},
      {"no name", Fixture({}, "=1001,主站,行情一")},
      {"host of four characters", Fixture("[ukey入口]\r\nU=1.2.:7001\r\n")},
      {"port 0", Fixture("[ukey入口]\r\nU=10.0.0.9:0\r\n")},
      {"port 100000", Fixture("[ukey入口]\r\nU=10.0.0.9:100000\r\n")},
      {"no colon", Fixture("[ukey入口]\r\nU=10.0.0.9\r\n")},
      {"empty file", ""},
  };
  for (const Case& c : cases) EXPECT_FALSE(CheckServerList(c.text)) << c.what;
}

TEST(ServerList, EntriesKeepTheFileBytesAndTheSpecialMark) {
  std::vector<TradeEntryRecord> trade;
  LoadEntryList(Fixture(), kTradeEntrySection, trade);
  ASSERT_EQ(trade.size(), 2u);
  EXPECT_EQ(EntryName(trade[0]), "主站");
  EXPECT_EQ(std::string(trade[0].name), platform::Utf8ToAnsi("主站"));
  EXPECT_EQ(EntryHost(trade[0]), "10.0.0.1");
  EXPECT_EQ(trade[0].port, 8001);
  EXPECT_EQ(trade[0].flag, 0);
  EXPECT_EQ(trade[1].flag, 1);

  // The token list is read under "Ukey入口" whatever the header's case.
  std::vector<TradeEntryRecord> token;
  LoadEntryList(Fixture(), kTokenEntrySection, token);
  ASSERT_EQ(token.size(), 1u);
  EXPECT_EQ(token[0].port, 7001);
}

TEST(ServerList, BranchesPointAtTheirEntries) {
  const std::string text = Fixture();
  std::vector<TradeEntryRecord> trade, quote;
  LoadEntryList(text, kTradeEntrySection, trade);
  LoadEntryList(text, kQuoteEntrySection, quote);
  // Added third, so its index is 2; it must be in the list before LoadBranchList looks it up by
  // name.
  quote.push_back(MakeTradeEntry(kAnalysisQuoteSiteName, "10.9.9.9", 7709));
  std::vector<BranchRecord> branches;
  LoadBranchList(text, trade, quote, branches);
  ASSERT_EQ(branches.size(), 2u);
  EXPECT_EQ(platform::AnsiToUtf8(branches[1].name), "B分部");
  EXPECT_STREQ(branches[1].code, "88");
  EXPECT_EQ(branches[1].tradeEntry[0], 1);
  EXPECT_EQ(branches[1].tradeEntry[1], -1);  // a name missing from [交易入口]
  EXPECT_EQ(branches[1].tradeEntry[2], 0);
  EXPECT_EQ(branches[1].tradeEntry[3], -1);
  EXPECT_EQ(branches[1].quoteEntry[0], 0);
  EXPECT_EQ(branches[1].quoteEntry[1], 1);
  EXPECT_EQ(branches[1].quoteEntry[2], 2);  // the analysis program's site
  EXPECT_EQ(branches[1].quoteEntry[3], -1);
  EXPECT_EQ(branches[0].reserved[0], 0);
}

TEST(ServerList, ABranchKeepsAtMostTwentyEntries) {
  std::string names;
  for (int i = 0; i < 25; ++i) names += "主站|";
  std::vector<TradeEntryRecord> trade, quote;
  LoadEntryList(Fixture(), kTradeEntrySection, trade);
  std::vector<BranchRecord> branches;
  // Each list has 25 names for 20 slots. The quote vector is empty here, so no quote name is
  // found, yet each one tried takes a slot and none is left for the analysis site.
  LoadBranchList(platform::Utf8ToAnsi("[营业部]\r\nX=1," + names + "," + names + "\r\n"), trade, quote, branches);
  ASSERT_EQ(branches.size(), 1u);
  EXPECT_EQ(branches[0].tradeEntry[19], 0);
  EXPECT_EQ(branches[0].quoteEntry[19], -1);
}

TEST(ServerList, RecordsKeepAtMost511Bytes) {
  // 600 single-byte characters are cut to 511, so that the last byte of the 512-byte field stays
  // zero.
  const TradeEntryRecord entry = MakeTradeEntry(std::string(600, 'n'), "h", 1);
  EXPECT_EQ(std::string(entry.name).size(), 511u);
}

}  // namespace
