#include "platform/qt/CopyData.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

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

TEST(CopyData, TheFolderIsPrivateToTheUser) {
  const std::string folder = platform::CopyDataFolder();
  ASSERT_FALSE(folder.empty());
  struct stat info {};
  ASSERT_EQ(lstat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(info.st_uid, getuid());
}

}  // namespace
