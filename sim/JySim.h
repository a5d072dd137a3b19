// jysim: the trade-gateway peer. It listens on 127.0.0.1, accepts several
// clients at once and speaks the gateway's side of the package protocol
// (common/Package.h): it answers the hello and the time measurement, sends
// its server list, checks a client's key exchange against the authority's
// key, answers with its own, and opens each request package and answers it
// with a package of its own. Frames from a client may carry "GETh" in
// front. Tests can also send bodies of their own. It runs on its own
// thread (sim/PeerServer.h) and never waits on one client; every call below
// is safe from any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/ClientKeyContainer.h"
#include "common/RsaKey.h"
#include "sim/DemoLedger.h"
#include "sim/GatewayAnswers.h"

namespace jysim {

// The gateway's keys: its key pair, its certificate and the authority key
// that client certificates must be signed with.
struct GatewayKeys {
  RsaPrivateKeyBlob serverKey;
  CertBlock serverCert;
  RsaPublicKeyBlob authorityKey;
};

// A fresh set of test keys: the authority, the gateway signed by it, and a
// client key container record signed by it.
struct TestKeys {
  RsaPrivateKeyBlob authority;
  GatewayKeys gateway;
  KeyContainerRecord client;
};
// 0, or -1 when a key or a signature cannot be made.
int MakeTestKeys(const std::string& clientName, TestKeys& keys);

// Key files in one folder: the gateway's key pair, its certificate and the
// authority's public key, which jysim reads, and the client key container
// sealed with the password, which the logins read.
inline constexpr const char* kServerKeyFile = "server.key";
inline constexpr const char* kServerCertFile = "server.crt";
inline constexpr const char* kAuthorityKeyFile = "authority.pub";
inline constexpr const char* kClientContainerFile = "client.key";
[[nodiscard]] bool WriteKeyFiles(const std::string& folder, const TestKeys& keys, const std::string& password);
bool ReadGatewayKeys(const std::string& folder, GatewayKeys& keys);

class JySim {
 public:
  explicit JySim(const GatewayKeys& keys);
  ~JySim();
  JySim(const JySim&) = delete;
  JySim& operator=(const JySim&) = delete;

  // Listens on 127.0.0.1:port (0 picks a free port) and starts serving.
  bool Start(int port = 0);
  void Stop();
  int Port() const;

  // The gateway's figure in its time answer, the server list file it sends
  // and the challenge text after its key exchange.
  void SetSpeedFigure(uint32_t figure);
  void SetServerList(const std::vector<uint8_t>& file);
  void SetChallenge(const std::string& text);
  // The customer whose logins it answers (the demo customer by default).
  void SetCustomer(const DemoCustomer& customer);
  // Rows of each part of the order and deal queries' answers
  // (sim/DemoLedger.h).
  void SetOrderPartRows(size_t rows);
  void SetDealPartRows(size_t rows);
  // Rows the demo ledger would not make itself, for the tests of the
  // client's lists.
  void AddDealRow(const trade::DealRow& row);
  void AddSlipRow(const trade::DeliverySlipRow& row);
  // The demo customer's account as it stands. Its prices are read from
  // the peer's market when asked: while a market clock runs, which moves
  // that market as requests come, take them from the peer's answers.
  DemoLedger Ledger() const;
  // The demo market the ledger prices from (the market the quote-site
  // peer serves) moves a minute every `step` from `opening` on, until its
  // close; it stands at the minute due from the call on, and each request
  // finds it at the minute then due. Off until set: the market stays as it
  // opened.
  void SetMarketClock(std::chrono::milliseconds step, std::chrono::system_clock::time_point opening);
  // Before Start: a fund order is confirmed this long after it was taken,
  // as the registrar confirms it (its money and shares move, its deal is
  // written); until then it can be cancelled. Off until set: orders wait
  // for ConfirmFundOrders, which confirms every open one now.
  void SetFundConfirmation(std::chrono::milliseconds after);
  void ConfirmFundOrders();

  // Clients are numbered from 0 in the order they connected.
  int ClientCount() const;
  bool IsConnected(int client) const;
  // Whether the bodies and plain requests clients send are kept for Bodies()
  // and Requests(); off until switched on, so that a peer serving for long
  // does not grow.
  void KeepBodies(bool keep = true);
  // Every body the client has sent while they were kept, frames removed;
  // none once its link is closed.
  std::vector<std::vector<uint8_t>> Bodies(int client) const;
  // Whether the client's frames carried "GETh".
  bool SawMagic(int client) const;
  // The client's key exchange was accepted.
  bool ClientKeyAccepted(int client) const;
  // The plain requests opened from the client's packages while they were
  // kept; none once its link is closed.
  std::vector<std::vector<uint8_t>> Requests(int client) const;

  // While held, the answers to requests other than the login wait for
  // ReleaseAnswers, which sends them in order.
  void HoldAnswers(bool hold);
  void ReleaseAnswers();
  // Every later request of the function is refused with the text (UTF-8),
  // as a gateway refuses what it does not serve; an empty text serves it
  // again.
  void RefuseFunction(uint8_t functionCode, const std::string& text);

  // Sends go out in order, as the client's socket takes them.
  // Sends one framed body; false when the client is gone.
  bool SendBody(int client, const std::vector<uint8_t>& body);
  // Sends bytes as they are, in one write as far as the socket takes them
  // (part of a frame, several frames).
  bool SendRaw(int client, const std::vector<uint8_t>& bytes);

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace jysim
