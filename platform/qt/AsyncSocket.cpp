#include "platform/qt/AsyncSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cstring>

namespace platform {

// The read and write notifiers of one socket handle. Each callback runs
// with the socket's dispatch depth raised, so that a socket disposed of
// inside its own callback is deleted only after the callback returns.
struct AsyncSocket::Notifiers {
  AsyncSocket* socket;
  QSocketNotifier* read;
  QSocketNotifier* write;

  Notifiers(AsyncSocket* owner, int fd)
      : socket(owner),
        read(new QSocketNotifier(fd, QSocketNotifier::Read)),
        write(new QSocketNotifier(fd, QSocketNotifier::Write)) {
    read->setEnabled(false);
    write->setEnabled(false);
    QObject::connect(read, &QSocketNotifier::activated,
                     [this] { Dispatch([this] { OnReadable(); }); });
    QObject::connect(write, &QSocketNotifier::activated,
                     [this] { Dispatch([this] { OnWritable(); }); });
  }

  ~Notifiers() {
    // A notifier may be the sender of the signal being handled.
    read->setEnabled(false);
    write->setEnabled(false);
    read->deleteLater();
    write->deleteLater();
  }

  template <typename F>
  void Dispatch(F callback) {
    AsyncSocket* s = socket;
    ++s->m_dispatchDepth;
    callback();
    if (--s->m_dispatchDepth == 0 && s->m_disposed) delete s;
  }

  void OnWritable() {
    AsyncSocket* s = socket;
    write->setEnabled(false);
    if (!s->m_connecting) {
      s->OnSend(0);
      return;
    }
    s->m_connecting = false;
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(s->m_fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    if (error == 0) {
      read->setEnabled(true);
      write->setEnabled(true);  // a connected socket can write: OnSend follows
    }
    s->OnConnect(error);
  }

  // Bytes waiting give OnReceive; the end of the stream or an error gives
  // OnClose once. Reading is paused while OnReceive runs, so a nested event
  // loop does not see the same bytes again; it resumes afterwards.
  void OnReadable() {
    AsyncSocket* s = socket;
    read->setEnabled(false);
    char probe;
    const ssize_t n = recv(s->m_fd, &probe, 1, MSG_PEEK);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      read->setEnabled(true);
      return;
    }
    if (n <= 0) {
      write->setEnabled(false);
      s->OnClose(n == 0 ? 0 : errno);
      return;
    }
    s->OnReceive(0);
    if (!s->m_disposed && s->m_notifiers.get() == this) read->setEnabled(true);
  }
};

AsyncSocket::AsyncSocket() = default;

AsyncSocket::~AsyncSocket() { AsyncSocket::Close(); }

bool AsyncSocket::Create() {
  AsyncSocket::Close();
  m_fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
  if (m_fd < 0) {
    m_lastError = errno;
    return false;
  }
  const int one = 1;
  setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  m_notifiers = std::make_unique<Notifiers>(this, m_fd);
  return true;
}

bool AsyncSocket::Connect(const std::string& host, int port) {
  if (m_fd < 0) {
    m_lastError = ENOTSOCK;
    return false;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) {
      m_lastError = EDESTADDRREQ;
      return false;
    }
    address.sin_addr = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
  }
  if (connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 &&
      errno != EINPROGRESS) {
    m_lastError = errno;
    return false;
  }
  // Even an immediate success is reported through OnConnect.
  m_connecting = true;
  m_notifiers->write->setEnabled(true);
  m_lastError = kWouldBlock;
  return false;
}

int AsyncSocket::Send(const void* data, int length) {
  if (m_fd < 0) {
    m_lastError = ENOTSOCK;
    return -1;
  }
  const ssize_t n = send(m_fd, data, static_cast<size_t>(length), MSG_NOSIGNAL);
  if (n >= 0) return static_cast<int>(n);
  m_lastError = errno == EAGAIN ? kWouldBlock : errno;
  if (m_lastError == kWouldBlock) m_notifiers->write->setEnabled(true);
  return -1;
}

int AsyncSocket::Receive(void* buffer, int size) {
  if (m_fd < 0) {
    m_lastError = ENOTSOCK;
    return -1;
  }
  const ssize_t n = recv(m_fd, buffer, static_cast<size_t>(size), 0);
  if (n >= 0) return static_cast<int>(n);
  m_lastError = errno == EAGAIN ? kWouldBlock : errno;
  return -1;
}

void AsyncSocket::Close() {
  m_notifiers.reset();
  if (m_fd >= 0) close(m_fd);
  m_fd = -1;
  m_connecting = false;
}

void AsyncSocket::AsyncSelect() {
  if (m_notifiers && !m_connecting) m_notifiers->write->setEnabled(true);
}

void AsyncSocket::OnConnect(int) {}
void AsyncSocket::OnReceive(int) {}
void AsyncSocket::OnSend(int) {}
void AsyncSocket::OnClose(int) {}

void AsyncSocket::Dispose(std::unique_ptr<AsyncSocket> socket) {
  if (!socket) return;
  socket->Close();
  if (socket->m_dispatchDepth == 0) return;  // deleted here by unique_ptr
  socket->m_disposed = true;
  socket.release();
}

}  // namespace platform
