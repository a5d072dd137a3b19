#include "quillon/shell/QuoteLink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/SessionEvents.h"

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
  void SetCurrent(int site) override { current = site; }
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
Step PeerClosed(int site) { return {Do::kEvent, EV_ON_CLOSE, site}; }
Step Failed(int site) { return {Do::kEvent, EV_ON_CLOSEREMOTE, site}; }
Step Ticks(int n) { return {Do::kTicks, 0, n}; }

TEST(QuoteLink, RaceReconnectAndIdleRulesFollowTheSessionEvents) {
  const std::vector<LinkCase> cases = {
      {"a failed connect races every other site", false, {Connect(), Failed(0)}, {0, 1, 2}, "离线", true, 0},
      {"a peer close reconnects the current site once, then races",
       false,
       {Connect(), PeerClosed(0), PeerClosed(0)},
       {0, 0, 1, 2},
       "离线",
       true,
       0},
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

}  // namespace
