#include "platform/qt/CopyData.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/qt/EventLoop.h"
#include "platform/qt/MessageWindow.h"

namespace {

using platform::CopyDataMessage;
using platform::CopyDataPort;
using platform::SendCopyData;

std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(CopyData, SendReachesThePortAndReturnsItsResult) {
  platform::MessageWindow window;
  std::vector<CopyDataMessage> seen;
  std::string data;
  CopyDataPort port(window.GetHandle(), [&](const CopyDataMessage& message) {
    seen.push_back(message);
    data.assign(message.data.begin(), message.data.end());
    return platform::LRESULT{42};
  });
  ASSERT_TRUE(port.IsListening());
  EXPECT_EQ(SendCopyData(window.GetHandle(), 7, Bytes("hello")), 42);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].tag, 7u);
  EXPECT_EQ(seen[0].senderPid, getpid());
  EXPECT_EQ(seen[0].senderUid, getuid());
  EXPECT_EQ(data, "hello");
}

TEST(CopyData, NoWindowNoAnswer) {
  platform::MessageWindow window;
  const platform::HWND gone = window.GetHandle();
  { CopyDataPort port(gone, [](const CopyDataMessage&) { return platform::LRESULT{1}; }); }
  EXPECT_FALSE(SendCopyData(gone, 0, Bytes("x")));
  EXPECT_FALSE(SendCopyData(0, 0, Bytes("x")));
}

TEST(CopyData, AReceiverMaySendBackWhileTheSenderWaits) {
  platform::MessageWindow first;
  platform::MessageWindow second;
  int echoes = 0;
  CopyDataPort firstPort(first.GetHandle(), [&](const CopyDataMessage&) {
    ++echoes;
    return platform::LRESULT{5};
  });
  CopyDataPort secondPort(second.GetHandle(), [&](const CopyDataMessage& message) {
    return SendCopyData(first.GetHandle(), 0, message.data).value_or(-1) + 1;
  });
  EXPECT_EQ(SendCopyData(second.GetHandle(), 0, Bytes("ping")), 6);
  EXPECT_EQ(echoes, 1);
}

