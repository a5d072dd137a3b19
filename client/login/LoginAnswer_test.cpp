/*
 * Checks the login answer reader on answers built byte by byte, then the tagged table parser and
 * the small account conversions. Accepted writes the fixed head and the records, and each test
 * appends blocks with TextsAndClock, I32 and Text. The blocks carry no tags, so the order of these
 * calls is the layout under test, and a bad length in one block affects what can be read after it.
 */
#include "common/LoginAnswer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "client/shell/TaggedTable.h"
#include "platform/ByteOrder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The record starts zeroed, so the copied texts are terminated and the other fields read as empty.
JY::LoginRecord Record(char market, const char* fundAccount = "800100000001") {
  JY::LoginRecord record{};
  std::strcpy(record.shareholderCode, "A100000001");
  record.market = market;
  std::strcpy(record.defaultFundAccount, fundAccount);
  return record;
}

// An accepted answer with the records; blocks are appended by the test.
Bytes Accepted(std::initializer_list<JY::LoginRecord> records, int32_t stated = -1) {
  // The head is 60 bytes: 'L' at 0, the fund account at 3, the record count at 40 and the class
  // letter at 45. Records follow directly, so the first one starts at byte 60.
  Bytes answer(60, 0);
  answer[0] = 'L';
  std::memcpy(&answer[3], "800100000001", 12);
  // The default -1 writes the real number of records; a test passes another count to make the head
  // disagree with the data.
  platform::StoreLE<int32_t>(&answer[40], stated >= 0 ? stated : static_cast<int32_t>(records.size()));
  answer[44] = '0';
  answer[45] = '6';
  for (const auto& record : records) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    answer.insert(answer.end(), bytes, bytes + sizeof record);
  }
  return answer;
}

