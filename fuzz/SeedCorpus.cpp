// Writes small valid inputs for the fuzz targets whose input is a reply,
// an answer, a package or a file of the programs, one folder a target: a
// replay of them runs each parser's main paths, and a fuzzing run starts
// from them. They come from the peers' own builders in sim/ and the test
// fixtures, so they are what the programs really receive.
// Usage: fuzz_seeds <corpus folder> <source folder>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "client/orders/ThirdBoardOrder.h"
#include "common/BridgeRecords.h"
#include "common/ClientKeyContainer.h"
#include "common/Package.h"
#include "common/RsaKeyGenerator.h"
#include "common/TradeRequest.h"
#include "common/trade/FundRequests.h"
#include "common/trade/FieldText.h"
#include "platform/AtomicFile.h"
#include "platform/ByteOrder.h"
#include "platform/CodePage.h"
#include "quillon/formula/Archive.h"
#include "quillon/formula/DefaultFormuFile.h"
#include "quillon/formula/FormuManage.h"
#include "sim/DemoFundBook.h"
#include "sim/DemoLedger.h"
#include "sim/GatewayAnswers.h"
#include "sim/encoder/SampleReplies.h"
#include "testing/MarketTestImages.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Each seed goes to the folder of its target under a number counted for that target alone, so the
// names depend only on the order of the Add calls. A failed write is remembered, not thrown: the
// remaining seeds are still tried, and main turns the flag into the exit status.
class Corpus {
 public:
  explicit Corpus(fs::path folder) : folder_(std::move(folder)) {}

  // The what text ends the file name, so one with a dot, as formu.dat, also gives the seed its
  // extension. Names longer than 95 characters are cut by snprintf. A folder that cannot be
  // created throws out of here instead of setting failed_.
  void Add(const std::string& target, const std::string& what, const Bytes& bytes) {
    const fs::path place = folder_ / target;
    fs::create_directories(place);
    char name[96];
    // A target not seen before gets a zero counter from the map, so the first two order answers
    // become seed-00-buy and seed-01-refused. The number moves on even when the write then fails.
    std::snprintf(name, sizeof name, "seed-%02d-%s", counts_[target]++, what.c_str());
    if (!platform::WriteFileAtomically((place / name).string(), bytes.data(), bytes.size())) {
      std::fprintf(stderr, "fuzz_seeds: cannot write %s\n", (place / name).c_str());
      failed_ = true;
    }
  }
  // False when a seed could not be written.
  [[nodiscard]] bool Whole() const { return !failed_; }

 private:
  fs::path folder_;
  bool failed_ = false;
  std::map<std::string, int> counts_;
};

Bytes TextBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// In calls such as Joined({{1}, reply}) the inner braces make a vector holding the single byte 1,
// not a vector of one zero byte, because the list constructor is preferred.
Bytes Joined(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Takes the record as it lies in memory, in the machine's byte order and with any padding it has.
// Only plain records fit: one with a pointer or a string inside would give the address, not the
// content.
template <typename Record>
Bytes RecordBytes(const Record& record) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
  return Bytes(bytes, bytes + sizeof record);
}

// ---- quote replies over the small market of the tests ----------------------

// The small market's stocks: the index, and the three shares of class 2.
std::vector<StockKey> SmallMarketKeys() {
  return {market_test::Key(0, 0, "000001"), market_test::Key(0, 2, "600000"), market_test::Key(0, 2, "600001"),
          market_test::Key(0, 2, "600002")};
}

// A sample reply with its stocks renamed as the small market's: the sample
// share 600000 of class 1 as that of class 2, the sample index 600001 as
// 000001.
Bytes InSmallMarket(Bytes reply) {
  const std::pair<StockKey, StockKey> renames[] = {
      {market_test::Key(0, 1, "600000"), market_test::Key(0, 2, "600000")},
      {market_test::Key(0, 0, "600001"), market_test::Key(0, 0, "000001")}};
  // Keys sit at different places in different replies, so every byte offset is tried, not just
  // multiples of the key size. The key written is as long as the one found, so the reply's length
  // and the offsets after it stay valid. Neither new key equals the other pair's old one, so no
  // stock is renamed twice. The bound is a sum, so a reply shorter than a key is passed over
  // without wrapping below zero.
  for (const auto& [from, to] : renames) {
    for (size_t at = 0; at + sizeof(StockKey) <= reply.size(); ++at) {
      if (std::memcmp(reply.data() + at, &from, sizeof from) == 0) std::memcpy(reply.data() + at, &to, sizeof to);
    }
  }
  return reply;
}

