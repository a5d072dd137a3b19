/*
 * Serves the quote protocol to connected clients from a demo market. Received bytes pass through
 * the client's codec in OnReceived, and each decoded body goes to Handle, which picks the answer
 * by type; answers leave through SendFramed. A client says hello, returns the decrypted challenge
 * and logs in, and list and quote requests are ignored until the login succeeds. The market, the
 * clients and the hold switches are shared between the server's handlers and the public methods,
 * so both work under the server's lock. Held requests stay with their client until a release
 * method answers them.
 */
#include "sim/TqSim.h"

#include <cmath>
#include <cstring>
#include <map>
#include <utility>

#include "client/quotesite/HqFrameCodec.h"
#include "common/CryptRandom.h"
#include "common/DesCipher.h"
#include "platform/ByteOrder.h"
#include "platform/CodePage.h"
#include "sim/MarketClock.h"
#include "sim/PeerServer.h"

namespace tqsim {

using namespace quotesite;

namespace {

// A multiple of the 8-byte DES block; SendChallenge sizes both the plain bytes and its cipher
// buffer by it.
constexpr size_t kChallengeLength = 16;

// What the peer remembers of one connection. The object outlives the connection, so the tests can
// still ask about a client that has gone.
struct Client {
  CHqFrameCodec codec;
  std::vector<uint8_t> plain;  // the challenge before encryption
  bool loggedIn = false;
  std::string user;
  // Set while a list request is held. Only the latest serial is kept, so several held requests are
  // answered by one list.
  bool listWaiting = false;
  uint16_t listSerial = 0;
  // Becomes true once a well-formed quote request has been answered; SendPush needs it, because a
  // push repeats that request's codes and serial.
  bool hasRequest = false;
  uint16_t quoteSerial = 0;
  std::vector<uint8_t> codes;  // 7 bytes each
  std::vector<std::vector<uint8_t>> heldQuotes;  // the quote requests held back
};

// The start of an answer: zeros with the type and the request's serial filled in, so the client
// can match the answer to its request.
std::vector<uint8_t> Head(uint16_t type, uint16_t serial) {
  std::vector<uint8_t> body(kAnswerHeadSize, 0);
  platform::StoreLE<uint16_t>(body.data(), type);
  platform::StoreLE<uint16_t>(body.data() + kBodySerialOffset, serial);
  return body;
}

// Type, status and zero-ended text, with no serial. An empty text gives 2 + 2 + 1 = 5 bytes.
std::vector<uint8_t> StatusAnswer(uint16_t type, int16_t status, const std::string& ansiText) {
  std::vector<uint8_t> body;
  platform::AppendLE<uint16_t>(body, type);
  platform::AppendLE<int16_t>(body, status);
  body.insert(body.end(), ansiText.begin(), ansiText.end());
  body.push_back(0);
  return body;
}

// Rounds instead of cutting off: 8.2 as a float is about 8.1999998, which would otherwise become
// 8199 rather than 8200.
int32_t Thousandths(float price) { return static_cast<int32_t>(std::lround(static_cast<double>(price) * 1000)); }

// Shares as the record carries them: beyond 31 bits, hundreds with the top
// bit set.
int32_t Shares(float volume) {
  // 3,000,000,000 shares do not fit in 31 bits, so they are stored as 30,000,000 hundreds with the
  // top bit set; a remainder below one hundred is lost. The same form serves for amounts in
  // QuoteRecord.
  const double shares = std::round(static_cast<double>(volume));
  if (shares < 0x7FFFFFFF) return static_cast<int32_t>(shares);
  return static_cast<int32_t>(0x80000000u | static_cast<uint32_t>(shares / 100));
}

// The stock's security type: 0x10 Shanghai, 0x20 Shenzhen, plus its class
// (0 index, 1 A, 2 B, 3 bond, 4 fund).
uint8_t SecurityType(const StockKey& key) { return static_cast<uint8_t>(0x10 * (key.market + 1) + key.classCode); }

// Takes exactly six characters, so the code needs no ending zero. The market in front keeps equal
// codes apart: 000001 is 0000001 in Shanghai and 1000001 in Shenzhen.
std::string CodeKey(int market, const char* code) { return std::to_string(market) + std::string(code, 6); }

}  // namespace

struct TqSim::State final : sim::PeerHandler {
  explicit State(uint64_t seed) : demo(seed) {
    demo.Advance();  // the market is open: every stock has traded
    const auto& stocks = demo.GetStocks().GetStocks();
    // Maps each code to its position in the stock list. Find uses that position for both the entry
    // and its quote, so the list must keep its order after this.
    for (size_t i = 0; i < stocks.size(); ++i) byCode[CodeKey(stocks[i].key.market, stocks[i].key.code)] = i;
  }

