// A non-blocking TCP socket whose events arrive as callbacks on the event
// loop of the user-interface thread, in the manner of the class library's
// asynchronous socket: OnConnect(error) when a connect finishes, OnReceive
// when bytes can be read, OnSend when bytes can be written again, OnClose
// when the peer closed or the link broke. Error codes are errno values.
#pragma once

#include <cerrno>
#include <memory>
#include <string>

namespace platform {

class AsyncSocket {
 public:
  // The error of an operation that has started and will finish later.
  static constexpr int kWouldBlock = EWOULDBLOCK;

  AsyncSocket();
  virtual ~AsyncSocket();
  AsyncSocket(const AsyncSocket&) = delete;
  AsyncSocket& operator=(const AsyncSocket&) = delete;

  // Creates a non-blocking TCP stream socket that reports every event.
  bool Create();

  // Starts connecting to host (a dotted address or a name) and port.
  // Always finishes through OnConnect: the result is false with
  // GetLastError() == kWouldBlock when the connect is under way, false
  // with another error when it could not start.
  bool Connect(const std::string& host, int port);

  // Sends what the network takes now; -1 with GetLastError() == kWouldBlock
  // when it takes nothing (an OnSend follows when it can take more).
  virtual int Send(const void* data, int length);
  // Reads what has arrived; -1 with kWouldBlock when nothing has, 0 when
  // the peer closed.
  virtual int Receive(void* buffer, int size);
  // Closes the handle; no callback follows. Safe to call twice.
  virtual void Close();

  // Re-arms the notifications: an OnSend follows once the socket can write.
  void AsyncSelect();

  int GetLastError() const { return m_lastError; }
  // The socket handle, -1 when there is none.
  int Handle() const { return m_fd; }

  virtual void OnConnect(int error);
  virtual void OnReceive(int error);
  virtual void OnSend(int error);
  virtual void OnClose(int error);

  // Closes and deletes a socket; when called from inside one of the
  // socket's own callbacks, the deletion waits until that callback has
  // returned.
  static void Dispose(std::unique_ptr<AsyncSocket> socket);

 private:
  struct Notifiers;
  friend struct Notifiers;

  int m_fd = -1;
  int m_lastError = 0;
  bool m_connecting = false;
  int m_dispatchDepth = 0;
  bool m_disposed = false;
  std::unique_ptr<Notifiers> m_notifiers;
};

}  // namespace platform
