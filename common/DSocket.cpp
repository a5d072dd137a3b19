/*
 * Handles the outcome of a connection attempt: a failure is traced with its session index and the
 * reason, and then the owner is closed. ConnectErrorText only looks up the text, and ConnectFailed
 * decides what to do when there is none.
 */
#include "common/DSocket.h"

#include <cerrno>

#include "platform/Trace.h"

const char* CDSocket::ConnectErrorText(int error) {
  // The texts are string literals, so the caller must not free them.
  switch (error) {
    case EFAULT:
      return "The lpSockAddrLen argument is incorrect.";
    case EINVAL:
      return "The socket is already bound to an address.";
    case EMFILE:
      return "No more file descriptors are available.";
    case ENOTSOCK:
      return "The descriptor is a file, not a socket.";
    case EDESTADDRREQ:
      return "A destination address is required.";
    case EAFNOSUPPORT:
      return "Addresses in the specified family cannot be used with this socket.";
    case EADDRINUSE:
      return "The specified address is already in use.";
    case EADDRNOTAVAIL:
      return "The specified address is not available from the local machine.";
    case ENETUNREACH:
      return "The network cannot be reached from this host at this time.";
    case ENOBUFS:
      return "No buffer space is available. The socket cannot be connected.";
    case EISCONN:
      return "The socket is already connected.";
    case ENOTCONN:
      return "The socket is not connected.";
    case ETIMEDOUT:
      return "The attempt to connect timed out without establishing a connection. ";
    case ECONNREFUSED:
      return "The attempt to connect was forcefully rejected.";
    default:
      // Null tells the caller to trace the bare error number instead.
      return nullptr;
  }
}

void CDSocket::ConnectFailed(int error) {
  platform::Trace("OnConnect错误 Session序号 = %d", m_owner->GetSessionIndex());
  if (const char* text = ConnectErrorText(error)) {
    platform::TraceLine(text);
  } else {
    platform::Trace("OnConnect error: %d", error);
  }
  // Closing comes last, after the trace has read the session index from the owner. It happens for
  // every error, known or not.
  m_owner->Close();
}

// Writes the socket handle in hexadecimal.
void CDSocket::TraceConnect() { platform::Trace("SOCKET = %X", static_cast<unsigned>(Handle())); }
