// The trading client's link to one quote site: it logs in with the site's
// DES challenge and the MD5 digest of the password, fetches the security
// list and then carries the order pages' quote requests, the quotes and
// pushes that answer them, the site's price-limit list and its notices.
//
// Login states: 0 idle or failed, 1 hello sent, 2 key answer sent, 3 login
// sent, 4 logged in. Records reach their windows by SendMessage (wParam 0,
// lParam the record, valid only during the call):
//   owner window  WM_HQ_STOCKLIST, the converted security list
//   quote window  WM_HQ_QUOTE (a quote answer), WM_HQ_QUOTE_PUSH (one per
//                 pushed stock); the window of the last quote request
//   main window   WM_HQ_LIST, a price-limit list as received
// When the link ends, WM_HQSITE_LOST (wParam -1, lParam the session) is
// posted to the owner window.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "client/quotesite/HqFrameCodec.h"
#include "client/shell/ClientSettings.h"
#include "common/JYSession.h"

namespace quotesite {

class CHqSiteSession;

// The quote site the program uses: the first session of a connection round
// whose security list arrives, with the index its owner gave it. The owner
// of the round holds it and clears it (-1, null) before a new round.
struct HqSiteChoice {
  int index = -1;
  CHqSiteSession* session = nullptr;
};

// A quote site and the account the session logs in with.
struct HqSiteTarget {
  std::string siteName;
  std::string host;
  int port = 0;
  std::string userName;
  std::string password;
};

// A request of a window: kind TQ_QUOTE with the 7-byte codes, or kind
// kStockListKind (no codes) for the security list.
struct QuoteRequest {
  platform::HWND window = 0;
  uint16_t kind = 0;
  std::span<const uint8_t> codes;
};

class CHqSiteSession : public JY::CJYSession {
 public:
  enum LoginState : int32_t { kIdle = 0, kHelloSent = 1, kKeySent = 2, kLoginSent = 3, kLoggedIn = 4 };
  static constexpr uint16_t kStockListKind = 258;
  // The low 16 bits of RequestQuote's result when nothing was sent.
  static constexpr int32_t kRequestFailed = 0xFFFF;
  static constexpr size_t kMaxHost = 31;
  static constexpr size_t kMaxSiteName = 1023;

  explicit CHqSiteSession(HqSiteChoice& choice);
  ~CHqSiteSession() override;

  // Keeps the site and the account (the password only as its digest) and
  // starts connecting through the proxy of the settings (SOCKS5 and HTTP;
  // any other type connects directly). False, with nothing opened, when
  // the host, the site name or the user name is longer than its field, or
  // when the connection cannot start.
  bool Connect(platform::HWND owner, const HqSiteTarget& target, const shell::ProxySettings& proxy);
  // Sends the request with the next serial (1 to 100, then 1 again) and
  // makes its window the receiver of that kind. The serial, or
  // kRequestFailed for an unknown kind, a code count of 0 or above
  // kMaxQuoteCodes, or a failed send (which also closes the session).
  int32_t RequestQuote(const QuoteRequest& request);
  // Where price-limit lists go; the owner window until set.
  void SetMainWindow(platform::HWND window) { mainWindow_ = window; }

  void OnClose() override;
  void OnReceive() override;
  void OnConnect(int error) override;

  LoginState GetLoginState() const { return loginState_; }
  const std::string& GetSiteName() const { return siteName_; }
  const std::string& GetHost() const { return host_; }
  int GetPort() const { return port_; }

 private:
  void HandleBody(const std::vector<uint8_t>& body);
  void OnKeyChallenge(const std::vector<uint8_t>& body);
  void OnKeyAnswer(const std::vector<uint8_t>& body);
  void OnLoginAnswer(const std::vector<uint8_t>& body);
  void HandlePacket(const std::vector<uint8_t>& body);
  void OnStockList(const std::vector<uint8_t>& body);
  void OnQuote(const std::vector<uint8_t>& body);
  void OnPush(const std::vector<uint8_t>& body);
  void OnNotice(const std::vector<uint8_t>& body);
  // Frames and sends a body; a failed send closes the session.
  bool SendBody(const std::vector<uint8_t>& body);
  // Ends the login: state 0 and the link closed (WM_HQSITE_LOST follows).
  void Fail();
  uint16_t NextSerial();
  bool IsAnswerToLastRequest(const std::vector<uint8_t>& body) const;

  HqSiteChoice& choice_;
  LoginState loginState_ = kIdle;
  CHqFrameCodec codec_;
  std::vector<uint8_t> result_;  // the last record handed to a window
  // The last quote request: its serial and codes.
  uint16_t requestSerial_ = 0;
  std::vector<uint8_t> requestCodes_;
  bool hasRequest_ = false;
  platform::HWND quoteWindow_ = 0;
  platform::HWND mainWindow_ = 0;
  uint16_t serialCounter_ = 0;
  std::string userName_;  // ANSI
  std::string digest_;
  std::string host_;
  int port_ = 0;
  std::string siteName_;
};

}  // namespace quotesite
