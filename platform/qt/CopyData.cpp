#include "platform/qt/CopyData.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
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
// Requests a port receives at once, still arriving. Senders who never
// finish cannot hold more than this.
constexpr size_t kMaxPending = 32;
// Connections that may wait to be accepted, and the most accepted at one
// wake-up.
constexpr int kBacklog = 256;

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
// may have closed it).
void ServeIfOpen(HWND window) {
  for (CopyDataPort* port : OwnPorts()) {
    if (port->Window() != window) continue;
    port->Serve();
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
    std::vector<HWND> served;
    for (CopyDataPort* port : OwnPorts()) {
      port->DropExpired();
      entries.push_back({port->WaitFd(), POLLIN, 0});
      served.push_back(port->Window());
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
      if (entries[i].revents != 0) ServeIfOpen(served[i - 1]);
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

// A connection whose request is still arriving: the sender's credentials
// and the bytes so far. It owns the descriptor.
struct CopyDataPort::Pending {
  enum class Progress { kWaiting, kWhole, kBroken };

  int fd = -1;
  ucred peer{};
  std::vector<uint8_t> bytes;
  std::chrono::steady_clock::time_point deadline;
  bool heard = false;  // bytes wait in the socket, unread

  explicit Pending(int socket) : fd(socket) {}
  ~Pending() { close(fd); }
  Pending(const Pending&) = delete;
  Pending& operator=(const Pending&) = delete;

  // The bytes the request still lacks: the head, then its data.
  size_t Missing() const {
    if (bytes.size() < kHeadSize) return kHeadSize - bytes.size();
    uint32_t length = 0;
    std::memcpy(&length, bytes.data() + 4, sizeof length);
    return kHeadSize + length - bytes.size();
  }
  // Reads what has arrived, never more than the request.
  Progress Receive() {
    for (size_t missing = Missing(); missing > 0; missing = Missing()) {
      uint8_t chunk[16384];
      const ssize_t got = read(fd, chunk, std::min(missing, sizeof chunk));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Progress::kWaiting;
      if (got <= 0) return Progress::kBroken;
      bytes.insert(bytes.end(), chunk, chunk + got);
      uint32_t length = 0;
      if (bytes.size() >= kHeadSize) std::memcpy(&length, bytes.data() + 4, sizeof length);
      if (length > kMaxCopyDataBytes) return Progress::kBroken;
    }
    return Progress::kWhole;
  }
  // Whether the sender has sent anything, read or not yet read. A sender
  // that closed without sending counts as silent.
  bool Heard() {
    if (!bytes.empty() || heard) return true;
    uint8_t byte = 0;
    heard = recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
    return heard;
  }
  // Hands the whole request to `handler` and answers the sender. Touches
  // no port: the handler may destroy the one that received it.
  void Answer(const CopyDataPort::Handler& handler) const {
    CopyDataMessage message;
    message.senderPid = peer.pid;
    message.senderUid = peer.uid;
    std::memcpy(&message.tag, bytes.data(), sizeof message.tag);
    message.data = std::span<const uint8_t>(bytes).subspan(kHeadSize);
    const int64_t result = handler ? handler(message) : 0;
    // Eight bytes into an empty socket: this never waits for the sender.
    WriteAll(fd, &result, sizeof(result));
  }
};

CopyDataPort::CopyDataPort(HWND window, Handler handler, int requestLimitMs)
    : window_(window), handler_(std::move(handler)), requestLimit_(requestLimitMs) {
  path_ = SocketPath(window);
  sockaddr_un address{};
  if (!FillAddress(path_, address)) return;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return;
  const int watch = epoll_create1(EPOLL_CLOEXEC);
  epoll_event listening{};
  listening.events = EPOLLIN;
  listening.data.fd = fd;
  // A socket file left by a crashed program of an earlier run under the
  // same handle is replaced.
  unlink(path_.c_str());
  if (watch < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
      listen(fd, kBacklog) != 0 || epoll_ctl(watch, EPOLL_CTL_ADD, fd, &listening) != 0) {
    if (watch >= 0) close(watch);
    close(fd);
    return;
  }
  chmod(path_.c_str(), 0600);
  listenFd_ = fd;
  epollFd_ = watch;
  notifier_ = new QSocketNotifier(watch, QSocketNotifier::Read);
  QObject::connect(notifier_, &QSocketNotifier::activated, [this] { Serve(); });
  expiry_ = new QTimer;
  expiry_->setInterval(std::min(requestLimitMs, kExpiryCheckMs));
  QObject::connect(expiry_, &QTimer::timeout, [this] { DropExpired(); });
  PortList& list = Ports();
  if (list.owner != getpid()) list = PortList{getpid(), {}};
  list.ports.push_back(this);
}

CopyDataPort::~CopyDataPort() {
  PortList& list = Ports();
  std::erase(list.ports, this);
  pending_.clear();
  delete expiry_;
  delete notifier_;
  if (listenFd_ < 0) return;
  close(epollFd_);
  close(listenFd_);
  unlink(path_.c_str());
}

void CopyDataPort::Serve() {
  if (epollFd_ < 0) return;
  epoll_event events[kMaxPending + 1];
  const int count = epoll_wait(epollFd_, events, std::size(events), 0);
  const std::weak_ptr<int> alive = life_;
  bool waiting = false;
  for (int i = 0; i < count; ++i) {
    if (events[i].data.fd == listenFd_) {
      waiting = true;
      continue;
    }
    ReadPending(events[i].data.fd);
    if (alive.expired()) return;
  }
  if (waiting) AcceptWaiting();
}

void CopyDataPort::AcceptWaiting() {
  const std::weak_ptr<int> alive = life_;
  // At most a backlog's worth at a time: a flood faster than this loop
  // must not hold the event loop in it.
  for (int accepted = 0; accepted < kBacklog; ++accepted) {
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) break;
    auto pending = std::make_unique<Pending>(fd);
    socklen_t peerSize = sizeof(pending->peer);
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &pending->peer, &peerSize) != 0 || pending->peer.uid != getuid()) {
      continue;
    }
    pending->deadline = std::chrono::steady_clock::now() + requestLimit_;
    const Pending::Progress progress = pending->Receive();
    if (progress == Pending::Progress::kBroken) continue;
    if (progress == Pending::Progress::kWhole) {
      const Handler handler = handler_;
      pending->Answer(handler);
      if (alive.expired()) return;
      continue;
    }
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    if (epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &event) != 0) continue;
    MakeRoom();
    pending_.push_back(std::move(pending));
  }
  if (!pending_.empty() && !expiry_->isActive()) expiry_->start();
}

