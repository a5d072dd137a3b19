#include "sim/JySim.h"

#include "sim/PeerListener.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "common/Package.h"
#include "common/RsaKeyGenerator.h"
#include "common/TradeRequest.h"
#include "platform/AtomicFile.h"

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

// Private keys and the container are for their owner's eyes only.
bool WritePrivate(const std::string& path, std::span<const uint8_t> bytes) {
  return WriteBytes(path, bytes) && chmod(path.c_str(), 0600) == 0;
}

struct Client {
  int fd = -1;
  bool connected = true;
  bool magic = false;
  bool keyAccepted = false;
  RsaPublicKeyBlob clientKey{};
  std::vector<uint8_t> pending;
  std::vector<std::vector<uint8_t>> bodies;
  std::vector<std::vector<uint8_t>> requests;
};

bool SendAll(int fd, const std::vector<uint8_t>& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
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

std::vector<uint8_t> AnswerFor(const std::vector<uint8_t>& request) {
  std::vector<uint8_t> answer(kTradeAnswerMinSize, 0);
  std::memcpy(answer.data(), request.data(), std::min(request.size(), kTradeAnswerKeySize));
  constexpr size_t kPassword = offsetof(TradeRequest, password);
  if (request.size() > kPassword) {
    std::memset(answer.data() + kPassword, 0,
                std::min(sizeof(TradeRequest::password), kTradeAnswerKeySize - kPassword));
  }
  return answer;
}

struct JySim::State {
  GatewayKeys keys;
  mutable std::mutex mutex;
  std::vector<Client> clients;
  uint32_t speedFigure = 10;
  std::vector<uint8_t> serverList;
  std::string challenge;
  int listenFd = -1;
  int wakePipe[2] = {-1, -1};
  int port = 0;
  std::thread thread;

  void Run();
  void Accept();
  void Read(size_t index);
  void Extract(Client& client);
  void Handle(Client& client, const std::vector<uint8_t>& body);
  void Drop(Client& client) {
    close(client.fd);
    client.fd = -1;
    client.connected = false;
  }
};

void JySim::State::Run() {
  sim::RunPeerLoop(wakePipe, listenFd, [this] { return sim::OpenClientFds(mutex, clients); },
                   [this] { Accept(); }, [this](size_t index) { Read(index); });
}

void JySim::State::Accept() {
  const int fd = sim::AcceptPeerClient(listenFd);
  if (fd < 0) return;
  std::lock_guard lock(mutex);
  clients.emplace_back();
  clients.back().fd = fd;
}

void JySim::State::Read(size_t index) {
  std::lock_guard lock(mutex);
  Client& client = clients[index];
  uint8_t buffer[65536];
  const ssize_t n = recv(client.fd, buffer, sizeof buffer, MSG_DONTWAIT);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
  if (n <= 0) {
    Drop(client);
    return;
  }
  client.pending.insert(client.pending.end(), buffer, buffer + n);
  Extract(client);
}

// Takes every whole frame out of the client's bytes; a frame too long for
// the protocol ends the link.
void JySim::State::Extract(Client& client) {
  std::vector<uint8_t>& in = client.pending;
  size_t pos = 0;
  while (client.fd >= 0) {
    size_t head = pos;
    if (in.size() - head >= 4 && std::memcmp(in.data() + head, kPkgClientMagic, 4) == 0) {
      client.magic = true;
      head += 4;
    }
    if (in.size() - head < 4) break;
    const uint32_t length = PkgU32(in, head);
    if (length > kPkgMaxBody) {
      Drop(client);
      break;
    }
    if (in.size() - head - 4 < length) break;
    std::vector<uint8_t> body(in.begin() + static_cast<ptrdiff_t>(head + 4),
                              in.begin() + static_cast<ptrdiff_t>(head + 4 + length));
    pos = head + 4 + length;
    client.bodies.push_back(body);
    Handle(client, body);
  }
  in.erase(in.begin(), in.begin() + static_cast<ptrdiff_t>(pos));
}

void JySim::State::Handle(Client& client, const std::vector<uint8_t>& body) {
  if (body.size() < 2) return;
  std::vector<uint8_t> reply;
  switch (PkgU16(body, 0)) {
    case CLIENT_HELLO:
      PutPkgU16(reply, CLIENT_HELLO);
      PutPkgU32(reply, 0x5A5A0000u + static_cast<uint32_t>(client.fd));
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
        if (CheckKeyExchange(body, keys.authorityKey, cert, trailer) != 0) return;
        client.clientKey = cert.holderKey;
        client.keyAccepted = true;
        reply = BuildKeyExchange(
            keys.serverCert, keys.serverKey,
            std::span(reinterpret_cast<const uint8_t*>(challenge.data()), challenge.size()));
        break;
      }
      if (!client.keyAccepted) return;
      std::vector<uint8_t> plain;
      uint32_t plainLength = 0;
      if (OpenDataPackage(body, client.clientKey, keys.serverKey, plain, plainLength) != 0) return;
      plain.resize(plainLength);
      client.requests.push_back(plain);
      reply = BuildDataPackage(AnswerFor(plain), client.clientKey, keys.serverKey);
      break;
    }
    default:
      return;
  }
  if (!reply.empty() && !SendAll(client.fd, MakePkgFrame(reply, false))) Drop(client);
}

