// Message windows: objects addressed by a machine-unique handle that
// receive posted and sent messages and timer ticks on the event loop of the
// user-interface thread.
#pragma once

#include <memory>

#include "platform/qt/WindowMessages.h"

namespace platform {

class MessageWindow {
 public:
  MessageWindow();
  virtual ~MessageWindow();
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

  // The handle: the process id in the high bits and a counter in the low
  // bits, so no two live windows on the machine share one.
  HWND GetHandle() const { return m_handle; }

  // Starts (or restarts) timer `id`; OnTimer(id) runs every `elapseMs`
  // milliseconds until KillTimer. Returns false for a negative interval.
  bool SetTimer(uint32_t id, int elapseMs);
  // Stops timer `id`; false when it was not running.
  bool KillTimer(uint32_t id);

  // Handles a message sent or posted to this window.
  virtual LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam);
  virtual void OnTimer(uint32_t id);

  // The window with this handle in this process, or null.
  static MessageWindow* FromHandle(HWND handle);

 private:
  struct Timers;
  HWND m_handle;
  std::unique_ptr<Timers> m_timers;
};

// Calls the window's WindowProc at once and returns its result; 0 when no
// window of this process has the handle. User-interface thread only.
LRESULT SendMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);

// Queues the message for the window on the user-interface thread's event
// loop; callable from any thread. False when no window has the handle (a
// window closed before delivery drops the message).
bool PostMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);

}  // namespace platform
