#include "sim/PeerServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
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
  while (!clients_.empty()) Close(clients_.begin()->first);
  close(listenFd_);
  close(wakePipe_[0]);
  close(wakePipe_[1]);
  listenFd_ = -1;
  wakePipe_[0] = wakePipe_[1] = -1;
}

int PeerServer::ClientCount() const {
  auto lock = Lock();
  return static_cast<int>(accepted_);
}

size_t PeerServer::OpenSlots() const {
  auto lock = Lock();
  return clients_.size();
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
  nextTick_ = std::chrono::steady_clock::now() + tickPeriod_;
  for (;;) {
    TickWhenDue();
    const bool resting = acceptRestEnd_ > std::chrono::steady_clock::now();
    const int timeout = PollTimeout();
    // A negative descriptor is left out by poll: the listener while it rests.
    std::vector<pollfd> fds{{wakePipe_[0], POLLIN, 0}, {resting ? -1 : listenFd_, POLLIN, 0}};
    std::vector<size_t> polled;
    {
      auto lock = Lock();
      for (const auto& [number, client] : clients_) {
        // Writable matters only while bytes wait.
        const short events = client.sent < client.out.size() ? POLLIN | POLLOUT : POLLIN;
        fds.push_back({client.fd, events, 0});
        polled.push_back(number);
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
  const auto now = std::chrono::steady_clock::now();
  auto until = [now](std::chrono::steady_clock::time_point end) {
    return std::max<int64_t>(std::chrono::ceil<std::chrono::milliseconds>(end - now).count(), 0);
  };
  int64_t timeout = -1;
  if (acceptRestEnd_ > now) timeout = until(acceptRestEnd_);
  if (tickPeriod_.count() > 0) timeout = timeout < 0 ? until(nextTick_) : std::min(timeout, until(nextTick_));
  return static_cast<int>(timeout);
}

void PeerServer::TickWhenDue() {
  if (tickPeriod_.count() <= 0 || std::chrono::steady_clock::now() < nextTick_) return;
  nextTick_ = std::chrono::steady_clock::now() + tickPeriod_;
  auto lock = Lock();
  handler_.OnTick();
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
  const size_t number = accepted_++;
  clients_[number] = Client{fd, {}, 0};
  handler_.OnAccepted(number);
}

// `fd` is the descriptor polled: another thread may have closed the client
// since.
void PeerServer::Serve(size_t client, int fd, short events) {
  auto lock = Lock();
  const auto found = clients_.find(client);
  if (found == clients_.end() || found->second.fd != fd) return;
  if ((events & POLLOUT) && !Flush(found->second)) {
    Close(client);
    return;
  }
  if (events & (POLLIN | POLLHUP | POLLERR)) Read(client);
}

void PeerServer::Read(size_t client) {
  uint8_t buffer[kReadChunk];
  const ssize_t n = recv(clients_.at(client).fd, buffer, sizeof buffer, 0);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
  if (n <= 0) {
    Close(client);
    return;
  }
  handler_.OnReceived(client, buffer, static_cast<size_t>(n));
}

bool PeerServer::Send(size_t client, const uint8_t* data, size_t size) {
  const auto found = clients_.find(client);
  if (found == clients_.end()) return false;
  Client& c = found->second;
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
  const auto found = clients_.find(client);
  if (found == clients_.end()) return;
  close(found->second.fd);
  clients_.erase(found);
  handler_.OnClosed(client);
  // The serving thread must stop watching the descriptor.
  if (!OnServingThread()) Wake();
}

void PeerServer::Shutdown(size_t client) {
  const auto found = clients_.find(client);
  if (found != clients_.end()) shutdown(found->second.fd, SHUT_RDWR);
}

}  // namespace sim