// The type is the little-endian 16-bit number at offset 2, so the reply must have at least four
// bytes; nothing here checks that.
uint16_t TypeOf(const Bytes& reply) { return platform::LoadLE<uint16_t>(reply.data() + 2); }

std::string TypeName(const Bytes& reply) {
  char name[8];
  std::snprintf(name, sizeof name, "%04x", TypeOf(reply));
  return name;
}

void AddQuoteSeeds(Corpus& corpus) {
  const Bytes quotes = BuildSampleQuoteReply(SmallMarketKeys(), 1);
  const Bytes later = BuildSampleQuoteReply(SmallMarketKeys(), 30);
  corpus.Add("AlarmWatch_fuzz", "realtime", quotes);
  corpus.Add("AlarmWatch_fuzz", "realtime-later", later);

  // The realtime reply comes first and is built with the small market's own keys, so the sample of
  // that type is left out below. The sample market image is left out too: the dispatcher gets the
  // small market's image as a seed of its own.
  std::vector<Bytes> replies{quotes};
  for (const Bytes& sample : BuildSamplePlainReplies()) {
    if (TypeOf(sample) != HQ_MARKET_INIT && TypeOf(sample) != HQ_REALTIME) replies.push_back(InSmallMarket(sample));
  }

  // The store: a first byte that picks the type among those it keeps.
  const uint16_t storeTypes[] = {HQ_LOGIN,       HQ_REALTIME,          HQ_TICKS, HQ_TRACE, HQ_MINUTE, HQ_HISMINUTE,
                                 HQ_EXRIGHTS,    HQ_EXRIGHTS_EX, HQ_MARKET_STATUS, HQ_FILE};
  for (const Bytes& reply : replies) {
    // The place in storeTypes is itself the first byte of the seed: HQ_LOGIN gives 0, HQ_TICKS
    // gives 2. Reordering the list therefore changes what existing inputs mean, and its order has
    // to agree with the target's. Replies of other types are dropped.
    const auto* kept = std::find(std::begin(storeTypes), std::end(storeTypes), TypeOf(reply));
    if (kept == std::end(storeTypes)) continue;
    corpus.Add("DataStore_fuzz", TypeName(reply), Joined({{static_cast<uint8_t>(kept - std::begin(storeTypes))}, reply}));
  }

  // The main frame's dispatcher: a first byte for a live reply (1) or a
  // stored one (3).
  corpus.Add("ReplyDispatcher_fuzz", "market-init", Joined({{1}, market_test::SmallMarket()}));
  for (const Bytes& reply : replies) {
    corpus.Add("ReplyDispatcher_fuzz", TypeName(reply), Joined({{1}, reply}));
  }
  // The target reads 3 as two flags: bit 0 marks the link as connected and bit 1 makes the last
  // argument of OnResponse 1. With 1, as above, that argument is 0.
  corpus.Add("ReplyDispatcher_fuzz", "stored-realtime", Joined({{3}, quotes}));

  // These two targets parse from byte 0, so no choosing byte goes in front. The price target takes
  // the stock it looks for from offset 4 of the reply itself, so the seed needs no separate key.
  for (const Bytes& reply : replies) {
    const uint16_t type = TypeOf(reply);
    if (type == HQ_MINUTE || type == HQ_HISMINUTE) corpus.Add("IntradayReplies_fuzz", TypeName(reply), reply);
    if (type == HQ_TICKS || type == HQ_TRACE || type == HQ_KLINE || type == HQ_REALTIME) {
      corpus.Add("PriceReplies_fuzz", TypeName(reply), reply);
    }
  }
}

// ---- the trade gateway's answers to the demo customer ----------------------

class Gateway {
 public:
  // The request starts zeroed, so a text shorter than its field is followed by zero bytes. The
  // customer's texts are copied at their full length and must fit their fields; the security code
  // is cut to six bytes. The market is '1' whatever the code.
  Bytes Request(uint8_t function, const std::string& code = "", int32_t quantity = 0, double price = 0) const {
    TradeRequest request{};
    request.functionCode = function;
    request.market = '1';
    std::memcpy(request.fundAccount, customer_.fundAccount.data(), customer_.fundAccount.size());
    std::memcpy(request.password, customer_.password.data(), customer_.password.size());
    std::memcpy(request.shareholderCode, customer_.shanghaiCode.data(), customer_.shanghaiCode.size());
    std::memcpy(request.securityCode, code.data(), std::min<size_t>(code.size(), 6));
    request.quantity = quantity;
    request.price = price;
    return RecordBytes(request);
  }

