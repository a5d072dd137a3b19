/*
 * Starts a proxy as a child process on a free loopback port and hands back an owning object once
 * that port accepts connections. The two starters prepare the command line, and for tinyproxy a
 * config file, then leave spawning and waiting to Launch. The returned object holds the pid, and
 * its destructor ends the child.
 */
#include "sim/ProxyProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <vector>

#include "platform/qt/EventLoop.h"
#include "testing/Loopback.h"
#include "testing/TestSupport.h"

extern char** environ;

namespace hqsim::test {
namespace {

constexpr int kStartMs = 10000;

bool Accepts(int port) {
  const int fd = hollis::test::ConnectLoopback(port);
  if (fd >= 0) close(fd);
  return fd >= 0;
}

}  // namespace

std::unique_ptr<ProxyProcess> ProxyProcess::Launch(const std::vector<std::string>& args, int port) {
  std::vector<char*> argv;
  // The pointers borrow from args, which must stay unchanged until the spawn call returns.
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Their chatter stays out of the test output.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  // Failure comes back as the return value, not through errno; pid is meaningful only when it is
  // 0.
  const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return nullptr;
  // Taking ownership before the wait means a timeout also runs the destructor, so the child is
  // stopped and reaped.
  std::unique_ptr<ProxyProcess> process(new ProxyProcess(pid, port));
  if (!platform::WaitUntil([port] { return Accepts(port); }, kStartMs)) return nullptr;
  return process;
}

std::unique_ptr<ProxyProcess> ProxyProcess::StartTinyproxy(int destinationPort,
                                                           const ProxyCredentials* credentials) {
  const int port = hollis::test::FreeLoopbackPort();
  const std::string config = hollis::test::MakeTempDir("tinyproxy") + "/tinyproxy.conf";
  std::ofstream out(config);
  // As root it must be told whom to run as.
  if (geteuid() == 0) out << "User nobody\nGroup nogroup\n";
  out << "Port " << port << "\nListen 127.0.0.1\nTimeout 60\nAllow 127.0.0.1\n"
      << "ConnectPort " << destinationPort << "\nLogLevel Critical\nMaxClients 16\n";
  if (credentials) out << "BasicAuth " << credentials->user << " " << credentials->password << "\n";
  // Closing flushes the file before tinyproxy reads it, and lets the check below catch open, write
  // and flush errors alike.
  out.close();
  if (!out) return nullptr;
  // With -d tinyproxy stays in the foreground, so the spawned pid remains the one to signal.
  return Launch({"tinyproxy", "-d", "-c", config}, port);
}

std::unique_ptr<ProxyProcess> ProxyProcess::StartMicrosocks(const ProxyCredentials* credentials) {
  const int port = hollis::test::FreeLoopbackPort();
  std::vector<std::string> args = {"microsocks", "-i", "127.0.0.1", "-p", std::to_string(port)};
  if (credentials) {
    args.insert(args.end(), {"-u", credentials->user, "-P", credentials->password});
  }
  return Launch(args, port);
}

ProxyProcess::~ProxyProcess() {
  kill(m_pid, SIGTERM);
  // Blocks until the child has exited, leaving no zombie behind.
  waitpid(m_pid, nullptr, 0);
}

}  // namespace hqsim::test
