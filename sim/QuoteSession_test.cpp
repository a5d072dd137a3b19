// Quote and information sessions against hqsim through real sockets,
// directly and through real proxies.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt/EventLoop.h"
#include "quillon/market/link/InfoSession.h"
#include "quillon/market/records/QuoteProtocol.h"
#include "quillon/market/link/ReplyExpander.h"
#include "quillon/market/link/Session.h"
#include "sim/HqSim.h"
#include "sim/ProxyProcess.h"
#include "sim/encoder/ReplyEncoder.h"
#include "sim/encoder/SampleReplies.h"
#include "testing/WaitStretch.h"

namespace {

// Runs client sessions over real sockets against a simulated quote server and checks what each
// side saw. The session reports to an owner window by messages; the window copies each event with
// its data, and the tests wait in the event loop until the wanted events or bodies are there. On
// the server's side they read the logins and bodies it kept, or send raw bytes to force split,
// damaged or oversized frames. A frame is a 13-byte header, made of four FD bytes, eight
// hexadecimal length digits and a zero byte, followed by the body.
constexpr int kWaitMs = 5000 * hollis::test::kWaitStretch;

using Bytes = std::vector<uint8_t>;

Bytes B(const std::string& text) { return Bytes(text.begin(), text.end()); }
std::string S(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
// The body with its header in front, as text, so that tests can cut frames apart and join them. An
// empty body gives the 13 header bytes alone.
std::string Frame(const std::string& body) { return S(FrameQuoteBody(body.data(), body.size())); }

// A session that shows how many bytes wait in its socket.
template <typename Base>
struct Probe : Base {
  // Bytes received but not yet taken out by the session; 0 as well when there is no socket object.
  int Waiting() const { return this->m_ps ? this->m_ps->GetRecvQueueSize() : 0; }
  // True only for a socket object whose handle is gone. Before Open has made one the answer is
  // false, so waiting for this does not end too early.
  bool SocketClosed() const { return this->m_ps && this->m_ps->Handle() < 0; }
};

struct Event {
  uint32_t code;
  // Kept as it came. For closing events it is the session's index; for the receiving events it is
  // a pointer meant for the duration of the message, so use progress instead.
  platform::LPARAM lParam;
  SessionProgress progress;
  std::string body;
};

// The owner window: records every WM_SESSION_NOTIFY with its data.
struct Owner : platform::MessageWindow {
  // Must be set before a body arrives, because WindowProc fetches the body through it.
  CSession* session = nullptr;
  std::vector<Event> events;
  uint32_t closeOnEvent = 0;  // the owner closes the session when it sees this
  std::function<void()> onEvent;

  // Data is copied while the message is being handled, since the session goes on to the next body
  // afterwards. The event is stored before the hook and before Close, which may report further
  // events from within the call; that keeps the list in the order of occurrence.
  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM code,
                               platform::LPARAM lParam) override {
    if (message != WM_SESSION_NOTIFY) return 0;
    Event event{static_cast<uint32_t>(code), lParam, {}, {}};
    if (code == EV_ON_RECEIVING || code == EV_ON_RECEIVE || code == EV_ON_INFO_RECEIVE) {
      event.progress = *reinterpret_cast<const SessionProgress*>(lParam);
    }
    if (code == EV_ON_RECEIVE || code == EV_ON_INFO_RECEIVE) {
      event.body.assign(reinterpret_cast<const char*>(session->GetBody()),
                        static_cast<size_t>(session->GetBodyLength()));
    }
    events.push_back(event);
    if (onEvent) onEvent();
    if (code == closeOnEvent) session->Close();
    return 0;
  }

  std::vector<std::string> Bodies() const {
    std::vector<std::string> bodies;
    for (const Event& e : events) {
      if (e.code == EV_ON_RECEIVE || e.code == EV_ON_INFO_RECEIVE) bodies.push_back(e.body);
    }
    return bodies;
  }
  int Count(uint32_t code) const {
    int n = 0;
    for (const Event& e : events) n += e.code == code;
    return n;
  }
  // Counts from the start of the recorded list, so an event that came before the call satisfies it
  // at once. Clear the list first to wait for a new one.
  bool WaitFor(uint32_t code, int count = 1) {
    return platform::WaitUntil([&] { return Count(code) >= count; }, kWaitMs);
  }
  bool WaitForBodies(size_t count) {
    return platform::WaitUntil([&] { return Bodies().size() >= count; }, kWaitMs);
  }
};

// A quote site served by hqsim, and a session with its owner window.
template <typename Session>
struct Site {
  // Members are destroyed in reverse order: the session goes first, while its owner window and the
  // server still exist.
  hqsim::HqSim sim;
  Owner owner;
  Probe<Session> session;

