/*
 * Exercises the trading login in the order a login runs: typed inputs are checked, the request is
 * built, the answer parts are collected, the branch is picked from the first row, and the ticket
 * goes to the messaging client. The Part helper builds answer bytes and FakeMessaging records
 * sign-on calls. A ScriptedMessageBoxes local captures message boxes, and the tests count and
 * index its list, so the order of calls within such a test matters.
 */
#include "quillon/tradegw/JYLoginFlow.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "common/TradeRequest.h"
#include "platform/ByteOrder.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "testing/TestSupport.h"

namespace {

using namespace tradegw;

TEST(JYLoginInputs, RefusalsInOrder) {
  // Accepted as it stands: type 0 with a 12-character account once the blanks are trimmed, and a
  // typed code equal to the picture's. Each case spoils one field of it, so the refusal can only
  // stem from that field.
  const JYLoginInputs good{0, "8001", 0, " 800100000001 ", " 888888", "1234", "1234"};
  struct Case {
    const char* name;
    void (*change)(JYLoginInputs&);
    const char* message;
    int focus;
  } cases[] = {
      {"no branch", [](JYLoginInputs& in) { in.branchIndex = -1; }, "请选择营业部", kBranchList},
      {"no type", [](JYLoginInputs& in) { in.accountType = -1; }, "请选择账号类型", kTypeList},
      {"no fund account", [](JYLoginInputs& in) { in.account = "  "; }, "请输入资金账号", kAccountCombo},
      {"no shareholder code",
       [](JYLoginInputs& in) {
         // Any valid type other than the fund account would reach a different text for the same
         // empty field; type 2 stands for them here.
         in.accountType = 2;
         in.account = "";
       },
       "请输入股东代码", kAccountCombo},
      {"too long", [](JYLoginInputs& in) { in.account = "8001000000011"; }, "资金账号长度必须小于12", kAccountCombo},
      {"no password", [](JYLoginInputs& in) { in.password = " "; }, "请输入交易密码", kPasswordEdit},
      {"no code", [](JYLoginInputs& in) { in.code = ""; }, "请输入右边图片中的4位验证码", kCodeEdit},
      {"wrong code", [](JYLoginInputs& in) { in.code = "1234 "; }, "请输入正确的验证码", kCodeEdit},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps the changes from adding up.
    JYLoginInputs inputs = good;
    c.change(inputs);
    const JYLoginCheck check = CheckJYLoginInputs(inputs);
    EXPECT_FALSE(check.accepted) << c.name;
    EXPECT_EQ(check.message, c.message) << c.name;
    EXPECT_EQ(check.focus, c.focus) << c.name;
  }
  // Account and password come back trimmed, whereas the typed code is compared as it is: "1234 "
  // was refused above against "1234".
  const JYLoginCheck check = CheckJYLoginInputs(good);
  ASSERT_TRUE(check.accepted);
  EXPECT_EQ(check.typeChar, '0');
  EXPECT_EQ(check.account, "800100000001");
  EXPECT_EQ(check.password, "888888");

  // The messaging type passes the same checks, but its account is sent in capitals.
  JYLoginInputs messaging = good;
  messaging.accountType = kMessagingAccountType;
  messaging.account = "im.user";
  EXPECT_EQ(CheckJYLoginInputs(messaging).account, "IM.USER");
  EXPECT_EQ(CheckJYLoginInputs(messaging).typeChar, '5');
}

TEST(JYLoginRequest, Layout) {
  // The 12 characters of the account fill bytes 3 to 14, so byte 15 is the zero that ends the text
  // just before the password at 16. A longer account would run into the password.
  const std::vector<uint8_t> fund = BuildJYLoginRequest('0', "800100000001", "888888");
  ASSERT_EQ(fund.size(), 136u);
  EXPECT_EQ(fund[0], 'L');
  EXPECT_STREQ(reinterpret_cast<const char*>(&fund[3]), "800100000001");
  EXPECT_STREQ(reinterpret_cast<const char*>(&fund[16]), "888888");
  // The account field of the other types stays zero for a fund account, and byte 3 stays zero in
  // the opposite case below.
  EXPECT_EQ(fund[27], 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(&fund[41]), "402817");
  EXPECT_EQ(platform::LoadLE<int32_t>(&fund[48]), 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(&fund[64]), "0");
  const std::vector<uint8_t> code = BuildJYLoginRequest('1', "A100000001", "1");
  EXPECT_EQ(code[3], 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(&code[27]), "A100000001");
}

// One part of a login answer with the rows' market characters and default
// fund accounts.
std::vector<uint8_t> Part(std::vector<std::pair<char, const char*>> rows, bool last, std::string ticket = {}) {
  // A part is a 60-byte head followed by 80 bytes for each row, so two rows make 220 bytes. The
  // head holds the row count at 40, the mark for further parts at 44 ('0' means last) and the
  // class letter at 45.
  std::vector<uint8_t> bytes(60 + 80 * rows.size(), 0);
  bytes[0] = 'L';
  platform::StoreLE<int32_t>(&bytes[40], static_cast<int32_t>(rows.size()));
  bytes[44] = last ? '0' : '1';
  bytes[45] = '6';
  for (size_t i = 0; i < rows.size(); ++i) {
    JY::LoginRecord row{};
    row.market = rows[i].first;
    std::strcpy(row.defaultFundAccount, rows[i].second);
    // The row is copied whole into its 80-byte slot, so LoginRecord must not be larger than that.
    std::memcpy(&bytes[60 + 80 * i], &row, sizeof row);
  }
  // Without a ticket the tail is left out altogether, not written with a length of zero.
  if (!ticket.empty()) {
    // Tail: five empty texts, four integers, no order types, the ticket.
    bytes.resize(bytes.size() + 10 + 16 + 4, 0);
    // The length precedes the ticket, which has no terminator. One row and "TICKET" give 60 + 80 +
    // 30 + 4 + 6 = 180 bytes.
    platform::AppendLE<uint32_t>(bytes, static_cast<uint32_t>(ticket.size()));
    bytes.insert(bytes.end(), ticket.begin(), ticket.end());
  }
  // A part without rows has only 60 bytes; zeros bring it to 144, one more than the answer refused
  // as invalid in FailuresReset.
  bytes.resize(std::max<size_t>(bytes.size(), 144));
  return bytes;
}

TEST(JYLoginAnswers, PartsAreCollectedUntilTheLast) {
  int rejected = 0;
  // The counter is held by reference and must outlive the collector.
  CJYLoginAnswers answers(rejected);
  platform::ScriptedMessageBoxes boxes;
  // Of these two rows only the one of market '1' is kept. The skipped row costs a message but does
  // not end the attempt.
  EXPECT_EQ(answers.OnTradeAnswer(0, Part({{'1', "800100000001"}, {'6', "x"}}, false)), JYAnswerStep::MoreParts);
  EXPECT_EQ(boxes.Shown().size(), 1u) << "the row of another market is skipped with its message";
  EXPECT_EQ(answers.OnTradeAnswer(0, Part({{'2', "800100000001"}}, true, "TICKET")), JYAnswerStep::Done);
  // One row from each part: the second call adds to the first because Clear is not called between
  // them.
  EXPECT_EQ(answers.Rows().size(), 2u);
  EXPECT_EQ(answers.Ticket(), "TICKET");
  EXPECT_EQ(answers.ClassLetter(), '6');
}

TEST(JYLoginAnswers, FailuresReset) {
  int rejected = 0;
  CJYLoginAnswers answers(rejected);
  platform::ScriptedMessageBoxes boxes;
  // A failed package is reported from wParam alone, so the answer may be empty.
  EXPECT_EQ(answers.OnTradeAnswer(2, {}), JYAnswerStep::Reset);
  EXPECT_EQ(answers.OnTradeAnswer(0, std::vector<uint8_t>(143, 0)), JYAnswerStep::Reset);
  std::vector<uint8_t> refused = Part({}, true);
  // A nonzero 16-bit value at 38 marks a refusal, and the bytes from 40 are then its text instead
  // of the row count. Three bytes are copied to include the terminator.
  platform::StoreLE<uint16_t>(&refused[38], 1);
  std::memcpy(&refused[40], "NO", 3);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(answers.OnTradeAnswer(0, refused), JYAnswerStep::Reset);
  EXPECT_EQ(rejected, 6);
  // A last part that leaves no rows at all is a failure too, although the gateway did not refuse
  // the login.
  EXPECT_EQ(answers.OnTradeAnswer(0, Part({}, true)), JYAnswerStep::Reset);
  // One box for the failed package, one for the short answer, six for the refusals and one for the
  // missing rows make nine. The refusals therefore hold indexes 2 to 7.
  ASSERT_EQ(boxes.Shown().size(), 9u);
  EXPECT_EQ(boxes.Shown()[0].text, "处理失败!(rsaDecryptAll)");
  EXPECT_EQ(boxes.Shown()[1].text, "处理失败!返回结果非法");
  EXPECT_EQ(boxes.Shown()[7].caption, "登录到营业部") << "the sixth refusal is shown as well";
  EXPECT_EQ(boxes.Shown()[8].text, "您没有股东代码信息！请与证券部联系。");
}

TEST(JYLoginAnswers, BranchFromTheFirstRowsAccount) {
  std::vector<BranchRecord> branches(2);
  std::strcpy(branches[0].code, "0000");
  std::strcpy(branches[1].code, "8001");
  auto rowsOf = [](const char* account) {
    JY::LoginRecord row{};
    std::strcpy(row.defaultFundAccount, account);
    return std::vector<JY::LoginRecord>{row};
  };
  EXPECT_EQ(SelectBranchFromAccount(rowsOf("800100000001"), branches), 1);
  // Eight characters is the shortest length accepted. The next account has seven and finds no
  // branch although it begins with "0000".
  EXPECT_EQ(SelectBranchFromAccount(rowsOf("00000001"), branches), 0);
  EXPECT_EQ(SelectBranchFromAccount(rowsOf("0000001"), branches), std::nullopt);
  EXPECT_EQ(SelectBranchFromAccount(rowsOf("900100000001"), branches), std::nullopt);
}

// Login itself succeeds every time, so a refusal is played only through `answer`: 0 accepts, 1
// refuses.
struct FakeMessaging : CMessagingClient {
  void SetServer(const std::string& address, int port) override { server = address + ":" + std::to_string(port); }
  bool Login(const std::string& text, const std::string& key, int mode, int32_t& result) override {
    calls.push_back({text, key, mode});
    result = answer;
    return true;
  }
  struct Call {
    std::string text, key;
    int mode;
  };
  std::string server;
  std::vector<Call> calls;
  int32_t answer = 0;
};

TEST(JYLoginMessaging, TheKeyFileIsHandedOnFromAPrivateCopy) {
  const std::string programFolder = platform::ProgramFolder();
  hollis::test::WriteFile(programFolder + "/pri.dat", "KEY");
  FakeMessaging messaging;
  platform::ScriptedMessageBoxes boxes;
  EXPECT_TRUE(HandOverTicket(&messaging, {"10.0.0.9", 8001}, "TICKET", programFolder));
  ASSERT_EQ(messaging.calls.size(), 1u);
  EXPECT_EQ(messaging.server, "10.0.0.9:8001");
  EXPECT_EQ(messaging.calls[0].mode, 2);
  const std::string key = messaging.calls[0].key;
  // Searching backwards from position 0 tests only the start of the path, so npos means the key
  // lies outside the program folder.
  EXPECT_EQ(key.rfind(programFolder, 0), std::string::npos) << key;
  EXPECT_EQ(hollis::test::ReadFile(key), "KEY");
  struct stat info {};
  ASSERT_EQ(stat(key.c_str(), &info), 0);
  // The mask drops the file type bits and leaves the permissions.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_TRUE(boxes.Shown().empty());

  messaging.answer = 1;
  // Mode 0 is the sign-on with account and password, mode 2 above the one with ticket and key
  // file. This refusal gives the first box, the missing client the second.
  EXPECT_FALSE(MessagingLogin(&messaging, {}, "IM", "pw"));
  EXPECT_EQ(messaging.calls.back().mode, 0);
  EXPECT_FALSE(HandOverTicket(nullptr, {}, "TICKET", programFolder));
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[1].text, "登陆岚曜通失败!");
}

}  // namespace
