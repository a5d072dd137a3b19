/*
 * Runs one gateway link for a window. Open builds a socket that has this session as its owner; the
 * socket calls back into OnConnect, OnReceive and OnClose, and these pass the event to the window
 * through Notify. The session counts as connected while both its own flag and the socket say so.
 */
#include "common/JYSession.h"

#include "common/SessionEvents.h"
#include "platform/qt/MessageWindow.h"

namespace JY {

namespace {

void DisposeSocket(std::unique_ptr<CJYDSocket> socket) {
  platform::AsyncSocket::Dispose(std::unique_ptr<platform::AsyncSocket>(socket.release()));
}

}  // namespace

CJYSession::CJYSession() = default;

CJYSession::~CJYSession() { DisposeSocket(std::move(m_socket)); }

int CJYSession::Open(platform::HWND ownerWindow, const std::string& host, int port) {
  m_ownerWindow = ownerWindow;
  // Moved out first: the old socket's close must not count as this
  // session's link going down.
  std::unique_ptr<CJYDSocket> old = std::move(m_socket);
  m_connected = false;
  DisposeSocket(std::move(old));
  m_socket = std::make_unique<CJYDSocket>(this);
  m_socket->SetProxy(m_proxy);
  if (!m_socket->Create()) return 0;
  // A non-blocking connect reports kWouldBlock while it is under way, so that error still counts
  // as a started connect.
  if (!m_socket->Connect(host, port) &&
      m_socket->GetLastError() != platform::AsyncSocket::kWouldBlock) {
    return 0;
  }
  Notify(EV_ON_CONNECTING, 0);
  return 1;
}

int CJYSession::Receive(void* buffer, int count) {
  return m_socket ? m_socket->Receive(buffer, count) : 0;
}

int CJYSession::Send(const void* bytes, int count) {
  if (!IsConnected()) return 0;
  return m_socket->Send(bytes, count);
}

void CJYSession::OnClose() {
  m_connected = false;
  // The qualified call bypasses CJYDSocket::Close, the override that can call back into this
  // method.
  if (m_socket && m_socket->Handle() >= 0) m_socket->DSocketBase::Close();
  Notify(EV_ON_CLOSE, 0);
}

void CJYSession::OnReceive() { Notify(EV_ON_RECEIVING, 0); }

void CJYSession::OnConnect(int error) {
  // Set before the message goes out, so a window that sends from its handler finds the flag up.
  m_connected = error == 0;
  Notify(EV_ON_CONNECT, error);
}

bool CJYSession::IsConnected() const {
  return m_connected && m_socket && m_socket->IsConnected();
}

int CJYSession::Close() {
  if (!m_socket || !m_connected) return 0;
  // The flag must still be set here: the socket asks IsConnected first and skips OnClose when the
  // answer is false.
  m_socket->Close();  // reaches OnClose while the session counts as connected
  m_connected = false;
  return 1;
}

void CJYSession::SetProxy(ProxyMode mode, const std::string& host, int port, bool userCheck,
                          const std::string& user, const std::string& password) {
  m_proxy = ProxySettings{mode, host, port, userCheck, user, password};
}

platform::LRESULT CJYSession::Notify(uint32_t code, platform::LPARAM lParam) const {
  return platform::SendMessage(m_ownerWindow, WM_SESSION_NOTIFY, code, lParam);
}

}  // namespace JY
