#include "sim/HqSim.h"

#include "platform/Ascii.h"
#include "quillon/market/records/DataFiles.h"
#include "quillon/market/records/DataPaths.h"
#include "quillon/market/records/MarketRecords.h"
#include "quillon/market/records/QuoteFrameReader.h"
#include "sim/HqDemoBlocks.h"
#include "sim/HqDemoFinance.h"
#include "sim/HqDemoReplies.h"
#include "sim/MarketClock.h"
#include "sim/PeerServer.h"
#include "quillon/market/store/Disk.h"
#include "sim/encoder/ReplyEncoder.h"

#include <chrono>
#include <cstring>
#include <map>
#include <numeric>

namespace hqsim {
namespace {

// The largest request the peer reads: a realtime request for as many stocks
// as its 16-bit count names. A longer frame closes the link rather than
// being held.
constexpr uint32_t kLargestRequest = 6 + 0xFFFF * sizeof(StockKey);

struct Client {
  std::vector<uint8_t> pending;  // bytes not yet forming a body
  QuoteFrameReader reader{QuoteFrameRules{kLargestRequest + 1, false}};
  size_t bodyCount = 0;
  std::vector<std::vector<uint8_t>> bodies;  // kept only when asked
  std::optional<QuoteLogin> quoteLogin;
  std::optional<InfoLoginRecord> infoLogin;
  ReplyEncoder encoder;  // what this client's expander holds
  bool silent = false;   // accepted, never answered
  std::vector<uint8_t> subscription;  // the last realtime request
};

// The first body of a client is its login: the information login by its
// size and packet head, the quote login by its layout.
void ReadLogin(Client& client, const uint8_t* body, size_t size) {
  HqPacketHead head{};
  if (size == sizeof(InfoLoginRecord)) std::memcpy(&head, body, sizeof head);
  if (size == sizeof(InfoLoginRecord) && head.serial == 0 && head.type == HQ_INFO_LOGIN) {
    InfoLoginRecord record;
    std::memcpy(&record, body, sizeof record);
    client.infoLogin = record;
    return;
  }
  client.quoteLogin = ParseQuoteLogin(body, size);
}

using FileTable = std::map<std::string, std::vector<uint8_t>>;

// The answer to an HQ_FILE request: flag 0 and the file when the stamp is
// not that of the served bytes (an upgrade file always comes whole), flag
// 1 and the name alone when the client's copy is current or the file is
// not served. The length field counts the name, its NUL and the data.
std::vector<uint8_t> AnswerFileRequest(const FileTable& files, const uint8_t* body, size_t size) {
  if (size <= kFileRequestNameOffset) return {};
  const char* name = reinterpret_cast<const char*>(body + kFileRequestNameOffset);
  const std::string asked(name, strnlen(name, size - kFileRequestNameOffset));
  const auto served = files.find(platform::ToUpperAscii(asked));
  const int32_t stamp = ReadAt<int32_t>(body, kPacketHeadSize);
  const bool send = served != files.end() && (platform::StartsWithIgnoringAsciiCase(asked, "UP\\") ||
                                               stamp != ByteChecksum(served->second.data(), served->second.size()));
  const size_t dataSize = send ? served->second.size() : 0;
  std::vector<uint8_t> answer(kFileReplyNameOffset + asked.size() + 1 + dataSize, 0);
  std::memcpy(answer.data(), body, kPacketHeadSize);
  answer[kFileReplyFlagOffset] = send ? 0 : 1;
  WriteAt(answer.data(), kFileReplyLengthOffset, static_cast<int32_t>(asked.size() + 1 + dataSize));
  std::memcpy(answer.data() + kFileReplyNameOffset, asked.data(), asked.size());
  if (send) std::memcpy(answer.data() + kFileReplyNameOffset + asked.size() + 1, served->second.data(), dataSize);
  return answer;
}

}  // namespace

struct HqSim::State final : sim::PeerHandler {
  std::vector<Client> clients;
  std::vector<uint16_t> packedTypes;
  std::unique_ptr<DemoMarket> demo;
  FileTable files;  // names in upper case
  bool keepBodies = false;
  HqSim::LinkFault fault = HqSim::LinkFault::kNone;
  int faultLinks = 0;  // quote logins still to treat so; negative: all
  // The demo market moves a minute on a realtime request only when this
  // much wall time has passed since it last moved (0: on every one).
  std::chrono::milliseconds demoPace{0};
  std::optional<std::chrono::steady_clock::time_point> lastMove;
  // Requests of this type wait, with their client's number, to be answered.
  std::optional<uint16_t> holdType;
  std::vector<std::pair<size_t, std::vector<uint8_t>>> heldRequests;
  // The server ticks at the greatest common period of the keep-alive and
  // the market clock's step; the keep-alive runs every so many ticks (0:
  // never), the clock takes the steps due at each.
  std::chrono::milliseconds keepAlive{0};
  sim::MarketClock clock;
  int64_t ticks = 0;
  // Last, so that it stops serving before the rest goes.
  sim::PeerServer server{*this};

