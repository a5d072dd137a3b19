#include "sim/HqSim.h"

#include "sim/HqDemoReplies.h"
#include "sim/PeerListener.h"
#include "sim/encoder/ReplyEncoder.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <thread>

namespace hqsim {
namespace {

struct Client {
  int fd = -1;
  bool connected = true;
  std::vector<uint8_t> pending;  // bytes not yet forming a body
  std::vector<std::vector<uint8_t>> bodies;
  std::optional<QuoteLogin> quoteLogin;
  std::optional<InfoLoginRecord> infoLogin;
  ReplyEncoder encoder;  // what this client's expander holds
};

// Takes every whole body out of `pending`, with the programs' own framing.
// Bytes before a magic and headers with a bad length are skipped.
void ExtractBodies(Client& client) {
  std::vector<uint8_t>& in = client.pending;
  size_t pos = 0;
  while (in.size() - pos >= static_cast<size_t>(kQuoteHeaderSize)) {
    const ptrdiff_t at = FindQuoteMagic(in.data(), pos, in.size() - 3);
    if (at < 0) {
      pos = in.size() - 3;
      break;
    }
    pos = static_cast<size_t>(at);
    if (in.size() - pos < static_cast<size_t>(kQuoteHeaderSize)) break;
    uint32_t length;
    if (!ParseQuoteLength(in.data() + pos + 4, &length)) {
      ++pos;
      continue;
    }
    if (in.size() - pos - kQuoteHeaderSize < length) break;
    const uint8_t* body = in.data() + pos + kQuoteHeaderSize;
    client.bodies.emplace_back(body, body + length);
    pos += kQuoteHeaderSize + length;
  }
  in.erase(in.begin(), in.begin() + static_cast<ptrdiff_t>(pos));
}

// The first body of a client is its login: the information login by its
// size and packet head, the quote login by its layout.
void ReadLogin(Client& client) {
  const std::vector<uint8_t>& body = client.bodies.front();
  HqPacketHead head{};
  if (body.size() == sizeof(InfoLoginRecord)) std::memcpy(&head, body.data(), sizeof head);
  if (body.size() == sizeof(InfoLoginRecord) && head.serial == 0 && head.type == HQ_INFO_LOGIN) {
    InfoLoginRecord record;
    std::memcpy(&record, body.data(), sizeof record);
    client.infoLogin = record;
    return;
  }
  client.quoteLogin = ParseQuoteLogin(body.data(), body.size());
}

// Writes every byte, as far as the peer takes them.
bool SendAll(int fd, const uint8_t* data, size_t size) {
  size_t sent = 0;
  while (sent < size) {
    const ssize_t n = send(fd, data + sent, size - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

struct HqSim::State {
  mutable std::mutex mutex;
  std::vector<Client> clients;
  int listenFd = -1;
  int wakePipe[2] = {-1, -1};
  int port = 0;
  std::thread thread;
  std::vector<uint16_t> packedTypes;
  std::unique_ptr<DemoMarket> demo;

  void Run();
  void AnswerFromDemo(Client& client, size_t firstNew);
  void Accept();
  void Read(size_t index);
};

void HqSim::State::Run() {
  sim::RunPeerLoop(wakePipe, listenFd, [this] { return sim::OpenClientFds(mutex, clients); },
                   [this] { Accept(); }, [this](size_t index) { Read(index); });
}

void HqSim::State::Accept() {
  const int fd = sim::AcceptPeerClient(listenFd);
  if (fd < 0) return;
  std::lock_guard lock(mutex);
  clients.emplace_back();
  clients.back().fd = fd;
  for (uint16_t type : packedTypes) clients.back().encoder.SetPacked(type, true);
}

void HqSim::State::Read(size_t index) {
  std::lock_guard lock(mutex);
  Client& client = clients[index];
  uint8_t buffer[65536];
  const ssize_t n = recv(client.fd, buffer, sizeof buffer, MSG_DONTWAIT);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
  if (n <= 0) {
    close(client.fd);
    client.fd = -1;
    client.connected = false;
    return;
  }
  client.pending.insert(client.pending.end(), buffer, buffer + n);
  const size_t firstNew = client.bodies.size();
  ExtractBodies(client);
  if (firstNew == 0 && !client.bodies.empty()) ReadLogin(client);
  if (demo) AnswerFromDemo(client, firstNew);
}

// Called with the lock held, for the bodies from `firstNew` on.
void HqSim::State::AnswerFromDemo(Client& client, size_t firstNew) {
  for (size_t i = firstNew; i < client.bodies.size(); ++i) {
    std::vector<std::vector<uint8_t>> answers;
    if (i == 0) {
      if (client.quoteLogin) answers.push_back(BuildDemoLoginAnswer(*demo));
    } else {
      answers = AnswerDemoRequest(*demo, client.bodies[i].data(), client.bodies[i].size());
    }
    for (const std::vector<uint8_t>& answer : answers) {
      // Each type goes out packed or plain as the tests switched it.
      const std::vector<uint8_t> body = client.encoder.Answer(answer);
      const std::vector<uint8_t> frame = FrameQuoteBody(body.data(), body.size());
      if (!SendAll(client.fd, frame.data(), frame.size())) return;
    }
  }
}

HqSim::HqSim() : m_state(std::make_unique<State>()) {}

HqSim::~HqSim() { Stop(); }

void HqSim::ServeDemo(uint64_t seed) { m_state->demo = std::make_unique<DemoMarket>(seed); }

bool HqSim::Start(int port) {
  State& s = *m_state;
  s.port = sim::OpenLoopbackListener(port, s.listenFd, s.wakePipe);
  if (s.port < 0) return false;
  s.thread = std::thread([&s] { s.Run(); });
  return true;
}

void HqSim::Stop() {
  State& s = *m_state;
  if (!s.thread.joinable()) return;
  if (!sim::WakePeerThread(s.wakePipe)) return;
  s.thread.join();
  for (Client& client : s.clients) {
    if (client.fd >= 0) close(client.fd);
    client.fd = -1;
    client.connected = false;
  }
  sim::CloseLoopbackListener(s.listenFd, s.wakePipe);
}

int HqSim::Port() const { return m_state->port; }

int HqSim::ClientCount() const {
  std::lock_guard lock(m_state->mutex);
  return static_cast<int>(m_state->clients.size());
}

bool HqSim::IsConnected(int client) const {
  std::lock_guard lock(m_state->mutex);
  return client >= 0 && client < static_cast<int>(m_state->clients.size()) &&
         m_state->clients[static_cast<size_t>(client)].connected;
}

std::vector<std::vector<uint8_t>> HqSim::Bodies(int client) const {
  std::lock_guard lock(m_state->mutex);
  if (client < 0 || client >= static_cast<int>(m_state->clients.size())) return {};
  return m_state->clients[static_cast<size_t>(client)].bodies;
}

std::optional<QuoteLogin> HqSim::QuoteLoginOf(int client) const {
  std::lock_guard lock(m_state->mutex);
  if (client < 0 || client >= static_cast<int>(m_state->clients.size())) return std::nullopt;
  return m_state->clients[static_cast<size_t>(client)].quoteLogin;
}

std::optional<InfoLoginRecord> HqSim::InfoLoginOf(int client) const {
  std::lock_guard lock(m_state->mutex);
  if (client < 0 || client >= static_cast<int>(m_state->clients.size())) return std::nullopt;
  return m_state->clients[static_cast<size_t>(client)].infoLogin;
}

bool HqSim::SendBody(int client, const std::vector<uint8_t>& body) {
  const std::vector<uint8_t> frame = FrameQuoteBody(body.data(), body.size());
  return SendRaw(client, std::string(frame.begin(), frame.end()));
}

void HqSim::SetPackedReplies(uint16_t plainType, bool packed) {
  std::lock_guard lock(m_state->mutex);
  std::vector<uint16_t>& types = m_state->packedTypes;
  std::erase(types, plainType);
  if (packed) types.push_back(plainType);
  for (Client& client : m_state->clients) client.encoder.SetPacked(plainType, packed);
}

bool HqSim::SendReply(int client, const std::vector<uint8_t>& plainReply) {
  std::vector<uint8_t> body;
  {
    std::lock_guard lock(m_state->mutex);
    if (client < 0 || client >= static_cast<int>(m_state->clients.size())) return false;
    body = m_state->clients[static_cast<size_t>(client)].encoder.Answer(plainReply);
  }
  return SendBody(client, body);
}

bool HqSim::SendRaw(int client, const std::string& bytes) {
  std::lock_guard lock(m_state->mutex);
  if (client < 0 || client >= static_cast<int>(m_state->clients.size())) return false;
  const int fd = m_state->clients[static_cast<size_t>(client)].fd;
  if (fd < 0) return false;
  return SendAll(fd, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void HqSim::CloseClient(int client) {
  std::lock_guard lock(m_state->mutex);
  if (client < 0 || client >= static_cast<int>(m_state->clients.size())) return;
  // The serving thread sees the end and releases the handle.
  const int fd = m_state->clients[static_cast<size_t>(client)].fd;
  if (fd >= 0) shutdown(fd, SHUT_RDWR);
}

}  // namespace hqsim