void I32(Bytes& out, int32_t v) { platform::AppendLE<int32_t>(out, v); }
void Text(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

// Block A with the texts, and block B with the clock.
void TextsAndClock(Bytes& out, const std::string (&texts)[4], uint16_t flags = 0) {
  // All four lengths come first, then the flags, then the texts back to back without terminators.
  // With "4.93", "x", "<FUND_KH>" and "notice" the lengths are 4, 1, 9 and 6, so 20 text bytes
  // follow the 10 bytes of numbers.
  for (const auto& text : texts) platform::AppendLE<uint16_t>(out, static_cast<uint16_t>(text.size()));
  platform::AppendLE<uint16_t>(out, flags);
  for (const auto& text : texts) Text(out, text);
  // The server time is the last of the four clock values.
  for (int32_t v : {0, 0, 0, 1700000000}) I32(out, v);
}

TEST(LoginAnswer, RefusalsNoticesAndShortAnswers) {
  // A refusal is 144 bytes here, with its message as zero-terminated text at byte 40.
  Bytes refused(144, 0);
  refused[0] = 'L';
  refused[38] = 3;
  std::strcpy(reinterpret_cast<char*>(&refused[40]), "bad password");
  LoginAnswer answer = ReadLoginAnswer(refused, "");
  EXPECT_EQ(answer.outcome, LoginOutcome::Refused);
  EXPECT_EQ(answer.message, "bad password");

  // 299 bytes follow the notice's tag, but only 100 of them may reach the message.
  Bytes notice(300, 'x');
  notice[0] = kTradeNotice;
  answer = ReadLoginAnswer(notice, "");
  EXPECT_EQ(answer.outcome, LoginOutcome::Notice);
  EXPECT_EQ(answer.message, std::string(100, 'x'));

  // One byte shorter than the refusal above, and without its leading 'L'.
  EXPECT_EQ(ReadLoginAnswer(Bytes(143, 0), "").outcome, LoginOutcome::Invalid);
}

TEST(LoginAnswer, AcceptedWithAllBlocks) {
  // Market '5' is counted as foreign and left out of the accounts, so the record of market '2'
  // moves up to index 1.
  Bytes bytes = Accepted({Record('1'), Record('5'), Record('2')});
  TextsAndClock(bytes, {"4.93", "x", "<FUND_KH>", "notice"});
  // After the clock come the order type count with its records, then the messaging login and the
  // tagged text, each behind its own 32-bit length.
  I32(bytes, 1);
  JY::MarketOrderType type{};
  type.market = '1';
  std::strcpy(type.name, "best five");
  Text(bytes, std::string_view(reinterpret_cast<const char*>(&type), sizeof type));
  I32(bytes, 5);
  Text(bytes, "login");
  // The tagged text is kept whole, and the branch number is read from what follows its two
  // entries: "0123" gives 123.
  const std::string tagged = "<FEE_TYPE>|2|1-a|2-b|0123";
  I32(bytes, static_cast<int32_t>(tagged.size()));
  Text(bytes, tagged);

  const LoginAnswer answer = ReadLoginAnswer(bytes, "http://download");
  ASSERT_EQ(answer.outcome, LoginOutcome::Accepted);
  EXPECT_EQ(answer.fundAccount, "800100000001");
  ASSERT_EQ(answer.accounts.size(), 2u);
  EXPECT_EQ(answer.accounts[1].market, '2');
  EXPECT_EQ(answer.foreignAccounts, 1);
  EXPECT_EQ(answer.classLetter, '6');
  const LoginBlocks& blocks = answer.blocks;
  EXPECT_TRUE(blocks.hasTexts);
  EXPECT_EQ(blocks.version, "4.93");
  EXPECT_EQ(blocks.downloadPage, "http://download");  // too short: the setting
  EXPECT_EQ(blocks.notice, "notice");
  EXPECT_EQ(blocks.serverTime, 1700000000);
  ASSERT_EQ(blocks.orderTypes.size(), 1u);
  EXPECT_STREQ(blocks.orderTypes[0].name, "best five");
  EXPECT_EQ(blocks.messagingLogin, "login");
  EXPECT_EQ(blocks.taggedText, tagged);
  EXPECT_EQ(blocks.branchNumber, 123);
}

TEST(LoginAnswer, OnlyForeignAccountsMeanNoAccounts) {
  // The answer is well formed and holds two records, yet neither is usable, so the outcome differs
  // from Accepted.
  EXPECT_EQ(ReadLoginAnswer(Accepted({Record('5'), Record('5')}), "").outcome, LoginOutcome::NoAccounts);
}

TEST(LoginAnswer, BlocksThatDoNotFitAreSkipped) {
  // Ends right after the records: no blocks at all.
  Bytes bytes = Accepted({Record('1'), Record('2')});
  EXPECT_FALSE(ReadLoginAnswer(bytes, "").blocks.hasTexts);

  // More records stated than held: records read as far as they go, no blocks.
  bytes = Accepted({Record('1'), Record('2')}, 3);
  // These extra bytes sit where blocks would start if the count were 2; the stated 3 must keep
  // them from being read as texts.
  bytes.resize(bytes.size() + 40, 1);
  LoginAnswer answer = ReadLoginAnswer(bytes, "");
  EXPECT_EQ(answer.accounts.size(), 2u);
  EXPECT_FALSE(answer.blocks.hasTexts);

  // A count of 21 order types: skipped, block D four bytes after block B.
  bytes = Accepted({Record('1')});
  TextsAndClock(bytes, {"", "", "", ""});
  // The refused count takes only its own four bytes, so the 4 written next is read as the length
  // of "text".
  I32(bytes, 21);
  I32(bytes, 4);
  Text(bytes, "text");
  I32(bytes, 0);
  Text(bytes, std::string(100, ' '));
  answer = ReadLoginAnswer(bytes, "");
  EXPECT_TRUE(answer.blocks.orderTypes.empty());
  EXPECT_EQ(answer.blocks.messagingLogin, "text");

  // Negative and oversized lengths never read past the answer.
  for (int32_t length : {-1, 1000}) {
    // Only three bytes follow the length. The clock before it stays valid, while the tagged text
    // after it is given up as well, since its start is unknown.
    bytes = Accepted({Record('1')});
    TextsAndClock(bytes, {"", "", "", ""});
    I32(bytes, 0);
    I32(bytes, length);
    Text(bytes, "abc");
    answer = ReadLoginAnswer(bytes, "");
    EXPECT_TRUE(answer.blocks.hasServerTime);
    EXPECT_FALSE(answer.blocks.hasMessagingLogin) << length;
    EXPECT_FALSE(answer.blocks.hasTaggedText) << length;
  }

  // Texts longer than the answer: block A skipped, nothing after it.
  bytes = Accepted({Record('1')});
  // The first text claims 400 bytes and only 50 follow. The fifth value is the flags.
  for (uint16_t v : {400, 0, 0, 0, 0}) platform::AppendLE<uint16_t>(bytes, v);
  Text(bytes, std::string(50, 'x'));
  answer = ReadLoginAnswer(bytes, "");
  EXPECT_FALSE(answer.blocks.hasTexts);
  EXPECT_FALSE(answer.blocks.hasServerTime);
}

TEST(TaggedTable, WholeListsReplaceTheTable) {
  // Key 7 appears in none of the inputs, so finding it afterwards proves that the table was left
  // alone.
  const TaggedTable before = {{7, "old"}};
  struct Case {
    const char* text;
    size_t entries;  // 0: the table keeps its contents
  } cases[] = {
      {"<FEE_TYPE>|2|1-甲|2-乙|", 2},
      {"x<FEE_TYPE>|2|1-a|2-b|<FEE_TYPE>|1|5-c|", 1},  // the later one wins
      {"<FEE_TYPE>|2|1-甲|", 0},                       // ends early
      {"<FEE_TYPE>|2|1-a|1-b|", 0},                    // key twice
      {"<FEE_TYPE>|1|-a|", 0},                         // no key
      {"<FEE_TYPE>|1|1-|", 0},                         // no text
      {"<FEE_TYPE>|0|", 0},
      {"<FEE_TYPE>|1|12345678901234567890-a|", 0},     // key too long
      {"<fee_type>|1|1-a|", 0},                        // case matters
      {"<FEE_TYPE", 0},
  };
  for (const Case& c : cases) {
    TaggedTable table = before;
    ParseTaggedTable("<FEE_TYPE>", table, c.text);
    // A rejected text leaves the one old entry, so 0 in the case stands for a size of 1 here.
    EXPECT_EQ(table.size(), c.entries ? c.entries : 1) << c.text;
    if (c.entries == 0) {
      // Size alone can't tell a kept table from a parsed list of one entry, such as "5-c".
      EXPECT_EQ(table[0].key, 7) << c.text;
    }
  }
  TaggedTable table;
  ParseTaggedTable("<FEE_TYPE>", table, "<FEE_TYPE>|2|1-甲|2-乙|");
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[1].key, 2);
  EXPECT_STREQ(table[1].text, "乙");
}

