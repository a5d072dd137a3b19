// The root of the sessions that talk to trade gateways: one asynchronous
// socket (with optional proxy), the window that receives the session's
// events, and the translation of socket events into WM_SESSION_NOTIFY
// messages sent to that window. Everything runs on the user-interface
// thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/JYDSocket.h"
#include "platform/qt/WindowMessages.h"

namespace JY {

class CJYSession : public CJYSocketOwner {
 public:
  CJYSession();
  virtual ~CJYSession();
  CJYSession(const CJYSession&) = delete;
  CJYSession& operator=(const CJYSession&) = delete;

  // Replaces the socket by a new one and starts connecting to host:port
  // (through the stored proxy). 1 when the connect is under way (0x1001
  // sent), 0 when it could not start (no message).
  virtual int Open(platform::HWND ownerWindow, const std::string& host, int port);
  // Takes up to count bytes from the receive queue; 0 without a socket.
  virtual int Receive(void* buffer, int count);
  // Queues the bytes when connected: count, or -1 when memory ran out;
  // 0 (nothing queued) when not connected.
  virtual int Send(const void* bytes, int count);
  void OnClose() override;
  void OnReceive() override;
  void OnConnect(int error) override;

  bool IsConnected() const override;
  // Closes a connected session (OnClose follows); the socket's result, 1,
  // or 0 when there was nothing to close.
  int Close();
  // Stored for the next Open. Each program maps its own mode numbers.
  void SetProxy(ProxyMode mode, const std::string& host, int port, bool userCheck,
                const std::string& user, const std::string& password);
  bool IsEnded() const { return m_ended; }
  void SetEnded() override { m_ended = true; }
  int GetSessionId() const override { return m_sessionId; }
  void SetSessionId(int id) { m_sessionId = id; }
  platform::HWND GetOwnerWindow() const { return m_ownerWindow; }
  void SetOwnerWindow(platform::HWND window) { m_ownerWindow = window; }

 protected:
  // Sends WM_SESSION_NOTIFY to the owner window.
  platform::LRESULT Notify(uint32_t code, platform::LPARAM lParam) const;
  CJYDSocket* Socket() const { return m_socket.get(); }
  int QueuedBytes() const { return m_socket ? m_socket->GetRecvQueueSize() : 0; }

 private:
  std::unique_ptr<CJYDSocket> m_socket;
  int m_sessionId = -1;
  platform::HWND m_ownerWindow = 0;
  bool m_connected = false;
  bool m_ended = false;
  ProxySettings m_proxy;
};

}  // namespace JY
