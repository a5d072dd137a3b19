/*
 * Drives a real AsyncSocket against a loopback listener in the same thread and checks which
 * callbacks arrive and in what order. The probe appends one letter per callback to a string, and
 * each test turns the event loop with WaitUntil until the string or a flag shows the expected
 * state.
 */
#include "platform/qt/AsyncSocket.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/qt/EventLoop.h"
#include "testing/Loopback.h"

namespace {

// A listening socket on a free loopback port; Accept blocks.
struct Listener {
  int port = 0;
  int fd = hollis::test::ListenLoopback(&port);
  ~Listener() { close(fd); }
  int Accept() { return accept4(fd, nullptr, nullptr, SOCK_CLOEXEC); }
};

struct Probe : platform::AsyncSocket {
  std::string events;
  // Stays -1 until OnConnect runs, so that 0 can mean a successful connect.
  int connectError = -1;
  std::string received;
  bool disposeOnReceive = false;
  std::unique_ptr<platform::AsyncSocket>* self = nullptr;

  void OnConnect(int error) override {
    connectError = error;
    events += "C";
  }
  void OnSend(int) override { events += "S"; }
  void OnClose(int) override { events += "X"; }
  void OnReceive(int) override {
    events += "R";
    char buffer[4096];
    const int n = Receive(buffer, sizeof buffer);
    if (n > 0) received.append(buffer, static_cast<size_t>(n));
    // The move empties the test's holder at once. Dispose closes the handle but leaves the
    // deletion to the dispatcher, since this callback is still running on the object.
    if (disposeOnReceive) platform::AsyncSocket::Dispose(std::move(*self));
  }
};

TEST(AsyncSocket, RefusedConnectReportsItsError) {
  const int port = hollis::test::FreeLoopbackPort();
  Probe probe;
  ASSERT_TRUE(probe.Create());
  EXPECT_FALSE(probe.Connect("127.0.0.1", port));
  EXPECT_EQ(probe.GetLastError(), platform::AsyncSocket::kWouldBlock);
  ASSERT_TRUE(platform::WaitUntil([&] { return probe.connectError >= 0; }, 5000));
  EXPECT_EQ(probe.connectError, ECONNREFUSED);
  // No "S" follows a failed connect: the write notifier is armed again only when the error is 0.
  EXPECT_EQ(probe.events, "C");
}

TEST(AsyncSocket, ConnectsReceivesSendsAndSeesThePeerClose) {
  Listener listener;
  Probe probe;
  ASSERT_TRUE(probe.Create());
  probe.Connect("127.0.0.1", listener.port);
  // Blocking here is fine although the event loop stands still: the kernel completes the loopback
  // handshake without it.
  const int peer = listener.Accept();
  ASSERT_TRUE(
      platform::WaitUntil([&] { return probe.events.find('S') != std::string::npos; }, 5000));
  EXPECT_EQ(probe.connectError, 0);
  EXPECT_EQ(probe.events, "CS");  // a connected socket can write at once

  EXPECT_EQ(probe.Send("ping", 4), 4);
  char buffer[8] = {};
  EXPECT_EQ(recv(peer, buffer, sizeof buffer, 0), 4);
  // The write notifier switches itself off each time it fires, so the second "S" comes only after
  // this call arms it again.
  probe.AsyncSelect();
  EXPECT_TRUE(platform::WaitUntil([&] { return probe.events == "CSS"; }, 5000));

  send(peer, "pong", 4, 0);
  close(peer);
  ASSERT_TRUE(platform::WaitUntil([&] { return probe.events.back() == 'X'; }, 5000));
  EXPECT_EQ(probe.received, "pong");
  // The bytes sent before the close are delivered first, as "R"; the end of the stream then gives
  // a single "X".
  EXPECT_EQ(probe.events, "CSSRX");
}

TEST(AsyncSocket, DisposedInsideItsOwnCallback) {
  Listener listener;
  auto owned = std::make_unique<Probe>();
  Probe* probe = owned.get();
  std::unique_ptr<platform::AsyncSocket> holder = std::move(owned);
  probe->self = &holder;
  probe->disposeOnReceive = true;
  ASSERT_TRUE(probe->Create());
  probe->Connect("127.0.0.1", listener.port);
  const int peer = listener.Accept();
  send(peer, "x", 1, 0);
  ASSERT_TRUE(platform::WaitUntil([&] { return holder == nullptr; }, 5000));
  // The loop goes on without touching the deleted socket.
  send(peer, "y", 1, 0);
  platform::WaitUntil([] { return false; }, 50);
  close(peer);
}

}  // namespace