TEST(LoginValues, ClassesAccountsAndBranchCodes) {
  // A letter outside the known ones, here 'A', gives class 0.
  const std::pair<char, int> classes[] = {{'9', 1}, {'7', 2}, {'4', 3}, {'3', 4}, {'0', 5}, {'A', 0}};
  for (auto [letter, cls] : classes) EXPECT_EQ(CustomerClass(letter), cls) << letter;

  // The account is reversed and each character moved up by one: "1234" becomes "4321", then
  // "5432". A '9' becomes ':', the next character in ASCII.
  EXPECT_EQ(EncodeInfoAccount("1234"), "5432");
  // The whole account, however long.
  EXPECT_EQ(EncodeInfoAccount("0123456789012"), "321:987654321");

  // The code is what stands before the last eight digits, padded with zeros to four: "1200000001"
  // leaves "12", hence "0012". Eight digits leave nothing and give "0000"; 7 and 13 digits are
  // refused.
  EXPECT_EQ(BranchCodeFromAccount("800100000001"), "8001");
  EXPECT_EQ(BranchCodeFromAccount("1200000001"), "0012");
  EXPECT_EQ(BranchCodeFromAccount("00000001"), "0000");
  EXPECT_EQ(BranchCodeFromAccount("0000001"), std::nullopt);
  EXPECT_EQ(BranchCodeFromAccount("1234567890123"), std::nullopt);
}

}  // namespace
