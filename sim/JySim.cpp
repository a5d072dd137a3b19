#include "sim/JySim.h"

#include "sim/PeerServer.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include "common/Package.h"
#include "common/RsaKeyGenerator.h"
#include "common/TradeRequest.h"
#include "platform/AtomicFile.h"
#include "sim/DemoFundBook.h"
#include "sim/DemoServices.h"
#include "sim/DemoStatements.h"
#include "sim/MarketClock.h"
#include "testing/DemoMarket.h"

namespace jysim {
namespace {

template <typename T>
std::span<const uint8_t> BytesOf(const T& value) {
  return {reinterpret_cast<const uint8_t*>(&value), sizeof value};
}

template <typename T>
bool ReadRecord(const std::string& path, T& value) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.eof() && !in.good()) return false;
  if (bytes.size() != sizeof value) return false;
  std::memcpy(&value, bytes.data(), sizeof value);
  return true;
}

bool WriteBytes(const std::string& path, std::span<const uint8_t> bytes) {
  return platform::WriteFileAtomically(path, bytes.data(), bytes.size());
}

// Private keys and the container are for their owner's eyes only, from
// the moment they appear.
bool WritePrivate(const std::string& path, std::span<const uint8_t> bytes) {
  platform::AtomicFile file(path);
  file.SetMode(0600);
  return file.Open() && file.Write(bytes.data(), bytes.size()) && file.Commit();
}

struct Client {
  bool magic = false;
  bool keyAccepted = false;
  RsaPublicKeyBlob clientKey{};
  std::vector<uint8_t> pending;
  std::vector<std::vector<uint8_t>> bodies;    // kept only when asked
  std::vector<std::vector<uint8_t>> requests;  // kept only when asked
  std::string fundAccount;  // of the login the link's session won
};

// The gateway knows the customer of a link by the login its session won:
// a request that leaves its fund account empty (the customer's own record
// and identity types are asked so) is that customer's. True when the
// account was filled in; the answers then repeat the request's head as it
// was sent, for the client matches them by it.
constexpr size_t kAccountOffset = offsetof(TradeRequest, fundAccount);
bool NameTheCustomer(std::vector<uint8_t>& request, const std::string& fundAccount) {
  if (fundAccount.empty() || request.size() < kTradeRequestSize || request[kAccountOffset] != 0) return false;
  std::memcpy(request.data() + kAccountOffset, fundAccount.data(),
              std::min(fundAccount.size(), sizeof(TradeRequest::fundAccount) - 1));
  return true;
}
void LeaveTheAccountOut(std::vector<uint8_t>& answer) {
  if (answer.size() >= kAccountOffset + sizeof(TradeRequest::fundAccount))
    std::memset(answer.data() + kAccountOffset, 0, sizeof(TradeRequest::fundAccount));
}

}  // namespace

int MakeTestKeys(const std::string& clientName, TestKeys& keys) {
  RsaPrivateKeyBlob client;
  if (GenerateRsaKeyPair(keys.authority) != 0 || GenerateRsaKeyPair(keys.gateway.serverKey) != 0 ||
      GenerateRsaKeyPair(client) != 0) {
    return -1;
  }
  // The gateway's certificate is made the way a client's is.
  KeyContainerRecord gateway;
  if (MakeKeyContainerRecord(keys.gateway.serverKey, keys.authority, "gateway", gateway) != 0) {
    return -1;
  }
  keys.gateway.serverCert = gateway.cert;
  keys.gateway.authorityKey = keys.authority.publicKey;
  return MakeKeyContainerRecord(client, keys.authority, clientName, keys.client);
}

bool WriteKeyFiles(const std::string& folder, const TestKeys& keys, const std::string& password) {
  const auto sealed = SealKeyContainer(password, keys.client);
  return !sealed.empty() && WritePrivate(folder + "/" + kServerKeyFile, BytesOf(keys.gateway.serverKey)) &&
         WriteBytes(folder + "/" + kServerCertFile, BytesOf(keys.gateway.serverCert)) &&
         WriteBytes(folder + "/" + kAuthorityKeyFile, BytesOf(keys.gateway.authorityKey)) &&
         WritePrivate(folder + "/" + kClientContainerFile, sealed);
}