void CopyDataPort::ReadPending(int fd) {
  auto found = std::find_if(pending_.begin(), pending_.end(), [fd](const auto& pending) { return pending->fd == fd; });
  if (found == pending_.end()) return;
  const Pending::Progress progress = (*found)->Receive();
  if (progress == Pending::Progress::kWaiting) return;  // the rest comes later
  // The request leaves the pending list before the handler runs, which
  // may serve this port again or destroy it.
  const std::unique_ptr<Pending> taken = std::move(*found);
  pending_.erase(found);
  if (progress == Pending::Progress::kWhole) {
    const Handler handler = handler_;
    taken->Answer(handler);
  }
}

// Makes room for one more pending connection: the oldest that has sent
// nothing goes first, a request under way only when all have begun.
void CopyDataPort::MakeRoom() {
  while (pending_.size() >= kMaxPending) {
    auto victim = std::find_if(pending_.begin(), pending_.end(), [](const auto& pending) { return !pending->Heard(); });
    if (victim == pending_.end()) victim = pending_.begin();
    pending_.erase(victim);
  }
}

void CopyDataPort::DropExpired() {
  const auto now = std::chrono::steady_clock::now();
  std::erase_if(pending_, [now](const auto& pending) { return pending->deadline <= now; });
  if (pending_.empty() && expiry_ != nullptr) expiry_->stop();
}

std::optional<LRESULT> SendCopyData(HWND target, uint32_t tag, std::span<const uint8_t> data) {
  if (target <= 0 || data.size() > kMaxCopyDataBytes) return std::nullopt;
  sockaddr_un address{};
  if (!FillAddress(SocketPath(target), address)) return std::nullopt;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  // Connecting waits while the receiver's backlog is full, and writing
  // while it has not read the bytes before: neither waits past the time
  // limit of the answer.
  const timeval limit{kAnswerLimitMs / 1000, 0};
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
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
