/*
 * Checks the login's stored values and the decisions read from them against the registry fixture.
 * The tests compare raw values where the exact bytes matter, such as zero padding or a text stored
 * without its closing zero. Tests with a table of cases call SetUp() again for each row, because a
 * row must not see what the row before it stored. Where a call may rightly write nothing, the test
 * asserts both the true result and the empty value.
 */
#include "client/login/LoginStore.h"

#include <gtest/gtest.h>

#include "client/shell/ClientSettings.h"
#include "common/RegValues.h"
#include "platform/Profile.h"
#include "testing/RegistryFixture.h"
#include "testing/TestSupport.h"

namespace {

using LoginStoreTest = hollis::test::RegistryFixture;

TEST_F(LoginStoreTest, TheChoiceOfALogin) {
  ASSERT_TRUE(SaveLoginChoice({"演示营业部", "8001", 2, 3, 1}));
  EXPECT_EQ(Raw(shell::kJySvr1Key, "BrokerName"), "演示营业部");
  // Four characters and 96 zeros fill the 100 bytes of the fixed-size text.
  EXPECT_EQ(Raw(shell::kJySvr1Key, "LoginBroker"), std::string("8001") + std::string(96, '\0'));
  EXPECT_EQ(Raw(shell::kJySvr1Key, "BrokerCode"), Raw(shell::kJySvr1Key, "LoginBroker"));
  EXPECT_EQ(Dword(shell::kJySvr1Key, "ExchangeID"), 2u);
  EXPECT_EQ(Dword(shell::kJySvr1Key, "CurrentSel"), 3u);
  EXPECT_EQ(Dword(shell::kUserAccountsKey, "UserCurrentSel"), 1u);
}

TEST_F(LoginStoreTest, CustomerLettersAreAddedOnce) {
  // The zero letter leaves SPECIAL_CUST alone. The second call then adds only 'V' and the third
  // only '9', which gives "69" in the order of arrival.
  ASSERT_TRUE(AddCustomerClass('6', 0));
  ASSERT_TRUE(AddCustomerClass('6', 'V'));
  ASSERT_TRUE(AddCustomerClass('9', 'V'));
  EXPECT_EQ(Raw(kHollisQuoteKey, "CUST_CLS"), "69");
  EXPECT_EQ(Raw(kHollisQuoteKey, "SPECIAL_CUST"), "V");
}

TEST_F(LoginStoreTest, TheInformationLoginAccountNeedsAClass) {
  // 'A' has no customer class, so the call succeeds without writing; '7' below maps to class 2.
  ASSERT_TRUE(SaveInfoLoginAccount("800100000001", 'A'));
  EXPECT_EQ(Raw(kHollisKey, "acc"), "");
  ASSERT_TRUE(SaveInfoLoginAccount("800100000001", '7'));
  EXPECT_EQ(Dword(kHollisKey, "class"), 2u);
  EXPECT_EQ(Raw(kHollisKey, "acc"), "211111112119");
}

TEST_F(LoginStoreTest, TheMessagingSwitch) {
  // The rows cover a branch named among several lines, a lower-case "all" without a branch code, a
  // branch that is not listed, and a listed branch whose empty code stops the write.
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
    // Needed for the last row: it expects no value at all, which an "Enable" or "Disable" left
    // from an earlier row would spoil.
    SetUp();
    ASSERT_TRUE(UpdateQmvTSwitch(c.section, c.code, c.number));
    const std::string raw = Raw(kHollisQuoteKey, "QmvT");
    // c_str() makes the comparison stop at the first zero, so only the text counts here; the size
    // check below covers the padding.
    EXPECT_EQ(raw.c_str(), std::string(c.stored)) << c.section;
    if (!raw.empty()) {
      EXPECT_EQ(raw.size(), 50u);
    }
  }
}

TEST_F(LoginStoreTest, TheQmvTSectionOfTheServerList) {
  const std::string path = hollis::test::MakeTempDir("list") + "/server.dat";
  // The file does not exist yet, which must read as an empty section.
  EXPECT_EQ(ReadQmvTSection(path), "");
  ASSERT_TRUE(platform::WritePrivateProfileSection("QmvT", {"G1=8001,0002", "G2=ALL"}, path));
  EXPECT_EQ(ReadQmvTSection(path), "G1=8001,0002\nG2=ALL\n");
}

