// Copy-data messages between the programs of one user: a block of bytes
// and a 32-bit tag sent synchronously to a window handle, which answers
// with a result.
//
// Each receiving window listens on a Unix-domain socket named after its
// handle in a folder that only the current user may enter (mode 0700,
// owned by the user), so no other user's process can reach it.
//
//   request  u32 tag, u32 length, length bytes
//   answer   i64 result
//
// While a sender waits for its answer it serves the copy-data messages
// sent to its own windows, as a synchronous send between two programs
// must: a receiver that answers by sending back does not dead-lock.
//
// A receiver reads its requests as they arrive, on the event loop, and
// never waits for a sender. A real sender writes its whole request right
// after it connects, so each wake-up accepts every waiting connection and
// answers the requests that are already whole at once. The rest wait for
// their bytes without costing the event loop anything, at most a small
// number at a time: when a newer one needs room, the oldest that has sent
// nothing goes first (else the oldest), and each is closed unanswered when
// its request is not whole within the request time limit. So a flood of
// connections that send nothing, or only part of a request, cannot keep
// a real request out.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/qt/WindowMessages.h"

class QSocketNotifier;
class QTimer;

namespace platform {

// Largest block a copy-data message carries; longer requests are refused.
inline constexpr uint32_t kMaxCopyDataBytes = 1u << 20;
// How long a receiver waits for the rest of a request that has begun.
inline constexpr int kCopyDataRequestLimitMs = 5000;

struct CopyDataMessage {
  int senderPid = 0;  // the sending process, as the kernel reports it
  uint32_t senderUid = 0;
  uint32_t tag = 0;
  std::span<const uint8_t> data;  // valid only during the call
};

// The per-user folder of the sockets: $XDG_RUNTIME_DIR/hollis-copydata,
// else /tmp/hollis-copydata-<uid>. Empty when it cannot be made private
// (created 0700 if missing; an existing one must be ours, a real folder and
// closed to others).
std::string CopyDataFolder();

class CopyDataPort {
 public:
  using Handler = std::function<LRESULT(const CopyDataMessage&)>;
  // Listens for the messages sent to `window`. Messages of another user
  // are dropped before the handler sees them; a connection whose request
  // is not whole within `requestLimitMs` is closed unanswered.
  CopyDataPort(HWND window, Handler handler, int requestLimitMs = kCopyDataRequestLimitMs);
  ~CopyDataPort();
  CopyDataPort(const CopyDataPort&) = delete;
  CopyDataPort& operator=(const CopyDataPort&) = delete;

  bool IsListening() const { return listenFd_ >= 0; }
  HWND Window() const { return window_; }
  // Readable while a connection waits to be accepted or a pending request
  // has bytes to read: then Serve() does the work. The event loop watches
  // it, and so does a send of this process while it waits for its answer.
  int WaitFd() const { return epollFd_; }
  // The connections whose requests are still arriving.
  size_t PendingCount() const { return pending_.size(); }
  // Reads what arrived on the pending connections and accepts the waiting
  // ones; each whole request is handled and answered. The handler may
  // destroy the port.
  void Serve();
  // Closes the pending connections past their time limit.
  void DropExpired();

 private:
  struct Pending;
  void AcceptWaiting();
  void ReadPending(int fd);
  void MakeRoom();

  HWND window_;
  Handler handler_;
  std::chrono::milliseconds requestLimit_;
  int listenFd_ = -1;
  // Watches the listening socket and every pending connection.
  int epollFd_ = -1;
  std::string path_;
  QSocketNotifier* notifier_ = nullptr;
  QTimer* expiry_ = nullptr;
  std::vector<std::unique_ptr<Pending>> pending_;
  // Expires with the port: a handler may destroy it while it is serving.
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

// Sends the block to the window and returns its result; nullopt when no
// window listens under that handle or it gave no answer within the time
// limit.
std::optional<LRESULT> SendCopyData(HWND target, uint32_t tag, std::span<const uint8_t> data);

}  // namespace platform
