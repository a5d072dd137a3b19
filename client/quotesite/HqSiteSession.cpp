/*
 * Takes one connection through hello, key answer and login, then hands the site's packets to
 * windows. Received bytes pass through codec_, and HandleBody picks the handler of a whole body by
 * loginState_; a login handler sends the next message, and the state moves on only if the send
 * succeeds. After login, HandlePacket goes by the type inside the body. choice_ is shared with
 * competing sessions: the first usable security list claims it, and a session that answers later
 * closes. Fail and a failed SendBody both set kIdle, which also stops the decoding loop in
 * OnReceive.
 */
#include "client/quotesite/HqSiteSession.h"

#include <cstring>

#include "client/quotesite/TqProtocol.h"
#include "common/DesCipher.h"
#include "platform/ByteOrder.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/Printf.h"
#include "platform/Trace.h"
#include "platform/qt/MessageWindow.h"

namespace quotesite {

namespace {

// The stored proxy types: 2 SOCKS5, 3 HTTP; the socket negotiates no
// other, so any other type connects directly.
ProxyMode SocketProxyMode(int type) {
  if (type == 2) return ProxyMode::Socks5;
  if (type == 3) return ProxyMode::Http;
  return ProxyMode::None;
}

// Neither reader checks the size; HandlePacket turns away bodies under four bytes before they are
// used.
uint16_t BodyType(const std::vector<uint8_t>& body) { return platform::LoadLE<uint16_t>(body.data()); }
uint16_t BodySerial(const std::vector<uint8_t>& body) { return platform::LoadLE<uint16_t>(body.data() + kBodySerialOffset); }

void ShowNotice(std::string_view ansiText) {
  if (ansiText.empty()) return;
  platform::MessageBox(platform::Printf(kSiteNoticeFormat, platform::AnsiToUtf8(ansiText).c_str()));
}

}  // namespace

CHqSiteSession::CHqSiteSession(HqSiteChoice& choice) : choice_(choice) {}

// Clears the choice only if it is this session, so that a losing session can be destroyed without
// disturbing the winner. The choice is held by reference and must outlive the session.
CHqSiteSession::~CHqSiteSession() {
  if (choice_.session == this) choice_ = HqSiteChoice{};
}

bool CHqSiteSession::Connect(platform::HWND owner, const HqSiteTarget& target,
                             const shell::ProxySettings& proxy) {
  // The limits on the site name and the user name count ANSI bytes, not the UTF-8 bytes passed in.
  // The check comes before any member is set, so a refused target leaves the session as it was.
  const std::string userName = platform::Utf8ToAnsi(target.userName);
  if (target.host.size() > kMaxHost || platform::Utf8ToAnsi(target.siteName).size() > kMaxSiteName ||
      userName.size() > kMaxUserName) {
    platform::Trace("quote site %s refused: a text is longer than its field", target.host.c_str());
    return false;
  }
  userName_ = userName;
  digest_ = PasswordDigest(platform::Utf8ToAnsi(target.password));
  host_ = target.host;
  port_ = target.port;
  siteName_ = target.siteName;
  loginState_ = kIdle;
  SetProxy(SocketProxyMode(proxy.type), proxy.ip, proxy.port, proxy.socksCheck5 != 0, proxy.user,
           proxy.password);
  return Open(owner, host_, port_) == 1;
}

int32_t CHqSiteSession::RequestQuote(const QuoteRequest& request) {
  // The division rounds down, so the remainder is tested as well: 15 bytes of 7-byte codes would
  // count as 2 codes with one byte left over, and are refused.
  const size_t count = request.codes.size() / kCodeSize;
  if (request.kind == TQ_QUOTE &&
      (count == 0 || count > kMaxQuoteCodes || request.codes.size() % kCodeSize != 0)) {
    return kRequestFailed;
  }
  if (request.kind != TQ_QUOTE && request.kind != kStockListKind) return kRequestFailed;
  // Taken after the checks, so a refused request uses up no serial. Both kinds draw from the same
  // counter.
  const uint16_t serial = NextSerial();
  std::vector<uint8_t> body;
  if (request.kind == kStockListKind) {
    SetOwnerWindow(request.window);
    body = BuildStockListRequest(serial);
  } else {
    // A new quote request replaces the one before, whose answers and pushes no longer match and
    // are dropped. The codes are copied because the request only views the caller's memory, while
    // OnPush needs them long after this call.
    quoteWindow_ = request.window;
    requestSerial_ = serial;
    requestCodes_.assign(request.codes.begin(), request.codes.end());
    hasRequest_ = true;
    platform::AppendLE<uint16_t>(body, TQ_QUOTE);
    platform::AppendLE<uint16_t>(body, serial);
    platform::AppendLE<uint16_t>(body, static_cast<uint16_t>(count));
    body.insert(body.end(), request.codes.begin(), request.codes.end());
  }
  return SendBody(body) ? serial : kRequestFailed;
}

void CHqSiteSession::OnConnect(int error) {
  CJYSession::OnConnect(error);
  if (error != 0) return;
  // The state changes only after a successful send; a failed one has already set kIdle, which must
  // not be overwritten.
  if (SendBody(BuildHello())) loginState_ = kHelloSent;
}

void CHqSiteSession::OnClose() {
  // However the link ended, this session is done: its owner tells a dead
  // session from one still connecting by this mark.
  SetEnded();
  CJYSession::OnClose();
  // Posted, not sent: the owner may destroy this session in response, so the message must not be
  // handled before this call has returned.
  platform::PostMessage(GetOwnerWindow(), WM_HQSITE_LOST, static_cast<platform::WPARAM>(-1),
                        reinterpret_cast<platform::LPARAM>(this));
}

void CHqSiteSession::OnReceive() {
  const int queued = QueuedBytes();
  if (queued <= 0) return;
  std::vector<uint8_t> received(static_cast<size_t>(queued));
  const int read = Receive(received.data(), queued);
  if (read <= 0) return;
  size_t offset = 0;
  const size_t end = static_cast<size_t>(read);
  // A read may be larger than the free part of the receive area. Decoding takes out whole bodies
  // and so makes room for the next portion.
  do {
    const size_t taken = codec_.Append(received.data() + offset, end - offset);
    offset += taken;
    while (auto body = codec_.Decode()) {
      HandleBody(*body);
      if (loginState_ == kIdle) return;  // the login failed and the link is closed
    }
    if (taken == 0) break;  // nothing more fits; cannot happen after a scan
  } while (offset < end);
}

// During login the state alone decides how a body is read; its type is not looked at until
// kLoggedIn.
void CHqSiteSession::HandleBody(const std::vector<uint8_t>& body) {
  switch (loginState_) {
    case kHelloSent:
      return OnKeyChallenge(body);
    case kKeySent:
      return OnKeyAnswer(body);
    case kLoginSent:
      return OnLoginAnswer(body);
    case kLoggedIn:
      return HandlePacket(body);
    case kIdle:
      return;
  }
}

// Decrypts the cipher with the key that came in the same body and sends the plain text back
// through BuildKeyExchange.
void CHqSiteSession::OnKeyChallenge(const std::vector<uint8_t>& body) {
  KeyChallenge challenge;
  if (!ParseKeyChallenge(body.data(), body.size(), challenge)) {
    platform::Trace("quote site %s: malformed key challenge", host_.c_str());
    return Fail();
  }
  uint8_t plain[kMaxChallenge];
  size_t plainLength = 0;
  if (desDecrypt(std::span(challenge.key, kDesBlockSize), std::span(challenge.cipher, challenge.cipherLength),
                 plain, plainLength) != 0) {
    return Fail();
  }
  if (SendBody(BuildKeyExchange(plain, plainLength))) loginState_ = kKeySent;
}

void CHqSiteSession::OnKeyAnswer(const std::vector<uint8_t>& body) {
  int16_t status = 0;
  if (!ReadStatus(body.data(), body.size(), status) || status != 0) {
    platform::Trace("quote site %s refused the key", host_.c_str());
    return Fail();
  }
  if (SendBody(BuildLogin(userName_, digest_))) loginState_ = kLoginSent;
}

void CHqSiteSession::OnLoginAnswer(const std::vector<uint8_t>& body) {
  int16_t status = 0;
  if (!ReadStatus(body.data(), body.size(), status)) return Fail();
  // Shown before the status is checked, so the user also sees the text that comes with a refused
  // login.
  ShowNotice(ReadNoticeText(body.data(), body.size()));
  if (status != 0) return Fail();
  // Set before the request: if that send fails, SendBody's kIdle has to be the last word.
  loginState_ = kLoggedIn;
  RequestQuote(QuoteRequest{GetOwnerWindow(), kStockListKind, {}});
}

void CHqSiteSession::HandlePacket(const std::vector<uint8_t>& body) {
  if (body.size() < 4) return;
  switch (BodyType(body)) {
    case TQ_STOCKLIST:
      return OnStockList(body);
    case TQ_QUOTE:
      return OnQuote(body);
    case TQ_QUOTE_PUSH:
      return OnPush(body);
    case TQ_LIST:
      if (!CheckLimitList(body.data(), body.size())) return;
      result_ = body;
      platform::SendMessage(mainWindow_ ? mainWindow_ : GetOwnerWindow(), WM_HQ_LIST, 0,
                            reinterpret_cast<platform::LPARAM>(result_.data()));
      return;
    case TQ_NOTICE:
      return OnNotice(body);
    default:
      return;
  }
}

void CHqSiteSession::OnStockList(const std::vector<uint8_t>& body) {
  std::vector<uint8_t> record;
  int count = 0;
  if (!ConvertStockList(body.data(), body.size(), record, count)) {
    platform::Trace("quote site %s: malformed security list", host_.c_str());
    return Fail();
  }
  // A site that answers after another was chosen has lost the race. A site
  // without securities is no quote site: it must not win, or losing it
  // would start the connection over against the same site again and again.
  if ((choice_.session && choice_.session != this) || count == 0) return Fail();
  // Set before the message goes out, so that the window handling the list already finds the race
  // decided. A further list from the same session passes the test above and is delivered again.
  choice_ = HqSiteChoice{GetSessionId(), this};
  result_ = std::move(record);
  platform::SendMessage(GetOwnerWindow(), WM_HQ_STOCKLIST, 0, reinterpret_cast<platform::LPARAM>(result_.data()));
}

bool CHqSiteSession::IsAnswerToLastRequest(const std::vector<uint8_t>& body) const {
  // requestSerial_ starts at 0, so without hasRequest_ a body with serial 0 would match before
  // anything was asked.
  return hasRequest_ && BodySerial(body) == requestSerial_;
}

void CHqSiteSession::OnQuote(const std::vector<uint8_t>& body) {
  size_t length = 0;
  if (!IsAnswerToLastRequest(body) || !CheckQuoteAnswer(body.data(), body.size(), length)) return;
  // Only the length found by CheckQuoteAnswer is passed on; bytes after it are left out.
  result_.assign(body.begin(), body.begin() + static_cast<ptrdiff_t>(length));
  platform::SendMessage(quoteWindow_, WM_HQ_QUOTE, 0, reinterpret_cast<platform::LPARAM>(result_.data()));
}

void CHqSiteSession::OnPush(const std::vector<uint8_t>& body) {
  if (!IsAnswerToLastRequest(body)) return;
  const int units = CountPushUnits(body.data(), body.size());
  for (int unit = 0; unit < units; ++unit) {
    // The window may ask anew while it handles a record: the rest belongs
    // to the request it gave up.
    if (!IsAnswerToLastRequest(body)) return;
    const int codeCount = static_cast<int>(requestCodes_.size() / kCodeSize);
    // A unit that yields no record is skipped and the remaining ones are still delivered.
    if (!BuildPushRecord(body.data(), body.size(), unit, requestCodes_.data(), codeCount, result_)) continue;
    platform::SendMessage(quoteWindow_, WM_HQ_QUOTE_PUSH, 0, reinterpret_cast<platform::LPARAM>(result_.data()));
  }
}

// A nonzero status ends the session after its text is shown. Unlike at login, a body without a
// readable status is no failure here.
void CHqSiteSession::OnNotice(const std::vector<uint8_t>& body) {
  ShowNotice(ReadNoticeText(body.data(), body.size()));
  int16_t status = 0;
  if (ReadStatus(body.data(), body.size(), status) && status != 0) Fail();
}

bool CHqSiteSession::SendBody(const std::vector<uint8_t>& body) {
  const int length = codec_.Encode(body.data(), body.size());
  // A partly sent body counts as a failure too, since the site would be left with an incomplete
  // frame.
  if (length > 0 && Send(codec_.Output().data(), length) == length) return true;
  loginState_ = kIdle;
  Close();
  return false;
}

void CHqSiteSession::Fail() {
  loginState_ = kIdle;
  Close();
}

uint16_t CHqSiteSession::NextSerial() {
  // Runs from 1 to 100: 0 gives 1, 99 gives 100, and 100 gives 1 again.
  serialCounter_ = static_cast<uint16_t>(serialCounter_ % 100 + 1);
  return serialCounter_;
}

}  // namespace quotesite
