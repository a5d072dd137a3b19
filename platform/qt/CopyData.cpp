#include "platform/qt/CopyData.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/PrivateFolder.h"

namespace platform {
namespace {

// How long a sender waits for its answer.
constexpr int kAnswerLimitMs = 15000;
// How often a sender that waits looks at the time limits of the requests
// its own ports are receiving.
constexpr int kExpiryCheckMs = 250;
// The request head: u32 tag, u32 length.
constexpr size_t kHeadSize = 8;
// Requests a port receives at once. A sender beyond them takes the place
// of the one that has waited longest: senders who never finish cannot hold
// more than this, nor keep a real request out (it sends at once and is
// answered long before as many newer senders come after it).
constexpr size_t kMaxPending = 32;

// The ports of this process, served while one of its sends waits. Only
// the user-interface thread touches it. A forked child inherits the list
// but not the right to serve the parent's sockets: the owner's process id
// guards it.
struct PortList {
  pid_t owner = 0;
  std::vector<CopyDataPort*> ports;
};
PortList& Ports() {
  static PortList list;
  return list;
}

bool FolderIsPrivate(const std::string& folder) {
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

std::string SocketPath(HWND window) {
  const std::string folder = CopyDataFolder();
  if (folder.empty()) return {};
  return folder + "/" + std::to_string(window);
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Waits until the descriptor is ready for `events`, up to the deadline.
bool WaitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd entry{fd, events, 0};
    const int rc = poll(&entry, 1, static_cast<int>(left.count()));
    if (rc > 0) return true;
    if (rc < 0 && errno != EINTR) return false;
  }
}

bool ReadAll(int fd, void* bytes, size_t count, std::chrono::steady_clock::time_point deadline) {
  auto* at = static_cast<uint8_t*>(bytes);
  while (count > 0) {
    if (!WaitFor(fd, POLLIN, deadline)) return false;
    const ssize_t got = read(fd, at, count);
    if (got == 0) return false;
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return false;
    }
    at += got;
    count -= static_cast<size_t>(got);
  }
  return true;
}

bool WriteAll(int fd, const void* bytes, size_t count) {
  const auto* at = static_cast<const uint8_t*>(bytes);
  while (count > 0) {
    const ssize_t put = send(fd, at, count, MSG_NOSIGNAL);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    at += put;
    count -= static_cast<size_t>(put);
  }
  return true;
}

// The listening ports of this process, to serve while a send waits.
std::vector<CopyDataPort*> OwnPorts() {
  PortList& list = Ports();
  if (list.owner != getpid()) return {};
  std::vector<CopyDataPort*> ports;
  for (CopyDataPort* port : list.ports) {
    if (port->IsListening()) ports.push_back(port);
  }
  return ports;
}

// Serves the port of `window` when it is still open (a handler run before
// may have closed it): its waiting connections (fd -1) or what arrived on
// one of its pending connections.
void ServeIfOpen(HWND window, int fd) {
  for (CopyDataPort* port : OwnPorts()) {
    if (port->Window() != window) continue;
    if (fd < 0) {
      port->AcceptWaiting();
    } else {
      port->ReadPending(fd);
    }
    return;
  }
}

// Waits for the answer on `fd`, serving this process's own ports meanwhile.
std::optional<LRESULT> AwaitAnswer(int fd) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerLimitMs);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    std::vector<pollfd> entries{{fd, POLLIN, 0}};
    std::vector<std::pair<HWND, int>> served;  // the port's window, the pending connection or -1
    for (CopyDataPort* port : OwnPorts()) {
      port->DropExpired();
      entries.push_back({port->ListenFd(), POLLIN, 0});
      served.emplace_back(port->Window(), -1);
      for (int pending : port->PendingFds()) {
        entries.push_back({pending, POLLIN, 0});
        served.emplace_back(port->Window(), pending);
      }
    }
    const int waitMs = static_cast<int>(std::min<long long>(left.count(), kExpiryCheckMs));
    const int rc = poll(entries.data(), entries.size(), waitMs);
    if (rc < 0 && errno != EINTR) return std::nullopt;
    if (rc <= 0) continue;
    if (entries[0].revents != 0) {
      int64_t answer = 0;
      if (!ReadAll(fd, &answer, sizeof(answer), deadline)) return std::nullopt;
      return answer;
    }
    for (size_t i = 1; i < entries.size(); ++i) {
      if (entries[i].revents != 0) ServeIfOpen(served[i - 1].first, served[i - 1].second);
    }
  }
}

}  // namespace

std::string CopyDataFolder() {
  std::string folder;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && *runtime == '/') {
    folder = std::string(runtime) + "/hollis-copydata";
  } else {
    folder = "/tmp/hollis-copydata-" + std::to_string(getuid());
  }
  if (!CreatePrivateFolders(folder)) return {};
  return FolderIsPrivate(folder) ? folder : std::string();
}

// A connection whose request is still arriving: the sender's credentials,
// the bytes so far, and what watches it on the event loop.
struct CopyDataPort::Pending {
  int fd = -1;
  ucred peer{};
  std::vector<uint8_t> bytes;
  std::chrono::steady_clock::time_point deadline;
  QSocketNotifier* notifier = nullptr;
  QTimer* timer = nullptr;