  Site() {
    sim.KeepBodies();
    // EXPECT and not ASSERT, because the fatal form returns from the function and cannot be used
    // in a constructor.
    EXPECT_TRUE(sim.Start());
    owner.session = &session;
  }
};

// One quote session logged in to hqsim (client 0).
struct QuoteLink : Site<CSession> {
  QuoteLink() {
    session.SetSessionIndex(2);
    EXPECT_EQ(session.Open(owner.GetHandle(), "127.0.0.1", sim.Port(), "guest", "unused"), 1);
    EXPECT_TRUE(owner.WaitFor(EV_ON_CONNECT));
    // EV_ON_CONNECT tells only of the client's side; the login may still be on its way to the
    // server.
    EXPECT_TRUE(platform::WaitUntil([&] { return sim.QuoteLoginOf(0).has_value(); }, kWaitMs));
    // Tests on this link then count from an empty list, without the events of connecting.
    owner.events.clear();
  }
  // Sends bytes and waits until the session holds `waiting` bytes of an
  // unfinished header or body.
  void SendPart(const std::string& bytes, int waiting) {
    sim.SendRaw(0, bytes);
    // Waiting for the exact number makes the next send a separate read. Once a header is complete
    // its 13 bytes are taken out, and only body bytes count.
    EXPECT_TRUE(platform::WaitUntil([&] { return session.Waiting() == waiting; }, kWaitMs));
  }
};

TEST(QuoteSession, LogsInDirectlyAndSendsFramedPackets) {
  Site<CSession> site;
  auto& sim = site.sim;
  auto& owner = site.owner;
  auto& session = site.session;
  session.SetLoginFlagsSource([] { return QuoteLoginFlags(std::string("5"), false, true); });
  ASSERT_EQ(session.Open(owner.GetHandle(), "127.0.0.1", sim.Port(), "guest", "text"), 1);
  // Open has reported EV_ON_CONNECTING by the time it returns, with no event loop run in between.
  ASSERT_EQ(owner.events.size(), 1u);
  EXPECT_EQ(owner.events[0].code, EV_ON_CONNECTING);
  // Before the link is ready nothing goes out.
  EXPECT_EQ(session.SendPacket("abcd", 4), 0);

  ASSERT_TRUE(owner.WaitFor(EV_ON_CONNECT));
  EXPECT_TRUE(session.IsConnected());
  // The status stays at s_connecting on a working link, so IsConnected is what tells whether
  // packets can go out.
  EXPECT_EQ(session.GetSessionStatus(), CSession::s_connecting);
  const HqPacketHead head{1, HQ_BEGIN};
  // The return value counts the header too: 13 + 4 = 17 bytes.
  EXPECT_EQ(session.SendPacket(&head, sizeof head), 13 + 4);
  // The login is the first body, the packet just sent the second.
  ASSERT_TRUE(platform::WaitUntil([&] { return sim.Bodies(0).size() == 2; }, kWaitMs));
  const auto login = sim.QuoteLoginOf(0);
  ASSERT_TRUE(login);
  EXPECT_EQ(login->flags, 1 | 4);
  EXPECT_EQ(login->user, "guest");
  EXPECT_EQ(login->version, "20091218");
  // Two 16-bit fields, low byte first: 01 00 is the 1 and 10 01 is HQ_BEGIN. The explicit length
  // keeps the zero byte in the string.
  EXPECT_EQ(S(sim.Bodies(0)[1]), std::string("\x01\x00\x10\x01", 4));

  sim.CloseClient(0);
  ASSERT_TRUE(owner.WaitFor(EV_ON_CLOSE));
  EXPECT_EQ(session.GetSessionStatus(), CSession::s_peerClosed);
  EXPECT_FALSE(session.IsConnected());
  EXPECT_EQ(session.SendPacket(&head, sizeof head), 0);
}

TEST(QuoteSession, LogsInThroughRealProxies) {
  hqsim::HqSim sim;
  ASSERT_TRUE(sim.Start());
  const hqsim::test::ProxyCredentials credentials{"hq", "s3cret-pw"};
  const struct {
    const char* name;
    int mode;
    bool userCheck;
  } cases[] = {
      {"tinyproxy", 1, false},
      {"tinyproxy with Basic credentials", 1, true},
      {"microsocks with user name and password", 2, true},
  };
  // One server serves all the cases, so each new connection has the next client number.
  int client = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto* creds = c.userCheck ? &credentials : nullptr;
    auto proxy = c.mode == 1 ? hqsim::test::ProxyProcess::StartTinyproxy(sim.Port(), creds)
                             : hqsim::test::ProxyProcess::StartMicrosocks(creds);
    ASSERT_TRUE(proxy);
    Owner owner;
    CSession session;
    owner.session = &session;
    // The credentials are handed over in each case; the userCheck flag decides whether they
    // matter.
    session.SetProxy(c.mode, "127.0.0.1", proxy->Port(), c.userCheck, credentials.user,
                     credentials.password);
    ASSERT_EQ(session.Open(owner.GetHandle(), "127.0.0.1", sim.Port(), "viaproxy", ""), 1);
    ASSERT_TRUE(owner.WaitFor(EV_ON_CONNECT));
    ASSERT_TRUE(platform::WaitUntil([&] { return sim.QuoteLoginOf(client).has_value(); }, kWaitMs));
    EXPECT_EQ(sim.QuoteLoginOf(client)->user, "viaproxy");
    // A push from the server shows that the tunnel also carries data back to the session.
    sim.SendBody(client, B("pushed"));
    ASSERT_TRUE(owner.WaitForBodies(1));
    EXPECT_EQ(owner.Bodies()[0], "pushed");
    session.Close();
    ++client;
  }
}