TEST_F(LoginStoreTest, AVipCustomerByClassOrSpecialLetter) {
  // The last row has matching letters in both lists, so only ReadVipList being 0 can make it
  // false.
  struct Case {
    uint32_t readVipList;
    const char* classes;
    const char* special;
    bool vip;
  } cases[] = {
      {1, "6", "", true},   // class 6 is in VIPSET
      {1, "3", "S", true},  // S is in SPECIAL_CUSTSET
      {1, "3", "T", false},
      {0, "6", "S", false},  // the VIP lists are not read
  };
  for (const Case& c : cases) {
    SetUp();
    ASSERT_EQ(Key(kHollisQuoteKey).SetDWORDValue("ReadVipList", c.readVipList), platform::kRegSuccess);
    ASSERT_EQ(Key(kHollisQuoteKey).SetStringValue("CUST_CLS", c.classes), platform::kRegSuccess);
    ASSERT_EQ(Key(kHollisQuoteKey).SetStringValue("SPECIAL_CUST", c.special), platform::kRegSuccess);
    ASSERT_EQ(Key(platform::kVipQuoteSiteKey).SetStringValue("VIPSET", "69"), platform::kRegSuccess);
    ASSERT_EQ(Key(platform::kVipQuoteSiteKey).SetStringValue("SPECIAL_CUSTSET", "S"), platform::kRegSuccess);
    EXPECT_EQ(IsVipCustomer(), c.vip) << c.classes << c.special;
  }
}

TEST_F(LoginStoreTest, TheSiteChosenByHand) {
  // The entry built with the extra argument 1 is not among the visible ones, so index 0 means
  // "first" and index 1 means "second".
  std::vector<TradeEntryRecord> entries = {MakeTradeEntry("hidden", "10.0.0.1", 7001, 1),
                                           MakeTradeEntry("first", "10.0.0.2", 7002),
                                           MakeTradeEntry("second", "10.0.0.3", 7003)};
  EXPECT_EQ(ChooseManualSite({}, 0).result, ManualSiteResult::NoSites);
  // The second visible entry, behind a hidden one.
  ManualSite choice = ChooseManualSite(entries, 1);
  ASSERT_EQ(choice.result, ManualSiteResult::Found);
  EXPECT_EQ(EntryName(choice.site), "second");
  EXPECT_EQ(EntryName(ChooseManualSite(entries, 101).site), "first");  // above 100: the first
  // The user's own sites follow the visible entries.
  EXPECT_EQ(ChooseManualSite(entries, 3).result, ManualSiteResult::Unreadable);
  // With two visible entries, selection 3 is own site 1, so the values written below carry the
  // number 1.
  platform::RegKey key = Key(shell::kJySvr1Key);
  ASSERT_EQ(key.SetDWORDValue("TransEntryCount", 2), platform::kRegSuccess);
  ASSERT_EQ(key.SetStringValue(RegValueName("Name", 1), "我的站点"), platform::kRegSuccess);
  ASSERT_EQ(key.SetStringValue(RegValueName("Ip", 1), "10.0.0.9"), platform::kRegSuccess);
  // Name and address alone are not enough; the site can be read only once its port is stored too.
  EXPECT_EQ(ChooseManualSite(entries, 3).result, ManualSiteResult::Unreadable);  // no port
  ASSERT_EQ(key.SetDWORDValue(RegValueName("Port", 1), 7009), platform::kRegSuccess);
  choice = ChooseManualSite(entries, 3);
  ASSERT_EQ(choice.result, ManualSiteResult::Found);
  EXPECT_EQ(EntryName(choice.site), "我的站点");
  EXPECT_EQ(EntryHost(choice.site), "10.0.0.9");
  EXPECT_EQ(choice.site.port, 7009);
  // Without visible entries the selection is the own site's number itself, so 1 reads the same
  // site as 3 did above.
  EXPECT_EQ(ChooseManualSite({}, 1).result, ManualSiteResult::Found);  // own sites only
}

}  // namespace
