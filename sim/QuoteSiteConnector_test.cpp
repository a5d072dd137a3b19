// The trading client's quote-site connection steps against several tqsim
// peers: which site is kept, how the steps hand on, what the frame is told
// and what it keeps of the site.
#include "client/quotesite/QuoteSiteConnector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/MessageBox.h"
#include "platform/RegistryKeys.h"
#include "platform/qt/EventLoop.h"
#include "sim/TqSim.h"
#include "testing/RegistryFixture.h"
#include "testing/TestSupport.h"
#include "testing/WaitStretch.h"

namespace quotesite {
namespace {

// Upper bound for the waits, scaled by the build's stretch factor. A wait that runs out returns
// false, so the tests wrap it in ASSERT_TRUE before using what they waited for.
constexpr int kWaitMs = 5000 * hollis::test::kWaitStretch;
constexpr int kLongStepMs = 60000;  // a step that never ends within a test

// Records the notices in arrival order. A connector keeps reporting here after its construction,
// so the frame must outlive it: the fixture's frame does, and the last test declares its own frame
// before the connector.
struct FakeFrame final : QuoteSiteOwner {
  std::vector<std::pair<uint32_t, platform::WPARAM>> notices;
  int refills = 0;
  void NotifyOrderPages(uint32_t message, platform::WPARAM wParam) override { notices.emplace_back(message, wParam); }
  void RefillStockCodeBoxes() override { ++refills; }
  // Matches message and wParam together, so WM_STOCKLIST_READY with 0 and with 1 are counted
  // apart.
  int Count(uint32_t message, platform::WPARAM wParam) const {
    return static_cast<int>(std::count(notices.begin(), notices.end(), std::make_pair(message, wParam)));
  }
};

// A running site with one account. The constructor checks with EXPECT because gtest's ASSERT
// macros cannot be used in constructors; a failed start marks the test failed but lets it run on.
struct Peer {
  tqsim::TqSim sim;
  explicit Peer(const std::string& user = "visitor", const std::string& password = "plomb") {
    sim.SetAccount(user, password);
    EXPECT_TRUE(sim.Start());
  }
  TradeEntryRecord Entry(const char* name) const { return MakeTradeEntry(name, "127.0.0.1", sim.Port()); }
};

// A port nobody listens on: the connection is refused at once.
int ClosedPort() {
  tqsim::TqSim sim;
  sim.Start();
  // The port is known once the sim has started, so it is read before Stop() gives it up.
  const int port = sim.Port();
  sim.Stop();
  return port;
}

class QuoteSiteConnectorTest : public hollis::test::RegistryFixture {
 protected:
  void SetUp() override {
    RegistryFixture::SetUp();
    // The same pair as Peer's default account. A trade entry is made from name, address and port
    // alone, so sessions to such sites log in with these defaults.
    platform::RegKey sites = Key(platform::kQuoteSiteKey);
    ASSERT_EQ(sites.SetStringValue("DefaultUserName", "visitor"), platform::kRegSuccess);
    ASSERT_EQ(sites.SetStringValue("DefaultPassword", "plomb"), platform::kRegSuccess);
  }

  // The analysis program's current quote site.
  static void SetManualSite(int port, const std::string& user, const std::string& password) {
    platform::RegKey sites = Key(platform::kQuoteSiteKey);
    // One site with selection 0 makes the values ending in 0 below the current site. A failing
    // ASSERT here leaves this helper only; the calling test goes on.
    ASSERT_EQ(sites.SetDWORDValue("HqServerCount", 1), platform::kRegSuccess);
    ASSERT_EQ(sites.SetDWORDValue("CurrentSel", 0), platform::kRegSuccess);
    ASSERT_EQ(sites.SetStringValue("Name0", "分析站点"), platform::kRegSuccess);
    ASSERT_EQ(sites.SetStringValue("Ip0", "127.0.0.1"), platform::kRegSuccess);
    ASSERT_EQ(sites.SetDWORDValue("Port0", static_cast<uint32_t>(port)), platform::kRegSuccess);
    ASSERT_EQ(sites.SetStringValue("UserName0", user), platform::kRegSuccess);
    ASSERT_EQ(sites.SetStringValue("Password0", password), platform::kRegSuccess);
  }

