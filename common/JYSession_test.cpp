// The trade-gateway session base over real loopback sockets.
#include "common/JYSession.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "common/SessionEvents.h"
#include "platform/qt/EventLoop.h"
#include "platform/qt/MessageWindow.h"
#include "testing/Loopback.h"
#include "testing/WaitStretch.h"

namespace {

constexpr int kWaitMs = 5000 * hollis::test::kWaitStretch;

// Stands in for the session's window and records the notification codes in order of arrival, so
// the tests can check both sequence and number.
struct Owner : platform::MessageWindow {
  std::vector<uint32_t> codes;
  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM code, platform::LPARAM) override {
    if (message == WM_SESSION_NOTIFY) codes.push_back(static_cast<uint32_t>(code));
    return 0;
  }
  int Count(uint32_t code) const {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (uint32_t c : codes) n += c == code;
    return n;
  }
};

TEST(JYSession, SendAndCloseBeforeTheConnectDoNothing) {
  int port;
  const int listener = hollis::test::ListenLoopback(&port);
  Owner owner;
  JY::CJYSession session;
  EXPECT_EQ(session.Send("x", 1), 0);
  EXPECT_EQ(session.Close(), 0);
  ASSERT_EQ(session.Open(owner.GetHandle(), "127.0.0.1", port), 1);
  EXPECT_EQ(owner.codes, std::vector<uint32_t>{EV_ON_CONNECTING});
  // The event loop has not run since Open, so OnConnect has not set the flag; Send and Close must
  // still return 0 although the connect is under way.
  EXPECT_EQ(session.Send("x", 1), 0);
  EXPECT_EQ(session.Close(), 0);
  EXPECT_EQ(owner.Count(EV_ON_CLOSE), 0);
  close(listener);
}

TEST(JYSession, RefusedConnectEndsTheSessionWithAClose) {
  Owner owner;
  JY::CJYSession session;
  // Open still returns 1 for a port nobody listens on, because the refusal arrives later through
  // ConnectFailed, which marks the session ended and then calls OnClose.
  ASSERT_EQ(session.Open(owner.GetHandle(), "127.0.0.1", hollis::test::FreeLoopbackPort()), 1);
  ASSERT_TRUE(platform::WaitUntil([&] { return owner.Count(EV_ON_CLOSE) == 1; }, kWaitMs));
  EXPECT_TRUE(session.IsEnded());
  EXPECT_EQ(owner.Count(EV_ON_CONNECT), 0);
}

TEST(JYSession, SecondOpenReplacesTheFirstSocket) {
  int port;
  const int listener = hollis::test::ListenLoopback(&port);
  Owner owner;
  JY::CJYSession session;
  ASSERT_EQ(session.Open(owner.GetHandle(), "127.0.0.1", port), 1);
  // Replaces the socket before the loop has run, so the first link has had no chance to report its
  // connect.
  ASSERT_EQ(session.Open(owner.GetHandle(), "127.0.0.1", port), 1);
  ASSERT_TRUE(platform::WaitUntil([&] { return owner.Count(EV_ON_CONNECT) == 1; }, kWaitMs));
  // The listener hands out links in the order they were made, so the abandoned one comes first and
  // the live one second.
  const int first = accept(listener, nullptr, nullptr);
  const int second = accept(listener, nullptr, nullptr);
  ASSERT_TRUE(session.IsConnected());
  EXPECT_EQ(session.Send("abc", 3), 3);
  ASSERT_TRUE(platform::WaitUntil([&] {
    char buffer[3];
    // Peeking leaves the bytes queued, so a poll that finds fewer than 3 loses nothing; not
    // waiting lets the loop go on and deliver the session's data.
    return recv(second, buffer, 3, MSG_DONTWAIT | MSG_PEEK) == 3;
  }, kWaitMs));
  // Only the second link reports: the first closing is not this session's.
  close(first);
  close(second);
  ASSERT_TRUE(platform::WaitUntil([&] { return owner.Count(EV_ON_CLOSE) == 1; }, kWaitMs));
  EXPECT_EQ(owner.Count(EV_ON_CONNECT), 1);
  EXPECT_FALSE(session.IsConnected());
  EXPECT_TRUE(session.IsEnded());
  close(listener);
}

}  // namespace
