/*
 * Checks what CLoginResult holds after a login: which tables an answer replaces, the password
 * digest, when a branch notice is new, and which branch an account names. The helpers Account and
 * AnswerWith build the smallest accepted answer these cases need, and the notice test works on a
 * file in a temporary folder.
 */
#include "client/shell/LoginResult.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "client/shell/PasswordDigest.h"
#include "client/shell/RiskTables.h"
#include "platform/CodePage.h"
#include "testing/TestSupport.h"

namespace {

JY::LoginRecord Account(const char* defaultFundAccount) {
  JY::LoginRecord record{};
  record.market = '1';
  // The copy is unchecked, so the literal and its closing zero must fit the record's field.
  std::strcpy(record.defaultFundAccount, defaultFundAccount);
  return record;
}

LoginAnswer AnswerWith(std::string taggedText, std::string notice) {
  LoginAnswer answer;
  answer.outcome = LoginOutcome::Accepted;
  answer.fundAccount = "800100000001";
  answer.accounts = {Account("800100000001")};
  answer.blocks.hasTexts = true;
  answer.blocks.notice = std::move(notice);
  // Empty tagged text is passed on as no table block at all, which makes TakeAnswer leave the
  // tables alone.
  answer.blocks.hasTaggedText = !taggedText.empty();
  answer.blocks.taggedText = std::move(taggedText);
  // Market '1' appears twice and '3' not at all, so OrderTypesOf can be checked for two matches
  // and for none.
  for (char market : {'1', '2', '1', '5'}) {
    JY::MarketOrderType type{};
    type.market = market;
    answer.blocks.orderTypes.push_back(type);
  }
  return answer;
}

TEST(LoginResult, TablesKeepTheirStartUpContentsUnlessTheAnswerBringsThem) {
  CLoginResult result;
  result.TakeAnswer(AnswerWith("", ""), "site");
  ASSERT_EQ(result.Table(0).size(), 4u);
  EXPECT_EQ(platform::AnsiToUtf8(result.Table(1)[3].text), "积极型");
  EXPECT_TRUE(result.Table(5).empty());
  EXPECT_EQ(result.State().fundAccount, "800100000001");
  EXPECT_EQ(result.State().shareholders.size(), 1u);
  EXPECT_EQ(result.OrderTypesOf('1').size(), 2u);
  EXPECT_EQ(result.OrderTypesOf('3').size(), 0u);

  // Each tag is followed by a count and that many key-name entries. FEE_TYPE announces 2, so the
  // trailing 8001 must not become a third entry of table 5.
  result.TakeAnswer(AnswerWith(platform::Utf8ToAnsi("<UserRiskTable>|1|7-激进型|<FEE_TYPE>|2|1-甲|2-乙|8001"), ""),
                    "site");
  ASSERT_EQ(result.Table(0).size(), 1u);
  EXPECT_EQ(result.Table(0)[0].key, 7);
  // The text has no list for the fund table, so its four built-in levels remain.
  EXPECT_EQ(result.Table(1).size(), 4u);
  EXPECT_EQ(result.Table(5).size(), 2u);

  shell::CRiskTables program;
  // Loading the built-in levels first gives CopyRiskTables something to replace; the lookup of
  // level 1 below must then find nothing among the user levels.
  program.LoadRiskTables();
  result.CopyRiskTables(program);
  ASSERT_NE(program.GetUserRiskName(7), nullptr);
  EXPECT_EQ(*program.GetUserRiskName(7), "激进型");
  EXPECT_EQ(program.GetUserRiskName(1), nullptr);
  ASSERT_NE(program.GetFundRiskName(1), nullptr);
}

TEST(LoginResult, OnlyThePasswordsDigestIsKept) {
  CLoginResult result;
  result.KeepPasswordDigest("888888");
  EXPECT_EQ(result.PasswordDigest(), shell::HashPassword("888888"));
  // The 16 bytes of an MD5 digest give two hexadecimal characters each.
  EXPECT_EQ(result.PasswordDigest().size(), 32u);
}

TEST(LoginResult, AGatewayNoticeIsNewWhenTheStoredOneDiffers) {
  const std::string folder = hollis::test::MakeTempDir("notice");
  // Only branch 8001 gets a stored notice. The temporary stream closes at the end of the
  // statement, so the file is complete before the cases read it.
  std::ofstream(folder + "/yyb8001msg.dat", std::ios::binary) << "old notice";
  struct Case {
    const char* code;
    const char* notice;
    bool isNew;
  };
  const Case cases[] = {
      {"8001", "old notice", false},
      {"8001", "new notice", true},
      {"8001", "", false},          // no notice sent
      {"8002", "old notice", true},  // no file stored
      {"../8001", "old notice", true},  // never read from outside the folder
  };
  for (const Case& c : cases) {
    // A fresh result for each case keeps the notice and branch of one from reaching the next.
    CLoginResult result;
    result.TakeAnswer(AnswerWith("", c.notice), "site");
    result.SetBranch("branch", c.code, "", 0);
    result.ReadStoredNotice(folder);
    EXPECT_EQ(result.NewNotice(), c.isNew) << c.code << " " << c.notice;
  }
}

TEST(LoginResult, TheAccountNamesItsBranch) {
  std::vector<BranchRecord> branches(3);
  std::strcpy(branches[0].code, "1003");
  std::strcpy(branches[1].code, "8001");
  std::strcpy(branches[2].code, "0000");
  struct Case {
    const char* account;
    std::optional<size_t> branch;
  };
  // The last account gives code "9901", which is well formed but matches none of the three
  // branches.
  const Case cases[] = {
      {"800100000001", 1},  // 12 characters: the first four
      {"12345678", 2},      // 8 characters: 0000
      {"1234567", {}},      // too short: nothing changes
      {"990100000001", {}}, // no such branch
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SelectBranchFromAccount(branches, {Account(c.account)}), c.branch) << c.account;
  }
  // With no accounts there is no first record to look at, so the answer is no branch.
  EXPECT_EQ(SelectBranchFromAccount(branches, {}), std::nullopt);
}

}  // namespace
