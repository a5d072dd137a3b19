#include "sim/PeerListener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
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

}  // namespace sim
