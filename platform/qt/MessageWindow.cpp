#include "platform/qt/MessageWindow.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>

namespace platform {
namespace {

// Bits that every process id of this machine fits in; the counter takes the
// remaining bits of a positive 32-bit handle.
int PidBits() {
  static const int bits = [] {
    long pidMax = 4194304;  // the kernel's upper limit
    if (FILE* file = std::fopen("/proc/sys/kernel/pid_max", "r")) {
      if (std::fscanf(file, "%ld", &pidMax) != 1) pidMax = 4194304;
      std::fclose(file);
    }
    int n = 1;
    while (n < 22 && (1L << n) < pidMax) ++n;
    return n;
  }();
  return bits;
}

struct Registry {
  std::mutex mutex;
  std::map<HWND, MessageWindow*> windows;
  uint32_t counter = 0;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

HWND Register(MessageWindow* window) {
  Registry& registry = TheRegistry();
  const int counterBits = 31 - PidBits();
  const uint32_t counterMask = (1u << counterBits) - 1;
  const uint32_t pidPart = static_cast<uint32_t>(getpid()) << counterBits;
  std::lock_guard lock(registry.mutex);
  // A wrapped counter skips handles still in use by this process.
  for (uint32_t tries = 0; tries <= counterMask; ++tries) {
    registry.counter = (registry.counter + 1) & counterMask;
    const HWND handle = static_cast<HWND>(pidPart | registry.counter);
    if (handle != 0 && registry.windows.emplace(handle, window).second) return handle;
  }
  std::fputs("out of window handles\n", stderr);
  std::abort();
}

}  // namespace

struct MessageWindow::Timers {
  std::map<uint32_t, std::unique_ptr<QTimer>> byId;
};

MessageWindow::MessageWindow() : m_handle(Register(this)), m_timers(new Timers) {}

MessageWindow::~MessageWindow() {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  registry.windows.erase(m_handle);
}

bool MessageWindow::SetTimer(uint32_t id, int elapseMs) {
  if (elapseMs < 0) return false;
  auto& timer = m_timers->byId[id];
  if (!timer) {
    timer = std::make_unique<QTimer>();
    QObject::connect(timer.get(), &QTimer::timeout, [this, id] { OnTimer(id); });
  }
  timer->start(elapseMs);
  return true;
}

bool MessageWindow::KillTimer(uint32_t id) {
  auto it = m_timers->byId.find(id);
  if (it == m_timers->byId.end()) return false;
  // The timer may be the one whose tick is running: stop it now, free it
  // once control is back in the event loop.
  it->second->stop();
  it->second.release()->deleteLater();
  m_timers->byId.erase(it);
  return true;
}

LRESULT MessageWindow::WindowProc(uint32_t, WPARAM, LPARAM) { return 0; }

void MessageWindow::OnTimer(uint32_t) {}

MessageWindow* MessageWindow::FromHandle(HWND handle) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  auto it = registry.windows.find(handle);
  return it == registry.windows.end() ? nullptr : it->second;
}

LRESULT SendMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
  MessageWindow* target = MessageWindow::FromHandle(window);
  return target ? target->WindowProc(message, wParam, lParam) : 0;
}

namespace {

// Posted messages wait in this queue, in the order they were posted, until
// the user-interface thread delivers them. The queue's lock hands each one
// over from the posting thread, so everything that thread wrote before it
// posted is seen by the handler; the call queued to the event loop only
// wakes the delivery and carries nothing of its own.
struct PostedMessage {
  HWND window;
  uint32_t message;
  WPARAM wParam;
  LPARAM lParam;
};

struct PostQueue {
  std::mutex mutex;
  std::deque<PostedMessage> messages;
};

PostQueue& ThePostQueue() {
  static PostQueue queue;
  return queue;
}

// One wake-up is queued for each message, so each delivers the oldest.
void DeliverPosted() {
  PostQueue& queue = ThePostQueue();
  PostedMessage next;
  {
    std::lock_guard lock(queue.mutex);
    if (queue.messages.empty()) return;
    next = queue.messages.front();
    queue.messages.pop_front();
  }
  // The handle is looked up again at delivery: the window may be gone.
  SendMessage(next.window, next.message, next.wParam, next.lParam);
}

}  // namespace

bool PostMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (!MessageWindow::FromHandle(window)) return false;
  PostQueue& queue = ThePostQueue();
  std::lock_guard lock(queue.mutex);
  QCoreApplication* application = QCoreApplication::instance();
  if (!application) return false;
  queue.messages.push_back({window, message, wParam, lParam});
  // Queued under the lock, which the delivery takes after it: the poster
  // is done with the wake-up before the user-interface thread frees it.
  // A lambda without captures, so the wake-up holds nothing to read.
  QMetaObject::invokeMethod(application, [] { DeliverPosted(); }, Qt::QueuedConnection);
  return true;
}

}  // namespace platform