  void OnAccepted(size_t index) override;
  void OnReceived(size_t index, const uint8_t* data, size_t size) override;
  void OnClosed(size_t index) override;
  void OnTick() override;
  // The calls below run with the server's lock held.
  bool TakeBody(size_t index, const uint8_t* body, size_t size);
  bool Answer(size_t index, const uint8_t* body, size_t size, bool login);
  // Applies the link fault to a quote login; false when it closed the link.
  bool MisbehaveOnLogin(size_t index);
  bool AnswerFromDemo(size_t index, const uint8_t* body, size_t size, bool login);
  bool DemoMoves(const uint8_t* body, size_t size);
  void PushSubscriptions();
  void SetTickPeriod();
  bool SendFramed(size_t index, const std::vector<uint8_t>& body);
  Client* Find(int index);
};

void HqSim::State::OnAccepted(size_t index) {
  clients.resize(index + 1);
  for (uint16_t type : packedTypes) clients[index].encoder.SetPacked(type, true);
}

void HqSim::State::OnReceived(size_t index, const uint8_t* data, size_t size) {
  // Read from a buffer of its own: an answer may close the client, which
  // lets go of its pending bytes.
  std::vector<uint8_t> held = std::move(clients[index].pending);
  held.insert(held.end(), data, data + size);
  bool lost = false;
  ReadQuoteFrames(clients[index].reader, held, [&](const QuoteFrameStep& step, const uint8_t* at) {
    if (step.kind == QuoteFrameStep::kBadLength ||
        (step.kind == QuoteFrameStep::kHeader && step.length > kLargestRequest)) {
      lost = true;
      return false;
    }
    return step.kind != QuoteFrameStep::kBody || TakeBody(index, at, step.length);
  });
  if (lost) server.Close(index);
  if (server.IsOpen(index)) clients[index].pending = std::move(held);
}

void HqSim::State::OnClosed(size_t index) {
  // Only the logins stay, for the tests that ask after them.
  Client& client = clients[index];
  sim::Release(client.pending);
  sim::Release(client.bodies);
  client.reader.Reset();
  client.encoder = ReplyEncoder();
  client.silent = false;
  sim::Release(client.subscription);
}

void HqSim::State::OnTick() {
  ++ticks;
  if (demo && clock.CatchUp(*demo, std::chrono::system_clock::now()) > 0) PushSubscriptions();
  const auto tick = std::gcd(keepAlive.count(), clock.StepLength().count());
  if (keepAlive.count() <= 0 || ticks % (keepAlive.count() / tick) != 0) return;
  for (size_t index = 0; index < clients.size(); ++index) {
    const Client& client = clients[index];
    if (server.IsOpen(index) && client.quoteLogin && !client.silent) SendFramed(index, {});
  }
}

// After the market clock's steps. At the close the quotes are still pushed
// but no longer move or trade.
void HqSim::State::PushSubscriptions() {
  for (size_t index = 0; index < clients.size(); ++index) {
    Client& client = clients[index];
    if (!server.IsOpen(index) || client.silent || client.subscription.empty()) continue;
    for (const std::vector<uint8_t>& push :
         AnswerDemoRequest(*demo, client.subscription.data(), client.subscription.size(), false)) {
      SendFramed(index, client.encoder.Answer(push));
    }
  }
}

void HqSim::State::SetTickPeriod() {
  server.SetTickPeriod(std::chrono::milliseconds(std::gcd(keepAlive.count(), clock.StepLength().count())));
}

// False when the client is gone.
bool HqSim::State::TakeBody(size_t index, const uint8_t* body, size_t size) {
  Client& client = clients[index];
  const bool login = client.bodyCount++ == 0;
  if (login) ReadLogin(client, body, size);
  if (keepBodies) client.bodies.emplace_back(body, body + size);
  if (login && client.quoteLogin && faultLinks != 0 && !MisbehaveOnLogin(index)) return false;
  if (client.silent) return true;
  if (!login && holdType && size >= kPacketHeadSize && ReadAt<uint16_t>(body, kPacketTypeOffset) == *holdType) {
    heldRequests.emplace_back(index, std::vector<uint8_t>(body, body + size));
    return true;
  }
  return Answer(index, body, size, login);
}

bool HqSim::State::Answer(size_t index, const uint8_t* body, size_t size, bool login) {
  if (!login && size >= kPacketHeadSize && ReadAt<uint16_t>(body, kPacketTypeOffset) == HQ_FILE &&
      (demo || !files.empty())) {
    const std::vector<uint8_t> answer = AnswerFileRequest(files, body, size);
    return answer.empty() || SendFramed(index, answer);
  }
  return !demo || AnswerFromDemo(index, body, size, login);
}

bool HqSim::State::MisbehaveOnLogin(size_t index) {
  if (faultLinks > 0) --faultLinks;
  if (fault == HqSim::LinkFault::kSilent) {
    clients[index].silent = true;
    return true;
  }
  // Without a demo market the answer is a bare packet head.
  const std::vector<uint8_t> answer = demo ? BuildDemoLoginAnswer(*demo) : std::vector<uint8_t>(kPacketHeadSize, 0);
  std::vector<uint8_t> frame = FrameQuoteBody(answer.data(), answer.size());
  if (fault == HqSim::LinkFault::kCloseAfterCutFrame) frame.resize(frame.size() / 2);
  if (fault != HqSim::LinkFault::kNone) {
    server.Send(index, frame.data(), frame.size());
    server.Close(index);
  }
  return fault == HqSim::LinkFault::kNone;
}

bool HqSim::State::AnswerFromDemo(size_t index, const uint8_t* body, size_t size, bool login) {
  Client& client = clients[index];
  std::vector<std::vector<uint8_t>> answers;
  if (login) {
    if (client.quoteLogin) answers.push_back(BuildDemoLoginAnswer(*demo));
  } else {
    if (size >= kPacketHeadSize && ReadAt<uint16_t>(body, kPacketTypeOffset) == HQ_REALTIME) {
      client.subscription.assign(body, body + size);
    }
    answers = AnswerDemoRequest(*demo, body, size, DemoMoves(body, size));
  }
  for (const std::vector<uint8_t>& answer : answers) {
    // Each type goes out packed or plain as the tests switched it.
    if (!SendFramed(index, client.encoder.Answer(answer))) return false;
  }
  return true;
}

bool HqSim::State::DemoMoves(const uint8_t* body, size_t size) {
  if (size < kPacketHeadSize || ReadAt<uint16_t>(body, kPacketTypeOffset) != HQ_REALTIME) return false;
  if (clock.IsRunning()) return demo->GetMinuteIndex() < 0;
  const auto now = std::chrono::steady_clock::now();
  if (lastMove && now - *lastMove < demoPace) return false;
  lastMove = now;
  return true;
}

bool HqSim::State::SendFramed(size_t index, const std::vector<uint8_t>& body) {
  const std::vector<uint8_t> frame = FrameQuoteBody(body.data(), body.size());
  return server.Send(index, frame.data(), frame.size());
}

Client* HqSim::State::Find(int index) {
  if (index < 0 || index >= static_cast<int>(clients.size())) return nullptr;
  return &clients[static_cast<size_t>(index)];
}

HqSim::HqSim() : m_state(std::make_unique<State>()) {}

HqSim::~HqSim() { Stop(); }

void HqSim::ServeDemo(uint64_t seed, int32_t tradeDate) {
  m_state->demo = std::make_unique<DemoMarket>(seed, tradeDate);
  // The demo site keeps the industry and block lists of its market, and
  // the earnings of its shares.
  ServeFile("HANGYE.INI", BuildDemoIndustryFile(*m_state->demo));
  ServeFile("BLOCKS.INI", BuildDemoBlockFile(*m_state->demo));
  ServeFile(std::string(kProfitFileName), BuildDemoProfitFile(*m_state->demo));
}

void HqSim::SetDemoPace(std::chrono::milliseconds pace) {
  auto lock = m_state->server.Lock();
  m_state->demoPace = pace;
}

void HqSim::ServeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  auto lock = m_state->server.Lock();
  m_state->files[platform::ToUpperAscii(name)] = bytes;
}