  // Stops watching; the watchers may be in their own signal, so they go
  // once the event loop is back.
  void Disarm() {
    notifier->setEnabled(false);
    notifier->deleteLater();
    timer->stop();
    timer->deleteLater();
  }
  // The bytes the request still lacks: the head, then its data.
  size_t Missing() const {
    if (bytes.size() < kHeadSize) return kHeadSize - bytes.size();
    uint32_t length = 0;
    std::memcpy(&length, bytes.data() + 4, sizeof length);
    return kHeadSize + length - bytes.size();
  }
};

CopyDataPort::CopyDataPort(HWND window, Handler handler, int requestLimitMs)
    : window_(window), handler_(std::move(handler)), requestLimit_(requestLimitMs) {
  path_ = SocketPath(window);
  sockaddr_un address{};
  if (!FillAddress(path_, address)) return;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return;
  // A socket file left by a crashed program of an earlier run under the
  // same handle is replaced.
  unlink(path_.c_str());
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 || listen(fd, 16) != 0) {
    close(fd);
    return;
  }
  chmod(path_.c_str(), 0600);
  listenFd_ = fd;
  notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read);
  QObject::connect(notifier_, &QSocketNotifier::activated, [this] { AcceptWaiting(); });
  PortList& list = Ports();
  if (list.owner != getpid()) list = PortList{getpid(), {}};
  list.ports.push_back(this);
}

CopyDataPort::~CopyDataPort() {
  PortList& list = Ports();
  std::erase(list.ports, this);
  for (const auto& pending : pending_) {
    pending->Disarm();
    close(pending->fd);
  }
  delete notifier_;
  if (listenFd_ < 0) return;
  close(listenFd_);
  unlink(path_.c_str());
}

std::vector<int> CopyDataPort::PendingFds() const {
  std::vector<int> fds;
  for (const auto& pending : pending_) fds.push_back(pending->fd);
  return fds;
}

void CopyDataPort::AcceptWaiting() {
  if (listenFd_ < 0) return;
  for (;;) {
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    auto pending = std::make_unique<Pending>();
    pending->fd = fd;
    socklen_t peerSize = sizeof(pending->peer);
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &pending->peer, &peerSize) != 0 || pending->peer.uid != getuid()) {
      close(fd);
      continue;
    }
    if (pending_.size() >= kMaxPending) Drop(pending_.front()->fd);
    pending->deadline = std::chrono::steady_clock::now() + requestLimit_;
    pending->notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
    QObject::connect(pending->notifier, &QSocketNotifier::activated, [this, fd] { ReadPending(fd); });
    pending->timer = new QTimer;
    pending->timer->setSingleShot(true);
    QObject::connect(pending->timer, &QTimer::timeout, [this, fd] { Drop(fd); });
    pending->timer->start(requestLimit_);
    pending_.push_back(std::move(pending));
  }
}

void CopyDataPort::ReadPending(int fd) {
  auto found = std::find_if(pending_.begin(), pending_.end(), [fd](const auto& pending) { return pending->fd == fd; });
  if (found == pending_.end()) return;
  Pending& pending = **found;
  for (size_t missing = pending.Missing(); missing > 0; missing = pending.Missing()) {
    uint8_t chunk[16384];
    const ssize_t got = read(fd, chunk, std::min(missing, sizeof chunk));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;  // the rest comes later
    if (got <= 0) {
      Drop(fd);
      return;
    }
    pending.bytes.insert(pending.bytes.end(), chunk, chunk + got);
    uint32_t length = 0;
    if (pending.bytes.size() >= kHeadSize) std::memcpy(&length, pending.bytes.data() + 4, sizeof length);
    if (length > kMaxCopyDataBytes) {
      Drop(fd);
      return;
    }
  }
  // The request is whole: it leaves the pending list before the handler
  // runs, which may serve this port again or destroy it.
  const std::unique_ptr<Pending> taken = std::move(*found);
  pending_.erase(found);
  taken->Disarm();
  CopyDataMessage message;
  message.senderPid = taken->peer.pid;
  message.senderUid = taken->peer.uid;
  std::memcpy(&message.tag, taken->bytes.data(), sizeof message.tag);
  message.data = std::span<const uint8_t>(taken->bytes).subspan(kHeadSize);
  const Handler handler = handler_;
  const int64_t result = handler ? handler(message) : 0;
  WriteAll(fd, &result, sizeof(result));
  close(fd);
}

void CopyDataPort::DropExpired() {
  const auto now = std::chrono::steady_clock::now();
  std::vector<int> expired;
  for (const auto& pending : pending_) {
    if (pending->deadline <= now) expired.push_back(pending->fd);
  }
  for (int fd : expired) Drop(fd);
}

void CopyDataPort::Drop(int fd) {
  auto found = std::find_if(pending_.begin(), pending_.end(), [fd](const auto& pending) { return pending->fd == fd; });
  if (found == pending_.end()) return;
  (*found)->Disarm();
  close(fd);
  pending_.erase(found);
}

std::optional<LRESULT> SendCopyData(HWND target, uint32_t tag, std::span<const uint8_t> data) {
  if (target <= 0 || data.size() > kMaxCopyDataBytes) return std::nullopt;
  sockaddr_un address{};
  if (!FillAddress(SocketPath(target), address)) return std::nullopt;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  std::optional<LRESULT> result;
  const uint32_t head[2] = {tag, static_cast<uint32_t>(data.size())};
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
      WriteAll(fd, head, sizeof(head)) && WriteAll(fd, data.data(), data.size())) {
    result = AwaitAnswer(fd);
  }
  close(fd);
  return result;
}

}  // namespace platform