bool ReadGatewayKeys(const std::string& folder, GatewayKeys& keys) {
  return ReadRecord(folder + "/" + kServerKeyFile, keys.serverKey) &&
         ReadRecord(folder + "/" + kServerCertFile, keys.serverCert) &&
         ReadRecord(folder + "/" + kAuthorityKeyFile, keys.authorityKey);
}

struct JySim::State final : sim::PeerHandler {
  GatewayKeys keys;
  std::vector<Client> clients;
  uint32_t speedFigure = 10;
  std::vector<uint8_t> serverList;
  std::string challenge;
  DemoCustomer customer{};
  bool keepBodies = false;
  // The market the ledger prices from, moved by its clock to the minute
  // due as each request comes.
  DemoMarket market = OpeningMarket();
  sim::MarketClock clock;
  DemoLedger ledger{customer, LocalDay(), market};
  DemoFundBook fundBook{customer, LocalDay()};
  DemoServices services;
  bool holdAnswers = false;
  std::map<uint8_t, std::string> refusals;  // function code, text
  std::vector<std::pair<size_t, std::vector<uint8_t>>> heldAnswers;  // client, framed body
  std::chrono::milliseconds fundConfirmation{0};  // 0: only when asked
  // Last, so that it stops serving before the rest goes.
  sim::PeerServer server{*this};

  void OnAccepted(size_t index) override { clients.resize(index + 1); }
  void OnTick() override { fundBook.Confirm(ledger, std::chrono::steady_clock::now() - fundConfirmation); }
  void OnReceived(size_t index, const uint8_t* data, size_t size) override;
  void OnClosed(size_t index) override {
    Client& client = clients[index];
    sim::Release(client.pending);
    sim::Release(client.bodies);
    sim::Release(client.requests);
  }
  // The calls below run with the server's lock held.
  bool Extract(size_t index, std::vector<uint8_t>& in);
  bool Handle(size_t index, const std::vector<uint8_t>& body);
  bool SendFramed(size_t index, const std::vector<uint8_t>& body) {
    const std::vector<uint8_t> frame = MakePkgFrame(body, false);
    return server.Send(index, frame.data(), frame.size());
  }
};

void JySim::State::OnReceived(size_t index, const uint8_t* data, size_t size) {
  // Read from a buffer of its own: an answer may close the client, which
  // lets go of its pending bytes.
  std::vector<uint8_t> held = std::move(clients[index].pending);
  held.insert(held.end(), data, data + size);
  if (!Extract(index, held)) return;
  clients[index].pending = std::move(held);
}

// Takes every whole frame out of the client's bytes; a frame too long for
// the protocol ends the link. False when the link is gone.
bool JySim::State::Extract(size_t index, std::vector<uint8_t>& in) {
  size_t pos = 0;
  for (;;) {
    size_t head = pos;
    if (in.size() - head >= 4 && std::memcmp(in.data() + head, kPkgClientMagic, 4) == 0) {
      clients[index].magic = true;
      head += 4;
    }
    if (in.size() - head < 4) break;
    const uint32_t length = PkgU32(in, head);
    if (length > kPkgMaxBody) {
      server.Close(index);
      return false;
    }
    if (in.size() - head - 4 < length) break;
    std::vector<uint8_t> body(in.begin() + static_cast<ptrdiff_t>(head + 4),
                              in.begin() + static_cast<ptrdiff_t>(head + 4 + length));
    pos = head + 4 + length;
    if (keepBodies) clients[index].bodies.push_back(body);
    if (!Handle(index, body)) return false;
  }
  in.erase(in.begin(), in.begin() + static_cast<ptrdiff_t>(pos));
  return true;
}