// Refusals by real proxies close the socket; the session hears nothing and
// stays "connecting" until its owner gives up on it.
TEST(QuoteSession, RefusedProxyNegotiationClosesTheSocket) {
  hqsim::HqSim sim;
  ASSERT_TRUE(sim.Start());
  const hqsim::test::ProxyCredentials wanted{"hq", "right"};
  // microsocks without authentication refuses the only method offered;
  // tinyproxy refuses wrong credentials.
  auto socks = hqsim::test::ProxyProcess::StartMicrosocks(nullptr);
  auto http = hqsim::test::ProxyProcess::StartTinyproxy(sim.Port(), &wanted);
  ASSERT_TRUE(socks && http);
  const struct { int mode, port; } cases[] = {{2, socks->Port()}, {1, http->Port()}};
  for (const auto& c : cases) {
    Owner owner;
    Probe<CSession> session;
    owner.session = &session;
    session.SetProxy(c.mode, "127.0.0.1", c.port, 1, "hq", "wrong");
    ASSERT_EQ(session.Open(owner.GetHandle(), "127.0.0.1", sim.Port(), "u", ""), 1);
    // The closed socket is the only sign of the refusal, so the test waits for that and not for an
    // event.
    ASSERT_TRUE(platform::WaitUntil([&] { return session.SocketClosed(); }, kWaitMs));
    EXPECT_FALSE(session.IsConnected());
    // The refused attempt is over: a second Open starts a new one rather
    // than waiting for ever on a closed socket; it is refused again.
    EXPECT_EQ(session.Open(owner.GetHandle(), "127.0.0.1", sim.Port(), "u", ""), 1);
    EXPECT_EQ(owner.Count(EV_ON_CONNECTING), 2);
    EXPECT_EQ(session.GetSessionStatus(), CSession::s_connecting);
    ASSERT_TRUE(platform::WaitUntil([&] { return session.SocketClosed(); }, kWaitMs));
    EXPECT_EQ(owner.Count(EV_ON_CONNECT), 0);
  }
  // Neither proxy opened a connection onwards to the quote server, in either attempt.
  EXPECT_EQ(sim.ClientCount(), 0);
}

