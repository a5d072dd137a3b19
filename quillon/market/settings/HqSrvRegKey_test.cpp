/*
 * Exercises the quote-site list, the proxy list and the default-value reader against the current
 * user's registry store. Tests plant values either through the typed setters or through the raw
 * RegKey ones, which stand for the installation or an import, then read them back through the
 * accessors. StoredText opens a key of its own to show what is really stored, which matters for
 * the passwords. The fixture deletes the program's keys before each of its tests, so none depends
 * on another's values. The last test maps plain numbers and needs no store.
 */
#include "quillon/market/settings/HqSrvRegKey.h"

#include "quillon/market/settings/ProxySrvRegKey.h"

#include <gtest/gtest.h>

namespace {

using platform::kRegSuccess;
using platform::RegKey;
using platform::RegRoot;

// Every test starts without the program's keys, also when the whole
// executable runs in one process.
class SiteListTest : public ::testing::Test {
 protected:
  // Deletes the program's whole tree for the current user, settings of a real installation
  // included. The result of the delete is not checked, since the tree may not exist yet.
  void SetUp() override {
    RegKey software;
    ASSERT_EQ(software.Create(RegRoot::CurrentUser, "Software"), kRegSuccess);
    software.RecurseDeleteKey("Hollis");
  }

  // The stored text of a value, as another reader of the store sees it.
  static std::string StoredText(const char* path, const char* name) {
    RegKey key;
    std::string text;
    // EXPECT, not ASSERT, because the function returns a value; after a failed open it carries on
    // and the test is marked as failed.
    EXPECT_EQ(key.Open(RegRoot::CurrentUser, path), kRegSuccess);
    key.QueryStringValue(name, text);
    return text;
  }
};

// Runs on a key that Open has just created, so the first checks see no values at all.
TEST_F(SiteListTest, MissingAndMistypedValuesReadAsTheirDefaults) {
  CHqSrvRegKey list;
  ASSERT_EQ(list.Open(false), kRegSuccess);
  EXPECT_EQ(list.GetHqServerCount(), 0);
  EXPECT_EQ(list.GetAutoConnect(), 0);
  EXPECT_EQ(list.GetAutoReconnInterval(), 2);
  EXPECT_EQ(list.GetName(0), "");
  EXPECT_EQ(list.GetPassword(0), "");

  // Values of the wrong type, as a careless import may leave them.
  ASSERT_EQ(list.SetStringValue("HqServerCount", "3"), platform::kRegSuccess);
  // A number where a text belongs is treated as missing, not turned into "7"; likewise the text
  // "3" above does not become a count of 3.
  ASSERT_EQ(list.SetDWORDValue("Name0", 7), platform::kRegSuccess);
  ASSERT_EQ(list.SetBinaryValue("IP0", "ab", 2), platform::kRegSuccess);
  EXPECT_EQ(list.GetHqServerCount(), 0);
  EXPECT_EQ(list.GetName(0), "");
  EXPECT_EQ(list.GetIp(0), "");

  // Pairs of the minutes stored and the minutes read back. The setter accepts 0 and -5 as they
  // are; the getter puts 2 in their place, and 1 is the smallest value that passes.
  for (const auto& [stored, read] : {std::pair{0, 2}, {-5, 2}, {1, 1}, {30, 30}}) {
    ASSERT_TRUE(list.SetAutoReconnInterval(stored));
    EXPECT_EQ(list.GetAutoReconnInterval(), read) << stored;
  }
}

TEST_F(SiteListTest, SitesRoundTripAndLongHostNamesAreKept) {
  CHqSrvRegKey list;
  ASSERT_EQ(list.Open(false), kRegSuccess);
  // 200 letters and the 12 of ".example.com" make a host of 212 characters.
  const std::string longHost = std::string(200, 'h') + ".example.com";
  ASSERT_TRUE(list.SetHqServerCount(2));
  // Site 1 is filled while site 0 stays empty: each site's values stand on their own.
  ASSERT_TRUE(list.SetName(1, "上海电信"));
  ASSERT_TRUE(list.SetIP(1, longHost));
  ASSERT_TRUE(list.SetPort(1, 8001));
  ASSERT_TRUE(list.SetUserName(1, "guest"));
  ASSERT_TRUE(list.SetPassword(1, "secret"));
  // Closing and opening again makes the reads below come from the store, not from anything the
  // object might hold.
  list.Close();

  ASSERT_EQ(list.Open(false), kRegSuccess);
  EXPECT_EQ(list.GetHqServerCount(), 2);
  EXPECT_EQ(list.GetName(1), "上海电信");
  EXPECT_EQ(list.GetIp(1), longHost);
  EXPECT_EQ(list.GetPort(1), 8001);
  EXPECT_EQ(list.GetUserName(1), "guest");
  EXPECT_EQ(list.GetPassword(1), "secret");
  // The VIP list is a key of its own.
  CHqSrvRegKey vip;
  ASSERT_EQ(vip.Open(true), kRegSuccess);
  EXPECT_EQ(vip.GetHqServerCount(), 0);
}

// Covers both ways a password gets into the store: through SetPassword, which protects it at once,
// and as plain text, which the first GetPassword converts.
TEST_F(SiteListTest, PasswordsAreStoredProtectedAndPlainOnesAreProtectedOnFirstRead) {
  CHqSrvRegKey list;
  ASSERT_EQ(list.Open(true), kRegSuccess);
  ASSERT_TRUE(list.SetPassword(0, "secret"));
  const std::string stored = StoredText(kVipSvrKeyPath, "Password0");
  EXPECT_EQ(stored.find("secret"), std::string::npos);
  EXPECT_EQ(list.GetPassword(0), "secret");

  // The installation writes plain passwords; hexadecimal-looking ones too.
  for (const char* plain : {"plomb", "ABCD", "密码"}) {
    // SetStringValue goes round SetPassword and leaves the text plain. "ABCD" is there because
    // hexadecimal digits alone must not make a value pass for a protected one.
    ASSERT_EQ(list.SetStringValue("Password1", plain), platform::kRegSuccess);
    EXPECT_EQ(list.GetPassword(1), plain);
    // The read just above has rewritten the value.
    EXPECT_NE(StoredText(kVipSvrKeyPath, "Password1"), plain);
    // The second read takes the protected form and must give the same text, which shows that the
    // conversion lost nothing.
    EXPECT_EQ(list.GetPassword(1), plain);
  }
}

// Walks through the branches of GetCurrentSel in turn; each step builds on the values the one
// before it left in the store.
TEST_F(SiteListTest, CurrentSelectionFollowsTheCurrentAddressAndPort) {
  CHqSrvRegKey list;
  ASSERT_EQ(list.Open(false), kRegSuccess);
  const std::pair<const char*, int> sites[] = {{"10.0.0.1", 8001}, {"10.0.0.2", 8001}, {"10.0.0.2", 8001}};
  ASSERT_TRUE(list.SetHqServerCount(3));
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(list.SetIP(i, sites[i].first));
    ASSERT_TRUE(list.SetPort(i, sites[i].second));
  }

