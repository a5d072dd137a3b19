/*
 * Runs the session sockets against a scripted far end on loopback. A Link joins a Peer, an Owner
 * and a CDSocket and starts the connect; the test then alternates Peer reads and writes with waits
 * on the event loop, where connects, reads and queued sends make progress. Owner logs the connect,
 * receive and close calls as letters, so one string comparison checks both which calls came and in
 * what order. In the proxy tests the Peer plays the proxy, and the destination is merely named in
 * the negotiation.
 */
#include "common/DSocket.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "common/JYDSocket.h"
#include "platform/qt/EventLoop.h"
#include "testing/Loopback.h"
#include "testing/WaitStretch.h"

namespace {

constexpr int kWaitMs = 5000 * hollis::test::kWaitStretch;

// The far end of the link, scripted by the test: a loopback listener whose
// accepted connection is read and written while the event loop runs.
class Peer {
 public:
  // ListenLoopback stores the port through &m_port, so m_port must stay declared before m_listen:
  // the other way round, its initializer would run later and reset the port to 0.
  Peer() : m_listen(hollis::test::ListenLoopback(&m_port, SOCK_NONBLOCK)) {}
  ~Peer() {
    if (m_conn >= 0) close(m_conn);
    close(m_listen);
  }
  int Port() const { return m_port; }

