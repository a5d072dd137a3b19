#include "common/JYDSocket.h"

#include "platform/Trace.h"

namespace JY {

void CJYDSocket::Close() {
  platform::Trace("Socket Close , SessionID = %d", m_owner->GetSessionId());
  // Asked before closing: the owner's answer depends on this socket.
  const bool ownerConnected = m_owner->IsConnected();
  DSocketBase::Close();
  if (ownerConnected) m_owner->OnClose();
}

void CJYDSocket::OnClose(int error) {
  m_owner->SetEnded();
  DSocketBase::OnClose(error);
}

void CJYDSocket::ConnectFailed(int error) {
  platform::Trace("ConnectError = %d , SessionID = %d", error, m_owner->GetSessionId());
  m_owner->SetEnded();
  m_owner->OnClose();
}

}  // namespace JY