  std::vector<std::unique_ptr<Client>> clients;
  DemoMarket demo;
  sim::MarketClock clock;
  std::map<std::string, size_t> byCode;
  std::string user;
  std::string digest = PasswordDigest("");
  std::string notice;  // ANSI
  bool refuseKey = false;
  bool holdList = false;
  bool holdQuotes = false;
  // Last, so that it stops serving before the rest goes.
  sim::PeerServer server{*this};

  void OnAccepted(size_t index) override {
    // Grows the list when the index is new; slots passed over stay null, which At hands on as no
    // client.
    if (clients.size() <= index) clients.resize(index + 1);
    // A fresh object, so that no half-received frame, login or held request of an earlier
    // connection in this slot carries over.
    clients[index] = std::make_unique<Client>();
  }
  void OnReceived(size_t index, const uint8_t* data, size_t size) override;
  // Only the login ends; the user name stays readable through LoginUser.
  void OnClosed(size_t index) override { clients[index]->loggedIn = false; }

  // With the server's lock held.
  void Handle(size_t index, const std::vector<uint8_t>& body);
  void SendChallenge(size_t index);
  void CheckLogin(size_t index, const std::vector<uint8_t>& body);
  void AnswerQuote(size_t index, const std::vector<uint8_t>& body);
  // Moves the market to the minute its clock gives now.
  void CatchUp() { clock.CatchUp(demo, std::chrono::system_clock::now()); }
  bool SendStockList(size_t index, uint16_t serial);
  bool SendFramed(size_t index, const std::vector<uint8_t>& body);
  std::vector<WireSecurityEntry> Securities() const;
  // The stock a 7-byte code names, or null.
  const StockEntry31* Find(const uint8_t* code, QuoteRecord129& quote) const;
  // Gives null for a negative number, one past the end, or an empty slot, so callers test a single
  // result.
  Client* At(int index) const {
    return index >= 0 && static_cast<size_t>(index) < clients.size() ? clients[static_cast<size_t>(index)].get() : nullptr;
  }
};

void TqSim::State::OnReceived(size_t index, const uint8_t* data, size_t size) {
  Client& client = *clients[index];
  size_t offset = 0;
  while (offset < size) {
    // One call may bring part of a frame or several frames. Append may take less than it is
    // offered, so every complete frame is decoded before the rest is offered.
    const size_t taken = client.codec.Append(data + offset, size - offset);
    offset += taken;
    while (auto body = client.codec.Decode()) Handle(index, *body);
    // Without this a codec that accepts nothing more would keep the loop running forever.
    if (taken == 0) break;
  }
}

void TqSim::State::Handle(size_t index, const std::vector<uint8_t>& body) {
  // The type and the serial are both read before the type is looked at, so shorter bodies are
  // dropped here.
  if (body.size() < 4) return;
  Client& client = *clients[index];
  const uint16_t type = platform::LoadLE<uint16_t>(body.data());
  const uint16_t serial = platform::LoadLE<uint16_t>(body.data() + kBodySerialOffset);
  if (type == TQ_HELLO) return SendChallenge(index);
  if (type == TQ_KEY_EXCHANGE) {
    const size_t m = serial;  // the plain length stands where a serial would
    // The size test comes first and keeps the copy inside the body. Vectors of different length
    // are unequal, so after a hello the client must return all 16 bytes.
    const bool match = body.size() >= 4 + m && std::vector<uint8_t>(body.begin() + 4, body.begin() + 4 + static_cast<ptrdiff_t>(m)) == client.plain;
    SendFramed(index, StatusAnswer(TQ_KEY_EXCHANGE, match && !refuseKey ? 0 : 1, ""));
    return;
  }
  if (type == TQ_LOGIN) return CheckLogin(index, body);
  // Hello, key exchange and login are handled above; everything from here on gets no answer until
  // the login has succeeded.
  if (!client.loggedIn) return;
  if (type == TQ_STOCKLIST_REQ) {
    client.listSerial = serial;
    // While the list is held only the serial is noted. Otherwise the flag is cleared, so a list
    // sent now leaves no older request waiting.
    client.listWaiting = holdList;
    if (!holdList) SendStockList(index, serial);
    return;
  }
  if (type != TQ_QUOTE) return;
  if (holdQuotes) {
    // The whole body is kept, serial included, because ReleaseQuotes runs it through AnswerQuote
    // as if it had just arrived.
    client.heldQuotes.push_back(body);
  } else {
    AnswerQuote(index, body);
  }
}

void TqSim::State::SendChallenge(size_t index) {
  Client& client = *clients[index];
  uint8_t key[kDesBlockSize];
  // Sized before it is filled with random bytes. Each hello replaces the previous challenge, and
  // the copy kept here is what the key exchange is compared with.
  client.plain.assign(kChallengeLength, 0);
  // If the key, the random bytes or the encryption fails, the hello stays unanswered.
  if (MakeDesKey(key) != 0 || RandomBytes(client.plain) != 0) return;
  uint8_t cipher[kChallengeLength];
  size_t cipherLength = 0;
  if (desEncrypt(key, client.plain, cipher, cipherLength) != 0) return;
  std::vector<uint8_t> body;
  platform::AppendLE<uint16_t>(body, TQ_HELLO);
  // The body is the type, the key, a two-byte cipher length and the cipher, so the client has all
  // it needs to decrypt the challenge.
  body.insert(body.end(), key, key + sizeof key);
  platform::AppendLE<int16_t>(body, static_cast<int16_t>(cipherLength));
  body.insert(body.end(), cipher, cipher + cipherLength);
  SendFramed(index, body);
}

void TqSim::State::CheckLogin(size_t index, const std::vector<uint8_t>& body) {
  Client& client = *clients[index];
  bool ok = false;
  // The lengths of name and digest stand at 6 and 8, and their bytes follow from 10. A 4-byte name
  // and a 32-byte digest need 46 bytes; a shorter body is refused, not ignored.
  if (body.size() >= 10) {
    const size_t u = platform::LoadLE<uint16_t>(body.data() + 6);
    const size_t h = platform::LoadLE<uint16_t>(body.data() + 8);
    if (10 + u + h <= body.size()) {
      // Stored before the check, so LoginUser also reports the name of a refused login.
      client.user.assign(body.begin() + 10, body.begin() + 10 + static_cast<ptrdiff_t>(u));
      const std::string sent(body.begin() + 10 + static_cast<ptrdiff_t>(u),
                             body.begin() + 10 + static_cast<ptrdiff_t>(u + h));
      ok = client.user == user && sent == digest;
    }
  }
  // A failed login also ends an earlier successful one on the same connection.
  client.loggedIn = ok;
  SendFramed(index, StatusAnswer(TQ_LOGIN, ok ? 0 : 1, notice));
}

std::vector<WireSecurityEntry> TqSim::State::Securities() const {
  std::vector<WireSecurityEntry> list;
  for (const StockEntry31& stock : demo.GetStocks().GetStocks()) {
    WireSecurityEntry entry{};
    // Passes on only these three flags; others that the stock entry may carry do not reach the
    // wire.
    entry.flag = stock.flags & (kStockFlagBond | kStockFlagThreeDecimals | kStockFlagFund);
    std::memcpy(entry.name, stock.name, sizeof entry.name);
    entry.type = SecurityType(stock.key);
    std::memcpy(entry.code, stock.key.code, sizeof entry.code);
    entry.prevClose = Thousandths(stock.prevClose);
    list.push_back(entry);
  }
  return list;
}

bool TqSim::State::SendStockList(size_t index, uint16_t serial) {
  const std::vector<WireSecurityEntry> list = Securities();
  std::vector<uint8_t> body = Head(TQ_STOCKLIST, serial);
  // Leaves a zeroed area up to the first entry, into which the total and the eight counts are
  // written by offset.
  body.resize(kListEntryOffset, 0);
  platform::StoreLE<uint32_t>(body.data() + kAnswerHeadSize, static_cast<uint32_t>(list.size()));
  // Counted by market and class: the indices with the A shares.
  int16_t counts[8] = {};
  for (const WireSecurityEntry& entry : list) {
    // Undoes SecurityType: 0x21 gives market 1 and kind 0, slot 4. An index has class 0, which max
    // raises to 1 so that it shares the A share slot; a Shenzhen fund, 0x24, lands in slot 7.
    const int market = (entry.type >> 4) - 1;
    const int kind = std::max(entry.type & 0x0F, 1) - 1;
    ++counts[market * 4 + kind];
  }
  for (size_t slot = 0; slot < 8; ++slot) platform::StoreLE<int16_t>(body.data() + kListCountOffsets[slot], counts[slot]);
  for (const WireSecurityEntry& entry : list) {
    // Entries are copied byte for byte, so the memory layout of WireSecurityEntry is the wire
    // format and must not change.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&entry);
    body.insert(body.end(), bytes, bytes + sizeof entry);
  }
  return SendFramed(index, body);
}

const StockEntry31* TqSim::State::Find(const uint8_t* code, QuoteRecord129& quote) const {
  // The first byte is the security's class (0x2n Shenzhen) or a market
  // character ('2' or '4' Shenzhen).
  const int market = code[0] == '2' || code[0] == '4' || (code[0] >> 4) == 2 ? 1 : 0;
  // The class 0x21 has 2 in its upper half and means market 1. The character '2' is 0x32 with 3
  // there, which is why the characters are tested separately. The six digits follow the first
  // byte.
  const auto found = byCode.find(CodeKey(market, reinterpret_cast<const char*>(code + 1)));
  // The quote stays as the caller set it, so null is the only sign of an unknown code.
  if (found == byCode.end()) return nullptr;
  demo.GetStocks().GetQuote(quote, static_cast<int>(found->second));
  return &demo.GetStocks().GetStocks()[found->second];
}

void TqSim::State::AnswerQuote(size_t index, const std::vector<uint8_t>& body) {
  if (body.size() < kQuoteRequestHead) return;
  const size_t n = platform::LoadLE<uint16_t>(body.data() + kQuoteRequestCountOffset);
  // Three codes need 21 bytes after the head. A request that claims more codes than it carries is
  // dropped before anything is stored, so the previous codes stay in force for pushes.
  if (kQuoteRequestHead + n * kCodeSize > body.size()) return;
  Client& client = *clients[index];
  client.hasRequest = true;
  client.quoteSerial = platform::LoadLE<uint16_t>(body.data() + kBodySerialOffset);
  client.codes.assign(body.begin() + kQuoteRequestHead, body.begin() + static_cast<ptrdiff_t>(kQuoteRequestHead + n * kCodeSize));
  // Done once before the loop, so all records of an answer show the same minute.
  CatchUp();
  std::vector<uint8_t> answer = Head(TQ_QUOTE, client.quoteSerial);
  platform::AppendLE<int16_t>(answer, static_cast<int16_t>(n));
  for (size_t i = 0; i < n; ++i) {
    QuoteRecord129 quote{};
    const StockEntry31* stock = Find(client.codes.data() + i * kCodeSize, quote);
    // An unknown code gets a record of zeros, which keeps record i in the place of code i.
    const std::vector<uint8_t> record = stock ? QuoteRecord(*stock, quote) : std::vector<uint8_t>(kQuoteRecordSize, 0);
    answer.insert(answer.end(), record.begin(), record.end());
  }
  SendFramed(index, answer);
}

bool TqSim::State::SendFramed(size_t index, const std::vector<uint8_t>& body) {
  // A codec of its own for sending, so that the client's codec keeps its partly received input
  // untouched.
  CHqFrameCodec codec;
  const int length = codec.Encode(body.data(), body.size());
  return length > 0 && server.Send(index, codec.Output().data(), static_cast<size_t>(length));
}

TqSim::TqSim(uint64_t seed) : state_(std::make_unique<State>(seed)) {}

TqSim::~TqSim() { Stop(); }

void TqSim::SetAccount(const std::string& userName, const std::string& password) {
  auto lock = state_->server.Lock();
  state_->user = platform::Utf8ToAnsi(userName);
  // Name and password are turned into ANSI first, because CheckLogin compares the client's bytes
  // directly.
  state_->digest = PasswordDigest(platform::Utf8ToAnsi(password));
}

void TqSim::SetLoginNotice(const std::string& text) {
  auto lock = state_->server.Lock();
  state_->notice = platform::Utf8ToAnsi(text);
}

void TqSim::RefuseKey(bool refuse) {
  auto lock = state_->server.Lock();
  state_->refuseKey = refuse;
}

void TqSim::HoldStockList(bool hold) {
  auto lock = state_->server.Lock();
  // Switching the hold off sends nothing by itself; a list already waiting still needs
  // ReleaseStockList or a new request.
  state_->holdList = hold;
}

void TqSim::SetMarketClock(std::chrono::milliseconds step, std::chrono::system_clock::time_point opening) {
  auto lock = state_->server.Lock();
  state_->clock.Start(step, opening);
  // Runs under the same lock, so no request can be answered between setting the clock and moving
  // the market.
  state_->CatchUp();
}

void TqSim::StepMarket() {
  auto lock = state_->server.Lock();
  sim::MarketClock::Step(state_->demo);
}

bool TqSim::Start(int port) { return state_->server.Start(port); }
void TqSim::Stop() { state_->server.Stop(); }
int TqSim::Port() const { return state_->server.Port(); }
int TqSim::ClientCount() const { return state_->server.ClientCount(); }
bool TqSim::IsConnected(int client) const { return state_->server.IsConnected(client); }

bool TqSim::IsLoggedIn(int client) const {
  auto lock = state_->server.Lock();
  const Client* found = state_->At(client);
  return found && found->loggedIn;
}

std::string TqSim::LoginUser(int client) const {
  auto lock = state_->server.Lock();
  const Client* found = state_->At(client);
  return found ? platform::AnsiToUtf8(found->user) : std::string();
}

std::vector<WireSecurityEntry> TqSim::StockList() const {
  auto lock = state_->server.Lock();
  return state_->Securities();
}

bool TqSim::ReleaseStockList(int client) {
  auto lock = state_->server.Lock();
  Client* found = state_->At(client);
  if (!found || !found->listWaiting) return false;
  // Cleared before sending, so a second call finds nothing waiting.
  found->listWaiting = false;
  return state_->SendStockList(static_cast<size_t>(client), found->listSerial);
}

void TqSim::HoldQuotes(bool hold) {
  auto lock = state_->server.Lock();
  state_->holdQuotes = hold;
}

int TqSim::HeldQuotes(int client) const {
  auto lock = state_->server.Lock();
  const Client* found = state_->At(client);
  return found ? static_cast<int>(found->heldQuotes.size()) : 0;
}

bool TqSim::ReleaseQuotes(int client) {
  auto lock = state_->server.Lock();
  Client* found = state_->At(client);
  if (!found || found->heldQuotes.empty()) return false;
  // The queue is taken out of the client before it is answered, so the requests are answered once
  // and HeldQuotes is 0 afterwards.
  const std::vector<std::vector<uint8_t>> held = std::move(found->heldQuotes);
  found->heldQuotes.clear();
  for (const std::vector<uint8_t>& request : held) state_->AnswerQuote(static_cast<size_t>(client), request);
  return true;
}

bool TqSim::SendPush(int client) {
  auto lock = state_->server.Lock();
  Client* found = state_->At(client);
  if (!found || !found->hasRequest) return false;
  // First brings the market to the minute due, then moves it one further, so a push is a step
  // ahead of what a quote answer would have shown.
  state_->CatchUp();
  sim::MarketClock::Step(state_->demo);
  const size_t n = found->codes.size() / kCodeSize;
  std::vector<uint8_t> body = Head(TQ_QUOTE_PUSH, found->quoteSerial);
  platform::AppendLE<int16_t>(body, static_cast<int16_t>(n));
  for (size_t i = 0; i < n; ++i) {
    // The unit's data: the code, eight zeros, then the quote record from
    // its open price on, as far as the unit holds it.
    std::vector<uint8_t> unit(2 + kPushDataSize, 0);
    platform::StoreLE<int16_t>(unit.data(), static_cast<int16_t>(i));
    const uint8_t* code = found->codes.data() + i * kCodeSize;
    // Skips the leading market byte, so only the six digits go into the unit.
    std::memcpy(unit.data() + 2, code + 1, 6);
    QuoteRecord129 quote{};
    // For an unknown code the unit keeps its index and code, and the quote part stays zero.
    if (const StockEntry31* stock = state_->Find(code, quote)) {
      const std::vector<uint8_t> record = QuoteRecord(*stock, quote);
      std::memcpy(unit.data() + 2 + kPushQuoteOffset, record.data() + offsetof(quotesite::QuoteRecord, open),
                  kPushDataSize - kPushQuoteOffset);
    }
    body.insert(body.end(), unit.begin(), unit.end());
  }
  return state_->SendFramed(static_cast<size_t>(client), body);
}

bool TqSim::SendLimitList(int client, const std::vector<LimitEntry>& entries) {
  std::vector<uint8_t> body = Head(TQ_LIST, 0);
  // With five entries the first count is 2 and the second 3; the entries follow in one run, and
  // the counts alone mark the split.
  const size_t first = entries.size() / 2;
  platform::AppendLE<int16_t>(body, static_cast<int16_t>(first));
  platform::AppendLE<int16_t>(body, static_cast<int16_t>(entries.size() - first));
  for (const LimitEntry& entry : entries) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&entry);
    body.insert(body.end(), bytes, bytes + sizeof entry);
  }
  return SendBody(client, body);
}

