#include "sim/PeerServer.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "platform/qt/EventLoop.h"
#include "testing/Loopback.h"

namespace {

struct IdleHandler final : sim::PeerHandler {
  void OnAccepted(size_t) override {}
  void OnReceived(size_t, const uint8_t*, size_t) override {}
  void OnClosed(size_t) override {}
};

// Takes every descriptor the process may still open, under a lowered
// limit, and gives them back when it goes.
class DescriptorsTaken {
 public:
  DescriptorsTaken() {
    getrlimit(RLIMIT_NOFILE, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = std::min<rlim_t>(saved_.rlim_cur, 512);
    setrlimit(RLIMIT_NOFILE, &lowered);
    for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) taken_.push_back(fd);
  }
  ~DescriptorsTaken() { Release(); }
  DescriptorsTaken(const DescriptorsTaken&) = delete;
  DescriptorsTaken& operator=(const DescriptorsTaken&) = delete;

  void Release() {
    for (const int fd : taken_) close(fd);
    taken_.clear();
    setrlimit(RLIMIT_NOFILE, &saved_);
  }

 private:
  rlimit saved_{};
  std::vector<int> taken_;
};

// Waits for the condition without the event loop: while descriptors are
// taken, neither the loop nor the sanitizers' checks of a virtual call can
// get the descriptors they need.
bool WaitWithoutDescriptors(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return done();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// With no descriptor left to accept a waiting connection, the server rests
// its listener instead of failing again at once, and takes the connection
// once descriptors are free again.
TEST(PeerServer, RestsWhileAcceptingFailsForWantOfDescriptors) {
  IdleHandler handler;
  sim::PeerServer server(handler);
  ASSERT_TRUE(server.Start(0));
  const int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(client, 0);
  DescriptorsTaken taken;
  const sockaddr_in address = hollis::test::LoopbackAddress(server.Port());
  ASSERT_EQ(connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

  ASSERT_TRUE(WaitWithoutDescriptors([&] { return server.AcceptShortages() >= 1; }, std::chrono::seconds(5)));
  // A loop that tried again at once would fail thousands of times a second.
  EXPECT_FALSE(WaitWithoutDescriptors([&] { return server.AcceptShortages() >= 20; }, std::chrono::seconds(1)))
      << server.AcceptShortages();

  taken.Release();
  EXPECT_TRUE(platform::WaitUntil([&] { return server.ClientCount() == 1; }, 5000));
  close(client);
}

}  // namespace