  // The last part of the answer.
  Bytes Ask(const Bytes& request) {
    // The ledger is asked first, the fund book only if the ledger does not take the request, and
    // the general answer only if neither does. Whichever takes it must leave at least one part in
    // answers, as back() needs one. The ledger and the book live as long as the Gateway, so the
    // order of requests can matter.
    std::vector<Bytes> answers;
    if (!ledger_.Answer(request, customer_, answers) && !funds_.Answer(request, customer_, ledger_, answers)) {
      answers.push_back(jysim::AnswerFor(request));
    }
    return answers.back();
  }

  // The answer to a request of the order pages' own functions (the third
  // board's among them).
  Bytes AskOrderPage(const Bytes& request) { return jysim::OrderAnswerFor(request, customer_, nextOrderNumber_); }

  Bytes Login() const { return jysim::LoginAnswerFor(Request(kTradeLogin), customer_); }
  const jysim::DemoCustomer& Customer() const { return customer_; }

 private:
  int nextOrderNumber_ = 1;
  // Must stay declared before the ledger and the fund book: members are built in the order of
  // declaration, and both take the customer when they are built.
  jysim::DemoCustomer customer_;
  jysim::DemoLedger ledger_{customer_, 20240105};
  jysim::DemoFundBook funds_{customer_, 20240105};
};

// The third board's pages: its queries, an order taken and an order
// refused for want of the counterparty's seat and agreement number.
void AddThirdBoardSeeds(Corpus& corpus, Gateway& gateway) {
  // Only the first entry spells out std::pair. It fixes the element type of the list, and the
  // braces after it are converted to that type.
  for (const auto& [what, function] : {std::pair{"intention-quotes", kTradeIntentionQuotes},
                                       {"list", kTradeThirdBoardList}, {"price", kTradeThirdBoardPrice},
                                       {"largest", kTradeThirdBoardMax}}) {
    corpus.Add("ThirdBoardAnswers_fuzz", what, gateway.AskOrderPage(gateway.Request(function, "430001")));
  }
  orders::ThirdBoardOrder order;
  order.fundAccount = gateway.Customer().fundAccount;
  order.shareholderCode = gateway.Customer().shanghaiCode;
  order.code = "430001";
  order.tradeCode = "0B";
  order.price = 3.5;
  order.quantity = 1000;
  for (const auto& [what, tradeCode] : {std::pair{"order", "0B"}, {"refused", "1B"}}) {
    order.tradeCode = tradeCode;
    // The builder has to accept the "1B" order although it carries no seat or agreement number,
    // since the refusal wanted as a seed is the gateway's. An order the builder turns down ends
    // the program with status 1, leaving the seeds already written.
    const auto request = orders::BuildThirdBoardOrder(order, nullptr);
    if (!request) std::exit(1);
    corpus.Add("ThirdBoardAnswers_fuzz", what, gateway.AskOrderPage(*request));
  }
}

