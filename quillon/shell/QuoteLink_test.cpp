#include "quillon/shell/QuoteLink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "common/SessionEvents.h"
#include "platform/qt/EventLoop.h"
#include "quillon/market/records/QuoteProtocol.h"
#include "testing/QuotePeer.h"

namespace {

// Three sites; the link connects none of them for real: the opener only
// notes which site it was asked to open.
struct FakeSites : shell::QuoteSiteSource {
  shell::QuoteSiteList list;
  int current = 0;
  bool Read(shell::QuoteSiteList& out) override {
    out = list;
    return true;
  }
  int GetCurrent() override { return current; }
  bool SetCurrent(int site) override {
    current = site;
    return true;
  }
};

struct Owner : shell::QuoteLinkOwner {
  virtual ~Owner() = default;
  std::vector<std::string> states;
  int lost = 0;
  void OnLinkBody(const uint8_t*, size_t) override {}
  void OnLinkState(const std::string& text) override { states.push_back(text); }
  void OnLinkOnline() override {}
  void OnLinkLost() override { ++lost; }
  void OnViewTimers(uint32_t) override {}
  void OnLinkProgress(int32_t, int32_t) override {}
};

// One step of a case: the user connects or disconnects, a session reports
// an event about a site, or the frame's timer ticks n times.
enum class Do { kConnect, kDisconnect, kEvent, kTicks };
struct Step {
  Do what;
  uint32_t event = 0;
  int site = 0;  // of an event; the tick count of kTicks
};

struct LinkCase {
  const char* name;
  bool autoReconnect;
  std::vector<Step> steps;
  std::vector<int> opened;  // the sites the link opened, sorted
  std::string state;  // a connection text the owner was told; none when empty
  bool racing;
  int idle;
};

Step Connect() { return {Do::kConnect}; }
Step Disconnect() { return {Do::kDisconnect}; }
Step Online() { return {Do::kEvent, EV_ON_CONNECT, 0}; }
Step PeerClosed(int site) { return {Do::kEvent, EV_ON_CLOSE, site}; }
Step Failed(int site) { return {Do::kEvent, EV_ON_CLOSEREMOTE, site}; }
Step Ticks(int n) { return {Do::kTicks, 0, n}; }

TEST(QuoteLink, RaceReconnectAndIdleRulesFollowTheSessionEvents) {
  const std::vector<LinkCase> cases = {
      {"a failed connect races every other site", false, {Connect(), Failed(0)}, {0, 1, 2}, "离线", true, 0},
      {"a peer close of a link that lived reconnects the current site once, then races",
       false,
       {Connect(), Online(), Ticks(30), PeerClosed(0), PeerClosed(0)},
       {0, 0, 1, 2},
       "离线",
       true,
       30},
      {"a peer close of a young link waits a tick before reconnecting",
       false,
       {Connect(), Online(), Ticks(29), PeerClosed(0)},
       {0},
       "离线",
       false,
       29},
      {"all racers failing is reported",
       false,
       {Connect(), Failed(0), Failed(1), Failed(2)},
       {0, 1, 2},
       "连接主站失败！",
       true,
       0},
      {"a failure after the user disconnected stays offline",
       false,
       {Connect(), Disconnect(), Failed(0)},
       {0},
       "离线",
       false,
       0},
      {"a failure of another site than the current one starts no race", false, {Connect(), Failed(1)}, {0}, "离线",
       false, 0},
      {"an idle link reconnects the current site when reconnecting is on", true, {Ticks(51)}, {0}, "正在连接:a",
       false, 20},
      {"an idle link stays idle when reconnecting is off", false, {Ticks(51)}, {}, "", false, 51},
  };
  for (const LinkCase& c : cases) {
    auto sites = std::make_unique<FakeSites>();
    sites->list.sites = {{"a", "10.0.0.1", 7709, "", ""}, {"b", "10.0.0.2", 7709, "", ""},
                         {"c", "10.0.0.3", 7709, "", ""}};
    sites->list.autoReconnect = c.autoReconnect;
    Owner owner;
    std::vector<int> opened;
    shell::CQuoteLink link(owner, shell::QuoteLinkSettings{}, std::move(sites),
                           [&](CSession&, const shell::QuoteSite& site) {
                             opened.push_back(site.name[0] - 'a');
                             return 1;
                           });
    for (const Step& step : c.steps) {
      switch (step.what) {
        case Do::kConnect: link.OnConnect(); break;
        case Do::kDisconnect: link.CloseSession(); break;
        case Do::kEvent: link.OnSessionEvent(step.event, step.site); break;
        case Do::kTicks:
          for (int n = 0; n < step.site; ++n) link.OnTimerTail(1);
          break;
      }
    }
    // The race opens the other sites in a random order.
    std::sort(opened.begin(), opened.end());
    EXPECT_EQ(opened, c.opened) << c.name;
    if (c.state.empty()) {
      EXPECT_TRUE(owner.states.empty()) << c.name;
    } else {
      EXPECT_NE(std::find(owner.states.begin(), owner.states.end(), c.state), owner.states.end()) << c.name;
    }
    EXPECT_EQ(link.IsRacing(), c.racing) << c.name;
    EXPECT_EQ(link.GetIdle(), c.idle) << c.name;
  }
}

// A site that takes every login and drops the link at once: the reconnect
// after each such close waits twice as long as the last, up to a limit,
// and a link that lives starts the waits over.
TEST(QuoteLink, ReconnectsAfterLinksThatDieYoungWaitLongerEachTime) {
  auto sites = std::make_unique<FakeSites>();
  sites->list.sites = {{"a", "10.0.0.1", 7709, "", ""}};
  Owner owner;
  int opened = 0;
  shell::CQuoteLink link(owner, shell::QuoteLinkSettings{}, std::move(sites), [&](CSession&, const shell::QuoteSite&) {
    ++opened;
    return 1;
  });
  link.OnConnect();
  // The login answer arrives, then the peer closes; the ticks until the
  // next open are counted.
  auto ticksToNextOpen = [&] {
    link.OnSessionEvent(EV_ON_CONNECT, 0);
    link.OnSessionEvent(EV_ON_RECEIVE, 0);
    link.OnSessionEvent(EV_ON_CLOSE, 0);
    const int before = opened;
    int ticks = 0;
    while (opened == before && ticks < 100) {
      link.OnTimerTail(1);
      ++ticks;
    }
    return ticks;
  };
  std::vector<int> waits;
  for (int i = 0; i < 8; ++i) waits.push_back(ticksToNextOpen());
  EXPECT_EQ(waits, (std::vector<int>{1, 2, 4, 8, 16, 32, 60, 60}));

  link.OnSessionEvent(EV_ON_CONNECT, 0);
  for (int i = 0; i < shell::CQuoteLink::kYoungLinkTicks; ++i) link.OnTimerTail(1);
  link.OnSessionEvent(EV_ON_RECEIVE, 0);
  const int before = opened;
  link.OnSessionEvent(EV_ON_CLOSE, 0);
  EXPECT_EQ(opened, before + 1) << "a link that lived is reconnected at once";
  EXPECT_EQ(ticksToNextOpen(), 1) << "and the waits start over";
}

// Bad quote sites through real sockets: each closes or ignores the first
// link, or sends bytes that make the link drop it, and the link must come
// back by itself and then be served. The owner asks for two packets on
// each body, as the frame does after the login answer; a peer that has
// closed answers the first with a reset.
TEST(QuoteLink, ALinkThatABadSiteClosedOrIgnoredComesBack) {
  using Fault = hqsim::HqSim::LinkFault;
  const std::string magic("\xfd\xfd\xfd\xfd", 4);
  const struct {
    const char* name;
    Fault fault;
    std::string sentAfterLogin;  // bytes the site sends on the first link
  } cases[] = {{"closed with the login answer", Fault::kCloseWithLoginAnswer, ""},
               {"closed after a cut frame", Fault::kCloseAfterCutFrame, ""},
               {"never answered", Fault::kSilent, ""},
               {"a frame length that is no number", Fault::kNone, magic + "0000001g" + std::string(1, '\0') + "x"},
               {"a frame length beyond any body", Fault::kNone, magic + "ffffffff" + std::string(1, '\0') + "x"}};
  for (const auto& c : cases) {
    hqsim::HqSim sim;
    sim.SetLinkFault(c.fault, 1);
    ASSERT_TRUE(sim.Start());
    auto sites = std::make_unique<FakeSites>();
    sites->list.sites = {{"a", "127.0.0.1", sim.Port(), "guest", ""}};
    sites->list.autoReconnect = true;
    struct Asking : Owner {
      shell::CQuoteLink* link = nullptr;
      int bodies = 0;
      void OnLinkBody(const uint8_t*, size_t) override {
        ++bodies;
        const HqPacketHead head{1, HQ_BEGIN};
        link->SendPacket(&head, sizeof head);
        link->SendPacket(&head, sizeof head);
      }
    } owner;
    shell::CQuoteLink link(owner, shell::QuoteLinkSettings{}, std::move(sites));
    owner.link = &link;
    link.OnConnect();
    ASSERT_TRUE(platform::WaitUntil([&] { return sim.QuoteLoginOf(0).has_value(); }, 5000)) << c.name;
    if (!c.sentAfterLogin.empty()) sim.SendRaw(0, c.sentAfterLogin);
    // The frame's one-second timer, run fast: each tick waits a little for
    // the sockets.
    int ticks = 0;
    while (ticks < 70 && !(sim.ClientCount() == 2 && link.IsConnected())) {
      platform::WaitUntil([&] { return false; }, 20);
      link.OnTimerTail(1);
      ++ticks;
    }
    EXPECT_TRUE(link.IsConnected()) << c.name;
    EXPECT_EQ(sim.ClientCount(), 2) << c.name << ": one new link, no flood";
    // A site that took the login and closed at once, or whose link was
    // dropped for its bytes, gets the next login after a short wait; one
    // that stayed silent is left by the idle rule.
    EXPECT_LT(ticks, c.fault == Fault::kSilent ? 65 : 5) << c.name;
    ASSERT_TRUE(platform::WaitUntil([&] { return sim.QuoteLoginOf(1).has_value(); }, 5000)) << c.name;
    EXPECT_TRUE(sim.IsConnected(1)) << c.name;
  }
}

// A site that has nothing to send keeps the link alive with empty frames:
// the link outlives the inactivity rule's 51 ticks and stays the one link.
TEST(QuoteLink, AServedLinkStaysUpWhileNothingIsAsked) {
  hqsim::HqSim sim;
  sim.SetKeepAlive(std::chrono::milliseconds(5));
  ASSERT_TRUE(sim.Start());
  auto sites = std::make_unique<FakeSites>();
  sites->list.sites = {{"a", "127.0.0.1", sim.Port(), "guest", ""}};
  sites->list.autoReconnect = true;
  Owner owner;
  shell::CQuoteLink link(owner, shell::QuoteLinkSettings{}, std::move(sites));
  link.OnConnect();
  ASSERT_TRUE(platform::WaitUntil([&] { return link.IsConnected() && sim.QuoteLoginOf(0).has_value(); }, 5000));
  for (int tick = 0; tick < 70; ++tick) {
    platform::WaitUntil([&] { return false; }, 20);
    link.OnTimerTail(1);
    ASSERT_TRUE(link.IsConnected()) << "tick " << tick;
  }
  EXPECT_EQ(sim.ClientCount(), 1);
  EXPECT_LT(link.GetIdle(), 5);
}

}  // namespace
