#include "common/DSocketBase.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>
#include <string_view>

#include "common/Base64Coding.h"

namespace {

// SOCKS5 (RFC 1928, RFC 1929) bytes.
constexpr unsigned char kSocksVersion = 5;
constexpr unsigned char kSocksNoAuth = 0;
constexpr unsigned char kSocksUserPassword = 2;
constexpr unsigned char kSocksConnect = 1;
constexpr unsigned char kSocksIpv4 = 1;
constexpr unsigned char kSocksDomain = 3;
constexpr unsigned char kSocksIpv6 = 4;
constexpr int kSocksReplyMax = 600;
// A proxy's answer to CONNECT is a status line and a few headers; one that
// has not ended by this size is not an answer.
constexpr int kHttpAnswerMax = 8192;

// True when the status line of an HTTP answer carries the code 200.
bool StatusIs200(std::string_view line) {
  if (line.substr(0, 5) != "HTTP/") return false;
  const size_t space = line.find(' ');
  if (space == std::string_view::npos) return false;
  const std::string_view rest = line.substr(space + 1);
  return rest.substr(0, 3) == "200" &&
         (rest.size() == 3 || rest[3] == ' ' || rest[3] == '\r' || rest[3] == '\n');
}

// Length of the end of an HTTP header block ending at `text`, or npos.
size_t HeaderEnd(std::string_view text) {
  const size_t crlf = text.find("\r\n\r\n");
  const size_t lf = text.find("\n\n");
  if (crlf != std::string_view::npos && (lf == std::string_view::npos || crlf < lf))
    return crlf + 4;
  if (lf != std::string_view::npos) return lf + 2;
  return std::string_view::npos;
}

}  // namespace

void DSocketBase::SetProxy(ProxyMode mode, const std::string& proxyHost, int proxyPort,
                           bool userCheck, const std::string& user, const std::string& password) {
  SetProxy(ProxySettings{mode, proxyHost, proxyPort, userCheck, user, password});
}

bool DSocketBase::Connect(const std::string& host, int port) {
  m_negotiated = false;
  m_host = host;
  m_port = port;
  TraceConnect();
  if (m_proxy.mode != ProxyMode::None) return AsyncSocket::Connect(m_proxy.host, m_proxy.port);
  return AsyncSocket::Connect(host, port);
}

int DSocketBase::Send(const void* data, int length) {
  const bool wasEmpty = m_sendQueue.IsEmpty();
  if (!m_sendQueue.Append(data, length)) {
    Close();
    return -1;
  }
  // A non-empty queue already waits for its write notification.
  if (wasEmpty) AsyncSelect();
  return length;
}

int DSocketBase::Receive(void* buffer, int size) {
  return m_recvQueue ? m_recvQueue->Take(buffer, size) : 0;
}

int DSocketBase::PeekRecvQueue(int offset, void* buffer, int size) const {
  return m_recvQueue ? m_recvQueue->Peek(offset, buffer, size) : 0;
}

void DSocketBase::Unread(const void* data, int length) {
  if (!m_recvQueue) m_recvQueue = std::make_unique<CByteQueue>();
  if (!m_recvQueue->Append(data, length)) Close();
}

void DSocketBase::Close() {
  AsyncSocket::Close();
  ClearSendQueue();
  m_connected = false;
}

ProxyMode DSocketBase::StartProxyNegotiation() {
  if (m_proxy.mode == ProxyMode::Http) SendHttpConnect();
  if (m_proxy.mode == ProxyMode::Socks5) SendSocks5Greeting();
  return m_proxy.mode;
}

ProxyMode DSocketBase::OnProxyReply() {
  if (m_proxy.mode == ProxyMode::Http) CheckHttpConnectReply();
  if (m_proxy.mode == ProxyMode::Socks5) OnSocks5Reply();
  return m_proxy.mode;
}

void DSocketBase::OnReceive(int) {
  if (m_inOwnerReceive) return;
  char buffer[kReadChunk];
  const int n = AsyncSocket::Receive(buffer, sizeof buffer);
  if (n == 0 || (n < 0 && GetLastError() != kWouldBlock)) {
    // The link is gone: an owner that had it up hears so, as of a peer close.
    const bool told = m_connected && m_negotiated;
    const int error = n == 0 ? 0 : GetLastError();
    Close();
    if (told) DSocketBase::OnClose(error);
    return;
  }
  if (n > 0) {
    if (!m_recvQueue) m_recvQueue = std::make_unique<CByteQueue>();
    if (!m_recvQueue->Append(buffer, n)) Close();
  }
  if (m_proxy.mode != ProxyMode::None && !m_negotiated) {
    OnProxyReply();
    return;
  }
  m_inOwnerReceive = true;
  OwnerReceive();
  m_inOwnerReceive = false;
}

void DSocketBase::OnSend(int) {
  int length;
  while (const char* data = m_sendQueue.Front(&length)) {
    const int sent = AsyncSocket::Send(data, length);
    if (sent < 0) {
      // Would-block: the next write notification goes on from here.
      if (GetLastError() == kWouldBlock) return;
      // On loopback a peer that closed answers the first bytes sent with a
      // reset at once, so a later send of the same batch fails before the
      // end of the stream was read: an owner that had the link up hears of
      // it as of a peer close, not never.
      const bool told = m_connected && m_negotiated;
      const int error = GetLastError();
      Close();
      if (told) DSocketBase::OnClose(error);
      return;
    }
    m_sendQueue.Drop(sent);
  }
}