  bool WaitForSite(const CQuoteSiteConnector& connector) {
    return platform::WaitUntil([&] { return connector.QuoteSite() != nullptr; }, kWaitMs);
  }

  // Made anew for each test, as gtest builds a fresh fixture, but shared by the connectors within
  // one test. That is how a second connector finds the first one's saved list.
  const std::string folder_ = hollis::test::MakeTempDir();
  FakeFrame frame_;
};

// The step timer is too long to matter here, so the move from the manual to the priority step must
// come from the refusal itself. Of the two priority sites one holds its list back, which leaves
// the other to win.
TEST_F(QuoteSiteConnectorTest, ARefusedManualSiteHandsOnAtOnceAndTheFirstListWins) {
  Peer manual("analysis", "own");
  manual.sim.RefuseKey(true);
  SetManualSite(manual.sim.Port(), "analysis", "own");
  Peer slow;
  slow.sim.HoldStockList(true);
  Peer fast;
  Peer publicOnly;
  QuoteSiteSources sources;
  sources.quoteEntries = {slow.Entry("慢"), fast.Entry("快"), publicOnly.Entry("公共")};
  // Indices into quoteEntries: 0 is the slow site, 1 the fast one, and -1 names no entry. Entry 2
  // is absent, so it could be reached by the public step only.
  sources.branchQuoteEntries = {0, -1, 1};
  CQuoteSiteConnector connector(frame_, sources, folder_, kLongStepMs);

  connector.ConnectQuoteSites();
  EXPECT_TRUE(connector.IsConnectingQuoteSite());
  ASSERT_TRUE(WaitForSite(connector));
  EXPECT_FALSE(connector.IsConnectingQuoteSite());
  // The fast site stands third in branchQuoteEntries, yet its index is 1: the -1 before it takes
  // no place.
  EXPECT_EQ(connector.QuoteSiteIndex(), 1);
  EXPECT_EQ(connector.QuoteSite()->GetPort(), fast.sim.Port());
  EXPECT_EQ(connector.QuoteSite()->GetSiteName(), "快");
  EXPECT_EQ(fast.sim.LoginUser(0), "visitor");
  EXPECT_EQ(publicOnly.sim.ClientCount(), 0) << "the public step has not started";
  EXPECT_EQ(frame_.Count(WM_QUOTESITE_STATE, 0), 2);  // manual, priority
  EXPECT_EQ(frame_.Count(WM_STOCKLIST_READY, 1), 1);
  EXPECT_EQ(frame_.refills, 1);

  // The slower site answers after all and closes itself.
  ASSERT_TRUE(platform::WaitUntil([&] { return slow.sim.ReleaseStockList(0); }, kWaitMs));
  ASSERT_TRUE(platform::WaitUntil([&] { return !slow.sim.IsConnected(0); }, kWaitMs));
  // The late list must neither replace the kept site nor be announced as a second new list.
  EXPECT_EQ(connector.QuoteSiteIndex(), 1);
  EXPECT_EQ(frame_.Count(WM_STOCKLIST_READY, 1), 1);

  // The table holds what the site sent, in its order, tradable entries only.
  const std::vector<WireSecurityEntry> sent = fast.sim.StockList();
  std::vector<WireSecurityEntry> tradable;
  for (const WireSecurityEntry& entry : sent) {
    if (MarketOfType(entry.type) != 0) tradable.push_back(entry);
  }
  const CSecurityTable& table = connector.Securities();
  ASSERT_EQ(table.Count(), static_cast<int>(tradable.size()));
  // Guards the test itself: if the sim sent no entry with market 0, the filter would go unchecked.
  ASSERT_LT(table.Count(), static_cast<int>(sent.size())) << "the indices are left out";
  for (size_t i = 0; i < tradable.size(); ++i) {
    const shell::SecurityEntry& entry = table.Entries()[i];
    ASSERT_EQ(std::memcmp(entry.code, tradable[i].code, 6), 0) << i;
    ASSERT_EQ(entry.market, MarketOfType(tradable[i].type)) << i;
    // The braces make int32_t copies, as ASSERT_EQ takes its arguments by reference.
    ASSERT_EQ(int32_t{entry.prevClose}, int32_t{tradable[i].prevClose}) << i;
    ASSERT_EQ(entry.flag, tradable[i].flag) << i;
  }
  // The file keeps a record for every entry sent, including those left out of the table, so its
  // size follows sent and not tradable.
  EXPECT_EQ(hollis::test::ReadFile(folder_ + "/StockClient.dat").size(), sent.size() * sizeof(StockFileRecord));

  const std::vector<LimitEntry> limits = {{{'6', '0', '0', '0', '0', '1'}, 11.0f, 9.0f},
                                          {{'0', '0', '0', '0', '0', '1'}, 5.5f, 4.5f},
                                          {{'2', '0', '0', '0', '0', '1'}, 2.2f, 1.8f}};
  ASSERT_TRUE(fast.sim.SendLimitList(0, limits));
  ASSERT_TRUE(platform::WaitUntil([&] { return connector.Limits().HasArrived(); }, kWaitMs));
  ASSERT_EQ(connector.Limits().Entries().size(), limits.size());
  // Compares raw bytes, so codes, both prices and the order of the entries must arrive unchanged.
  EXPECT_EQ(std::memcmp(connector.Limits().Entries().data(), limits.data(), limits.size() * sizeof(LimitEntry)), 0);
}

// The priority site logs in and stays silent, so nothing but the 200 ms timer can end that step.
// The public step then tries both entries, which gives the silent site its second client.
TEST_F(QuoteSiteConnectorTest, TheStepsHandOnByTheirTimers) {
  SetManualSite(ClosedPort(), "analysis", "own");
  Peer silent;
  silent.sim.HoldStockList(true);
  Peer answering;
  QuoteSiteSources sources;
  sources.quoteEntries = {silent.Entry("静"), answering.Entry("答")};
  // Leaves the answering site out of the priority step, so a win by it proves that the public step
  // ran.
  sources.branchQuoteEntries = {0};
  CQuoteSiteConnector connector(frame_, sources, folder_, 200);

  connector.ConnectQuoteSites();
  ASSERT_TRUE(WaitForSite(connector));
  // The priority site logged in but never answered; the public step's
  // second session won.
  EXPECT_EQ(connector.QuoteSiteIndex(), 1);
  EXPECT_EQ(connector.QuoteSite()->GetPort(), answering.sim.Port());
  EXPECT_EQ(frame_.Count(WM_QUOTESITE_STATE, 0), 3);  // manual, priority, public
  EXPECT_EQ(silent.sim.ClientCount(), 2);
}

TEST_F(QuoteSiteConnectorTest, NoSiteAtAllEndsWithTheMessage) {
  platform::ScriptedMessageBoxes boxes;
  CQuoteSiteConnector connector(frame_, QuoteSiteSources{}, folder_, 20);
  connector.ConnectQuoteSites();
  // The step counts as connecting even with no session to open; the message comes later, when the
  // wait is over.
  EXPECT_TRUE(connector.IsConnectingQuoteSite());
  ASSERT_TRUE(platform::WaitUntil([&] { return !boxes.Shown().empty(); }, kWaitMs));
  EXPECT_EQ(boxes.Shown()[0].caption, "提示");
  // In UTF-8 these characters take three bytes each, so 30 bytes compare the first ten, up to "可".
  EXPECT_EQ(boxes.Shown()[0].text.substr(0, 30), std::string("正在连接行情站点，可能由于网速原因，还未能连上行情服务器!").substr(0, 30));
  EXPECT_FALSE(connector.IsConnectingQuoteSite());
  EXPECT_EQ(frame_.Count(WM_QUOTESITE_STATE, 0), 1);  // only the public step starts; it has no sites
}

TEST_F(QuoteSiteConnectorTest, ALostSiteAndAReconnectStartOverWithNewSessions) {
  Peer manual("analysis", "own");
  SetManualSite(manual.sim.Port(), "analysis", "own");
  CQuoteSiteConnector connector(frame_, QuoteSiteSources{}, folder_, kLongStepMs);
  connector.ConnectQuoteSites();
  ASSERT_TRUE(WaitForSite(connector));
  EXPECT_EQ(connector.QuoteSiteIndex(), 0);

  // The first list of the day is not summed, so a new site's list is taken
  // again.
  manual.sim.CloseClient(0);
  ASSERT_TRUE(platform::WaitUntil([&] { return frame_.Count(WM_STOCKLIST_READY, 1) == 2; }, kWaitMs));
  // Closed clients stay in the count: client 0 is gone and client 1 is the new session.
  EXPECT_EQ(manual.sim.ClientCount(), 2);
  ASSERT_TRUE(connector.QuoteSite());

  // Here the link is still up, unlike the loss above, so the connector itself has to drop client 1
  // and open client 2.
  platform::PostMessage(connector.GetHandle(), WM_QUOTESITE_RECONNECT, 0, 0);
  ASSERT_TRUE(platform::WaitUntil([&] { return frame_.Count(WM_STOCKLIST_READY, 1) == 3; }, kWaitMs));
  EXPECT_EQ(manual.sim.ClientCount(), 3);
  // The dropped round's session is gone with its link.
  EXPECT_TRUE(platform::WaitUntil([&] { return !manual.sim.IsConnected(1); }, kWaitMs));
  EXPECT_TRUE(manual.sim.IsConnected(2));
}

TEST_F(QuoteSiteConnectorTest, ASecondStartOfTheDayKnowsTheSameList) {
  Peer manual("analysis", "own");
  SetManualSite(manual.sim.Port(), "analysis", "own");
  {
    CQuoteSiteConnector first(frame_, QuoteSiteSources{}, folder_, kLongStepMs);
    // The folder is still empty, so there is no list to load.
    EXPECT_FALSE(first.LoadStockList(std::time(nullptr)));
    first.ConnectQuoteSites();
    ASSERT_TRUE(WaitForSite(first));
  }
  // A frame of its own, so that the first connector's notices do not enter the counts below.
  FakeFrame frame;
  CQuoteSiteConnector second(frame, QuoteSiteSources{}, folder_, kLongStepMs);
  ASSERT_TRUE(second.LoadStockList(std::time(nullptr)));
  const int count = second.Securities().Count();
  EXPECT_GT(count, 0);
  // The sum over every entry the site sent, indices included.
  uint32_t sum = 0;
  for (const WireSecurityEntry& entry : manual.sim.StockList()) {
    // Flag, name and code bytes are added as signed values: a byte 0xB1 counts as -79, not 177.
    // The unsigned sum wraps modulo 2^32 and is compared as int32_t.
    sum += static_cast<uint32_t>(static_cast<int8_t>(entry.flag) + static_cast<int8_t>(entry.name[0]) +
                                 static_cast<int8_t>(entry.code[0]) + entry.type + entry.prevClose);
  }
  EXPECT_EQ(second.Securities().Checksum(), static_cast<int32_t>(sum));
  second.ConnectQuoteSites();
  // The list was loaded before connecting, so the site's identical list is reported with wParam 0:
  // no new list, no refill of the code boxes, and the table stays as loaded.
  ASSERT_TRUE(platform::WaitUntil([&] { return frame.Count(WM_STOCKLIST_READY, 0) == 1; }, kWaitMs));
  EXPECT_EQ(frame.Count(WM_STOCKLIST_READY, 1), 0);
  EXPECT_EQ(frame.refills, 0);
  EXPECT_EQ(second.Securities().Count(), count);
}

}  // namespace
}  // namespace quotesite
