/*
 * Checks the sent form, or the refusal, of accounts in each login mode, and the account type of
 * each mode.
 */
#include "common/AccountInput.h"

#include <gtest/gtest.h>

namespace {

// The rows cover both sides of the rules: 15000000 at branch 1002 misses the first range and takes
// the second, 15000000 + 72000000 = 87000000, while ten digits pass unchanged and thirteen are
// refused.
TEST(AccountInput, AccountsAreSentInTheirFullForm) {
  struct Case {
    int mode;
    const char* typed;
    const char* branch;
    const char* sent;  // nullptr: refused
  } cases[] = {
      {0, "123", "1003", "100383000123"},
      {0, "123", "1099", "109900000123"},
      {0, "15000000", "1002", "100287000000"},  // second row of 1002
      {0, "1234567890", "1003", "1234567890"},
      {0, "1234567890123", "1003", nullptr},
      {0, "12a4", "1003", nullptr},             // letters in a fund account
      {0, "800100000A01", "8001", nullptr},
      {1, "12345", "", "00012345"},
      {1, "123456789", "", "0123456789"},
      {3, "12345678901", "", nullptr},
      {2, "a12345", "", "000A12345"},
      {4, "1234567890", "", nullptr},
  };
  for (const Case& c : cases) {
    const AccountCheck check = CheckAccountInput(c.mode, c.typed, c.branch);
    EXPECT_EQ(check.accepted, c.sent != nullptr) << c.typed;
    if (c.sent) {
      EXPECT_EQ(check.account, c.sent) << c.typed;
    } else {
      // A refusal must always say why, as the text is meant for the user.
      EXPECT_FALSE(check.message.empty()) << c.typed;
    }
  }
  // Eleven characters are one over the limit, which is printed into the message.
  EXPECT_EQ(CheckAccountInput(1, "12345678901", "").message, "深圳A股股东代码长度必须小于10");
}

TEST(AccountInput, ModesGiveTheirAccountTypes) {
  EXPECT_EQ(std::string({AccountTypeOfMode(0), AccountTypeOfMode(1), AccountTypeOfMode(2),
                         AccountTypeOfMode(3), AccountTypeOfMode(4)}),
            "02143");
  // The first value past the last mode.
  EXPECT_EQ(AccountTypeOfMode(5), 0);
}

}  // namespace