sockaddr_un PortAddress(platform::HWND window) {
  const std::string path = platform::CopyDataFolder() + "/" + std::to_string(window);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

// A connection to the window's port that sends `bytes` and then waits.
int ConnectSilently(platform::HWND window, const std::string& bytes = {}) {
  const sockaddr_un address = PortAddress(window);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  EXPECT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  if (!bytes.empty()) {
    EXPECT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
  }
  return fd;
}

TEST(CopyData, SilentSendersCostTheEventLoopNothingAndARealRequestIsStillAnswered) {
  platform::MessageWindow window;
  int handled = 0;
  CopyDataPort port(window.GetHandle(), [&](const CopyDataMessage&) { return platform::LRESULT{++handled}; });
  // Nothing at all, half a head, a head whose data never comes.
  const uint32_t head[2] = {1, 10};
  const std::string partHead(reinterpret_cast<const char*>(head), 4);
  const std::string wholeHead(reinterpret_cast<const char*>(head), sizeof head);
  const int silent[] = {ConnectSilently(window.GetHandle()), ConnectSilently(window.GetHandle(), partHead),
                        ConnectSilently(window.GetHandle(), wholeHead)};
  ASSERT_TRUE(platform::WaitUntil([&] { return port.PendingCount() == 3; }, 2000));

  // A timer set now fires long before a single request's time limit.
  bool fired = false;
  QElapsedTimer clock;
  clock.start();
  QTimer::singleShot(20, [&] { fired = true; });
  ASSERT_TRUE(platform::WaitUntil([&] { return fired; }, platform::kCopyDataRequestLimitMs));
  EXPECT_LT(clock.elapsed(), platform::kCopyDataRequestLimitMs / 2);

  EXPECT_EQ(SendCopyData(window.GetHandle(), 7, Bytes("hello")), 1);
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(port.PendingCount(), 3u);
  for (int fd : silent) close(fd);
}

// More senders than a port receives at once: the oldest that sent nothing
// give way, one whose request has begun stays, and a real request is
// answered at once without taking a place.
TEST(CopyData, SendersThatSentNothingGiveWayFirst) {
  platform::MessageWindow window;
  CopyDataPort port(window.GetHandle(), [](const CopyDataMessage&) { return platform::LRESULT{9}; });
  constexpr size_t kAtOnce = 32;
  const uint32_t tag = 1;
  const int begun = ConnectSilently(window.GetHandle(), std::string(reinterpret_cast<const char*>(&tag), sizeof tag));
  ASSERT_TRUE(platform::WaitUntil([&] { return port.PendingCount() == 1; }, 2000));
  std::vector<int> silent;
  for (size_t i = 0; i < kAtOnce + 8; ++i) {
    silent.push_back(ConnectSilently(window.GetHandle()));
    ASSERT_TRUE(platform::WaitUntil([&] { return port.PendingCount() == std::min(i + 2, kAtOnce); }, 2000));
  }
  EXPECT_EQ(SendCopyData(window.GetHandle(), 7, Bytes("hello")), 9);
  EXPECT_EQ(port.PendingCount(), kAtOnce);
  char byte = 0;
  EXPECT_EQ(recv(begun, &byte, 1, MSG_DONTWAIT), -1) << "the begun request still waits";
  EXPECT_EQ(recv(silent.front(), &byte, 1, MSG_DONTWAIT), 0) << "the oldest silent one is closed";
  EXPECT_EQ(recv(silent.back(), &byte, 1, MSG_DONTWAIT), -1) << "the newest still waits";
  close(begun);
  for (int fd : silent) close(fd);
}

// Processes that connect to the window's port as fast as they can and send
// nothing, or now and then half a request head, then stop. Each holds its
// newest connections open and closes older ones as it goes, so neither it
// nor the receiver runs out of descriptors. They end with the port, with
// the test process, or when the flood goes out of scope.
class Flood {
 public:
  Flood(platform::HWND window, int processes) {
    const sockaddr_un address = PortAddress(window);
    for (int i = 0; i < processes; ++i) {
      const pid_t child = fork();
      if (child == 0) Run(address);
      if (child > 0) children_.push_back(child);
    }
  }
  ~Flood() {
    for (pid_t child : children_) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
  }
  Flood(const Flood&) = delete;
  Flood& operator=(const Flood&) = delete;

 private:
  // Only calls that are safe after fork.
  [[noreturn]] static void Run(const sockaddr_un& address) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    constexpr unsigned kHeld = 256;
    int held[kHeld];
    std::fill(std::begin(held), std::end(held), -1);
    const uint32_t tag = 1;
    for (unsigned i = 0;; ++i) {
      int& slot = held[i % kHeld];
      if (slot >= 0) close(slot);
      slot = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (connect(slot, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) _exit(0);
      if (i % 64 == 0) send(slot, &tag, sizeof tag, MSG_NOSIGNAL);
    }
  }

  std::vector<pid_t> children_;
};

// Many thousands of senders that never finish a request do not keep the
// real ones out: every one is answered while the flood lasts.
TEST(CopyData, EveryRealRequestIsAnsweredDuringAFloodOfSilentSenders) {
  platform::MessageWindow window;
  const platform::HWND target = window.GetHandle();
  CopyDataPort port(target, [](const CopyDataMessage& message) {
    return platform::LRESULT{100 + static_cast<platform::LRESULT>(message.data.size())};
  });
  ASSERT_TRUE(port.IsListening());
  const Flood flood(target, 3);
  ASSERT_TRUE(platform::WaitUntil([&] { return port.PendingCount() >= 8; }, 10000));

  constexpr int kRequests = 20;
  const pid_t sender = fork();
  ASSERT_GE(sender, 0);
  if (sender == 0) {
    int answered = 0;
    for (int i = 0; i < kRequests; ++i) {
      const std::string data(static_cast<size_t>(i), 'x');
      if (SendCopyData(target, 3, Bytes(data)) == 100 + i) ++answered;
    }
    _exit(answered);
  }
  int status = -1;
  ASSERT_TRUE(platform::WaitUntil([&] { return waitpid(sender, &status, WNOHANG) == sender; }, 60000));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kRequests) << "requests answered";
}

TEST(CopyData, ASilentSenderIsClosedAfterTheRequestLimit) {
  platform::MessageWindow window;
  CopyDataPort port(window.GetHandle(), [](const CopyDataMessage&) { return platform::LRESULT{1}; }, 100);
  const int fd = ConnectSilently(window.GetHandle());
  ASSERT_TRUE(platform::WaitUntil([&] { return port.PendingCount() == 1; }, 2000));
  ASSERT_TRUE(platform::WaitUntil([&] { return port.PendingCount() == 0; }, 2000));
  char byte = 0;
  EXPECT_EQ(recv(fd, &byte, 1, MSG_DONTWAIT), 0) << "closed unanswered";
  close(fd);
}

TEST(CopyData, TheFolderIsPrivateToTheUser) {
  const std::string folder = platform::CopyDataFolder();
  ASSERT_FALSE(folder.empty());
  struct stat info {};
  ASSERT_EQ(lstat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(info.st_uid, getuid());
}

}  // namespace
