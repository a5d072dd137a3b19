/*
 * Checks the code lookups, the price, amount and date formats, the rules tied to a security code,
 * the login state, the password digest and the order password setting. Many tests walk a table of
 * cases in one loop and name the failing case in the message, so a new case is one more row. The
 * tests share no fixture. The last one does touch state outside itself: it writes to client.ini in
 * the program folder, and its checks rest on the order of its steps.
 */
#include "client/shell/CodeTables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "client/shell/LoginState.h"
#include "client/shell/PasswordDigest.h"
#include "client/shell/ProgramFiles.h"
#include "platform/ProgramFolder.h"
#include "platform/Profile.h"

namespace shell {
namespace {

TEST(CodeTables, NamesOfCodesLeaveUnknownCodesAlone) {
  struct Case {
    void (*lookup)(char, std::string&);
    char code;
    const char* expected;
  };
  // Two codes may share a text: '\0', the state of a zeroed row, and '9' both read as not filled.
  const Case cases[] = {
      {GetMarketName, '1', "沪Ａ"},       {GetMarketName, '6', "三板"},
      {GetMarketName, '5', "before"},     {GetCurrencyName, '2', "美　元"},
      {GetCurrencyName, '3', "港　币"},   {GetCurrencyName, '4', "before"},
      {GetOrderStatusName, '\0', "未 成 交"}, {GetOrderStatusName, '9', "未 成 交"},
      {GetOrderStatusName, '0', "已 成 交"},  {GetOrderStatusName, 'E', "尚未撤单"},
      {GetOrderStatusName, 'X', "before"},
  };
  for (const Case& c : cases) {
    // The text starts afresh for each case, so a lookup that cleared it before testing the code
    // would fail on the unknown codes '5', '4' and 'X'.
    std::string text = "before";
    c.lookup(c.code, text);
    EXPECT_EQ(text, c.expected) << "code " << int(c.code);
  }
  EXPECT_EQ(GetDividendModeName('1'), "现金分红");
  EXPECT_EQ(GetDividendModeName('2'), "");
  EXPECT_EQ(GetLargeRedeemModeName('0'), "未赎回部分自动取消");
}

TEST(CodeTables, MarketsAndCurrencies) {
  struct Case {
    char market, currency;
    int matches;
  };
  // Market '6' with currency '0' must not match although MarketToCurrency('6') is '0': comparing
  // the two currencies is not enough, the market has to be in range as well.
  const Case cases[] = {{'1', '1', 1}, {'2', '1', 1}, {'3', '2', 1}, {'4', '3', 1},
                        {'4', '1', 0}, {'6', '0', 0}, {'0', '0', 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsCurrencyOfMarket(c.currency, c.market), c.matches) << c.market << c.currency;
  }
  EXPECT_EQ(MarketToCurrency('6'), '0');
}

TEST(CodeTables, PriceAndAmountFormats) {
  struct Case {
    char currency;
    int decimals;
    const char* expected;
  };
  // 1.2346 rounds to 1.235 at three places and 1.23 at two. The dollar row with decimals 2 shows
  // that the currency counts only when decimals is 0.
  const Case cases[] = {{'2', 0, "1.235"}, {'2', 2, "1.23"}, {'1', 0, "1.23"},
                        {'1', 3, "1.235"}, {'1', 5, "1.23"}};
  for (const Case& c : cases) {
    EXPECT_EQ(FormatPrice(c.currency, 1.2346, c.decimals), c.expected) << c.currency << c.decimals;
  }
  EXPECT_EQ(FormatAmount('2', 10), "10.000");
  EXPECT_EQ(FormatAmount('1', 10), "10.00");
}

TEST(CodeTables, PriceByCodeReadsTheSecurityTable) {
  auto entry = [](const char* code, uint8_t flags) {
    SecurityEntry security{};
    // Copies the whole code field, so the text passed in must be at least that long.
    std::memcpy(security.code, code, sizeof security.code);
    security.flag = flags;
    return security;
  };
  const std::vector<SecurityEntry> one = {entry("600000", 0)};
  const std::vector<SecurityEntry> two = {entry("600000", 0), entry("510050", kThousandthsFlag)};

  EXPECT_EQ(FormatPriceByCode(1.5, "600000", one), "1.500");  // one row: always 3 places
  EXPECT_EQ(FormatPriceByCode(1.5, "600000", two), "1.50");
  // A seventh character is ignored, so this finds the row of 600000. The unknown code and the
  // empty one below find no row and keep three places.
  EXPECT_EQ(FormatPriceByCode(1.5, "6000001", two), "1.50");
  EXPECT_EQ(FormatPriceByCode(1.5, "510050", two), "1.500");
  EXPECT_EQ(FormatPriceByCode(1.5, "000001", two), "1.500");
  EXPECT_EQ(FormatPriceByCode(1.5, "", two), "1.500");
}

TEST(CodeTables, CodesWithoutPriceLimit) {
  struct Case {
    const char* code;
    int expected;
  };
  // "13" is too short to be judged, though 130001 starts with it. 000896 and its neighbour 000897
  // differ in the last digit alone, so that entry has to match to its end.
  const Case cases[] = {{"13", 0},     {"130001", 1}, {"600000", 0}, {"201001", 1},
                        {"751000", 1}, {"000896", 1}, {"000897", 0}, {"010112", 1}};
  for (const Case& c : cases) EXPECT_EQ(HasNoPriceLimit(c.code), c.expected) << c.code;
}

TEST(CodeTables, OrdersOfTheTwoFixedCodesCannotBeCancelled) {
  trade::OrderRow order{};
  // Six characters go in without a terminator; the row was zeroed first, so whatever follows them
  // is 0.
  std::memcpy(order.code, "799999", 6);
  EXPECT_EQ(CanCancelOrder(order), 0);
  std::memcpy(order.code, "600000", 6);
  EXPECT_EQ(CanCancelOrder(order), 1);
}

TEST(CodeTables, DatesAndCopies) {
  EXPECT_EQ(FormatDateText("20100423"), "2010年04月23日");
  EXPECT_EQ(FormatDateText("2010"), "");
  char target[8];
  EXPECT_EQ(CopyString(target, "abc"), 4u);
  EXPECT_STREQ(target, "abc");
}

TEST(LoginState, ServerNameDateAndCustomer) {
  CLoginState state;
  EXPECT_EQ(GetCustomerNumber(state), 0);
  // Without a server date the text still has 8 characters; its value is not fixed here, so the
  // length alone is checked.
  EXPECT_EQ(GetServerDate(state).size(), 8u);
  state.serverDate = 20100423;
  EXPECT_EQ(GetServerDate(state), "20100423");
  JY::LoginRecord row{};
  row.customerNumber = 0x3039;
  state.shareholders.push_back(row);
  EXPECT_EQ(GetCustomerNumber(state), 0x3039);
  // 16 characters of two bytes each: the 30-byte limit keeps 15 whole ones.
  SetServerName(state, "交易服务器交易服务器交易服务器交");
  EXPECT_EQ(GetServerName(state), "交易服务器交易服务器交易服务器");
}

TEST(PasswordDigest, IsUpperHexAndUsesEveryCharacter) {
  const std::string digest = HashPassword("123456");
  ASSERT_EQ(digest.size(), 32u);
  EXPECT_EQ(digest.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  EXPECT_EQ(HashPassword("123456"), digest);
  EXPECT_NE(HashPassword("123457"), digest);
  // Passwords longer than the key: the characters after the eleventh count.
  EXPECT_NE(HashPassword("1234567890123"), HashPassword("1234567890124"));
  // An empty password is accepted too and gives a digest of its own.
  EXPECT_NE(HashPassword(""), digest);
}

TEST(ProgramFiles, OrderPasswordCheckIsOnOnlyForExactlyYes) {
  const std::string folder = platform::ProgramFolder();
  EXPECT_EQ(IsOrderPasswordCheckOn(folder), 0);
  ASSERT_TRUE(SetOrderPasswordCheck(folder, true));
  EXPECT_EQ(IsOrderPasswordCheckOn(folder), 1);
  ASSERT_TRUE(SetOrderPasswordCheck(folder, false));
  EXPECT_EQ(IsOrderPasswordCheckOn(folder), 0);
  // Written past SetOrderPasswordCheck to get a value it would not produce: the yes text with a
  // space after it, inside quotes. That one extra character must keep the check off.
  ASSERT_TRUE(
      platform::WritePrivateProfileString("配置", "每次买卖委托校验密码", "\"是 \"", folder + "/client.ini"));
  EXPECT_EQ(IsOrderPasswordCheckOn(folder), 0);
  EXPECT_EQ(GetUiResPath("/p", "login"), "/p/uires/login");
}

}  // namespace
}  // namespace shell
