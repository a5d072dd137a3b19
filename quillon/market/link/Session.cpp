#include "quillon/market/link/Session.h"

#include <algorithm>
#include <new>

#include "platform/Trace.h"
#include "quillon/market/records/QuoteProtocol.h"

CSession::CSession() = default;

CSession::~CSession() { DisposeSocket(); }

void CSession::SetProxy(int mode, const std::string& proxyHost, int proxyPort, int userCheck,
                        const std::string& user, const std::string& password) {
  const ProxyMode proxyMode = mode == 1 ? ProxyMode::Http : mode == 2 ? ProxyMode::Socks5 : ProxyMode::None;
  m_proxy = ProxySettings{proxyMode, proxyHost, proxyPort, userCheck != 0, user, password};
}

int CSession::Open(platform::HWND owner, const std::string& host, int port,
                   const std::string& userName, const std::string& loginText) {
  m_userName = userName;
  m_loginText = loginText;
  ResetReader();
  if (m_SessionStatus == s_connecting) {
    platform::Trace("[CSession::Open] m_SessionStatus == s_connecting Return");
    return 1;
  }
  m_hOwner = owner;
  DisposeSocket();
  std::unique_ptr<CDSocket> socket(new (std::nothrow) CDSocket(this));
  if (!socket) return 0;
  socket->SetProxy(m_proxy);
  if (!socket->Create()) return 0;
  m_ps = std::move(socket);
  m_SessionStatus = s_connecting;
  if (!m_ps->Connect(host, port) && m_ps->GetLastError() != CDSocket::kWouldBlock) {
    // Not left "connecting": that would refuse every later Open.
    m_SessionStatus = s_failed;
    return 0;
  }
  Notify(EV_ON_CONNECTING, 0);
  m_host = host;
  m_port = port;
  return 1;
}

int CSession::Receive(void* buffer, int size) { return m_ps ? m_ps->Receive(buffer, size) : 0; }

