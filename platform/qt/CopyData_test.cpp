#include "platform/qt/CopyData.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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

// A connection to the window's port that sends `bytes` and then waits.
int ConnectSilently(platform::HWND window, const std::string& bytes = {}) {
  const std::string path = platform::CopyDataFolder() + "/" + std::to_string(window);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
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

// More silent senders than a port receives at once: the ones that waited
// longest give way, and a real request is answered at once.
TEST(CopyData, SilentSendersGiveWayToARealRequest) {
  platform::MessageWindow window;
  CopyDataPort port(window.GetHandle(), [](const CopyDataMessage&) { return platform::LRESULT{9}; });
  constexpr size_t kAtOnce = 32;
  std::vector<int> silent;
  for (size_t i = 0; i < kAtOnce + 8; ++i) {
    silent.push_back(ConnectSilently(window.GetHandle()));
    ASSERT_TRUE(platform::WaitUntil([&] { return port.PendingCount() == std::min(i + 1, kAtOnce); }, 2000));
  }
  EXPECT_EQ(SendCopyData(window.GetHandle(), 7, Bytes("hello")), 9);
  EXPECT_EQ(port.PendingCount(), kAtOnce - 1);
  char byte = 0;
  EXPECT_EQ(recv(silent.front(), &byte, 1, MSG_DONTWAIT), 0) << "the oldest is closed";
  EXPECT_EQ(recv(silent.back(), &byte, 1, MSG_DONTWAIT), -1) << "the newest still waits";
  for (int fd : silent) close(fd);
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