TEST(QuoteSession, FailedConnectIsReportedAsClosedLocally) {
  int port;
  {
    // Started only to obtain a port number. When it goes out of scope nobody listens there, and a
    // connect is refused.
    hqsim::HqSim gone;
    gone.Start();
    port = gone.Port();
  }
  Owner owner;
  CSession session;
  owner.session = &session;
  session.SetSessionIndex(4);
  ASSERT_EQ(session.Open(owner.GetHandle(), "127.0.0.1", port, "u", ""), 1);
  ASSERT_TRUE(owner.WaitFor(EV_ON_CLOSEREMOTE));
  // The closing event carries the index set above, by which an owner of several sessions can tell
  // them apart.
  EXPECT_EQ(owner.events.back().lParam, 4);
  EXPECT_EQ(session.GetSessionStatus(), CSession::s_closed);
  // Any state but "connecting" may open again.
  hqsim::HqSim sim;
  ASSERT_TRUE(sim.Start());
  ASSERT_EQ(session.Open(owner.GetHandle(), "127.0.0.1", sim.Port(), "u", ""), 1);
  EXPECT_TRUE(owner.WaitFor(EV_ON_CONNECT));
}

// The referee shared by the competing sessions: they ask it whether one is connected already, and
// the winner enters its index. The pointers are borrowed; current stays at -1 until there is a
// winner.
struct Race final : CSessionRace {
  std::vector<CSession*> sessions;
  int current = -1;
  bool IsAnySessionConnected() override {
    for (CSession* s : sessions) {
      if (s->IsConnected()) return true;
    }
    return false;
  }
  void SetCurrentSession(int index) override { current = index; }
};

TEST(QuoteSession, RaceOfThreeSitesHasOneWinner) {
  hqsim::HqSim sites[3];
  CSession sessions[3];
  Owner owner;
  Race race;
  for (int i = 0; i < 3; ++i) {
    sites[i].KeepBodies();
    ASSERT_TRUE(sites[i].Start());
    // The index equals the position in both arrays, so race.current can be used to find the
    // winning session and its site.
    sessions[i].SetSessionIndex(i);
    sessions[i].SetRace(&race);
    race.sessions.push_back(&sessions[i]);
  }
  for (int i = 0; i < 3; ++i) {
    // Opened in a second loop, when all three are entered in the race, so that no session can win
    // before the others are known.
    ASSERT_EQ(sessions[i].Open(owner.GetHandle(), "127.0.0.1", sites[i].Port(), "u", ""), 1);
  }
  // Settled means both losers closed and a winner named; either condition alone could hold while
  // the race is still running.
  auto settled = [&] {
    int closed = 0;
    for (const CSession& s : sessions) closed += s.GetSessionStatus() == CSession::s_closed;
    return closed == 2 && race.current >= 0;
  };
  ASSERT_TRUE(platform::WaitUntil(settled, kWaitMs));
  const int winner = race.current;
  owner.session = &sessions[winner];
  EXPECT_EQ(owner.Count(EV_ON_CONNECT), 1);
  EXPECT_EQ(owner.Count(EV_ON_CONNECTING), 3);
  // The losers give up silently: the owner hears of one connection and of no closing.
  EXPECT_EQ(owner.Count(EV_ON_CLOSEREMOTE) + owner.Count(EV_ON_CLOSE), 0);
  EXPECT_TRUE(sessions[winner].IsConnected());
  ASSERT_TRUE(
      platform::WaitUntil([&] { return sites[winner].QuoteLoginOf(0).has_value(); }, kWaitMs));
  for (int i = 0; i < 3; ++i) {
    if (i == winner) continue;
    // Losers close without logging in and refuse to send.
    EXPECT_EQ(sessions[i].SendPacket("x", 1), 0);
    ASSERT_TRUE(platform::WaitUntil([&] { return !sites[i].IsConnected(0); }, kWaitMs));
    // Checked after the disconnect, when nothing more can arrive from that session.
    EXPECT_TRUE(sites[i].Bodies(0).empty());
  }
}