JySim::JySim(const GatewayKeys& keys) : m_state(std::make_unique<State>()) {
  m_state->keys = keys;
}

JySim::~JySim() { Stop(); }

bool JySim::Start(int port) {
  State& s = *m_state;
  s.port = sim::OpenLoopbackListener(port, s.listenFd, s.wakePipe);
  if (s.port < 0) return false;
  s.thread = std::thread([&s] { s.Run(); });
  return true;
}

void JySim::Stop() {
  State& s = *m_state;
  if (!s.thread.joinable()) return;
  if (!sim::WakePeerThread(s.wakePipe)) return;
  s.thread.join();
  for (Client& client : s.clients) {
    if (client.fd >= 0) s.Drop(client);
  }
  sim::CloseLoopbackListener(s.listenFd, s.wakePipe);
}

int JySim::Port() const { return m_state->port; }

void JySim::SetSpeedFigure(uint32_t figure) {
  std::lock_guard lock(m_state->mutex);
  m_state->speedFigure = figure;
}

void JySim::SetServerList(const std::vector<uint8_t>& file) {
  std::lock_guard lock(m_state->mutex);
  m_state->serverList = file;
}

void JySim::SetChallenge(const std::string& text) {
  std::lock_guard lock(m_state->mutex);
  m_state->challenge = text;
}

int JySim::ClientCount() const {
  std::lock_guard lock(m_state->mutex);
  return static_cast<int>(m_state->clients.size());
}

#define JYSIM_CLIENT_FIELD(type, name, expr, none)                              \
  type JySim::name(int index) const {                                           \
    std::lock_guard lock(m_state->mutex);                                       \
    if (index < 0 || index >= static_cast<int>(m_state->clients.size())) return none; \
    const Client& client = m_state->clients[static_cast<size_t>(index)];        \
    return expr;                                                                \
  }

JYSIM_CLIENT_FIELD(bool, IsConnected, client.connected, false)
JYSIM_CLIENT_FIELD(std::vector<std::vector<uint8_t>>, Bodies, client.bodies, {})
JYSIM_CLIENT_FIELD(bool, SawMagic, client.magic, false)
JYSIM_CLIENT_FIELD(bool, ClientKeyAccepted, client.keyAccepted, false)
JYSIM_CLIENT_FIELD(std::vector<std::vector<uint8_t>>, Requests, client.requests, {})
#undef JYSIM_CLIENT_FIELD

bool JySim::SendBody(int index, const std::vector<uint8_t>& body) {
  return SendRaw(index, MakePkgFrame(body, false));
}

bool JySim::SendRaw(int index, const std::vector<uint8_t>& bytes) {
  std::lock_guard lock(m_state->mutex);
  if (index < 0 || index >= static_cast<int>(m_state->clients.size())) return false;
  Client& client = m_state->clients[static_cast<size_t>(index)];
  return client.fd >= 0 && SendAll(client.fd, bytes);
}

}  // namespace jysim
