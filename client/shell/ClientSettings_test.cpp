/*
 * Runs the settings functions, the conversion of the older key layout and the analysis quote sites
 * against the registry that RegistryFixture provides. A test either saves a struct and loads it
 * back, or puts values in through a RegKey and checks what the load makes of them. Raw and Dword
 * look at the stored form itself, which a round trip would not show: the fixed width of an
 * address, or a password that must not appear as plain text.
 */
#include "client/shell/ClientSettings.h"

#include <gtest/gtest.h>

#include "client/shell/AnalysisQuoteSites.h"
#include "client/shell/OldRegistry.h"
#include "client/shell/RegistryText.h"
#include "common/RegValues.h"
#include "platform/Registry.h"
#include "testing/RegistryFixture.h"

namespace shell {
namespace {

using platform::RegKey;
using platform::RegRoot;

using ClientSettingsTest = hollis::test::RegistryFixture;

TEST_F(ClientSettingsTest, DefaultsWhenNothingIsStored) {
  TradeSettings trade;
  InterfaceSettings ui;
  LoadTradeSettings(trade, ui, 3);
  ProxySettings proxy;
  LoadProxySettings(proxy);
  // The nonzero values expected here are the structs' member initializers, which the loads must
  // leave alone when no key can be opened.
  EXPECT_EQ(trade.exchangeId, 2);
  EXPECT_EQ(ui.lockTime, 5);
  EXPECT_EQ(ui.exitType, 1);
  EXPECT_EQ(ui.interfacePos, 3);
  EXPECT_EQ(ui.startFunId, 6);
  EXPECT_EQ(proxy.type, 0);
  EXPECT_EQ(ReadUiStyle(), 0);
  EXPECT_EQ(CountTradeSites(3), 0);
}

TEST_F(ClientSettingsTest, InterfaceProxyAndAccountsRoundTrip) {
  // Each field differs from its default, so for the fields checked below a value lost on the way
  // would come back as the default and be noticed. The initializers follow the order of
  // declaration: lockTime, exitType, openNum, interfacePos, startFunId and the three switches.
  InterfaceSettings ui{0, 2, 1, 5, 4, 1, 1, 1};
  ASSERT_TRUE(SaveInterfaceSettings(ui));
  TradeSettings trade;
  InterfaceSettings back;
  LoadTradeSettings(trade, back, 0);
  EXPECT_EQ(back.lockTime, 0);
  EXPECT_EQ(back.exitType, 2);
  EXPECT_EQ(back.openNum, 1);
  EXPECT_EQ(back.interfacePos, 5);
  EXPECT_EQ(back.startFunId, 4);
  EXPECT_EQ(back.disableQmvTAuto, 1);

  // The user name is not ASCII, so it also checks that multi-byte text survives the fixed-width
  // value unchanged.
  const ProxySettings proxy{2, "10.1.1.1", 1080, 1, "代理用户", "s3cret"};
  ASSERT_TRUE(SaveProxySettings(proxy));
  ProxySettings proxyBack;
  LoadProxySettings(proxyBack);
  EXPECT_EQ(proxyBack.type, 2);
  EXPECT_EQ(proxyBack.ip, "10.1.1.1");
  EXPECT_EQ(proxyBack.port, 1080);
  EXPECT_EQ(proxyBack.user, "代理用户");
  EXPECT_EQ(proxyBack.password, "s3cret");
  // Addresses take a fixed 50-byte value; the password is kept protected.
  EXPECT_EQ(Raw(kClientProxyKey, "ProxyIp").size(), kFixedTextSize);
  EXPECT_EQ(Raw(kClientProxyKey, "SocksPwd").find("s3cret"), std::string::npos);

  const UserAccounts accounts{1, {{"12345678", 0}, {"A0001", 3}}};
  ASSERT_TRUE(SaveUserAccounts(accounts));
  UserAccounts accountsBack;
  LoadUserAccounts(accountsBack);
  EXPECT_EQ(accountsBack.currentSel, 1);
  ASSERT_EQ(accountsBack.accounts.size(), 2u);
  EXPECT_EQ(accountsBack.accounts[1].account, "A0001");
  EXPECT_EQ(accountsBack.accounts[1].type, 3);
}

TEST_F(ClientSettingsTest, APlainProxyPasswordOfAnOlderVersionIsReadAndProtected) {
  RegKey key = Key(kClientProxyKey);
  // Written as ordinary text, past RegKeySetPassword, so that the load meets an unprotected value.
  ASSERT_EQ(WriteText(key, "SocksPwd", "older"), platform::kRegSuccess);
  ProxySettings proxy;
  LoadProxySettings(proxy);
  EXPECT_EQ(proxy.password, "older");
  // The first load has already replaced the plain text, so the second one has to get the same
  // password out of the protected form.
  EXPECT_NE(Raw(kClientProxyKey, "SocksPwd"), "older");
  LoadProxySettings(proxy);
  EXPECT_EQ(proxy.password, "older");
}

TEST_F(ClientSettingsTest, RangesOfStoredValues) {
  RegKey proxy = Key(kClientProxyKey);
  // The numbers here lie just past what is accepted: 3 is the largest proxy type and 5 the largest
  // account kind, and SocksCheck5 counts only when it is exactly 1.
  ASSERT_EQ(proxy.SetDWORDValue("ProxyType", 4), platform::kRegSuccess);
  ASSERT_EQ(proxy.SetDWORDValue("SocksCheck5", 2), platform::kRegSuccess);
  RegKey trade = Key(kJySvr1Key);
  ASSERT_EQ(trade.SetDWORDValue("ExchangeID", 6), platform::kRegSuccess);
  ASSERT_EQ(trade.SetDWORDValue("TransEntryCount", 2), platform::kRegSuccess);
  ASSERT_EQ(trade.SetDWORDValue("CurrentSel", 5), platform::kRegSuccess);  // 3 file entries + 2 own: one past the end
  // This one is not refused but reduced: any nonzero number loads as 1.
  ASSERT_EQ(Key(kInterfaceKey).SetDWORDValue("SoftKeyPad", 7), platform::kRegSuccess);
  ProxySettings proxySettings;
  LoadProxySettings(proxySettings);
  EXPECT_EQ(proxySettings.type, 0);
  EXPECT_EQ(proxySettings.socksCheck5, 0);
  TradeSettings tradeSettings;
  InterfaceSettings ui;
  LoadTradeSettings(tradeSettings, ui, 3);
  EXPECT_EQ(tradeSettings.exchangeId, 0);
  EXPECT_EQ(tradeSettings.currentSel, 0);
  EXPECT_EQ(ui.softKeyPad, 1);
}

TEST_F(ClientSettingsTest, OwnTradeServersRoundTripAndOverlongTextsAreRefused) {
  // The last argument marks the first entry as built in, so only the second is stored, and it is
  // numbered from 0 in spite of its place in the list.
  const std::vector<TradeEntryRecord> list = {MakeTradeEntry("文件站", "10.0.0.1", 8001, 0, 1),
                                              MakeTradeEntry("我的站", "192.168.1.1", 9001)};
  ASSERT_TRUE(SaveTradeServers(list, 1, 1));
  EXPECT_EQ(ReadTradeEntryCount(), 1);
  // One file entry is passed in, and the one own server just saved is added to it.
  EXPECT_EQ(CountTradeSites(1), 2);
  EXPECT_EQ(RegKeyGetString(Key(kJySvr1Key), "Name0"), "我的站");
  EXPECT_EQ(Raw(kJySvr1Key, "Ip0").size(), kFixedTextSize);
  EXPECT_EQ(Dword(kJySvr1Key, "Port0"), 9001u);
  EXPECT_EQ(Dword(kJySvr1Key, "Auto"), 1u);

  // 49 bytes fit with their terminator, 50 do not: nothing is written.
  const std::vector<TradeEntryRecord> longer = {MakeTradeEntry("a", std::string(50, 'h'), 1)};
  EXPECT_FALSE(SaveTradeServers(longer, 0, 0));
  // The refused save stopped at its length check, so the address of the first save is still there.
  EXPECT_EQ(RegKeyGetString(Key(kJySvr1Key), "Ip0"), "192.168.1.1");
  EXPECT_TRUE(SaveTradeServers({MakeTradeEntry("a", std::string(49, 'h'), 1)}, 0, 0));
  // Accounts and proxy addresses are held to the same limit before their transactions begin.
  EXPECT_FALSE(SaveUserAccounts({0, {{std::string(50, '1'), 0}}}));
  EXPECT_FALSE(SaveProxySettings({1, std::string(60, '1'), 1, 0, "", ""}));
}

TEST_F(ClientSettingsTest, SelectionFollowsItsSiteWhenCommonEntriesChange) {
  struct Case {
    // In order: the common count of the last start, the stored selection, the number of own
    // servers and the common count now; expected is the selection after the move.
    int previousCommon, selected, own, nowCommon;
    uint32_t expected;
  };
  const Case cases[] = {
      {10, 11, 2, 12, 13},  // the user's second own server moves along
      {10, 3, 2, 10, 3},
      {12, 1, 0, 10, 0},    // below 0
      {10, 11, 2, 10, 11},
  };
  for (const Case& c : cases) {
    // Each round sets all three values again, so no case depends on what the one before it left.
    RegKey key = Key(kJySvr1Key);
    ASSERT_EQ(key.SetDWORDValue("CommSiteCount", c.previousCommon), platform::kRegSuccess);
    ASSERT_EQ(key.SetDWORDValue("CurrentSel", c.selected), platform::kRegSuccess);
    ASSERT_EQ(key.SetDWORDValue("TransEntryCount", c.own), platform::kRegSuccess);
    std::vector<TradeEntryRecord> entries(c.nowCommon, MakeTradeEntry("t", "10.0.0.1", 1));
    // Its flag of 1 keeps this entry out of the common count: CommSiteCount has to end at
    // nowCommon although the list is one longer.
    entries.push_back(MakeTradeEntry("special", "10.0.0.2", 1, 1));
    ASSERT_TRUE(FixTradeSiteSelection(entries));
    EXPECT_EQ(Dword(kJySvr1Key, "CurrentSel"), c.expected) << c.previousCommon << "->" << c.nowCommon;
    EXPECT_EQ(Dword(kJySvr1Key, "CommSiteCount"), static_cast<uint32_t>(c.nowCommon));
  }
}

TEST_F(ClientSettingsTest, OlderLayoutIsConvertedOnce) {
  RegKey old = Key("Software\\Tavrin\\Hollis\\JySvr");
  ASSERT_EQ(WriteText(old, "LoginBroker", "x"), platform::kRegSuccess);
  ASSERT_EQ(WriteText(old, "BrokerCode", "12"), platform::kRegSuccess);
  ASSERT_EQ(old.SetDWORDValue("ExchangeID", 3), platform::kRegSuccess);
  RegKey users = Key("Software\\Tavrin\\Hollis\\User");
  ASSERT_EQ(users.SetDWORDValue("UserCount", 3), platform::kRegSuccess);
  ASSERT_EQ(users.SetDWORDValue("UserCurrentSel", 1), platform::kRegSuccess);
  ASSERT_EQ(WriteText(users, "Account0", "1001"), platform::kRegSuccess);
  ASSERT_EQ(users.SetDWORDValue("Type0", 2), platform::kRegSuccess);
  ASSERT_EQ(WriteText(users, "Account2", "1003"), platform::kRegSuccess);  // Type2 missing: skipped
  ASSERT_EQ(WriteText(users, "Account1", "1002"), platform::kRegSuccess);
  ASSERT_EQ(users.SetDWORDValue("Type1", 0), platform::kRegSuccess);
  ConvertOldRegistry();

  // The old two-character code 12 comes out with two zeros appended, in a value of fixed size.
  EXPECT_EQ(RegKeyGetString(Key(kJySvr1Key), "BrokerCode"), "1200");
  EXPECT_EQ(Raw(kJySvr1Key, "BrokerCode").size(), kBrokerCodeSize);
  // Account kinds come out one lower: ExchangeID 3 becomes 2 and Type0 goes from 2 to 1, while the
  // 0 of Type1 stays 0.
  EXPECT_EQ(Dword(kJySvr1Key, "ExchangeID"), 2u);
  EXPECT_EQ(Dword(kJySvr1Key, "Auto"), 1u);
  EXPECT_EQ(Dword(kJySvr1Key, "FirstConvReg"), 1u);
  UserAccounts accounts;
  LoadUserAccounts(accounts);
  ASSERT_EQ(accounts.accounts.size(), 2u);
  EXPECT_EQ(accounts.accounts[0].type, 1);
  EXPECT_EQ(accounts.accounts[1].account, "1002");
  EXPECT_EQ(accounts.accounts[1].type, 0);

  // Marked done: a later change of the old values is not converted again.
  ASSERT_EQ(WriteText(old, "BrokerCode", "3456"), platform::kRegSuccess);
  ConvertOldRegistry();
  EXPECT_EQ(RegKeyGetString(Key(kJySvr1Key), "BrokerCode"), "1200");
}

TEST_F(ClientSettingsTest, AnOldCodeOfThreeCharactersIsMarkedDoneWithoutConverting) {
  RegKey old = Key("Software\\Tavrin\\Hollis\\JySvr");
  ASSERT_EQ(WriteText(old, "LoginBroker", "x"), platform::kRegSuccess);
  ASSERT_EQ(WriteText(old, "BrokerCode", "123"), platform::kRegSuccess);
  ASSERT_EQ(Key("Software\\Tavrin\\Hollis\\User").SetDWORDValue("UserCount", 0), platform::kRegSuccess);
  ConvertOldRegistry();
  // The mark is set although no code was carried over, unlike the two-character code above, which
  // is padded to four.
  EXPECT_EQ(Dword(kJySvr1Key, "FirstConvReg"), 1u);
  EXPECT_EQ(RegKeyGetString(Key(kJySvr1Key), "BrokerCode"), "");
}

TEST_F(ClientSettingsTest, AnalysisQuoteSitesAndTheVipRule) {
  RegKey sites = Key("Software\\Hollis\\HqSvr");
  // The count claims 250 sites, values exist for numbers below 120, and no more than the first 100
  // numbers are read.
  ASSERT_EQ(sites.SetDWORDValue("HqServerCount", 250), platform::kRegSuccess);
  for (int i = 0; i < 120; ++i) {
    if (i == 1) continue;  // a site without values is left out
    // Name, address and port are all derived from i, so a site that is read back tells the number
    // it was stored under.
    ASSERT_EQ(sites.SetStringValue(RegValueName("Name", i), "站" + std::to_string(i)), platform::kRegSuccess);
    ASSERT_EQ(sites.SetStringValue(RegValueName("IP", i), "10.0.0." + std::to_string(i)), platform::kRegSuccess);
    ASSERT_EQ(sites.SetDWORDValue(RegValueName("Port", i), 7700 + i), platform::kRegSuccess);
    ASSERT_EQ(sites.SetStringValue(RegValueName("UserName", i), "u"), platform::kRegSuccess);
  }
  // Belongs to the site stored as number 2, which the selection below refers to.
  ASSERT_TRUE(RegKeySetPassword(sites, "Password2", "pw"));
  ASSERT_EQ(sites.SetDWORDValue("CurrentSel", 1), platform::kRegSuccess);

  AnalysisQuoteSites list;
  AnalysisQuoteSite current;
  ASSERT_TRUE(ReadAnalysisQuoteSite(list, current));
  EXPECT_EQ(list.sites.size(), 99u);  // the first 100, less the empty one
  // CurrentSel is an index into the list after the empty site is dropped: index 0 is number 0,
  // index 1 is number 2.
  EXPECT_EQ(current.name, "站2");
  EXPECT_EQ(current.password, "pw");
  // Index 3 is number 4 for the same reason, hence the address ending in 4 and the port 7700 + 4.
  ASSERT_TRUE(SaveQuoteSite(list, 3));
  EXPECT_EQ(RegKeyGetString(Key("Software\\Hollis\\HqSvr"), "CURRENTIP"), "10.0.0.4");
  EXPECT_EQ(Dword("Software\\Hollis\\HqSvr", "CURRENTPORT"), 7704u);
  // With 99 sites the last index is 98, so 99 makes the read fail and selected go back to 0.
  ASSERT_EQ(sites.SetDWORDValue("CurrentSel", 99), platform::kRegSuccess);
  EXPECT_FALSE(ReadAnalysisQuoteSite(list, current));
  EXPECT_EQ(list.selected, 0);

  ASSERT_EQ(sites.SetDWORDValue("ReadVipList", 1), platform::kRegSuccess);
  // The B of CUST_CLS is also in VIPSET, while the Z of SPECIAL_CUSTSET is not in CUST_CLS; even
  // so the answer stays no until a SPECIAL_CUST value exists.
  ASSERT_EQ(sites.SetStringValue("CUST_CLS", "AB"), platform::kRegSuccess);
  RegKey vip = Key("Software\\Hollis\\VIPSvr");
  ASSERT_EQ(vip.SetStringValue("VIPSET", "B"), platform::kRegSuccess);
  ASSERT_EQ(vip.SetStringValue("SPECIAL_CUSTSET", "Z"), platform::kRegSuccess);
  EXPECT_FALSE(IsVipCustomer());  // SPECIAL_CUST missing
  ASSERT_EQ(sites.SetStringValue("SPECIAL_CUST", ""), platform::kRegSuccess);
  EXPECT_TRUE(IsVipCustomer());
  // A VIP reads the VIP list, which has no selection yet.
  EXPECT_FALSE(ReadAnalysisQuoteSite(list, current));
}

}  // namespace
}  // namespace shell