TEST(QuoteSession, BodiesArriveWholeWhateverTheReadBoundaries) {
  QuoteLink link;
  const std::string first = Frame("first body");
  // A header split across two reads.
  link.SendPart(first.substr(0, 6), 6);
  link.SendPart(first.substr(6, 4), 10);
  link.sim.SendRaw(0, first.substr(10));
  ASSERT_TRUE(link.owner.WaitForBodies(1));
  // Two bodies and bytes before a magic in one read.
  link.sim.SendRaw(0, "junk" + Frame("second") + Frame("third"));
  ASSERT_TRUE(link.owner.WaitForBodies(3));
  // A body in pieces reports its progress.
  const std::string fourth = Frame(std::string(3000, 'x'));
  // 1013 bytes are the 13 of the header and 1000 of the body, so 1000 are left waiting once the
  // header is taken.
  link.SendPart(fourth.substr(0, 1013), 1000);
  link.sim.SendRaw(0, fourth.substr(1013));
  ASSERT_TRUE(link.owner.WaitForBodies(4));

  const std::vector<std::string> expected = {"first body", "second", "third",
                                             std::string(3000, 'x')};
  EXPECT_EQ(link.owner.Bodies(), expected);
  bool sawProgress = false;
  for (const Event& e : link.owner.events) {
    if (e.code == EV_ON_RECEIVING && e.progress.total == 3000) {
      sawProgress |= e.progress.received == 1000;
    }
    if (e.code == EV_ON_RECEIVE) {
      // A finished body reports as many bytes received as announced.
      EXPECT_EQ(e.progress.total, e.progress.received);
    }
  }
  EXPECT_TRUE(sawProgress);
  EXPECT_EQ(link.session.Waiting(), 0);
}

TEST(QuoteSession, EmptyFramesCountWithoutBodies) {
  QuoteLink link;
  link.sim.SendRaw(0, Frame("") + Frame("") + Frame("body") + Frame(""));
  ASSERT_TRUE(link.owner.WaitForBodies(1));
  ASSERT_TRUE(platform::WaitUntil([&] { return link.owner.events.size() == 4; }, kWaitMs));
  // Empty frames are counted in two halves of one number: the upper 16 bits hold all of them so
  // far, the lower 16 the run since the last body. The last frame is the third in all and the
  // first after the body, so 3 << 16 | 1. The -1 marks the place of the body's own event.
  const int32_t counts[] = {1 << 16 | 1, 2 << 16 | 2, -1, 3 << 16 | 1};
  for (int i = 0; i < 4; ++i) {
    const Event& e = link.owner.events[static_cast<size_t>(i)];
    if (counts[i] < 0) {
      EXPECT_EQ(e.code, EV_ON_RECEIVE);
      continue;
    }
    EXPECT_EQ(e.code, EV_ON_RECEIVING);
    EXPECT_EQ(e.progress.total, 0);
    EXPECT_EQ(e.progress.received, counts[i]);
  }
}