void AddTradeSeeds(Corpus& corpus) {
  Gateway gateway;
  // An order for 100 shares is one whole lot and is taken; the 150 of the next request is one and
  // a half lots and gives the refusal. Today's orders are asked for after both, from the same
  // ledger.
  const Bytes buy = gateway.Ask(gateway.Request(kTradeBuy, "600001", 100, 10.0));
  const Bytes badLot = gateway.Ask(gateway.Request(kTradeBuy, "600001", 150, 10.0));
  const Bytes orders = gateway.Ask(gateway.Request(kTradeTodayOrders));
  const Bytes funds = gateway.Ask(gateway.Request(kTradeFunds));
  const Bytes positions = gateway.Ask(gateway.Request(kTradePositions));
  const Bytes largest = gateway.Ask(gateway.Request(kTradeMaxBuyQuantity, "600001", 0, 10.0));
  const Bytes login = gateway.Login();
  // The fund request builders may return nothing. That ends the run rather than leaving the corpus
  // without the seed.
  const auto fund = [&gateway](const std::optional<TradeRequest>& request) {
    if (!request) std::exit(1);
    return gateway.Ask(RecordBytes(*request));
  };

  for (const auto& [what, answer] : {std::pair{"buy", buy}, {"refused", badLot}, {"orders", orders},
                                     {"funds", funds}, {"positions", positions}, {"login", login}}) {
    corpus.Add("TradeAnswer_fuzz", what, answer);
  }
  for (const auto& [what, answer] : {std::pair{"buy", buy}, {"refused", badLot}, {"largest", largest},
                                     {"funds", funds}}) {
    corpus.Add("OrderAnswers_fuzz", what, answer);
  }
  // The query target reads each input as an order list and, if it is long enough, also as a login
  // record. One real answer of each kind lets both readings meet well-formed data.
  corpus.Add("QueryAnswers_fuzz", "orders", orders);
  corpus.Add("QueryAnswers_fuzz", "login", login);
  AddThirdBoardSeeds(corpus, gateway);

  const std::string& account = gateway.Customer().fundAccount;
  corpus.Add("FundAnswers_fuzz", "fund-info", fund(trade::FundAccountRequest(kTradeFundInfo, account)));
  corpus.Add("FundAnswers_fuzz", "fund-orders",
             fund(trade::FundDateRangeRequest(kTradeFundOrders, account, 20240101, 20240105)));
  corpus.Add("FundAnswers_fuzz", "plan-pages", fund(trade::FundAccountRequest(kTradePlanPages, account)));

  // The bridge: what each program sends the other, and a trade answer the
  // trading client hands on.
  corpus.Add("Bridge_fuzz", "state", RecordBytes(bridge::BridgeStateRecord{bridge::JY_STATE, bridge::kTradeLoggedIn, 7}));
  // The cast settles the size: the seed is four bytes, whatever type the constant has.
  corpus.Add("Bridge_fuzz", "test", RecordBytes(static_cast<int32_t>(bridge::JY_TEST)));
  bridge::BridgeAccountRecord row{};
  trade::PutFieldText(row.shareholderCode, gateway.Customer().shanghaiCode);
  row.market = '1';
  row.currency = '0';
  row.funds = 12345.5f;
  trade::PutFieldText(row.fundAccount, account);
  corpus.Add("Bridge_fuzz", "accounts", bridge::MakeAccountsAnswer(std::span(&row, 1)));
  bridge::BridgeOrderRecord order{};
  order.type = bridge::JY_BUY;
  order.market = '1';
  order.currency = '0';
  trade::PutFieldText(order.fundAccount, account);
  trade::PutFieldText(order.shareholderCode, gateway.Customer().shanghaiCode);
  trade::PutFieldText(order.securityCode, "600001");
  bridge::SetOrderQuantityAndPrice(order, 100, 10.0);
  corpus.Add("Bridge_fuzz", "buy", RecordBytes(order));
  corpus.Add("Bridge_fuzz", "price-answer", RecordBytes(bridge::MakePriceAnswer(500)));
  corpus.Add("Bridge_fuzz", "show-stock",
             RecordBytes(bridge::BridgeStockRecord{bridge::JY_SHOW_STOCK, '1', {'6', '0', '0', '0', '0', '1'}, 0}));
  corpus.Add("Bridge_fuzz", "funds-answer", funds);
}

// ---- packages and the key container -----------------------------------------

void AddKeySeeds(Corpus& corpus) {
  // The keys are made anew in each run, so the container and package seeds are not tied to any
  // stored key.
  RsaPrivateKeyBlob client{}, gateway{}, authority{};
  if (GenerateRsaKeyPair(client) != 0 || GenerateRsaKeyPair(gateway) != 0 || GenerateRsaKeyPair(authority) != 0) {
    std::fprintf(stderr, "no keys\n");
    std::exit(1);
  }
  KeyContainerRecord record{};
  // The record holds the client's certificate issued by the authority. The key exchange packages
  // below carry that certificate, so this has to succeed first.
  if (MakeKeyContainerRecord(client, authority, "CLIENT-8001-000000000001", record) != 0) std::exit(1);
  corpus.Add("ClientKeyContainer_fuzz", "container", RecordBytes(record));

  // A fresh gateway with its own ledger: the orders placed for the trade seeds are not in it.
  Gateway trade;
  const Bytes request = trade.Request(kTradeTodayOrders);
  // The second argument is the receiver's public key and the third the sender's key pair, so the
  // two swap places for the answer. The package target makes keys of its own, signs the body again
  // and, where its conditions hold, replaces the wrapped key or certificate. What these seeds give
  // it is a sound layout, not a signature it would accept.
  corpus.Add("Package_fuzz", "data-request", BuildDataPackage(request, gateway.publicKey, client));
  corpus.Add("Package_fuzz", "data-answer", BuildDataPackage(trade.Ask(request), client.publicKey, gateway));
  corpus.Add("Package_fuzz", "key-exchange", BuildKeyExchange(record.cert, client));
  corpus.Add("Package_fuzz", "key-exchange-challenge", BuildKeyExchange(record.cert, gateway, TextBytes("challenge")));
}