  // Address and port of the duplicated site: the first of them is chosen.
  ASSERT_EQ(list.SetDWORDValue("CurrentSel", 0), platform::kRegSuccess);
  ASSERT_EQ(list.SetStringValue("CURRENTIP", "10.0.0.2"), platform::kRegSuccess);
  ASSERT_EQ(list.SetDWORDValue("CURRENTPORT", 8001), platform::kRegSuccess);
  // Site 0 differs in its address, site 1 matches and ends the search, so the equal site 2 is not
  // reached.
  EXPECT_EQ(list.GetCurrentSel(), 1);

  // No site matches: CurrentSel stays.
  ASSERT_EQ(list.SetDWORDValue("CURRENTPORT", 9999), platform::kRegSuccess);
  // The 1 is the index written by the step before, since this search writes nothing.
  EXPECT_EQ(list.GetCurrentSel(), 1);

  // An address without a port: both are rewritten from CurrentSel.
  ASSERT_EQ(list.SetDWORDValue("CurrentSel", 0), platform::kRegSuccess);
  ASSERT_EQ(list.SetDWORDValue("CURRENTPORT", 0), platform::kRegSuccess);
  EXPECT_EQ(list.GetCurrentSel(), 0);
  EXPECT_EQ(RegKeyGetString(list, "CURRENTIP"), "10.0.0.1");
  EXPECT_EQ(RegKeyGetDword(list, "CURRENTPORT"), 8001u);

