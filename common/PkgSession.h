// The package session: the trade-gateway protocol over a CJYSession. It
// greets the gateway, measures it, may fetch the server list file,
// exchanges certificates and then sends requests and receives answers as
// signed and encrypted packages (common/Package.h). Answers go to the owner
// window as WM_TRADE_ANSWER, handshake steps as WM_SESSION_NOTIFY.
//
// The analysis program and the trading client use the same class: the
// trading client puts "GETh" in front of every frame it sends, writes no
// traces and keeps the challenge text that follows the gateway's key
// exchange.
//
// A session raced by a login is handed the race's state by the login that
// owns both; a session outside a race measures against a race of its own
// that never began, so no two logins of one process see each other's race.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/JYSession.h"
#include "common/RsaKey.h"
#include "common/ServerList.h"
#include "common/TradeRequestQueue.h"

namespace JY {

enum class PkgVariant { Analysis, TradingClient };

// The login's race over the sessions of its trade sites, owned by the login
// and handed to each session it opens.
struct PkgRaceState {
  int mode = 0;            // 1: one site chosen by hand; 2, 3: groups
  uint32_t startTick = 0;  // PkgTickCount() when the race began
  int winner = -1;         // manual mode: the session that answered
};
// Milliseconds from a steady clock, wrapping at 32 bits.
uint32_t PkgTickCount();

// The longest challenge text kept from a gateway's key exchange.
inline constexpr size_t kPkgChallengeLength = 30;

class CPkgSession : public CJYSession, public TradeSessionLink {
 public:
  explicit CPkgSession(PkgVariant variant = PkgVariant::Analysis);
  ~CPkgSession() override;

  // Joins the owner's race (which must outlive the membership); null
  // leaves it, as a winner handed on as the trade session does.
  void JoinRace(PkgRaceState* race) { m_race = race ? race : &m_ownRace; }

  // Frames and sends one body: the base Send's result.
  int Send(const void* bytes, int count) override;
  // Also tells the program's request list when the current trade
  // session's link is lost: its answers will never come.
  void OnClose() override;
  void OnReceive() override;
  void OnConnect(int error) override;

  // Builds and sends one data package of the request; false (nothing
  // sent) when a step fails or the link does not take it.
  bool SendCommand(std::span<const uint8_t> request) override;
  std::span<const uint8_t> DeliveredAnswer() const override { return m_lastAnswer; }
  void SetOwnerWindow(TradeWindow window) override { CJYSession::SetOwnerWindow(window); }

  // Each returns false when the link did not take the body.
  bool SendHelloReply(uint32_t echo);
  bool RequestServerList();
  bool SendClientCert();
  bool SendKeepAlive();
  // Takes the client's certificate and keys from a 1672-byte key image
  // (common/ClientKeyContainer.h). False for another size.
  bool LoadClientKeys(std::span<const uint8_t> image);
  // After a protocol error: a prepared session closes its link and
  // returns to site state 0.
  void Reset();

  void SetSite(const std::string& name, const std::string& host, int port);
  void SetSiteState(int state) { m_siteState = state; }
  int GetSiteState() const { return m_siteState; }
  const std::string& GetSiteName() const { return m_siteName; }
  const std::string& GetHost() const { return m_host; }
  int GetPort() const { return m_port; }
  uint32_t GetScore() const { return m_score; }
  bool Answered() const { return m_answered; }
  // True once the gateway's key exchange was accepted.
  bool HasServerKey() const { return m_hasServerKey; }
  const std::string& GetCertName() const { return m_certName; }
  // The trading client's challenge text from this session's last accepted
  // key exchange (at most 30 characters), which the token login signs.
  const char* ChallengeText() const { return m_challenge; }
  PkgVariant GetVariant() const { return m_variant; }

 private:
  // Handles the body just read; false stops the receive loop.
  bool CheckDataBody();
  void HandleAnswer(std::span<const uint8_t> body);
  bool HandleKeyExchange(std::span<const uint8_t> body);
  // Writes the held list over the server list file and forgets it; false
  // when the list is refused or cannot be written: the old file stays.
  [[nodiscard]] bool WriteServerList();
  bool SendBody(const std::vector<uint8_t>& body);
  bool Tracing() const { return m_variant == PkgVariant::Analysis; }

  PkgVariant m_variant;
  PkgRaceState m_ownRace;
  PkgRaceState* m_race = &m_ownRace;
  char m_challenge[kPkgChallengeLength + 1] = {};
  int m_receiveState = 0;
  uint32_t m_bodyLength = 0;
  std::vector<uint8_t> m_body;
  int32_t m_progress[2] = {0, 0};  // total, received
  std::string m_certName;
  CertBlock m_clientCert{};
  RsaPublicKeyBlob m_clientPublicKey{};
  RsaPrivateKeyBlob m_clientPrivateKey{};
  RsaPublicKeyBlob m_authorityKey{};
  RsaPublicKeyBlob m_serverKey{};
  bool m_hasServerKey = false;
  int m_siteState = 0;
  std::span<const uint8_t> m_lastAnswer;
  std::string m_siteName;
  std::string m_host;
  int m_port = 0;
  uint32_t m_score = 0xFFFFFFFF;
  bool m_answered = false;
  // A server list held until the gateway's certificate has been checked.
  std::vector<uint8_t> m_pendingServerList;
};

}  // namespace JY
