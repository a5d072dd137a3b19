/*
 * Checks the notes and line counts built from whole tags, and the cutting of raw reply bytes into
 * a tag.
 */
#include "quillon/intraday/TrendTag.h"

#include <gtest/gtest.h>

namespace {

TEST(TrendTag, NotesOfTheFirstFourLetters) {
  struct Case {
    const char* tag;
    const char* text;
    int lines;
  };
  // "Y.NA" adds 1 + 1 + 2 + 1 = 5 lines. Q and Z match no row, so "QZX" keeps only the note of its
  // third letter; the E in "....E" lies past the four positions read.
  const Case cases[] = {
      {"Y.NA",
       "(Y):整天停牌(不接受申报)\r\n(.):其他\r\n(N):股票新股上市首日,可转债、\r\n    权证、基金、国债、企业债等单独的证券新上市首日\r\n"
       "(A):上市公司于交易日下午收市前通过指定网站发布公告提示\r\n",
       5},
      {"H", "(H):暂停交易(接受申报和可撤单)\r\n", 1},
      {"QZX", "(X):股票、债券、基金:除权除息\r\n    权证:行权价格、行权比例调整起始生效日\r\n    可转债:可转债派息除息日\r\n", 3},
      {"....E", "(.):正常交易\r\n(.):其他\r\n(.):通常状态\r\n(.):其他\r\n", 4},
      {"", "", 0},
  };
  for (const Case& c : cases) {
    const TrendTagTip tip = TrendTagNotes(c.tag);
    EXPECT_EQ(tip.text, c.text) << c.tag;
    EXPECT_EQ(tip.lines, c.lines) << c.tag;
  }
}

TEST(TrendTag, TextOfTheReplyBytes) {
  const std::uint8_t full[8] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
  EXPECT_EQ(TrendTagText(full), "ABCDEFGH");
  // The X after the NUL must not reach the tag.
  const std::uint8_t shortTag[8] = {'Y', '.', 0, 'X', 0, 0, 0, 0};
  EXPECT_EQ(TrendTagText(shortTag), "Y.");
  EXPECT_TRUE(TrendTagHasAnnouncement("Y.NA"));
  EXPECT_FALSE(TrendTagHasAnnouncement("Y.N"));
}

}  // namespace