void HqSim::SetKeepAlive(std::chrono::milliseconds period) {
  m_state->keepAlive = period;
  m_state->SetTickPeriod();
}

void HqSim::SetMarketClock(std::chrono::milliseconds step) {
  m_state->clock.Start(step, {});
  m_state->SetTickPeriod();
}

void HqSim::StepMarket() {
  auto lock = m_state->server.Lock();
  if (!m_state->demo) return;
  sim::MarketClock::Step(*m_state->demo);
  m_state->PushSubscriptions();
}

bool HqSim::Start(int port) {
  // The market opens as the peer starts serving, the first tick a step on.
  State& state = *m_state;
  state.clock.Start(state.clock.StepLength(), std::chrono::system_clock::now());
  return state.server.Start(port);
}

void HqSim::Stop() { m_state->server.Stop(); }

int HqSim::Port() const { return m_state->server.Port(); }

int HqSim::ClientCount() const { return m_state->server.ClientCount(); }

bool HqSim::IsConnected(int client) const { return m_state->server.IsConnected(client); }

size_t HqSim::HeldBytes() const {
  auto lock = m_state->server.Lock();
  size_t held = 0;
  for (const Client& client : m_state->clients) {
    held += client.pending.capacity() + client.subscription.capacity();
    for (const auto& body : client.bodies) held += body.capacity();
  }
  return held;
}

