#include "platform/qt/CopyData.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/PrivateFolder.h"

namespace platform {
namespace {

// How long a sender waits for its answer, and a receiver for the rest of a
// request that has begun to arrive.
constexpr int kAnswerLimitMs = 15000;
constexpr int kRequestLimitMs = 5000;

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

// Reads one request from a connected sender, hands it on and answers.
void ServeConnection(int fd, const CopyDataPort::Handler& handler) {
  ucred peer{};
  socklen_t peerSize = sizeof(peer);
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &peerSize) != 0) return;
  if (peer.uid != getuid()) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRequestLimitMs);
  uint32_t head[2] = {0, 0};
  if (!ReadAll(fd, head, sizeof(head), deadline)) return;
  if (head[1] > kMaxCopyDataBytes) return;
  std::vector<uint8_t> data(head[1]);
  if (!ReadAll(fd, data.data(), data.size(), deadline)) return;
  CopyDataMessage message;
  message.senderPid = peer.pid;
  message.senderUid = peer.uid;
  message.tag = head[0];
  message.data = data;
  const int64_t result = handler ? handler(message) : 0;
  WriteAll(fd, &result, sizeof(result));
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

// Serves the port of `window` when it is still open: a handler run before
// may have closed it.
void ServeIfOpen(HWND window) {
  for (CopyDataPort* port : OwnPorts()) {
    if (port->Window() != window) continue;
    port->ServeOne();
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
    std::vector<HWND> windows;
    for (CopyDataPort* port : OwnPorts()) {
      entries.push_back({port->ListenFd(), POLLIN, 0});
      windows.push_back(port->Window());
    }
    const int rc = poll(entries.data(), entries.size(), static_cast<int>(left.count()));
    if (rc < 0 && errno != EINTR) return std::nullopt;
    if (rc <= 0) continue;
    if (entries[0].revents != 0) {
      int64_t answer = 0;
      if (!ReadAll(fd, &answer, sizeof(answer), deadline)) return std::nullopt;
      return answer;
    }
    for (size_t i = 1; i < entries.size(); ++i) {
      if (entries[i].revents != 0) ServeIfOpen(windows[i - 1]);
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

CopyDataPort::CopyDataPort(HWND window, Handler handler) : window_(window), handler_(std::move(handler)) {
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
  QObject::connect(notifier_, &QSocketNotifier::activated, [this] { ServeOne(); });
  PortList& list = Ports();
  if (list.owner != getpid()) list = PortList{getpid(), {}};
  list.ports.push_back(this);
}

CopyDataPort::~CopyDataPort() {
  PortList& list = Ports();
  std::erase(list.ports, this);
  delete notifier_;
  if (listenFd_ < 0) return;
  close(listenFd_);
  unlink(path_.c_str());
}

void CopyDataPort::ServeOne() {
  if (listenFd_ < 0) return;
  const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return;
  // The handler may send itself and so serve this port again: keep a copy
  // in case it also destroys the port.
  const Handler handler = handler_;
  ServeConnection(fd, handler);
  close(fd);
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