// ---- files -------------------------------------------------------------------

Bytes ReadFile(const fs::path& path) {
  // A file that cannot be opened gives empty bytes rather than an error.
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void AddFileSeeds(Corpus& corpus, const fs::path& source) {
  // The formula file with the first two formulas of each type of the
  // default library.
  Formuate::CFormuManage store;
  const std::span<const uint8_t> library = Formuate::DefaultFormuFile();
  ArchiveReader reader(library.data(), library.size());
  store.Serialize(reader);
  // Only lists longer than two are cut, so resize never adds blank formulas, and a type without a
  // list is skipped. The seed is then written out from the trimmed store, not cut from the
  // library's bytes.
  for (int32_t type = 1; type <= 4; ++type) {
    if (Formuate::CFormuManage::FormuList* list = store.GetList(type); list && list->size() > 2) list->resize(2);
  }
  corpus.Add("FormuFile_fuzz", "formu.dat", store.Store());

  // The built-in registry text's first keys, and a text that deletes.
  const Bytes registry = ReadFile(source / "tools/tessmar/SiteRegistry.reg");
  std::string text(registry.begin(), registry.end());
  // Everything before the named key is kept. If the key is not found, find returns npos and the
  // whole text stays.
  text = text.substr(0, text.find("[HKEY_CURRENT_USER\\Software\\Tavrin\\Hollis\\interface]"));
  // The source text is UTF-8 but the parser works on ANSI text and counts its field limits in ANSI
  // bytes, so it is converted before it is stored.
  corpus.Add("RegText_fuzz", "import.reg", TextBytes(platform::Utf8ToAnsi(text)));
  // One text covers a key deleted by the minus before its name, a value deleted by "=-", a number
  // and a text outside ASCII. The number is hexadecimal: 1e1d is 7709. The four backslashes in the
  // source are two in the file, which registry text reads as one.
  corpus.Add("RegText_fuzz", "delete.reg",
             TextBytes(platform::Utf8ToAnsi("REGEDIT4\r\n\r\n[-HKEY_CURRENT_USER\\Software\\Hollis\\HqSvrL2]\r\n"
                                            "[HKEY_CURRENT_USER\\Software\\Hollis\\HqSvr]\r\n\"Name9\"=-\r\n"
                                            "\"Port9\"=dword:00001e1d\r\n\"说明\"=\"行情\\\\站点\"\r\n")));

  corpus.Add("ServerList_fuzz", "serverlist.dat", ReadFile(source / "resources/serverlist.dat"));
  // The branch lines refer to entries by name, and each name they use is defined in a section
  // further down. Between them the two branches have one and two choices for both trade and quote
  // entries, and one trade entry has an extra field after its port.
  corpus.Add("ServerList_fuzz", "branches.dat",
             TextBytes(platform::Utf8ToAnsi("[营业部]\r\n一营业部=8001,交易一|交易二,行情一\r\n"
                                            "二营业部=8002,交易二,行情一|行情二\r\n"
                                            "[交易入口]\r\n交易一=10.0.0.1:8001\r\n交易二=10.0.0.2:8002,1\r\n"
                                            "[行情入口]\r\n行情一=10.0.0.3:7709\r\n行情二=10.0.0.4:7709\r\n"
                                            "[交易VIP入口]\r\nVIP=10.0.0.5:8001\r\n"
                                            "[ukey入口]\r\nukey=10.0.0.6:8001\r\n")));
}

}  // namespace

// Exits with 2 for a wrong number of arguments, 1 if a seed could not be built or written, and 0
// otherwise. No two of the Add functions write for the same target, so their order does not affect
// the seed numbers.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fuzz_seeds <corpus folder> <source folder>\n");
    return 2;
  }
  Corpus corpus(argv[1]);
  AddQuoteSeeds(corpus);
  AddTradeSeeds(corpus);
  AddKeySeeds(corpus);
  AddFileSeeds(corpus, argv[2]);
  return corpus.Whole() ? 0 : 1;
}