// Answers one body; false when the link is gone.
bool JySim::State::Handle(size_t index, const std::vector<uint8_t>& body) {
  Client& client = clients[index];
  if (body.size() < 2) return true;
  std::vector<uint8_t> reply;
  switch (PkgU16(body, 0)) {
    case CLIENT_HELLO:
      PutPkgU16(reply, CLIENT_HELLO);
      PutPkgU32(reply, 0x5A5A0000u + static_cast<uint32_t>(index));
      break;
    case CLIENT_TIME:
      PutPkgU16(reply, CLIENT_TIME);
      PutPkgU32(reply, 0);
      PutPkgU32(reply, speedFigure);
      break;
    case CLIENT_SERVERLIST:
      PutPkgU16(reply, CLIENT_SERVERLIST);
      PutPkgU32(reply, static_cast<uint32_t>(serverList.size()));
      reply.insert(reply.end(), serverList.begin(), serverList.end());
      break;
    case CLIENT_COMMAND: {
      if (body.size() >= kPkgHeaderSize && PkgU16(body, 2) == 0) {
        CertBlock cert;
        size_t trailer;
        if (CheckKeyExchange(body, keys.authorityKey, cert, trailer) != 0) return true;
        client.clientKey = cert.holderKey;
        client.keyAccepted = true;
        reply = BuildKeyExchange(
            keys.serverCert, keys.serverKey,
            std::span(reinterpret_cast<const uint8_t*>(challenge.data()), challenge.size()));
        break;
      }
      if (!client.keyAccepted) return true;
      std::vector<uint8_t> plain;
      uint32_t plainLength = 0;
      if (OpenDataPackage(body, client.clientKey, keys.serverKey, plain, plainLength) != 0) return true;
      plain.resize(plainLength);
      if (keepBodies) client.requests.push_back(plain);
      clock.CatchUp(market, std::chrono::system_clock::now());
      const bool login = !plain.empty() && plain[0] == kTradeLogin;
      const bool named = !login && NameTheCustomer(plain, client.fundAccount);
      std::vector<std::vector<uint8_t>> answers;
      const auto refusal = plain.empty() ? refusals.end() : refusals.find(plain[0]);
      if (refusal != refusals.end()) {
        answers.push_back(RefusalAnswer(plain, refusal->second.c_str()));
      } else if (login) {
        answers.push_back(LoginAnswerFor(plain, customer));
        if (TradeAnswer(answers.back()).Status() == 0) client.fundAccount = customer.fundAccount;
      } else if (!services.Answer(plain, customer, ledger, answers) && !fundBook.Answer(plain, customer, ledger, answers) &&
                 !ledger.Answer(plain, customer, answers) &&
                 !AnswerStatements(plain, customer, LocalDay(), ledger.Transfers(), answers)) {
        answers.push_back(OrderAnswerFor(plain, customer, ledger.NextOrderNumber()));
      }
      if (named) std::for_each(answers.begin(), answers.end(), LeaveTheAccountOut);
      // The parts of one answer go out one package each.
      for (size_t i = 0; i + 1 < answers.size(); ++i) {
        std::vector<uint8_t> part = BuildDataPackage(answers[i], client.clientKey, keys.serverKey);
        if (!login && holdAnswers) {
          heldAnswers.emplace_back(index, std::move(part));
        } else if (!SendFramed(index, part)) {
          return false;
        }
      }
      reply = BuildDataPackage(answers.back(), client.clientKey, keys.serverKey);
      if (!login && holdAnswers) {
        heldAnswers.emplace_back(index, std::move(reply));
        return true;
      }
      break;
    }
    default:
      return true;
  }
  return reply.empty() || SendFramed(index, reply);
}

JySim::JySim(const GatewayKeys& keys) : m_state(std::make_unique<State>()) {
  m_state->keys = keys;
}

JySim::~JySim() { Stop(); }

bool JySim::Start(int port) { return m_state->server.Start(port); }

void JySim::Stop() { m_state->server.Stop(); }

int JySim::Port() const { return m_state->server.Port(); }

void JySim::SetSpeedFigure(uint32_t figure) {
  auto lock = m_state->server.Lock();
  m_state->speedFigure = figure;
}

void JySim::SetServerList(const std::vector<uint8_t>& file) {
  auto lock = m_state->server.Lock();
  m_state->serverList = file;
}

