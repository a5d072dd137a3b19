/*
 * Spawns a peer program with its standard output on a pipe, reads its port there, and talks to
 * peers over plain sockets. The timed helpers share one pattern: a non-blocking call is retried as
 * the condition of platform::WaitUntil until it succeeds, the link ends or the time runs out. They
 * leave the descriptor open for the caller to close.
 */
#include "sim/PeerProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/qt/EventLoop.h"
#include "testing/Loopback.h"

extern char** environ;

namespace sim::test {

std::unique_ptr<PeerProgram> PeerProgram::Start(const std::string& name, const std::vector<std::string>& args) {
  const std::string program = std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/" + name;
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  int output[2];
  if (pipe2(output, O_CLOEXEC) != 0) return nullptr;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copy made by dup2 survives exec, while the pipe's own two descriptors close there.
  posix_spawn_file_actions_adddup2(&actions, output[1], 1);
  pid_t pid;
  const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Were this end kept open, a program that exits without printing would leave the read below
  // waiting forever for the end of the output.
  close(output[1]);
  if (error != 0) {
    close(output[0]);
    return nullptr;
  }
  FILE* out = fdopen(output[0], "r");
  int port = 0;
  const bool printed = std::fscanf(out, "%d", &port) == 1 && port > 0;
  fclose(out);
  // Made even when no port was read: its destructor then kills and reaps the program as null is
  // returned.
  std::unique_ptr<PeerProgram> peer(new PeerProgram(pid, port));
  return printed ? std::move(peer) : nullptr;
}

PeerProgram::~PeerProgram() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

int PeerProgram::SignalAndWait(int signal, int timeoutMs) {
  kill(pid_, signal);
  int status = -1;
  const bool ended = platform::WaitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, timeoutMs);
  if (!ended) return -1;
  // Once reaped, the pid may go to another process; 0 keeps the destructor from killing that one.
  pid_ = 0;
  return status;
}

int ConnectNonReading(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int smallest = 1;
  // Set before connecting, since the handshake already offers the peer a window drawn from this
  // buffer.
  setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &smallest, sizeof smallest);
  const sockaddr_in address = hollis::test::LoopbackAddress(port);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool SendWithin(int fd, const std::vector<uint8_t>& bytes, int timeoutMs) {
  size_t sent = 0;
  bool failed = false;
  platform::WaitUntil(
      [&] {
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) sent += static_cast<size_t>(n);
        // EAGAIN means only that the socket is full, so the next round tries again from `sent`.
        failed = n < 0 && errno != EAGAIN;
        return sent == bytes.size() || failed;
      },
      timeoutMs);
  return sent == bytes.size();
}

std::vector<uint8_t> ReadExactly(int fd, size_t size, int timeoutMs) {
  std::vector<uint8_t> bytes;
  uint8_t buffer[4096];
  platform::WaitUntil(
      [&] {
        // Asks for no more than is missing, so later bytes stay in the socket: for 5000 bytes, at
        // most 4096 and then at most 904.
        const ssize_t n = recv(fd, buffer, std::min(sizeof buffer, size - bytes.size()), MSG_DONTWAIT);
        if (n > 0) bytes.insert(bytes.end(), buffer, buffer + n);
        return bytes.size() == size || n == 0 || (n < 0 && errno != EAGAIN);
      },
      timeoutMs);
  return bytes;
}

bool ClosedByPeer(int fd, int timeoutMs) {
  uint8_t buffer[65536];
  return platform::WaitUntil(
      [&] {
        const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        // A reset link counts as closed too.
        return n == 0 || (n < 0 && errno != EAGAIN);
      },
      timeoutMs);
}

}  // namespace sim::test
