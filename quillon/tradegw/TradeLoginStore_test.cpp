/*
 * Checks the login store by writing through it, reading back, and comparing with the raw registry
 * values. Several tests then change or delete single values directly, to show how loading treats
 * entries that the store itself would not have written. The last test needs no registry, as it
 * covers the input check and the index arithmetic.
 */
#include "quillon/tradegw/TradeLoginStore.h"

#include <gtest/gtest.h>

#include "platform/RegistryKeys.h"
#include "testing/RegistryFixture.h"

namespace {

using namespace tradegw;

class TradeLoginStoreTest : public hollis::test::RegistryFixture {
 protected:
  // Two ordinary entries of the server list and one kept for the branches.
  std::vector<TradeEntryRecord> entries_{MakeTradeEntry("主站一", "10.0.0.1", 7708),
                                         MakeTradeEntry("分组", "10.0.0.2", 7708, 1),
                                         MakeTradeEntry("主站二", "10.0.0.3", 7709)};
};

TEST_F(TradeLoginStoreTest, SitesRoundTripWholeAndBehindTheBuiltInOnes) {
  EXPECT_TRUE(GetTradeAutoMode()) << "Auto missing reads as automatic";
  std::vector<TradeEntryRecord> sites = LoadSites(entries_);
  // Of the three entries the one with flag 1 is left out, which leaves two built-in sites.
  ASSERT_EQ(sites.size(), 2u);
  EXPECT_EQ(sites[1].builtIn, 1);
  const std::string longName(60, 'N');
  sites.push_back(MakeTradeEntry(longName, "trade.example.com", 443));
  sites.push_back(MakeTradeEntry("自建", "10.1.1.1", 8002));
  // The 3 is an index into the combined list of four, so it names the second own site.
  ASSERT_TRUE(SaveSiteList(sites, 3, false));

  EXPECT_FALSE(GetTradeAutoMode());
  // Only the two own sites are stored; the built-in ones come from entries_ again at the next
  // load.
  EXPECT_EQ(Dword(platform::kTradeLoginKey, "TransEntryCount"), 2u);
  const std::vector<TradeEntryRecord> read = LoadSites(entries_);
  ASSERT_EQ(read.size(), 4u);
  EXPECT_EQ(EntryName(read[2]), longName) << "texts are stored whole";
  EXPECT_EQ(EntryName(read[3]), "自建");
  EXPECT_EQ(read[3].port, 8002);
  EXPECT_EQ(read[3].builtIn, 0);
  EXPECT_EQ(GetSiteCount(entries_), 4);

  // A site whose port is 0 or out of range never shows up again, and the
  // count of sites counts only what is shown.
  ASSERT_EQ(Key(platform::kTradeLoginKey).SetDWORDValue("Port0", 0), platform::kRegSuccess);
  // 70000 is above 65535. With Port0 at 0 as well, both own sites drop out and only the two
  // built-in ones are left.
  ASSERT_EQ(Key(platform::kTradeLoginKey).SetDWORDValue("Port1", 70000), platform::kRegSuccess);
  EXPECT_EQ(GetSiteCount(entries_), 2);
  // Auto was saved as 0 above; any other number, such as 7, means automatic again.
  ASSERT_EQ(Key(platform::kTradeLoginKey).SetDWORDValue("Auto", 7), platform::kRegSuccess);
  EXPECT_TRUE(GetTradeAutoMode());
}

TEST_F(TradeLoginStoreTest, PresetAccountsRoundTrip) {
  PresetAccounts accounts;
  accounts.texts = {"800100000001", "A123456789", "0"};
  accounts.types = {0, 2, 5};
  accounts.current = 1;
  ASSERT_TRUE(SaveAccountList(accounts));
  // 6 is the first number behind the six account types, 0 to 5.
  ASSERT_EQ(Key(kTradeUserKey).SetDWORDValue("Type2", 6), platform::kRegSuccess);
  // UserCount still says 3, so the load comes to index 1, finds no text and goes on to index 2.
  Key(kTradeUserKey).DeleteValue("Account1");
  const PresetAccounts read = LoadAccountList();
  EXPECT_EQ(read.texts, (std::vector<std::string>{"800100000001", "0"})) << "an unreadable index is skipped";
  EXPECT_EQ(read.types, (std::vector<int>{0, 0})) << "a type beyond the list reads as 0";
  // The stored line is returned as it is; it is not moved for the skipped account.
  EXPECT_EQ(read.current, 1);
  EXPECT_STREQ(kAccountTypeNames[5], "岚曜通帐号");
}

TEST_F(TradeLoginStoreTest, LoginChoiceAndSettings) {
  // In the order of LoginSettings: account type 3 and site 1. The 2 is the line of the preset
  // accounts, kept under the other key.
  ASSERT_TRUE(SaveLoginChoice({"演示营业部", "8001", 3, 1}, 2));
  EXPECT_EQ(Raw(platform::kTradeLoginKey, "BrokerName"), "演示营业部");
  // 4 bytes of code and 96 zeros make up the fixed 100 bytes.
  EXPECT_EQ(Raw(platform::kTradeLoginKey, "LoginBroker"), std::string("8001") + std::string(96, '\0'));
  EXPECT_EQ(Raw(platform::kTradeLoginKey, "BrokerCode"), Raw(platform::kTradeLoginKey, "LoginBroker"));
  EXPECT_EQ(Dword(kTradeUserKey, "UserCurrentSel"), 2u);

  LoginSettings settings;
  LoadLoginSettings(settings, 2);
  EXPECT_EQ(settings.brokerName, "演示营业部");
  // Read as text, the code comes back without its zero padding.
  EXPECT_EQ(settings.brokerCode, "8001");
  EXPECT_EQ(settings.exchangeId, 3);
  EXPECT_EQ(settings.currentSel, 1);
  ASSERT_EQ(Key(platform::kTradeLoginKey).SetDWORDValue("ExchangeID", 6), platform::kRegSuccess);
  // `settings` still holds type 3 and site 1 from the load before, so both zeros below come from
  // this call. With one site only index 0 is valid, and the stored 1 falls back to it.
  LoadLoginSettings(settings, 1);
  EXPECT_EQ(settings.exchangeId, 0);
  EXPECT_EQ(settings.currentSel, 0) << "a choice beyond the sites shown";
}

TEST_F(TradeLoginStoreTest, CustomerLettersAreAddedOnce) {
  // Without a class letter the 'V' is not stored either, yet the call succeeds.
  EXPECT_TRUE(AddCustomerClass(0, 'V'));
  EXPECT_EQ(Raw(platform::kQuoteSiteKey, "SPECIAL_CUST"), "");
  EXPECT_TRUE(AddCustomerClass('6', 'V'));
  // Repeats a stored class letter and passes no special one, so neither list grows.
  EXPECT_TRUE(AddCustomerClass('6', 0));
  EXPECT_TRUE(AddCustomerClass('9', 'V'));
  EXPECT_EQ(Raw(platform::kQuoteSiteKey, "CUST_CLS"), "69");
  EXPECT_EQ(Raw(platform::kQuoteSiteKey, "SPECIAL_CUST"), "V");
}

// Each refused case spoils one field and leaves the others valid, so the message shows which check
// fired. The ports cover both limits and the first number beyond each.
TEST(TradeSiteInput, EmptyFieldsAndPortRange) {
  struct Case {
    const char* name;
    const char* host;
    const char* port;
    const char* message;  // null: accepted
  } cases[] = {
      {"", "h", "80", "请输入主站名称"},      {"n", "", "80", "请输入主站地址"},
      {"n", "h", "", "请输入端口号"},         {"n", "h", "0", "端口号必须在1到65535之间"},
      {"n", "h", "65536", "端口号必须在1到65535之间"}, {"n", "h", "8x", "端口号必须在1到65535之间"},
      {"n", "h", "65535", nullptr},           {"n", "h", "1", nullptr},
  };
  for (const Case& c : cases) {
    const auto message = CheckSiteInput(c.name, c.host, c.port);
    EXPECT_EQ(message.value_or(""), c.message ? c.message : "") << c.port;
  }
  EXPECT_EQ(CurrentAfterRemoval(2, 2, 3), 1) << "the last of three, current: the new last";
  EXPECT_EQ(CurrentAfterRemoval(0, 0, 1), 0);
  // The line above the current one was removed, so the same line is now at index 1.
  EXPECT_EQ(CurrentAfterRemoval(2, 0, 3), 1);
}

}  // namespace
