#include "sim/PeerServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace sim {
namespace {

// Bytes read from a client at a time.
constexpr size_t kReadChunk = 65536;
// A drained send queue larger than this gives its memory back.
constexpr size_t kKeptQueueCapacity = 65536;

// Listens on 127.0.0.1:port; the bound port, or -1 with nothing left open.
int OpenLoopbackListener(int port, int& listenFd) {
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
      getsockname(listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(listenFd);
    listenFd = -1;
    return -1;
  }
  return ntohs(address.sin_port);
}

}  // namespace

PeerServer::~PeerServer() { Stop(); }

bool PeerServer::Start(int port) {
  port_ = OpenLoopbackListener(port, listenFd_);
  if (port_ < 0) return false;
  // The wake pipe never blocks its writer: one byte waiting is wake enough.
  if (pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
    close(listenFd_);
    listenFd_ = -1;
    port_ = -1;
    return false;
  }
  stopping_ = false;
  thread_ = std::thread([this] { Run(); });
  return true;
}

void PeerServer::Stop() {
  if (!thread_.joinable()) return;
  stopping_ = true;
  Wake();
  thread_.join();
  auto lock = Lock();
  for (size_t i = 0; i < clients_.size(); ++i) Close(i);
  close(listenFd_);
  close(wakePipe_[0]);
  close(wakePipe_[1]);
  listenFd_ = -1;
  wakePipe_[0] = wakePipe_[1] = -1;
}

int PeerServer::ClientCount() const {
  auto lock = Lock();
  return static_cast<int>(clients_.size());
}

bool PeerServer::IsConnected(int client) const {
  auto lock = Lock();
  return client >= 0 && IsOpen(static_cast<size_t>(client));
}

void PeerServer::Wake() {
  const char wake = 0;
  [[maybe_unused]] const ssize_t written = write(wakePipe_[1], &wake, 1);
}

void PeerServer::Run() {
  {
    auto lock = Lock();
    servingThread_ = std::this_thread::get_id();
  }
  for (;;) {
    // A negative descriptor is left out by poll: the listener while it rests.
    const int timeout = PollTimeout();
    std::vector<pollfd> fds{{wakePipe_[0], POLLIN, 0}, {timeout < 0 ? listenFd_ : -1, POLLIN, 0}};
    std::vector<size_t> polled;
    {
      auto lock = Lock();
      for (size_t i = 0; i < clients_.size(); ++i) {
        const Client& client = clients_[i];
        if (client.fd < 0) continue;
        // Writable matters only while bytes wait.
        const short events = client.sent < client.out.size() ? POLLIN | POLLOUT : POLLIN;
        fds.push_back({client.fd, events, 0});
        polled.push_back(i);
      }
    }
    if (poll(fds.data(), fds.size(), timeout) < 0) continue;
    if (fds[0].revents) {
      char drained[64];
      while (read(wakePipe_[0], drained, sizeof drained) > 0) {
      }
      if (stopping_) return;
    }
    if (fds[1].revents) Accept();
    for (size_t k = 0; k < polled.size(); ++k) {
      if (fds[k + 2].revents) Serve(polled[k], fds[k + 2].fd, fds[k + 2].revents);
    }
  }
}

int PeerServer::PollTimeout() const {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(acceptRestEnd_ - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : -1;
}

void PeerServer::Accept() {
  const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) {
    if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
      ++acceptShortages_;
      acceptRestEnd_ = std::chrono::steady_clock::now() + kAcceptRest;
    }
    return;
  }
  const int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  auto lock = Lock();
  clients_.push_back(Client{fd, {}, 0});
  handler_.OnAccepted(clients_.size() - 1);
}

// `fd` is the descriptor polled: another thread may have closed the client
// since.
void PeerServer::Serve(size_t client, int fd, short events) {
  auto lock = Lock();
  if (clients_[client].fd != fd) return;
  if ((events & POLLOUT) && !Flush(clients_[client])) {
    Close(client);
    return;
  }
  if (events & (POLLIN | POLLHUP | POLLERR)) Read(client);
}

void PeerServer::Read(size_t client) {
  uint8_t buffer[kReadChunk];
  const ssize_t n = recv(clients_[client].fd, buffer, sizeof buffer, 0);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
  if (n <= 0) {
    Close(client);
    return;
  }
  handler_.OnReceived(client, buffer, static_cast<size_t>(n));
}

bool PeerServer::Send(size_t client, const uint8_t* data, size_t size) {
  if (!IsOpen(client)) return false;
  Client& c = clients_[client];
  // Bytes already waiting mean the socket is full: the serving thread
  // writes the rest when it takes more.
  const bool waiting = c.sent < c.out.size();
  c.out.insert(c.out.end(), data, data + size);
  if (!waiting && !Flush(c)) {
    Close(client);
    return false;
  }
  if (c.out.size() - c.sent > kSendQueueLimit) {
    Close(client);
    return false;
  }
  // The serving thread must now watch for the socket to take the rest.
  if (!waiting && c.sent < c.out.size() && !OnServingThread()) Wake();
  return true;
}

// Writes what the socket takes without waiting; false when the link failed.
bool PeerServer::Flush(Client& client) {
  while (client.sent < client.out.size()) {
    const ssize_t n = send(client.fd, client.out.data() + client.sent, client.out.size() - client.sent,
                           MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n <= 0) return false;
    client.sent += static_cast<size_t>(n);
  }
  if (client.sent == client.out.size()) {
    client.sent = 0;
    client.out.clear();
    if (client.out.capacity() > kKeptQueueCapacity) client.out.shrink_to_fit();
  } else if (client.sent > kKeptQueueCapacity && client.sent * 2 > client.out.size()) {
    // Most of the queue is sent: move the rest to the front.
    client.out.erase(client.out.begin(), client.out.begin() + static_cast<ptrdiff_t>(client.sent));
    client.sent = 0;
  }
  return true;
}

void PeerServer::Close(size_t client) {
  if (!IsOpen(client)) return;
  Client& c = clients_[client];
  close(c.fd);
  c = Client{};
  handler_.OnClosed(client);
  // The serving thread must stop watching the descriptor.
  if (!OnServingThread()) Wake();
}

void PeerServer::Shutdown(size_t client) {
  if (IsOpen(client)) shutdown(clients_[client].fd, SHUT_RDWR);
}

}  // namespace sim
