#include "sim/HqSim.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>

#include "platform/qt/EventLoop.h"
#include "testing/Loopback.h"

extern char** environ;

namespace {

void Write(int fd, const std::vector<uint8_t>& bytes) { send(fd, bytes.data(), bytes.size(), 0); }

TEST(HqSim, ServesSeveralClientsAndReadsTheirLogins) {
  hqsim::HqSim sim;
  ASSERT_TRUE(sim.Start());
  const int quote = hollis::test::ConnectLoopback(sim.Port());
  const int info = hollis::test::ConnectLoopback(sim.Port());
  ASSERT_TRUE(platform::WaitUntil([&] { return sim.ClientCount() == 2; }, 5000));

  // The quote login arrives in two writes, split inside its header.
  const std::vector<uint8_t> login = BuildQuoteLogin(1, "guest", "20091218");
  const std::vector<uint8_t> frame = FrameQuoteBody(login.data(), login.size());
  Write(quote, {frame.begin(), frame.begin() + 7});
  const InfoLoginRecord record = BuildInfoLogin("432", 2, "u", "p");
  Write(info, FrameQuoteBody(&record, sizeof record));
  Write(quote, {frame.begin() + 7, frame.end()});
  ASSERT_TRUE(platform::WaitUntil([&] { return sim.QuoteLoginOf(0) && sim.InfoLoginOf(1); }, 5000));
  EXPECT_EQ(sim.QuoteLoginOf(0)->user, "guest");
  EXPECT_STREQ(sim.InfoLoginOf(1)->account, "123");
  EXPECT_FALSE(sim.InfoLoginOf(0));

  ASSERT_TRUE(sim.SendBody(1, {'h', 'i'}));
  uint8_t reply[15] = {};
  EXPECT_EQ(recv(info, reply, sizeof reply, MSG_WAITALL), 15);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(reply), 15), std::string("\xfd\xfd\xfd\xfd"
                                                                         "00000002\0hi",
                                                                         15));

  sim.CloseClient(0);
  EXPECT_EQ(recv(quote, reply, sizeof reply, 0), 0);
  EXPECT_TRUE(platform::WaitUntil([&] { return !sim.IsConnected(0); }, 5000));
  EXPECT_TRUE(sim.IsConnected(1));
  close(quote);
  close(info);
}

// The program on its own: port 0 prints the port it took on its first line.
TEST(HqSim, ProgramPrintsItsPort) {
  const std::string program =
      std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/hqsim";
  int pipeFds[2];
  ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--port"),
                  const_cast<char*>("0"), nullptr};
  pid_t pid;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  FILE* out = fdopen(pipeFds[0], "r");
  int port = 0;
  EXPECT_EQ(std::fscanf(out, "%d", &port), 1);
  fclose(out);
  EXPECT_GT(port, 0);
  const int fd = hollis::test::ConnectLoopback(port);
  EXPECT_EQ(send(fd, "x", 1, MSG_NOSIGNAL), 1);
  close(fd);
  kill(pid, SIGTERM);
  int status = -1;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
