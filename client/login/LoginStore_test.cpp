#include "client/login/LoginStore.h"

#include <gtest/gtest.h>

#include "client/shell/ClientSettings.h"
#include "testing/RegistryFixture.h"

namespace {

using LoginStoreTest = hollis::test::RegistryFixture;

TEST_F(LoginStoreTest, TheChoiceOfALogin) {
  ASSERT_TRUE(SaveLoginChoice({"演示营业部", "8001", 2, 3, 1}));
  EXPECT_EQ(Raw(shell::kJySvr1Key, "BrokerName"), "演示营业部");
  EXPECT_EQ(Raw(shell::kJySvr1Key, "LoginBroker"), std::string("8001") + std::string(96, '\0'));
  EXPECT_EQ(Raw(shell::kJySvr1Key, "BrokerCode"), Raw(shell::kJySvr1Key, "LoginBroker"));
  EXPECT_EQ(Dword(shell::kJySvr1Key, "ExchangeID"), 2u);
  EXPECT_EQ(Dword(shell::kJySvr1Key, "CurrentSel"), 3u);
  EXPECT_EQ(Dword(shell::kUserAccountsKey, "UserCurrentSel"), 1u);
}

TEST_F(LoginStoreTest, CustomerLettersAreAddedOnce) {
  AddCustomerClass('6', 0);
  AddCustomerClass('6', 'V');
  AddCustomerClass('9', 'V');
  EXPECT_EQ(Raw(kHollisQuoteKey, "CUST_CLS"), "69");
  EXPECT_EQ(Raw(kHollisQuoteKey, "SPECIAL_CUST"), "V");
}

TEST_F(LoginStoreTest, TheInformationLoginAccountNeedsAClass) {
  EXPECT_FALSE(SaveInfoLoginAccount("800100000001", 'A'));
  EXPECT_EQ(Raw(kHollisKey, "acc"), "");
  ASSERT_TRUE(SaveInfoLoginAccount("800100000001", '7'));
  EXPECT_EQ(Dword(kHollisKey, "class"), 2u);
  EXPECT_EQ(Raw(kHollisKey, "acc"), "211111112119");
}

TEST_F(LoginStoreTest, TheMessagingSwitch) {
  struct Case {
    const char* section;
    const char* code;
    int number;
    const char* stored;  // "" when nothing is written
  } cases[] = {
      {"8001\r\n0002", "8001", 8001, "Enable"},
      {"all", "", 12, "Enable"},
      {"0002", "8001", 8001, "Disable"},
      {"8001", "", 8001, ""},
  };
  for (const Case& c : cases) {
    SetUp();
    UpdateQmvTSwitch(c.section, c.code, c.number);
    const std::string raw = Raw(kHollisQuoteKey, "QmvT");
    EXPECT_EQ(raw.c_str(), std::string(c.stored)) << c.section;
    if (!raw.empty()) {
      EXPECT_EQ(raw.size(), 50u);
    }
  }
}

}  // namespace