// A body that holds FD FD FD FD: the quote session restarts at those bytes
// (the stream is taken to have lost bytes), the information session and a
// quote session with resynchronisation off deliver it whole.
TEST(QuoteSession, MagicInsideABody) {
  const std::string inner = Frame("in");
  // The outer body has 2 + 13 + 2 = 17 bytes. A resynchronising session drops "ab" together with
  // the outer header and delivers "in"; the others deliver all 17 bytes.
  const std::string outer = "ab" + inner;
  const struct {
    const char* name;
    bool info;
    bool resync;
    std::vector<std::string> bodies;
  } cases[] = {
      {"quote session", false, true, {"in", "next"}},
      {"quote session, resynchronisation off", false, false, {outer, "next"}},
      {"information session", true, false, {outer, "next"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    hqsim::HqSim sim;
    sim.KeepBodies();
    ASSERT_TRUE(sim.Start());
    Owner owner;
    CInfoSession info;
    CSession quote;
    // Both kinds exist in each case, but only the chosen one is opened.
    CSession& session = c.info ? info : quote;
    owner.session = &session;
    // The information session sends no login without an account, and the wait below needs one.
    info.SetAccountSource([] { return TradingClientAccount{}; });
    session.SetResync(c.resync);
    ASSERT_EQ(session.Open(owner.GetHandle(), "127.0.0.1", sim.Port(), "u", ""), 1);
    ASSERT_TRUE(platform::WaitUntil([&] { return sim.Bodies(0).size() == 1; }, kWaitMs));
    sim.SendRaw(0, Frame(outer) + Frame("next"));
    ASSERT_TRUE(owner.WaitForBodies(2));
    EXPECT_EQ(owner.Bodies(), c.bodies);
  }
}

// A header announcing more than was sent, followed by a complete frame: the
// quote session drops the partial body at the next magic.
TEST(QuoteSession, ResynchronisesAfterLostBytes) {
  QuoteLink link;
  // The header announces hexadecimal 64, that is 100 bytes, but only 20 follow. The literal is
  // split because the digits would otherwise be read as part of the last \xfd, and its length is
  // given because it ends in a zero byte.
  link.SendPart(std::string("\xfd\xfd\xfd\xfd"
                            "00000064\0",
                            13) +
                    "only twenty bytes...",
                20);
  link.sim.SendRaw(0, Frame("whole"));
  ASSERT_TRUE(link.owner.WaitForBodies(1));
  EXPECT_EQ(link.owner.Bodies(), std::vector<std::string>{"whole"});
}

TEST(QuoteSession, BadLengthClosesTheLink) {
  // In turn: a character that is no hexadecimal digit, two values beyond the range of a signed
  // 32-bit number, and a leading blank, which the usual conversion functions would skip.
  for (const char* digits : {"0000001g", "80000000", "ffffffff", " 1234567"}) {
    SCOPED_TRACE(digits);
    QuoteLink link;
    link.sim.SendRaw(0, std::string("\xfd\xfd\xfd\xfd", 4) + digits + std::string(1, '\0') + "x");
    ASSERT_TRUE(link.owner.WaitFor(EV_ON_CLOSEREMOTE));
    // The index that QuoteLink gave its session.
    EXPECT_EQ(link.owner.events.back().lParam, 2);
    EXPECT_TRUE(link.owner.Bodies().empty());
    EXPECT_FALSE(link.session.IsConnected());
    EXPECT_TRUE(platform::WaitUntil([&] { return !link.sim.IsConnected(0); }, kWaitMs));
  }
}

// A body at or above the limit is never held: its bytes are dropped as they
// come, and the quote session takes up again at the next magic.
TEST(QuoteSession, OversizedBodiesAreSkippedWithoutBuffering) {
  QuoteLink link;
  // Hexadecimal 00800000 is 8 MiB. Only 512 KiB follow, so the announced body is never completed
  // and the frame after it is found by its magic.
  link.sim.SendRaw(0, std::string("\xfd\xfd\xfd\xfd"
                                  "00800000\0",
                                  13));
  int most = 0;
  // Samples the socket at each notification, as the bytes come and go too quickly for a check from
  // outside.
  link.owner.onEvent = [&] { most = std::max(most, link.session.Waiting()); };
  link.sim.SendRaw(0, std::string(512 * 1024, 'z') + Frame("after"));
  ASSERT_TRUE(link.owner.WaitForBodies(1));
  EXPECT_EQ(link.owner.Bodies(), std::vector<std::string>{"after"});
  // No more than the length of a magic may be left waiting, however much has passed through.
  EXPECT_LE(most, 4);
}

TEST(QuoteSession, OwnerClosingDuringABodyStopsTheReader) {
  QuoteLink link;
  link.owner.closeOnEvent = EV_ON_RECEIVE;
  // Both frames go out in one send, so the second may already be waiting when the owner closes the
  // session on the first.
  link.sim.SendRaw(0, Frame("one") + Frame("two"));
  ASSERT_TRUE(link.owner.WaitFor(EV_ON_CLOSEREMOTE));
  EXPECT_EQ(link.owner.Bodies(), std::vector<std::string>{"one"});
  EXPECT_EQ(link.session.GetSessionStatus(), CSession::s_closed);
  EXPECT_TRUE(platform::WaitUntil([&] { return !link.sim.IsConnected(0); }, kWaitMs));
}

TEST(InfoSession, SendsItsLoginAndReportsWithItsOwnEvents) {
  Site<CInfoSession> site;
  auto& sim = site.sim;
  auto& owner = site.owner;
  auto& session = site.session;
  session.SetSessionIndex(9);
  session.SetLoginSettings(InfoLoginSettings{"vendor", InfoLoginSettings{}.password});
  session.SetAccountSource([] { return TradingClientAccount{"765432", 3}; });
  ASSERT_EQ(session.Open(owner.GetHandle(), "127.0.0.1", sim.Port(), "", ""), 1);
  ASSERT_TRUE(platform::WaitUntil([&] { return sim.InfoLoginOf(0).has_value(); }, kWaitMs));
  const InfoLoginRecord login = *sim.InfoLoginOf(0);
  // The account does not go out as the source gives it: 765432 arrives as 123456.
  EXPECT_STREQ(login.account, "123456");
  // Copied first because EXPECT_EQ takes its arguments by reference, which cannot bind to a packed
  // field.
  const uint32_t customerClass = login.customerClass;  // a packed field
  EXPECT_EQ(customerClass, 3u);
  EXPECT_STREQ(login.userName, "vendor");
  EXPECT_STREQ(login.password, "807394");
  // The information session connects without telling its owner, so the test waited for the login
  // at the server.
  EXPECT_EQ(owner.Count(EV_ON_CONNECT), 0);
  EXPECT_TRUE(session.IsConnected());

  sim.SendBody(0, B("news"));
  ASSERT_TRUE(owner.WaitFor(EV_ON_INFO_RECEIVE));
  EXPECT_EQ(owner.Bodies(), std::vector<std::string>{"news"});
  sim.CloseClient(0);
  ASSERT_TRUE(owner.WaitFor(EV_ON_INFO_CLOSE));
  EXPECT_EQ(owner.events.back().lParam, 9);
  // Closing after the peer has already closed still reports, and does so before the call returns.
  session.Close();
  EXPECT_EQ(owner.events.back().code, EV_ON_INFO_CLOSEREMOTE);
}

TEST(InfoSession, NoStoredAccountsNoLogin) {
  Site<CInfoSession> site;
  auto& sim = site.sim;
  auto& owner = site.owner;
  auto& session = site.session;
  session.SetAccountSource([] { return std::optional<TradingClientAccount>(); });
  ASSERT_EQ(session.Open(owner.GetHandle(), "127.0.0.1", sim.Port(), "", ""), 1);
  // With neither a connect event nor a login to wait for, both ends are asked directly.
  ASSERT_TRUE(platform::WaitUntil(
      [&] { return session.IsConnected() && sim.ClientCount() == 1; }, kWaitMs));
  // Something the server pushes still arrives; nothing went the other way.
  sim.SendBody(0, B("x"));
  // The pushed body gives a definite moment to look: a login sent on connecting would have had its
  // time by then.
  ASSERT_TRUE(owner.WaitForBodies(1));
  EXPECT_TRUE(sim.Bodies(0).empty());
}

// Replies of every packed type go out packed, arrive whole through the
// session and expand to the plain replies; a type switched off goes plain.
TEST(QuoteSession, PackedRepliesExpandToThePlainReplies) {
  QuoteLink link;
  std::vector<Bytes> plains = BuildSamplePlainReplies();
  const std::vector<StockKey> keys = BuildSampleKeys(40);
  plains.push_back(BuildSampleQuoteReply(keys, 1));
  plains.push_back(BuildSampleQuoteReply(keys, 2));  // by slot
  // The type of a reply is the 16-bit number at byte 2; packing is switched on separately for each
  // type.
  for (const Bytes& plain : plains) link.sim.SetPackedReplies(ReadAt<uint16_t>(plain.data(), 2), true);
  for (const Bytes& plain : plains) ASSERT_TRUE(link.sim.SendReply(0, plain));
  ASSERT_TRUE(link.owner.WaitForBodies(plains.size()));

  ReplyExpander expander;
  const std::vector<std::string> bodies = link.owner.Bodies();
  for (size_t i = 0; i < plains.size(); ++i) {
    // Replies arrive in the order sent, so body i belongs to plain reply i. The type must be the
    // packed one, and expanding must give back the plain reply byte for byte.
    const Bytes body(bodies[i].begin(), bodies[i].end());
    const uint16_t plainType = ReadAt<uint16_t>(plains[i].data(), 2);
    EXPECT_EQ(ReadAt<uint16_t>(body.data(), 2), ReplyEncoder::GetPackedType(plainType));
    EXPECT_EQ(expander.Expand(body), plains[i]) << std::hex << plainType;
  }
  // The last reply sent was the one by slot, and its mode byte can be read in the packed form too.
  EXPECT_EQ(bodies.back()[kQuoteModeOffset], kQuoteKeysBySlot);

  link.sim.SetPackedReplies(HQ_KLINE, false);
  const Bytes& kline = plains[8];
  // Guards the fixed position 8: if the sample replies are reordered, the test stops here.
  ASSERT_EQ(ReadAt<uint16_t>(kline.data(), 2), HQ_KLINE);
  ASSERT_TRUE(link.sim.SendReply(0, kline));
  ASSERT_TRUE(link.owner.WaitForBodies(plains.size() + 1));
  // Without packing the body is the plain reply itself, with no expanding needed.
  EXPECT_EQ(link.owner.Bodies().back(), S(kline));
}

}  // namespace