void JySim::SetCustomer(const DemoCustomer& customer) {
  auto lock = m_state->server.Lock();
  m_state->customer = customer;
  m_state->ledger = DemoLedger(customer, LocalDay(), m_state->market);
  m_state->fundBook = DemoFundBook(customer, LocalDay());
  m_state->services = DemoServices();
}

void JySim::SetFundConfirmation(std::chrono::milliseconds after) {
  m_state->fundConfirmation = after;
  // Checked a few times in each period, so that no order waits much more.
  m_state->server.SetTickPeriod(std::max(after / 4, std::chrono::milliseconds(1)));
}

void JySim::SetMarketClock(std::chrono::milliseconds step, std::chrono::system_clock::time_point opening) {
  auto lock = m_state->server.Lock();
  m_state->clock.Start(step, opening);
  m_state->clock.CatchUp(m_state->market, std::chrono::system_clock::now());
}

void JySim::ConfirmFundOrders() {
  auto lock = m_state->server.Lock();
  m_state->fundBook.Confirm(m_state->ledger, std::chrono::steady_clock::time_point::max());
}

void JySim::SetOrderPartRows(size_t rows) {
  auto lock = m_state->server.Lock();
  m_state->ledger.SetOrderPartRows(rows);
}

void JySim::SetDealPartRows(size_t rows) {
  auto lock = m_state->server.Lock();
  m_state->ledger.SetDealPartRows(rows);
}

void JySim::AddDealRow(const trade::DealRow& row) {
  auto lock = m_state->server.Lock();
  m_state->ledger.AddDealRow(row);
}

void JySim::AddSlipRow(const trade::DeliverySlipRow& row) {
  auto lock = m_state->server.Lock();
  m_state->ledger.AddSlipRow(row);
}

DemoLedger JySim::Ledger() const {
  auto lock = m_state->server.Lock();
  return m_state->ledger;
}

void JySim::SetChallenge(const std::string& text) {
  auto lock = m_state->server.Lock();
  m_state->challenge = text;
}

int JySim::ClientCount() const { return m_state->server.ClientCount(); }

bool JySim::IsConnected(int index) const { return m_state->server.IsConnected(index); }

void JySim::HoldAnswers(bool hold) {
  auto lock = m_state->server.Lock();
  m_state->holdAnswers = hold;
}

void JySim::ReleaseAnswers() {
  auto lock = m_state->server.Lock();
  for (const auto& [client, body] : m_state->heldAnswers) m_state->SendFramed(client, body);
  m_state->heldAnswers.clear();
}

void JySim::RefuseFunction(uint8_t functionCode, const std::string& text) {
  auto lock = m_state->server.Lock();
  if (text.empty()) {
    m_state->refusals.erase(functionCode);
  } else {
    m_state->refusals[functionCode] = text;
  }
}

void JySim::KeepBodies(bool keep) {
  auto lock = m_state->server.Lock();
  m_state->keepBodies = keep;
}

#define JYSIM_CLIENT_FIELD(type, name, expr, none)                              \
  type JySim::name(int index) const {                                           \
    auto lock = m_state->server.Lock();                                         \
    if (index < 0 || index >= static_cast<int>(m_state->clients.size())) return none; \
    const Client& client = m_state->clients[static_cast<size_t>(index)];        \
    return expr;                                                                \
  }

JYSIM_CLIENT_FIELD(std::vector<std::vector<uint8_t>>, Bodies, client.bodies, {})
JYSIM_CLIENT_FIELD(bool, SawMagic, client.magic, false)
JYSIM_CLIENT_FIELD(bool, ClientKeyAccepted, client.keyAccepted, false)
JYSIM_CLIENT_FIELD(std::vector<std::vector<uint8_t>>, Requests, client.requests, {})
#undef JYSIM_CLIENT_FIELD

bool JySim::SendBody(int index, const std::vector<uint8_t>& body) {
  return SendRaw(index, MakePkgFrame(body, false));
}

bool JySim::SendRaw(int index, const std::vector<uint8_t>& bytes) {
  auto lock = m_state->server.Lock();
  return index >= 0 && m_state->server.Send(static_cast<size_t>(index), bytes.data(), bytes.size());
}

}  // namespace jysim
