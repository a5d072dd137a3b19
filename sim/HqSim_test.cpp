#include "sim/HqSim.h"

#include "platform/qt/EventLoop.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>

extern char** environ;

namespace {

int ConnectTo(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  return fd;
}

void Write(int fd, const std::vector<uint8_t>& bytes) { send(fd, bytes.data(), bytes.size(), 0); }

TEST(HqSim, ServesSeveralClientsAndReadsTheirLogins) {
  hqsim::HqSim sim;
  ASSERT_TRUE(sim.Start());
  const int quote = ConnectTo(sim.Port());
  const int info = ConnectTo(sim.Port());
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
  EXPECT_EQ(std::string(reinterpret_cast<char*>(reply), 15), std::string("\xfd\xfd\xfd\xfd" "00000002\0hi", 15));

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
  const int fd = ConnectTo(port);
  EXPECT_EQ(send(fd, "x", 1, MSG_NOSIGNAL), 1);
  close(fd);
  kill(pid, SIGTERM);
  int status = -1;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