  ASSERT_TRUE(list.SetCurrentSel(2));
  EXPECT_EQ(RegKeyGetString(list, "CURRENTIP"), "10.0.0.2");
  EXPECT_EQ(list.GetCurrentSel(), 1);  // the duplicate before it wins
}

// Reads the defaults twice, before and after the installation's two values exist; name and port do
// not depend on them.
TEST_F(SiteListTest, NewSiteDefaultsComeFromTheInstallationSettings) {
  CHqSrvRegKey list;
  ASSERT_EQ(list.Open(false), kRegSuccess);
  HqSiteDefaults defaults = list.GetNewSiteDefaults();
  EXPECT_EQ(defaults.name, "营业部");
  EXPECT_EQ(defaults.port, 8001);
  EXPECT_EQ(defaults.userName, "");
  EXPECT_EQ(defaults.password, "");

  ASSERT_EQ(list.SetStringValue("DefaultUserName", "guest"), platform::kRegSuccess);
  ASSERT_EQ(list.SetStringValue("DefaultPassword", "seeded"), platform::kRegSuccess);
  defaults = list.GetNewSiteDefaults();
  EXPECT_EQ(defaults.userName, "guest");
  EXPECT_EQ(defaults.password, "seeded");
  // GetNewSiteDefaults has replaced the plain text with its protected form, as GetPassword does
  // for a site.
  EXPECT_NE(StoredText(kHqSvrKeyPath, "DefaultPassword"), "seeded");
}

TEST_F(SiteListTest, DefaultValueOfAKey) {
  std::string value = "stale";
  // A subkey that does not exist gives the error of opening it, and the "stale" text is still
  // cleared.
  EXPECT_EQ(ReadRegDefaultValue(RegRoot::CurrentUser, "Software\\Hollis\\htmlfile", value), platform::kRegNotFound);
  EXPECT_EQ(value, "");
  RegKey key;
  ASSERT_EQ(key.Create(RegRoot::CurrentUser, "Software\\Hollis\\htmlfile"), kRegSuccess);
  ASSERT_EQ(key.SetStringValue("", "browser %1"), platform::kRegSuccess);
  EXPECT_EQ(ReadRegDefaultValue(RegRoot::CurrentUser, "Software\\Hollis\\htmlfile", value), kRegSuccess);
  EXPECT_EQ(value, "browser %1");
  ASSERT_EQ(key.SetStringValue("", std::string(300, 'x')), platform::kRegSuccess);
  // 300 characters do not fit the 260-byte limit: the subkey opened, so the result is success, but
  // no part of the text is returned.
  EXPECT_EQ(ReadRegDefaultValue(RegRoot::CurrentUser, "Software\\Hollis\\htmlfile", value), kRegSuccess);
  EXPECT_EQ(value, "");
}

// The proxy list shares the password rules of the site list and adds flags that are brought to 0
// or 1.
TEST_F(SiteListTest, ProxiesRoundTripWithFlagsAndProtectedPasswords) {
  CProxySrvRegKey list;
  ASSERT_EQ(list.Open(), kRegSuccess);
  EXPECT_EQ(list.GetIsUseProxy(), 0);
  ASSERT_EQ(list.SetDWORDValue("IsUseProxy", 5), platform::kRegSuccess);
  // The raw 5 is turned into 1 on reading.
  EXPECT_EQ(list.GetIsUseProxy(), 1);
  ASSERT_TRUE(list.SetIsUserVerify(0, 7));
  // Here the 7 was turned into 1 on writing, as the raw read shows.
  EXPECT_EQ(RegKeyGetDword(list, "IsUserVerify0"), 1u);
  ASSERT_TRUE(list.SetPassWord(0, "pw"));
  EXPECT_NE(StoredText(kProxySvrKeyPath, "PassWord0"), "pw");
  EXPECT_EQ(list.GetPassWord(0), "pw");
  ASSERT_EQ(list.SetStringValue("PassWord1", "plain"), platform::kRegSuccess);
  EXPECT_EQ(list.GetPassWord(1), "plain");
  EXPECT_NE(StoredText(kProxySvrKeyPath, "PassWord1"), "plain");
}

