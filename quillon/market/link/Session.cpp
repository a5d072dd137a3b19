#include "quillon/market/link/Session.h"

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
  // Only a socket that is still open is under way; a link that broke
  // without a word leaves the status behind and is connected afresh.
  if (m_SessionStatus == s_connecting && m_ps && m_ps->Handle() >= 0) {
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

void CSession::ResetReader() { m_reader.Reset(); }

void CSession::DisposeSocket() { platform::AsyncSocket::Dispose(std::move(m_ps)); }

void CSession::Progress(int32_t total, int32_t received) {
  m_progress = SessionProgress{total, received};
  Notify(EV_ON_RECEIVING, reinterpret_cast<platform::LPARAM>(&m_progress));
}

void CSession::ReadFrames(uint32_t event, uint32_t limit, bool resync) {
  if (!m_ps) return;
  const int waiting = m_ps->GetRecvQueueSize();
  if (waiting < 1) return;
  m_reader.SetRules(QuoteFrameRules{limit, resync});
  // A body still short stays in the socket's queue; only the bytes that the
  // reader has not searched yet are looked at, so a large body is not
  // copied again on every read.
  size_t pos = 0;
  const size_t held = static_cast<size_t>(waiting);
  const size_t seen = m_reader.Seen(held);
  if (seen > 0) {
    std::vector<uint8_t> fresh(held - seen);
    m_ps->PeekRecvQueue(static_cast<int>(seen), fresh.data(), static_cast<int>(fresh.size()));
    const QuoteFrameStep step = m_reader.Next(fresh.data(), fresh.size(), seen);
    if (step.kind == QuoteFrameStep::kNeedMore) {
      Progress(static_cast<int32_t>(step.length), waiting);
      return;
    }
    pos = step.used;  // a magic broke the body off: read on from there
  }
  std::vector<uint8_t> bytes;
  try {
    bytes.resize(held);
  } catch (const std::bad_alloc&) {
    Close();
    return;
  }
  if (m_ps->Receive(bytes.data(), waiting) < waiting) {
    Close();
    return;
  }
  ParseFrames(bytes, pos, event);
}

// Reads steps from `pos` on; what is not yet a whole step goes back to the
// socket's queue.
void CSession::ParseFrames(std::vector<uint8_t>& bytes, size_t pos, uint32_t event) {
  const CDSocket* socket = m_ps.get();
  for (;;) {
    const uint8_t* data = bytes.data() + pos;
    const size_t available = bytes.size() - pos;
    const QuoteFrameStep step = m_reader.Next(data, available);
    switch (step.kind) {
      case QuoteFrameStep::kBadLength:
        Close();
        return;
      case QuoteFrameStep::kNeedMore: {
        const size_t kept = available - step.used;
        m_ps->Unread(data + step.used, static_cast<int>(kept));
        if (step.length != 0) Progress(static_cast<int32_t>(step.length), static_cast<int32_t>(kept));
        return;
      }
      case QuoteFrameStep::kSkip:
        break;
      case QuoteFrameStep::kHeader:
        if (step.length != 0) break;
        // An empty frame keeps an idle link alive.
        ++m_emptySinceReady;
        ++m_emptySinceBody;
        Progress(0, static_cast<int32_t>(static_cast<uint32_t>(m_emptySinceReady) << 16 |
                                          m_emptySinceBody));
        if (m_ps.get() != socket) return;
        break;
      case QuoteFrameStep::kBody:
        if (!Deliver(data, step.length, event)) return;
        // The owner may have closed or reopened the session meanwhile.
        if (m_ps.get() != socket || step.used == available) return;
        break;
    }
    pos += step.used;
  }
}

bool CSession::Deliver(const uint8_t* body, uint32_t length, uint32_t event) {
  try {
    m_body.assign(body, body + length);
  } catch (const std::bad_alloc&) {
    Close();
    return false;
  }
  m_progress = SessionProgress{static_cast<int32_t>(length), static_cast<int32_t>(length)};
  Notify(event, reinterpret_cast<platform::LPARAM>(&m_progress));
  m_body.clear();
  m_emptySinceBody = 0;
  return true;
}