int CSession::SendPacket(const void* body, int length) {
  if (!IsConnected() || length < 0) return 0;
  std::vector<uint8_t> frame;
  try {
    frame = FrameQuoteBody(body, static_cast<size_t>(length));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return m_ps->Send(frame.data(), static_cast<int>(frame.size()));
}

bool CSession::IsConnected() const { return m_open && m_ps && m_ps->IsConnected(); }

void CSession::Close() {
  if (m_ps) {
    platform::Trace("[CSession::Close()]sessionindex = %d , socket = %x", m_sessionIndex,
                    static_cast<unsigned>(m_ps->Handle()));
  } else {
    platform::Trace("[CSession::Close()]sessionindex = %d , m_ps= NULL", m_sessionIndex);
  }
  CloseLink(EV_ON_CLOSEREMOTE);
}

void CSession::CloseLink(uint32_t event) {
  // A socket still connecting is left alone until the next Open.
  if (m_ps && m_open) {
    DisposeSocket();
    m_open = false;
  }
  m_body.clear();
  m_SessionStatus = s_closed;
  Notify(event, m_sessionIndex);
}

void CSession::OnClose() {
  platform::Trace("[CSession::OnClose()]sessionindex = %d , socket = %x", m_sessionIndex,
                  m_ps ? static_cast<unsigned>(m_ps->Handle()) : 0u);
  PeerClosed(EV_ON_CLOSE);
}

void CSession::PeerClosed(uint32_t event) {
  m_SessionStatus = s_peerClosed;
  m_open = false;
  Notify(event, m_sessionIndex);
  m_body.clear();
}

void CSession::LinkReady(int error) {
  m_emptySinceReady = m_emptySinceBody = 0;
  ResetReader();
  m_open = error == 0;
}

void CSession::OnConnect(int error) {
  if (error == 0) {
    m_SessionStatus = s_connecting;
    if (!m_race || !m_race->IsAnySessionConnected()) {
      // This site is the fastest: it becomes current and logs in.
      if (m_race) m_race->SetCurrentSession(m_sessionIndex);
      platform::Trace("最快站点序号 = %d", m_sessionIndex);
      LinkReady(0);
      Notify(EV_ON_CONNECT, 0);
      const std::vector<uint8_t> login = BuildQuoteLogin(m_loginFlags ? m_loginFlags() : 0,
                                                         m_userName, std::to_string(kBuildNumber));
      SendPacket(login.data(), static_cast<int>(login.size()));
      return;
    }
  } else {
    m_SessionStatus = s_failed;
  }
  // Lost the race, or failed: closes without telling the owner.
  platform::Trace("关闭连接站点序号 = %d", m_sessionIndex);
  m_SessionStatus = s_closed;
  DisposeSocket();
}

void CSession::OnReceive() { ReadFrames(EV_ON_RECEIVE, kBodyLimit, m_resync); }

void CSession::Notify(uint32_t code, platform::LPARAM lParam) {
  platform::SendMessage(m_hOwner, WM_SESSION_NOTIFY, code, lParam);
}

void CSession::ResetReader() {
  m_readState = kHeader;
  m_expected = 0;
  m_scanned = 0;
}

void CSession::DisposeSocket() { platform::AsyncSocket::Dispose(std::move(m_ps)); }

void CSession::Progress(int32_t total, int32_t received) {
  m_progress = SessionProgress{total, received};
  Notify(EV_ON_RECEIVING, reinterpret_cast<platform::LPARAM>(&m_progress));
}

// A body still incomplete stays in the socket's queue; only the bytes that
// came since the last look are searched for the magic, so a large body is
// not copied again on every read.
bool CSession::MagicInNewBytes(int waiting) {
  if (waiting <= 4 || m_scanned > waiting - 5) return false;
  std::vector<uint8_t> fresh(static_cast<size_t>(waiting - m_scanned));
  m_ps->PeekRecvQueue(m_scanned, fresh.data(), static_cast<int>(fresh.size()));
  if (FindQuoteMagic(fresh.data(), 0, fresh.size() - 4) >= 0) return true;
  m_scanned = waiting - 4;
  return false;
}

void CSession::ReadFrames(uint32_t event, uint32_t limit, bool resync) {
  if (!m_ps) return;
  const int waiting = m_ps->GetRecvQueueSize();
  if (waiting < 1) return;
  if (m_readState == kBody && m_expected < limit && static_cast<uint32_t>(waiting) < m_expected &&
      !(resync && MagicInNewBytes(waiting))) {
    Progress(static_cast<int32_t>(m_expected), waiting);
    return;
  }
  std::vector<uint8_t> bytes;
  try {
    bytes.resize(static_cast<size_t>(waiting));
  } catch (const std::bad_alloc&) {
    Close();
    return;
  }
  if (m_ps->Receive(bytes.data(), waiting) < waiting) {
    Close();
    return;
  }
  ParseFrames(bytes, event, limit, resync);
}

// A body at or above the limit is never held: a quote session skips to the
// next magic (keeping 4 bytes, the start of a magic split across reads),
// the information session drops everything until it is closed.
bool CSession::SkipOversize(std::vector<uint8_t>& bytes, size_t* pos, bool resync) {
  const size_t n = bytes.size();
  if (resync && n - *pos > 4) {
    const ptrdiff_t at = FindQuoteMagic(bytes.data(), *pos, n - 4);
    if (at >= 0) {
      *pos = static_cast<size_t>(at);
      m_readState = kHeader;
      return true;
    }
  }
  const size_t keep = resync ? std::min<size_t>(n - *pos, 4) : 0;
  m_ps->Unread(bytes.data() + n - keep, static_cast<int>(keep));
  Progress(static_cast<int32_t>(m_expected), static_cast<int32_t>(keep));
  return false;
}

void CSession::ParseFrames(std::vector<uint8_t>& bytes, uint32_t event, uint32_t limit,
                           bool resync) {
  const CDSocket* socket = m_ps.get();
  const uint8_t* data = bytes.data();
  const size_t n = bytes.size();
  size_t pos = 0;
  // Bytes of the current body searched in earlier reads.
  size_t searched = m_readState == kBody ? static_cast<size_t>(m_scanned) : 0;
  for (;;) {
    const size_t available = n - pos;
    if (m_readState == kBody) {
      if (m_expected >= limit) {
        if (!SkipOversize(bytes, &pos, resync)) return;
        continue;
      }
      const size_t length = m_expected;
      // A magic inside the body means the stream lost bytes: restart there.
      const size_t scanEnd = pos + std::min(available, length);
      if (resync && scanEnd >= pos + 5) {
        const ptrdiff_t at = FindQuoteMagic(data, pos + searched, scanEnd - 4);
        if (at >= 0) {
          pos = static_cast<size_t>(at);
          m_readState = kHeader;
          continue;
        }
      }
      searched = 0;
      if (available < length) {
        m_ps->Unread(data + pos, static_cast<int>(available));
        m_scanned = resync && available > 4 ? static_cast<int>(available - 4) : 0;
        Progress(static_cast<int32_t>(length), static_cast<int32_t>(available));
        return;
      }
      try {
        m_body.assign(data + pos, data + pos + length);
      } catch (const std::bad_alloc&) {
        Close();
        return;
      }
      pos += length;
      m_readState = kHeader;
      m_progress = SessionProgress{static_cast<int32_t>(length), static_cast<int32_t>(length)};
      Notify(event, reinterpret_cast<platform::LPARAM>(&m_progress));
      m_body.clear();
      m_emptySinceBody = 0;
      // The owner may have closed or reopened the session meanwhile.
      if (m_ps.get() != socket || pos == n) return;
      continue;
    }

    if (available < static_cast<size_t>(kQuoteHeaderSize)) {
      m_ps->Unread(data + pos, static_cast<int>(available));
      return;
    }
    const ptrdiff_t at = FindQuoteMagic(data, pos, n - 4);
    if (at < 0) {
      // The last 4 bytes may be the start of a magic split across reads.
      m_ps->Unread(data + n - 4, 4);
      return;
    }
    const size_t header = static_cast<size_t>(at);
    if (n - header < static_cast<size_t>(kQuoteHeaderSize)) {
      m_ps->Unread(data + header, static_cast<int>(n - header));
      return;
    }
    uint32_t length;
    if (!ParseQuoteLength(data + header + 4, &length)) {
      Close();
      return;
    }
    pos = header + kQuoteHeaderSize;
    if (length != 0) {
      m_readState = kBody;
      m_expected = length;
      m_scanned = 0;
      continue;
    }
    // An empty frame keeps an idle link alive.
    ++m_emptySinceReady;
    ++m_emptySinceBody;
    Progress(
        0, static_cast<int32_t>(static_cast<uint32_t>(m_emptySinceReady) << 16 | m_emptySinceBody));
    if (m_ps.get() != socket) return;
  }
}
