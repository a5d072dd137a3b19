/*
 * Opens a loopback listener and a wake pipe as a pair and blocks in poll over both and the peer's
 * clients. A stop goes in two steps: the byte written to the pipe ends the loop, and the
 * descriptors are closed only once the loop has returned, because it polls them until then.
 */
#include "sim/PeerListener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace sim {

int OpenLoopbackListener(int port, int& listenFd, int (&wakePipe)[2]) {
  listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd < 0) return -1;
  const int one = 1;
  setsockopt(listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  socklen_t length = sizeof address;
  // With port 0, getsockname brings back the port the system picked. The pipe comes last, so
  // whichever step fails, the listener is the one descriptor to close.
  if (bind(listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listenFd, 16) != 0 ||
      getsockname(listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      pipe2(wakePipe, O_CLOEXEC) != 0) {
    close(listenFd);
    listenFd = -1;
    return -1;
  }
  return ntohs(address.sin_port);
}

bool WakePeerThread(const int (&wakePipe)[2]) {
  const char stop = 0;
  return write(wakePipe[1], &stop, 1) == 1;
}

void CloseLoopbackListener(int& listenFd, int (&wakePipe)[2]) {
  close(listenFd);
  close(wakePipe[0]);
  close(wakePipe[1]);
  listenFd = -1;
  wakePipe[0] = wakePipe[1] = -1;
}

int AcceptPeerClient(int listenFd) {
  const int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return -1;
  const int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

void RunPeerLoop(const int (&wakePipe)[2], int listenFd,
                 const std::function<std::vector<std::pair<size_t, int>>()>& clientFds,
                 const std::function<void()>& onAccept, const std::function<void(size_t)>& onReadable) {
  for (;;) {
    const std::vector<std::pair<size_t, int>> clients = clientFds();
    // Slots 0 and 1 are taken, so clients[k] sits at fds[k + 2]. The list is a snapshot: a client
    // accepted in this pass is polled from the next.
    std::vector<pollfd> fds{{wakePipe[0], POLLIN, 0}, {listenFd, POLLIN, 0}};
    for (const auto& client : clients) fds.push_back({client.second, POLLIN, 0});
    if (poll(fds.data(), fds.size(), -1) < 0) continue;
    // Checked first, so a stop wins over clients with bytes waiting.
    if (fds[0].revents) return;
    if (fds[1].revents) onAccept();
    for (size_t k = 0; k < clients.size(); ++k) {
      if (fds[k + 2].revents) onReadable(clients[k].first);
    }
  }
}

}  // namespace sim