size_t HqSim::OpenSlots() const { return m_state->server.OpenSlots(); }

void HqSim::KeepBodies(bool keep) {
  auto lock = m_state->server.Lock();
  m_state->keepBodies = keep;
}

std::vector<std::vector<uint8_t>> HqSim::Bodies(int client) const {
  auto lock = m_state->server.Lock();
  const Client* c = m_state->Find(client);
  return c ? c->bodies : std::vector<std::vector<uint8_t>>{};
}

std::optional<QuoteLogin> HqSim::QuoteLoginOf(int client) const {
  auto lock = m_state->server.Lock();
  const Client* c = m_state->Find(client);
  return c ? c->quoteLogin : std::nullopt;
}

std::optional<InfoLoginRecord> HqSim::InfoLoginOf(int client) const {
  auto lock = m_state->server.Lock();
  const Client* c = m_state->Find(client);
  return c ? c->infoLogin : std::nullopt;
}

bool HqSim::SendBody(int client, const std::vector<uint8_t>& body) {
  auto lock = m_state->server.Lock();
  return client >= 0 && m_state->SendFramed(static_cast<size_t>(client), body);
}

void HqSim::SetPackedReplies(uint16_t plainType, bool packed) {
  auto lock = m_state->server.Lock();
  std::vector<uint16_t>& types = m_state->packedTypes;
  std::erase(types, plainType);
  if (packed) types.push_back(plainType);
  for (Client& client : m_state->clients) client.encoder.SetPacked(plainType, packed);
}

bool HqSim::SendReply(int client, const std::vector<uint8_t>& plainReply) {
  auto lock = m_state->server.Lock();
  Client* c = m_state->Find(client);
  return c && m_state->SendFramed(static_cast<size_t>(client), c->encoder.Answer(plainReply));
}

bool HqSim::SendRaw(int client, const std::string& bytes) {
  auto lock = m_state->server.Lock();
  return client >= 0 && m_state->server.Send(static_cast<size_t>(client),
                                              reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void HqSim::HoldAnswers(uint16_t requestType) {
  auto lock = m_state->server.Lock();
  m_state->holdType = requestType;
}

void HqSim::ReleaseHeldAnswers() {
  auto lock = m_state->server.Lock();
  m_state->holdType.reset();
  const auto held = std::move(m_state->heldRequests);
  m_state->heldRequests.clear();
  for (const auto& [index, body] : held)
    if (m_state->server.IsOpen(index)) m_state->Answer(index, body.data(), body.size(), false);
}

void HqSim::SetLinkFault(LinkFault fault, int links) {
  auto lock = m_state->server.Lock();
  m_state->fault = fault;
  m_state->faultLinks = fault == LinkFault::kNone ? 0 : links;
}

void HqSim::CloseClient(int client) {
  auto lock = m_state->server.Lock();
  if (client >= 0) m_state->server.Shutdown(static_cast<size_t>(client));
}

}  // namespace hqsim