TEST_F(SiteListTest, TheChosenProxyGivesTheSessionMode) {
  ChosenProxy proxy;
  // ReadChosenProxy takes no list and looks in the store itself, so it sees what the list object
  // below writes.
  EXPECT_EQ(ReadChosenProxy(proxy), ProxyChoice::kDirect);  // nothing stored

  CProxySrvRegKey list;
  ASSERT_EQ(list.Open(), kRegSuccess);
  ASSERT_TRUE(list.SetProxyServerCount(2));
  ASSERT_TRUE(list.SetCursel(1));
  ASSERT_TRUE(list.SetIp(1, "127.0.0.1"));
  ASSERT_TRUE(list.SetPort(1, 1080));
  ASSERT_TRUE(list.SetUserName(1, "u"));
  ASSERT_TRUE(list.SetPassWord(1, "p"));
  ASSERT_TRUE(list.SetIsUserVerify(1, 1));
  // A complete proxy is stored and chosen, yet the connection stays direct until IsUseProxy is
  // set.
  EXPECT_EQ(ReadChosenProxy(proxy), ProxyChoice::kDirect);  // not in use
  ASSERT_TRUE(list.SetIsUseProxy(1));

  struct Case {
    int type;
    ProxyChoice choice;
    QuoteProxyMode mode;
  };
  const Case cases[] = {
      {kProxyTypeHttp, ProxyChoice::kProxy, kQuoteProxyHttp},
      {kProxyTypeSocks5, ProxyChoice::kProxy, kQuoteProxySocks5},
      // Types the dialog never writes: no socket negotiates them.
      {1, ProxyChoice::kDirect, kQuoteProxyNone},
      {3, ProxyChoice::kDirect, kQuoteProxyNone},
  };
  // One ChosenProxy serves all cases. Since the refused types come after the accepted ones, their
  // kQuoteProxyNone also proves that the mode of an earlier call does not linger.
  for (const Case& c : cases) {
    ASSERT_TRUE(list.SetProxyType(1, c.type));
    EXPECT_EQ(ReadChosenProxy(proxy), c.choice) << c.type;
    EXPECT_EQ(proxy.mode, c.mode) << c.type;
  }
  // The loop ended on a refused type, so a usable one is stored again before the remaining fields
  // are checked.
  ASSERT_TRUE(list.SetProxyType(1, kProxyTypeSocks5));
  ASSERT_EQ(ReadChosenProxy(proxy), ProxyChoice::kProxy);
  EXPECT_EQ(proxy.host, "127.0.0.1");
  EXPECT_EQ(proxy.port, 1080);
  EXPECT_TRUE(proxy.userVerify);
  EXPECT_EQ(proxy.userName, "u");
  EXPECT_EQ(proxy.password, "p");

  // A negative selection means no proxy, even with IsUseProxy set and the count at 2.
  ASSERT_TRUE(list.SetCursel(-1));
  EXPECT_EQ(ReadChosenProxy(proxy), ProxyChoice::kDirect);
}

TEST(ProxyKinds, MapOntoStoredTypeUserCheckAndPort) {
  for (int kind = 0; kind < kProxyKindCount; ++kind) {
    // Going from kind to stored type and user check and back must give the same kind, so no two
    // kinds may share a pair.
    EXPECT_EQ(ProxyKindOf(ProxyTypeOfKind(kind), IsUserVerifyKind(kind)), kind);
  }
  EXPECT_EQ(DefaultPortOfKind(1), 80);
  EXPECT_EQ(DefaultPortOfKind(3), 1080);
  // Stored type 1 belongs to no kind and gives -1; it is also one of the types ReadChosenProxy
  // answers with a direct connection.
  EXPECT_EQ(ProxyKindOf(1, false), -1);
}

}  // namespace
