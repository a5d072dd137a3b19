/*
 * Speaks the trade-gateway protocol over the base session. Incoming bytes are cut into
 * length-prefixed bodies, and each body is dispatched by its leading 16-bit command; outgoing
 * bodies are framed in Send. The hello goes out on connect, a hello from the gateway is answered
 * with a time message, and the time answer gives the race score. LoadClientKeys has to come before
 * the key exchange, which needs the client's certificate and keys, and SendCommand refuses to work
 * until that exchange has stored the server key.
 */
#include "common/PkgSession.h"

#include <chrono>
#include <cstring>
#include <ctime>

#include "common/ClientKeyContainer.h"
#include "common/Package.h"
#include "common/SessionEvents.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "platform/Trace.h"
#include "platform/qt/MessageWindow.h"

namespace JY {

uint32_t PkgTickCount() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

CPkgSession::CPkgSession(PkgVariant variant) : m_variant(variant) {}

CPkgSession::~CPkgSession() {
  // The request list holds a pointer to this session, so it is cleared here; if another session is
  // current, that one stays.
  if (TradeRequests().CurrentSession() == this) TradeRequests().SetCurrentSession(nullptr);
}

void CPkgSession::OnClose() {
  CJYSession::OnClose();
  if (TradeRequests().CurrentSession() == this) TradeRequests().OnSessionLost();
}

void CPkgSession::SetSite(const std::string& name, const std::string& host, int port) {
  m_siteName = name;
  m_host = host;
  m_port = port;
}

int CPkgSession::Send(const void* bytes, int count) {
  // Refused before the cast to size_t, which would turn a negative count into a huge span.
  if (count < 0) return -1;
  const auto frame = MakePkgFrame(
      std::span(static_cast<const uint8_t*>(bytes), static_cast<size_t>(count)),
      m_variant == PkgVariant::TradingClient);
  return CJYSession::Send(frame.data(), static_cast<int>(frame.size()));
}

bool CPkgSession::SendBody(const std::vector<uint8_t>& body) {
  // A result of 0 counts as a failure too, not only a negative one.
  if (Send(body.data(), static_cast<int>(body.size())) > 0) return true;
  if (Tracing()) {
    platform::Trace("[CPkgSession] send of command %u failed , Session ID = %d\n",
                    body.size() >= 2 ? PkgU16(body, 0) : 0u, GetSessionId());
  }
  return false;
}

void CPkgSession::OnConnect(int error) {
  if (Tracing()) platform::Trace("[CPkgSession::OnConnect] Session ID = %d \n", GetSessionId());
  CJYSession::OnConnect(error);
  if (error != 0) return;
  std::vector<uint8_t> hello;
  PutPkgU16(hello, CLIENT_HELLO);
  PutPkgU32(hello, 0);
  SendBody(hello);
}

// State 0 waits for the 4-byte length, state 1 for the whole body. The state outlives the call, so
// a body that arrives in pieces is resumed by the next one, and the loop takes several bodies
// queued together. The socket is tested again each round because handling a body can close the
// link.
void CPkgSession::OnReceive() {
  while (Socket()) {
    if (m_receiveState == 0) {
      if (QueuedBytes() < 4) return;
      uint8_t length[4];
      Receive(length, 4);
      const auto value = static_cast<int32_t>(PkgU32(length, 0));
      // Checked before the body buffer is sized from it; a length with the top bit set turns
      // negative and is refused as well.
      if (value < 0 || static_cast<uint32_t>(value) > kPkgMaxBody) {
        Reset();
        return;
      }
      m_bodyLength = static_cast<uint32_t>(value);
      // While a body is awaited the total includes the length prefix, so a 100-byte body shows
      // 104; once it is read, both figures become 100.
      m_progress[0] = value + 4;
      m_receiveState = 1;
    }
    const int queued = QueuedBytes();
    if (static_cast<uint32_t>(queued) < m_bodyLength) {
      m_progress[1] = queued;
      Notify(EV_ON_RECEIVING, reinterpret_cast<platform::LPARAM>(m_progress));
      return;
    }
    m_body.assign(m_bodyLength, 0);
    Receive(m_body.data(), static_cast<int>(m_bodyLength));
    m_progress[0] = m_progress[1] = static_cast<int32_t>(m_bodyLength);
    // Set back before the body is handled, so the next round starts at a new length.
    m_receiveState = 0;
    Notify(EV_ON_RECEIVE, reinterpret_cast<platform::LPARAM>(m_progress));
    if (!CheckDataBody()) return;
  }
}

// Leaving the switch by break means a protocol error: a body too short for its command and an
// unknown command both end in Reset. Returning true keeps the receive loop going.
bool CPkgSession::CheckDataBody() {
  const std::span<const uint8_t> body(m_body);
  if (body.size() < 2) {
    Reset();
    return false;
  }
  switch (PkgU16(body, 0)) {
    case CLIENT_HELLO:
      if (body.size() < 6) break;
      SendHelloReply(PkgU32(body, 2));
      return true;
    case CLIENT_TIME: {
      if (body.size() < 10) break;
      const uint32_t figure = PkgU32(body, 6);
      // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
      // ms.
      const uint32_t elapsed = PkgTickCount() - m_race->startTick;
      m_answered = true;
      // A figure of 40 and 25 ms elapsed score 65; a session that has not answered keeps
      // 0xFFFFFFFF.
      m_score = figure + elapsed;
      if (Tracing()) {
        platform::Trace("[Server] #%d , Name = %s , net time = %d, server rapid = %d\n",
                        GetSessionId(), m_siteName.c_str(), static_cast<int>(elapsed),
                        static_cast<int>(figure));
      }
      if (m_race->mode == 1) {
        // Stored before the message is posted, so the window finds the winner when it handles it.
        // In the other modes the answer shows only in the score and the answered flag.
        m_race->winner = GetSessionId();
        platform::PostMessage(GetOwnerWindow(), WM_SESSION_NOTIFY, EV_JY_FASTEST, 0);
      }
      return true;
    }
    case CLIENT_SERVERLIST: {
      if (body.size() < kServerListDataOffset) break;
      const auto length = static_cast<int32_t>(PkgU32(body, kServerListLengthOffset));
      // The subtraction cannot wrap, because the size was checked against the same offset just
      // above.
      if (length > 0 && static_cast<size_t>(length) > body.size() - kServerListDataOffset) break;
      if (length <= 0) return true;
      // Replaces any list held before. With a server key already accepted it is written at once,
      // otherwise it waits for HandleKeyExchange.
      m_pendingServerList.assign(body.begin() + kServerListDataOffset, body.begin() + kServerListDataOffset + length);
      // A list not kept leaves the old file; the gateway sends it again at
      // the next login.
      if (m_hasServerKey && !WriteServerList() && Tracing()) {
        platform::Trace("[CPkgSession] %s not replaced\n", kServerListFileName);
      }
      return true;
    }
    case CLIENT_COMMAND: {
      if (body.size() < kPkgHeaderSize) break;
      // A non-zero type is an answer to a request, zero is the gateway's key exchange.
      if (PkgU16(body, 2) != 0) {
        if (Tracing()) platform::Trace("[CheckDataBody()] -- CLIENT_COMMAND :  m_CommandType > 0\n");
        HandleAnswer(body);
        return true;
      }
      if (Tracing()) platform::Trace("[CheckDataBody()] -- CLIENT_COMMAND :  m_CommandType == 0\n");
      if (!HandleKeyExchange(body)) break;
      return true;
    }
    case CLIENT_KEEPALIVE:
      return true;
    default:
      break;
  }
  Reset();
  return false;
}

void CPkgSession::HandleAnswer(std::span<const uint8_t> body) {
  std::vector<uint8_t> plain;
  uint32_t plainLength = 0;
  const int result = OpenDataPackage(body, m_serverKey, m_clientPrivateKey, plain, plainLength);
  if (result == kPkgMalformed) {
    // Reset clears the buffer that body points into, so body must not be read after it.
    Reset();
    return;
  }
  if (result == kPkgShortContent) return;
  if (result != 0) {
    // A zero LPARAM marks a failure, with the result code in WPARAM.
    platform::SendMessage(GetOwnerWindow(), WM_TRADE_ANSWER, static_cast<platform::WPARAM>(result),
                          0);
    return;
  }
  // Points into the local buffer, so DeliveredAnswer() is valid only while the window handles the
  // message. SendMessage returns after that handling, and the span is emptied before the buffer
  // goes.
  m_lastAnswer = std::span<const uint8_t>(plain).first(plainLength);
  platform::SendMessage(GetOwnerWindow(), WM_TRADE_ANSWER, plain.size(),
                        reinterpret_cast<platform::LPARAM>(plain.data()));
  m_lastAnswer = {};
}

// False only for a malformed body, which makes the caller reset the session. A failed check
// returns true: the session goes on without a new key.
bool CPkgSession::HandleKeyExchange(std::span<const uint8_t> body) {
  CertBlock cert;
  size_t trailer = 0;
  const int result = CheckKeyExchange(body, m_authorityKey, cert, trailer);
  if (result == kPkgMalformed) return false;
  if (result != 0) {
    // A gateway that fails the checks gets no key and no server list.
    m_pendingServerList.clear();
    return true;
  }
  m_serverKey = cert.holderKey;
  m_hasServerKey = true;
  if (m_variant == PkgVariant::TradingClient) {
    // The text ends at the first zero byte, after 30 bytes or at the end of the body, whichever
    // comes first; the array has one more byte for the terminator.
    const size_t available = std::min(body.size() - trailer, kPkgChallengeLength);
    size_t length = 0;
    while (length < available && body[trailer + length] != 0) ++length;
    std::memcpy(m_challenge, body.data() + trailer, length);
    m_challenge[length] = 0;
  }
  // A list not kept leaves the old file; the gateway sends it again at the
  // next login, and the key exchange goes on.
  if (!m_pendingServerList.empty() && !WriteServerList() && Tracing()) {
    platform::Trace("[CPkgSession] %s not replaced\n", kServerListFileName);
  }
  // The 1 tells the accepted exchange from the 0 that SendClientCert reports when it starts.
  platform::PostMessage(GetOwnerWindow(), WM_SESSION_NOTIFY, EV_JY_KEY, 1);
  return true;
}

bool CPkgSession::WriteServerList() {
  const std::string path = platform::ProgramFolder() + "/" + kServerListFileName;
  // Taken out of the member first, so the list is forgotten on every way out, refused or written.
  const std::vector<uint8_t> list = std::move(m_pendingServerList);
  m_pendingServerList.clear();
  // A list that would fail the check at the next start would be replaced by
  // the defaults there, and the user's branches with it: keep the old file.
  const std::string_view text(reinterpret_cast<const char*>(list.data()), list.size());
  if (!CheckServerList(text)) {
    if (Tracing()) platform::Trace("[CPkgSession] %s refused: not a valid list\n", kServerListFileName);
    return false;
  }
  if (!platform::WriteFileAtomically(path, list.data(), list.size())) return false;
  if (Tracing()) platform::Trace("\x1b[31m取得 服务器.dat\n\x1b[0m");
  return true;
}

bool CPkgSession::SendCommand(std::span<const uint8_t> request) {
  // Without the gateway's key there is nothing to encrypt the request for.
  if (!m_hasServerKey) return false;
  const auto package = BuildDataPackage(request, m_serverKey, m_clientPrivateKey);
  return !package.empty() && SendBody(package);
}

bool CPkgSession::SendHelloReply(uint32_t echo) {
  Notify(EV_JY_HELLO, 0);
  std::vector<uint8_t> body;
  PutPkgU16(body, CLIENT_TIME);
  PutPkgU32(body, static_cast<uint32_t>(std::time(nullptr)));
  // Lands at offset 6, after the command and the time, the offset at which CheckDataBody reads the
  // figure of a time answer.
  PutPkgU32(body, echo);
  PutPkgU32(body, kPkgClockVersion);
  return SendBody(body);
}

bool CPkgSession::RequestServerList() {
  Notify(EV_JY_SERVERLIST, 0);
  std::vector<uint8_t> body;
  PutPkgU16(body, CLIENT_SERVERLIST);
  return SendBody(body);
}

bool CPkgSession::SendClientCert() {
  Notify(EV_JY_KEY, 0);
  const auto package = BuildKeyExchange(m_clientCert, m_clientPrivateKey);
  return !package.empty() && SendBody(package);
}

bool CPkgSession::SendKeepAlive() {
  std::vector<uint8_t> body;
  PutPkgU16(body, CLIENT_KEEPALIVE);
  return SendBody(body);
}

bool CPkgSession::LoadClientKeys(std::span<const uint8_t> image) {
  // The image is copied over the structure as a whole, so only the exact size will do; the keys
  // held before stay on a mismatch.
  if (image.size() != sizeof(ClientKeyImage)) return false;
  ClientKeyImage keys;
  std::memcpy(&keys, image.data(), sizeof keys);
  m_clientCert = keys.cert;
  m_authorityKey = keys.authorityKey;
  m_clientPrivateKey = keys.privateKey;
  m_clientPublicKey = keys.privateKey.publicKey;
  // The name may fill its field without a terminator, so the search stops at the field's size.
  m_certName.assign(keys.certName, strnlen(keys.certName, sizeof keys.certName));
  std::memset(&keys, 0, sizeof keys);
  return true;
}

void CPkgSession::Reset() {
  m_body.clear();
  m_receiveState = 0;
  m_pendingServerList.clear();
  // A session in site state 0 only drops its buffers; its link is not closed here.
  if (m_siteState == 0) return;
  Close();
  m_progress[0] = m_progress[1] = 0;
  m_siteState = 0;
}

}  // namespace JY