bool TqSim::SendNotice(int client, int16_t status, const std::string& text) {
  return SendBody(client, StatusAnswer(TQ_NOTICE, status, platform::Utf8ToAnsi(text)));
}

// Takes the lock itself, so SendLimitList and SendNotice build their bodies without holding it.
bool TqSim::SendBody(int client, const std::vector<uint8_t>& body) {
  auto lock = state_->server.Lock();
  return state_->At(client) && state_->SendFramed(static_cast<size_t>(client), body);
}

void TqSim::CloseClient(int client) {
  auto lock = state_->server.Lock();
  if (state_->At(client)) state_->server.Close(static_cast<size_t>(client));
}

std::vector<uint8_t> TqSim::QuoteRecord(const StockEntry31& stock, const QuoteRecord129& quote) {
  quotesite::QuoteRecord record{};
  std::memcpy(record.code, stock.key.code, sizeof record.code);
  record.open = Thousandths(quote.open);
  record.high = Thousandths(quote.high);
  record.low = Thousandths(quote.low);
  record.last = Thousandths(quote.last);
  // The cast keeps all 32 bits, including the top bit that marks a count in hundreds.
  record.totalVolume = static_cast<uint32_t>(Shares(quote.volume));
  record.totalAmount = static_cast<uint32_t>(Shares(quote.amount));
  for (size_t level = 0; level < std::size(record.bids); ++level) {
    record.bids[level] = {Thousandths(quote.bid[level].price), Shares(quote.bid[level].volume)};
    record.asks[level] = {Thousandths(quote.ask[level].price), Shares(quote.ask[level].volume)};
  }
  record.extra = Thousandths(quote.interest);
  record.lot = static_cast<int16_t>(stock.GetVolumeUnit());
  const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
  // The struct's bytes are the record itself, so its field order and packing decide what clients
  // read.
  return {bytes, bytes + sizeof record};
}

}  // namespace tqsim
