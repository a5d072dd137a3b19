// The listening side shared by the test peers: a loopback listener and the
// pipe that wakes the peer's thread when it is told to stop.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace sim {

// Listens on 127.0.0.1:port (0 picks a free port) and opens the wake pipe.
// Returns the bound port, or -1 with nothing left open.
int OpenLoopbackListener(int port, int& listenFd, int (&wakePipe)[2]);

// Wakes the peer's thread so it leaves its poll loop; false when the pipe
// could not be written.
bool WakePeerThread(const int (&wakePipe)[2]);

// Closes the listener and the wake pipe and marks them closed.
void CloseLoopbackListener(int& listenFd, int (&wakePipe)[2]);

// Accepts one client with Nagle's delay off; its descriptor, or -1.
int AcceptPeerClient(int listenFd);

// (index, descriptor) of every client still open, read under the lock.
template <typename Client>
std::vector<std::pair<size_t, int>> OpenClientFds(std::mutex& mutex, const std::vector<Client>& clients) {
  std::lock_guard lock(mutex);
  std::vector<std::pair<size_t, int>> open;
  for (size_t i = 0; i < clients.size(); ++i) {
    if (clients[i].fd >= 0) open.emplace_back(i, clients[i].fd);
  }
  return open;
}

// The peer thread's loop: waits on the wake pipe, the listener and the
// clients that `clientFds` lists, calling `onAccept` and `onReadable(index)`,
// until the wake pipe is written.
void RunPeerLoop(const int (&wakePipe)[2], int listenFd,
                 const std::function<std::vector<std::pair<size_t, int>>()>& clientFds,
                 const std::function<void()>& onAccept, const std::function<void(size_t)>& onReadable);

// The body of a peer program: starts the peer on `port`, prints the port
// it listens on as the first line and serves until SIGINT or SIGTERM.
template <typename Peer>
int ServeUntilStopped(Peer& peer, int port, const char* name) {
  // Blocked before the serving thread starts, so only sigwait sees them.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  if (!peer.Start(port)) {
    std::fprintf(stderr, "%s: cannot listen on port %d\n", name, port);
    return 1;
  }
  std::printf("%d\n", peer.Port());
  std::fflush(stdout);
  int signal;
  sigwait(&stop, &signal);
  peer.Stop();
  return 0;
}

}  // namespace sim