  // Reads until `n` bytes have come, or the link ends, or time runs out.
  std::string Read(size_t n) {
    // The connection is accepted on the first pass that finds one, so no test has to accept
    // explicitly. Read(0) therefore means "wait until the link is accepted". A recv with nothing
    // waiting returns -1 and the wait goes on.
    platform::WaitUntil(
        [&] {
          if (m_conn < 0)
            m_conn = accept4(m_listen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
          if (m_conn < 0) return false;
          char buffer[4096];
          const ssize_t got = recv(m_conn, buffer, sizeof buffer, 0);
          if (got > 0) m_pending.append(buffer, static_cast<size_t>(got));
          if (got == 0) m_ended = true;
          return m_pending.size() >= n || m_ended;
        },
        kWaitMs);
    // Shorter than `n` after a timeout or an ended link; bytes beyond `n` stay for the next Read.
    const std::string out = m_pending.substr(0, n);
    m_pending.erase(0, out.size());
    return out;
  }
  // True once the other side has closed the link.
  bool Ended() {
    // No amount of data reaches SIZE_MAX, so the wait stops only at the end of the stream or at
    // the time limit. Pending bytes are thrown away.
    Read(SIZE_MAX);
    return m_ended;
  }
  void Write(const std::string& bytes) {
    platform::WaitUntil(
        [&] {
          if (m_conn < 0)
            m_conn = accept4(m_listen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
          return m_conn >= 0;
        },
        kWaitMs);
    // MSG_NOSIGNAL turns a write to a closed link into an error return instead of a SIGPIPE that
    // would end the test program.
    send(m_conn, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  }
  void Disconnect() {
    close(m_conn);
    m_conn = -1;
    close(m_listen);
    m_listen = -1;
  }

 private:
  int m_port = 0;
  int m_listen;
  int m_conn = -1;
  std::string m_pending;
  bool m_ended = false;
};

// Serves both kinds of socket at once. C is a good connect, E a failed one, R a receive, X OnClose
// and F Close.
struct Owner final : CDSocketOwner, JY::CJYSocketOwner {
  DSocketBase* socket = nullptr;
  std::string events;
  std::string received;
  bool connected = false;
  bool ended = false;
  bool nestedReadOnReceive = false;

  void OnReceive() override {
    events += "R";
    if (nestedReadOnReceive) {
      const int before = socket->GetRecvQueueSize();
      // Must return at the m_inOwnerReceive guard, before the network is read, so the queue keeps
      // its size.
      socket->OnReceive(0);  // a notification arriving meanwhile
      EXPECT_EQ(socket->GetRecvQueueSize(), before);
    }
    // Takes at most 256 bytes per call; a longer payload would leave its rest queued until the
    // next receive.
    char buffer[256];
    const int n = socket->Receive(buffer, sizeof buffer);
    received.append(buffer, static_cast<size_t>(n));
  }
  void OnConnect(int error) override {
    events += error == 0 ? "C" : "E";
    connected = error == 0;
  }
  void OnClose() override {
    events += "X";
    connected = false;
  }
  void Close() override { events += "F"; }
  int GetSessionIndex() const override { return 3; }
  bool IsConnected() const override { return connected; }
  void SetEnded() override { ended = true; }
  int GetSessionId() const override { return 4; }
};

// Member order matters: the peer's port is needed for the connect, and the socket, which points to
// the owner, is destroyed first. The owner points back at the socket member, so a Link must stay
// where it was built.
struct Link {
  Peer peer;
  Owner owner;
  CDSocket socket{&owner};

  explicit Link(ProxyMode mode = ProxyMode::None, bool userCheck = false,
                const std::string& host = "10.1.2.3") {
    owner.socket = &socket;
    socket.SetProxy(mode, "127.0.0.1", peer.Port(), userCheck, "user", "secret");
    // EXPECT rather than ASSERT, because a fatal assertion returns from its function and cannot be
    // used in a constructor.
    EXPECT_TRUE(socket.Create());
    const int port = mode == ProxyMode::None ? peer.Port() : 7709;
    EXPECT_FALSE(socket.Connect(mode == ProxyMode::None ? "127.0.0.1" : host, port));
    EXPECT_EQ(socket.GetLastError(), platform::AsyncSocket::kWouldBlock);
  }
  // Compares the whole log, so one callback too many makes the wait time out.
  bool WaitEvents(const std::string& expected) {
    return platform::WaitUntil([&] { return owner.events == expected; }, kWaitMs);
  }
};

TEST(DSocket, QueuesSendsInOrderAndHandsReceivedBytesToTheOwner) {
  Link link;
  ASSERT_TRUE(link.WaitEvents("C"));
  EXPECT_TRUE(link.socket.IsConnected());
  EXPECT_EQ(link.socket.Send("first,", 6), 6);
  // The first Send found the queue empty and asked for a write notification; this one normally
  // just joins the queue behind it.
  EXPECT_EQ(link.socket.Send("second", 6), 6);
  EXPECT_EQ(link.peer.Read(12), "first,second");

  link.peer.Write("hello");
  ASSERT_TRUE(platform::WaitUntil([&] { return link.owner.received == "hello"; }, kWaitMs));
  // Bytes given back are read again after the ones still waiting.
  link.socket.Unread("xy", 2);
  link.socket.Unread("z", 1);
  char buffer[8];
  EXPECT_EQ(link.socket.Receive(buffer, sizeof buffer), 3);
  EXPECT_EQ(std::string(buffer, 3), "xyz");

  link.peer.Disconnect();
  // Only the last letter is checked, since the number of R entries depends on how the bytes
  // arrived.
  ASSERT_TRUE(platform::WaitUntil([&] { return link.owner.events.back() == 'X'; }, kWaitMs));
  EXPECT_FALSE(link.socket.IsConnected());
}

TEST(DSocket, NestedReadNotificationReadsNothing) {
  Link link;
  ASSERT_TRUE(link.WaitEvents("C"));
  link.owner.nestedReadOnReceive = true;
  link.peer.Write("abc");
  ASSERT_TRUE(platform::WaitUntil([&] { return link.owner.received == "abc"; }, kWaitMs));
}

TEST(DSocket, FailedConnectReachesTheOwnersClose) {
  const int port = hollis::test::FreeLoopbackPort();
  Owner owner;
  CDSocket socket(&owner);
  ASSERT_TRUE(socket.Create());
  // The result is not looked at: the refusal is reported through the owner, as F alone, without E
  // or X.
  socket.Connect("127.0.0.1", port);
  ASSERT_TRUE(platform::WaitUntil([&] { return !owner.events.empty(); }, kWaitMs));
  EXPECT_EQ(owner.events, "F");
  EXPECT_STREQ(CDSocket::ConnectErrorText(ECONNREFUSED),
               "The attempt to connect was forcefully rejected.");
}

TEST(DSocket, HttpConnectWithoutCredentials) {
  Link link(ProxyMode::Http);
  const std::string expected =
      "CONNECT 10.1.2.3:7709 HTTP/1.1\r\nAccept: */*\r\nContent-Type: text/html\r\n"
      "Proxy-Connection: Keep-Alive\r\nContent-length: 0\r\n\r\n";
  EXPECT_EQ(link.peer.Read(expected.size()), expected);
  // The TCP link to the proxy is up, but the owner hears nothing before the proxy has answered.
  EXPECT_EQ(link.owner.events, "");
}

// The answer in pieces: the status line is collected up to its line feed,
// the header block up to its blank line; what follows is the destination's.
TEST(DSocket, HttpConnectWithCredentialsAndAnAnswerInPieces) {
  Link link(ProxyMode::Http, true);
  const std::string expected =
      "CONNECT 10.1.2.3:7709 HTTP/1.1\r\nProxy-Authorization: Basic dXNlcjpzZWNyZXQ=\r\n\r\n";
  EXPECT_EQ(link.peer.Read(expected.size()), expected);
  size_t written = 0;
  // The first piece stops inside the code 200, the second completes the status line, and the third
  // ends a header line but not the block. The queue grows to 11, 37 and 45 bytes; the final CRLF
  // completes the blank line and leaves FD for the owner.
  for (std::string piece : {"HTTP/1.1 20", "0 Connection established\r\n", "Via: x\r\n"}) {
    link.peer.Write(piece);
    written += piece.size();
    // Held, unanswered, until the header block is complete.
    EXPECT_TRUE(platform::WaitUntil(
        [&] { return link.socket.GetRecvQueueSize() == static_cast<int>(written); }, kWaitMs));
    EXPECT_EQ(link.owner.events, "");
  }
  link.peer.Write("\r\nFD");
  ASSERT_TRUE(link.WaitEvents("CR"));
  EXPECT_EQ(link.owner.received, "FD");
}

// A wrong status line closes the link at its line feed. The endless answer is 17 + 9000 = 9017
// bytes: the 8192 bytes one read can take are not yet over the limit, so it needs at least a
// second read to be refused.
TEST(DSocket, HttpProxyRefusalsCloseSilently) {
  const std::string answers[] = {
      "HTTP/1.1 403 Forbidden\r\n\r\n",
      "HTTP/1.0 407 Proxy Authentication Required\r\nContent-Length: 1200\r\n\r\n",
      "garbage without a status\n",
      // a success whose headers never end
      "HTTP/1.1 200 OK\r\n" + std::string(9000, 'x')};
  for (const std::string& answer : answers) {
    Link link(ProxyMode::Http);
    link.peer.Read(20);
    link.peer.Write(answer);
    EXPECT_TRUE(link.peer.Ended()) << answer;
    EXPECT_EQ(link.owner.events, "") << answer;
  }
}

TEST(DSocket, Socks5WithoutCredentialsStillOffersUserPassword) {
  Link link(ProxyMode::Socks5);
  EXPECT_EQ(link.peer.Read(3), std::string("\x05\x01\x02", 3));
  link.peer.Write(std::string("\x05\x00", 2));  // accepted: no authentication
  EXPECT_EQ(link.peer.Read(10), std::string("\x05\x01\x00\x01\x0a\x01\x02\x03\x1e\x1d", 10));
  link.peer.Write(std::string("\x05\x00\x00\x01\x7f\x00\x00\x01\x1e", 9));
  EXPECT_TRUE(platform::WaitUntil([&] { return link.socket.GetRecvQueueSize() == 9; }, kWaitMs));
  EXPECT_EQ(link.owner.events, "");  // nine bytes are not yet a reply
  // The byte has a literal of its own because in one joined literal the hex escape would also
  // swallow the d and a of "data".
  link.peer.Write(std::string("\x1d", 1) + "data");
  ASSERT_TRUE(link.WaitEvents("CR"));
  EXPECT_EQ(link.owner.received, "data");
}

TEST(DSocket, Socks5WithCredentials) {
  Link link(ProxyMode::Socks5, true);
  link.peer.Read(3);
  link.peer.Write(std::string("\x05\x02", 2));
  // 13 bytes: version 1, length 4, "user", length 6, "secret".
  EXPECT_EQ(link.peer.Read(13), std::string("\x01\x04user\x06secret", 13));
  link.peer.Write(std::string("\x01\x00", 2));
  EXPECT_EQ(link.peer.Read(10).substr(0, 4), std::string("\x05\x01\x00\x01", 4));
  link.peer.Write(std::string("\x05\x00\x00\x01\x00\x00\x00\x00\x00\x00", 10));
  EXPECT_TRUE(link.WaitEvents("C"));
}

TEST(DSocket, Socks5RefusalsCloseSilently) {
  // One refusal for each state of the negotiation: no acceptable method, a non-zero login status,
  // and a non-zero code in the CONNECT reply.
  const struct {
    bool userCheck;
    std::string method, auth, connect;
  } cases[] = {
      {false, std::string("\x05\xff", 2), "", ""},
      {true, std::string("\x05\x02", 2), std::string("\x01\x01", 2), ""},
      {false, std::string("\x05\x00", 2), "", std::string("\x05\x05\x00\x01\0\0\0\0\0\0", 10)},
  };
  for (const auto& c : cases) {
    Link link(ProxyMode::Socks5, c.userCheck);
    link.peer.Read(3);
    link.peer.Write(c.method);
    if (!c.auth.empty()) {
      link.peer.Read(13);
      link.peer.Write(c.auth);
    }
    if (!c.connect.empty()) {
      link.peer.Read(10);
      link.peer.Write(c.connect);
    }
    EXPECT_TRUE(link.peer.Ended());
    EXPECT_EQ(link.owner.events, "");
  }
}

TEST(DSocket, Socks5DestinationByNameGivesAnUnusableAddress) {
  Link link(ProxyMode::Socks5, false, "quotes.example");
  link.peer.Read(3);
  link.peer.Write(std::string("\x05\x00", 2));
  // Bytes 4 to 7 of the request hold the address.
  EXPECT_EQ(link.peer.Read(10).substr(4, 4), "\xff\xff\xff\xff");
}

TEST(JYDSocket, TellsItsOwnerOfEveryEnd) {
  {  // a refused connect marks the owner ended and closes it
    const int port = hollis::test::FreeLoopbackPort();
    Owner owner;
    JY::CJYDSocket socket(&owner);
    ASSERT_TRUE(socket.Create());
    socket.Connect("127.0.0.1", port);
    ASSERT_TRUE(platform::WaitUntil([&] { return !owner.events.empty(); }, kWaitMs));
    // X here, where CDSocket gives F for the same refusal.
    EXPECT_EQ(owner.events, "X");
    EXPECT_TRUE(owner.ended);
  }
  {  // a local close reaches a connected owner
    Peer peer;
    Owner owner;
    JY::CJYDSocket socket(&owner);
    socket.Create();
    socket.Connect("127.0.0.1", peer.Port());
    ASSERT_TRUE(platform::WaitUntil([&] { return owner.events == "C"; }, kWaitMs));
    socket.Close();
    EXPECT_EQ(owner.events, "CX");
    EXPECT_FALSE(owner.ended);
    socket.Close();  // no longer connected: nobody is told
    EXPECT_EQ(owner.events, "CX");
  }
  {  // the peer's close marks the owner ended
    auto peer = std::make_unique<Peer>();
    Owner owner;
    JY::CJYDSocket socket(&owner);
    socket.Create();
    socket.Connect("127.0.0.1", peer->Port());
    // Accepts the connection, so that destroying the peer closes an accepted link and not just the
    // listener.
    peer->Read(0);
    ASSERT_TRUE(platform::WaitUntil([&] { return owner.events == "C"; }, kWaitMs));
    peer.reset();
    ASSERT_TRUE(platform::WaitUntil([&] { return owner.events == "CX"; }, kWaitMs));
    EXPECT_TRUE(owner.ended);
  }
}

}  // namespace
