#include "client/login/LoginSettings.h"

#include <gtest/gtest.h>

#include "client/login/LoginStore.h"
#include "common/RegValues.h"
#include "testing/RegistryFixture.h"

namespace {

TEST(LoginSettings, ListLinesAndTheSelectionAfterARemoval) {
  EXPECT_EQ(TradeServerLine(MakeTradeEntry("主站", "10.0.0.1", 7001, 0, 1)), "主站(10.0.0.1,7001)");
  EXPECT_EQ(TradeServerLine(MakeTradeEntry("mine", "10.0.0.2", 80)), "[*]mine(10.0.0.2,80)");
  EXPECT_EQ(PresetAccountLine({"800100000001", 2}), "800100000001(上海Ａ股)");
  struct Case {
    int removed, left, selected;
  } cases[] = {{1, 3, 1}, {3, 3, 2}, {0, 0, -1}};
  for (const Case& c : cases) EXPECT_EQ(SelectionAfterRemoval(c.removed, c.left), c.selected) << c.removed;
}

TEST(LoginSettings, AProxyInUseNeedsAnAddressAndAPort) {
  struct Case {
    int type;
    const char* ip;
    int port;
    const char* refusal;
  } cases[] = {
      {0, "", 0, nullptr},
      {2, "", 1080, "SOCKS代理服务器IP地址不能为空!"},
      {3, "proxy", 0, "SOCKS代理服务器端口不能为0!"},
      {1, "proxy", 1080, nullptr},
  };
  for (const Case& c : cases) {
    shell::ProxySettings proxy;
    proxy.type = c.type;
    proxy.ip = c.ip;
    proxy.port = c.port;
    const char* refusal = CheckProxy(proxy);
    EXPECT_EQ(refusal ? std::string(refusal) : "", c.refusal ? std::string(c.refusal) : "") << c.type;
  }
}

using TradeServerListTest = hollis::test::RegistryFixture;

TEST_F(TradeServerListTest, VisibleEntriesThenTheUsersOwnSites) {
  const std::vector<TradeEntryRecord> entries = {MakeTradeEntry("a", "10.0.0.1", 1), MakeTradeEntry("hidden", "h", 2, 1)};
  platform::RegKey key = Key(shell::kJySvr1Key);
  key.SetDWORDValue("TransEntryCount", 3);
  for (int i = 0; i < 3; ++i) {
    key.SetStringValue(RegValueName("Name", i), "own" + std::to_string(i));
    key.SetStringValue(RegValueName("Ip", i), "10.0.1." + std::to_string(i));
    key.SetDWORDValue(RegValueName("Port", i), i == 1 ? 0 : 8000 + i);  // port 0 is left out
  }
  const std::vector<TradeEntryRecord> list = LoadTradeServerList(entries);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(EntryName(list[0]), "a");
  EXPECT_EQ(list[0].builtIn, 1);
  EXPECT_EQ(EntryName(list[2]), "own2");
  EXPECT_EQ(list[2].builtIn, 0);
  EXPECT_EQ(OwnSiteCount(list), 2u);
}

}  // namespace