void DSocketBase::OnConnect(int error) {
  ClearSendQueue();
  m_recvQueue.reset();
  if (error != 0) {
    ConnectFailed(error);
    return;
  }
  m_inOwnerReceive = false;
  m_connected = true;
  if (StartProxyNegotiation() == ProxyMode::None) {
    m_negotiated = true;
    OwnerConnect();
  }
}

void DSocketBase::OnClose(int) {
  m_recvQueue.reset();
  m_connected = false;
  OwnerClose();
}

void DSocketBase::Negotiated() {
  m_negotiated = true;
  OwnerConnect();
  // Bytes the destination sent right behind the proxy's answer.
  if (Handle() >= 0 && GetRecvQueueSize() > 0 && !m_inOwnerReceive) {
    m_inOwnerReceive = true;
    OwnerReceive();
    m_inOwnerReceive = false;
  }
}

void DSocketBase::SendHttpConnect() {
  char line[600];
  std::string request;
  if (!m_proxy.userCheck) {
    std::snprintf(line, sizeof line,
                  "CONNECT %s:%d HTTP/1.1\r\nAccept: */*\r\nContent-Type: text/html\r\n"
                  "Proxy-Connection: Keep-Alive\r\nContent-length: 0\r\n\r\n",
                  m_host.c_str(), m_port);
    request = line;
  } else {
    std::snprintf(line, sizeof line, "CONNECT %s:%d HTTP/1.1\r\n", m_host.c_str(), m_port);
    const std::string credentials = m_proxy.user + ":" + m_proxy.password;
    request = line;
    request += "Proxy-Authorization: Basic ";
    request += CBase64Coding().Encode(credentials.data(), credentials.size());
    request += "\r\n\r\n";
  }
  Send(request.data(), static_cast<int>(request.size()));
}

// The status line decides at once; a success is complete with the blank
// line that ends the proxy's header block, which is discarded. Bytes behind
// it already belong to the destination and stay queued.
void DSocketBase::CheckHttpConnectReply() {
  const int waiting = GetRecvQueueSize();
  if (waiting == 0) return;
  std::string text(static_cast<size_t>(waiting), '\0');
  m_recvQueue->Peek(0, text.data(), waiting);
  const size_t lineFeed = text.find('\n');
  if (lineFeed == std::string::npos) return;
  if (!StatusIs200(std::string_view(text).substr(0, lineFeed + 1))) {
    Close();
    return;
  }
  const size_t end = HeaderEnd(text);
  if (end == std::string::npos) {
    if (waiting > kHttpAnswerMax) Close();
    return;
  }
  m_recvQueue->Drop(static_cast<int>(end));
  Negotiated();
}

void DSocketBase::SendSocks5Greeting() {
  // Offers user/password only, with or without the user check; a proxy
  // that needs no authentication answers 05 00 and is accepted.
  const unsigned char greeting[3] = {kSocksVersion, 1, kSocksUserPassword};
  m_socksState = 0;
  Send(greeting, sizeof greeting);
}

void DSocketBase::SendSocks5Connect() {
  unsigned char request[10] = {kSocksVersion, kSocksConnect, 0, kSocksIpv4};
  // The destination must be a dotted address: no name is looked up, and
  // anything else gives 255.255.255.255, which no proxy can reach.
  in_addr address;
  if (inet_pton(AF_INET, m_host.c_str(), &address) != 1) address.s_addr = INADDR_NONE;
  std::memcpy(request + 4, &address.s_addr, 4);
  const uint16_t port = htons(static_cast<uint16_t>(m_port));
  std::memcpy(request + 8, &port, 2);
  m_socksState = 2;
  Send(request, sizeof request);
}

void DSocketBase::OnSocks5Reply() {
  unsigned char reply[kSocksReplyMax];
  const int waiting = GetRecvQueueSize();
  if (m_socksState == 0 || m_socksState == 1) {
    if (waiting < 2) return;
    m_recvQueue->Take(reply, 2);
    if (m_socksState == 0 && reply[0] == kSocksVersion && reply[1] == kSocksNoAuth) {
      SendSocks5Connect();
    } else if (m_socksState == 0 && reply[0] == kSocksVersion && reply[1] == kSocksUserPassword) {
      // Each length travels in one byte.
      if (m_proxy.user.size() > 255 || m_proxy.password.size() > 255) {
        Close();
        return;
      }
      std::string request(1, '\x01');
      request += static_cast<char>(m_proxy.user.size());
      request += m_proxy.user;
      request += static_cast<char>(m_proxy.password.size());
      request += m_proxy.password;
      m_socksState = 1;
      Send(request.data(), static_cast<int>(request.size()));
    } else if (m_socksState == 1 && reply[0] == 1 && reply[1] == 0) {
      SendSocks5Connect();
    } else {
      Close();
    }
    return;
  }
  // State 2: the CONNECT reply, 10 bytes for an IPv4 bound address.
  if (waiting < 10) return;
  m_recvQueue->Peek(0, reply, 10);
  if (reply[0] != kSocksVersion || reply[1] != 0) {
    Close();
    return;
  }
  int length = 10;
  if (reply[3] == kSocksIpv6) length = 22;
  if (reply[3] == kSocksDomain) length = 7 + reply[4];
  if (waiting < length) return;
  m_recvQueue->Drop(length);
  Negotiated();
}
