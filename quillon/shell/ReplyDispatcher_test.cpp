// The request path and the dispatcher, with the session, the frame and its
// parts played by the test; the local store works on a folder of its own.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/ProgramFolder.h"
#include "platform/qt/EventLoop.h"
#include "quillon/market/records/DataFiles.h"
#include "quillon/market/records/MarketRecords.h"
#include "quillon/market/records/QuoteProtocol.h"
#include "quillon/market/records/QuoteRequests.h"
#include "quillon/market/store/Disk.h"
#include "quillon/market/store/InfoStore.h"
#include "quillon/shell/QuoteLink.h"
#include "quillon/shell/ReplyDispatcher.h"
#include "testing/QuotePeer.h"
#include "testing/DemoMarket.h"
#include "testing/TestSupport.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct FakeSink : shell::QuoteRequestSink {
  virtual ~FakeSink() = default;
  bool connected = true;
  std::vector<Bytes> sent;
  bool IsConnected() const override { return connected; }
  bool HasCurrentSession() const override { return connected; }
  int SendPacket(const void* body, int length) override {
    const auto* bytes = static_cast<const uint8_t*>(body);
    sent.emplace_back(bytes, bytes + length);
    return length + 13;
  }
  void SetResync(bool) override {}
  bool AskNotices() const override { return true; }
  std::vector<uint16_t> SentTypes() const {
    std::vector<uint16_t> types;
    for (const Bytes& packet : sent) types.push_back(ReadAt<uint16_t>(packet.data(), kPacketTypeOffset));
    return types;
  }
};

// The frame: records each reply the active view gets, with the stored mark
// the dispatcher had at that moment.
struct FakeOwner : shell::ReplyDispatcherOwner {
  virtual ~FakeOwner() = default;
  struct Delivery {
    uint16_t type;
    bool cached;
  };
  std::vector<Delivery> delivered;
  StockTable viewStocks;
  std::function<void(const uint8_t*, size_t)> onDelivery;
  shell::CReplyDispatcher* dispatcher = nullptr;
  void DeliverToActiveView(const uint8_t* reply, size_t length) override {
    delivered.push_back({ReadAt<uint16_t>(reply, kPacketTypeOffset), dispatcher->IsCachedReply()});
    if (onDelivery) onDelivery(reply, length);
  }
  void CollectActiveViewStocks(StockTable& out) override {
    for (const StockEntry31& stock : viewStocks.GetStocks()) out.AddStock(stock);
  }
  void OpenHomePage() override {}
  void RefreshViews() override {}
  void OnNamesChanged() override {}
  void OnBlocksChanged() override {}
  void OnMarketsKnown() override { ++marketsKnown; }
  void StartFinanceTimer(int) override { ++financeTimers; }
  int marketsKnown = 0;
  int financeTimers = 0;
};

struct FakePrompt : shell::BroadcastPrompt {
  std::vector<std::string> broadcast;
  void ShowBroadcast(const std::string& a, const std::string& b, const std::string& body) override {
    broadcast = {a, b, body};
  }
};

struct FakeWizard : shell::KeyboardWizard {
  std::vector<shell::ShortcutEntry> shortcuts;
  void SetShortcuts(const std::vector<shell::ShortcutEntry>& entries) override { shortcuts = entries; }
};

Bytes Head(uint16_t type, size_t length) {
  Bytes body(length, 0);
  WriteAt(body.data(), kPacketTypeOffset, type);
  return body;
}

class DispatcherTest : public ::testing::Test {
 protected:
  DispatcherTest()
      : folder(hollis::test::MakeTempDir("program")),
        dispatcher(folder, directory, sink, owner, shell::DispatcherParts{nullptr, &wizard, nullptr, nullptr, nullptr, &prompt}) {
    owner.dispatcher = &dispatcher;
  }

  void Dispatch(const Bytes& reply, int fromStore = 0) { dispatcher.OnResponse(reply.data(), reply.size(), fromStore); }

  // The demo market's two markets, as the server sends them.
  void LoadDemoMarkets() {
    for (int market : {0, 1}) Dispatch(demo.GetMarketInit(market));
    demo.Advance();  // the first minute of trading: every stock has a price
  }

  std::string folder;
  MarketDirectory directory;
  FakeSink sink;
  FakeOwner owner;
  FakePrompt prompt;
  FakeWizard wizard;
  shell::CReplyDispatcher dispatcher;
  DemoMarket demo;
};

TEST_F(DispatcherTest, SubscriptionCoversTheActiveViewOnly) {
  dispatcher.SubscribeQuotes();
  EXPECT_TRUE(sink.sent.empty());  // nothing to subscribe

  LoadDemoMarkets();
  sink.sent.clear();
  const std::vector<StockEntry31>& stocks = demo.GetStocks().GetStocks();
  for (int i = 0; i < 3; ++i) owner.viewStocks.AddStock(stocks[static_cast<size_t>(i)]);
  owner.viewStocks.AddStock(stocks[0]);  // counted once
  dispatcher.SubscribeQuotes();
  ASSERT_EQ(sink.sent.size(), 1u);
  const Bytes& request = sink.sent[0];
  ASSERT_EQ(request.size(), sizeof(RealtimeRequestHead6) + 3 * sizeof(StockKey));
  RealtimeRequestHead6 head{};
  ASSERT_TRUE(ReadRequest(request.data(), request.size(), head));
  EXPECT_EQ(head.head.serial, 1);
  EXPECT_EQ(head.head.type, HQ_REALTIME);
  EXPECT_EQ(head.count, 3);
  EXPECT_EQ(std::memcmp(request.data() + sizeof head, &stocks[0].key, sizeof(StockKey)), 0);
}

TEST_F(DispatcherTest, RequestsDuringAStoredReplyReachOnlyTheStore) {
  owner.onDelivery = [&](const uint8_t*, size_t) {
    Bytes ticks = Head(HQ_TICKS, 14);
    Bytes text = Head(HQ_INFO_TEXT, 20);
    dispatcher.SendRequest(ticks.data(), ticks.size(), 7, true);
    dispatcher.SendRequest(text.data(), text.size(), 7, true);
  };
  const Bytes reply = Head(0x0999, 8);
  Dispatch(reply, 1);
  EXPECT_EQ(sink.SentTypes(), (std::vector<uint16_t>{HQ_INFO_TEXT}));
  sink.sent.clear();
  Dispatch(reply, 0);
  EXPECT_EQ(sink.SentTypes(), (std::vector<uint16_t>{HQ_TICKS, HQ_INFO_TEXT}));
  EXPECT_EQ(ReadAt<uint16_t>(sink.sent[0].data(), kPacketSerialOffset), 7);
}

TEST_F(DispatcherTest, NestedStoredDispatchKeepsTheOuterMark) {
  // A stored login whose handler asks the fixed files: the first is found
  // in the store and replayed inside the login's dispatch.
  hollis::test::WriteFile(folder + "/Data/login.dat", std::string(kLoginAnswerSize, '\0').replace(3, 1, "\x01"));
  hollis::test::WriteFile(folder + "/config/NETMENU.INI", "[menu]\r\n");
  dispatcher.LoadLocalState();
  ASSERT_EQ(owner.delivered.size(), 2u);
  EXPECT_EQ(owner.delivered[0].type, HQ_FILE);
  EXPECT_EQ(owner.delivered[1].type, HQ_LOGIN);
  EXPECT_TRUE(owner.delivered[1].cached);  // still the stored login after the nested replay
  // Every fixed-file request of the stored login stayed with the store.
  EXPECT_TRUE(sink.sent.empty());
  EXPECT_FALSE(dispatcher.IsCachedReply());
}

TEST_F(DispatcherTest, StoredQuotesDoNotChangeTheModel) {
  LoadDemoMarkets();
  ASSERT_EQ(directory.GetMarketCount(), 2);
  const StockKey key = demo.GetStocks().GetStocks()[6].key;
  const Bytes reply = demo.BuildRealtimeReply({key}, 1);
  Dispatch(reply, 1);
  EXPECT_EQ(directory.GetQuote(key).last, 0.0f);
  Dispatch(reply, 0);
  EXPECT_GT(directory.GetQuote(key).last, 0.0f);
}

TEST_F(DispatcherTest, PackedReplyReachesTheViewExpandedThenPacked) {
  LoadDemoMarkets();
  ReplyEncoder encoder;
  encoder.SetPacked(HQ_REALTIME, true);
  const StockKey key = demo.GetStocks().GetStocks()[6].key;
  const Bytes packed = encoder.Answer(demo.BuildRealtimeReply({key}, 1));
  ASSERT_EQ(ReadAt<uint16_t>(packed.data(), kPacketTypeOffset), HQ_REALTIME_Z);
  owner.delivered.clear();
  Dispatch(packed);
  ASSERT_EQ(owner.delivered.size(), 2u);
  EXPECT_EQ(owner.delivered[0].type, HQ_REALTIME);
  EXPECT_EQ(owner.delivered[1].type, HQ_REALTIME_Z);
  EXPECT_GT(directory.GetQuote(key).last, 0.0f);
}

TEST_F(DispatcherTest, InfoLoginAnswerStopsAtTheFrame) {
  Dispatch(Head(HQ_INFO_LOGIN, 8));
  EXPECT_TRUE(owner.delivered.empty());
}

TEST_F(DispatcherTest, FixedFilesAreTakenOnlyWhenAskedFor) {
  auto fileReply = [](const std::string& name, const std::string& content) {
    Bytes reply = Head(HQ_FILE, kFileReplyNameOffset + name.size() + 1 + content.size());
    WriteAt(reply.data(), kFileReplyLengthOffset, static_cast<int32_t>(name.size() + 1 + content.size()));
    std::memcpy(reply.data() + kFileReplyNameOffset, name.data(), name.size());
    std::memcpy(reply.data() + kFileReplyNameOffset + name.size() + 1, content.data(), content.size());
    return reply;
  };
  Dispatch(fileReply("TAB.INI", "pushed"));
  EXPECT_TRUE(owner.delivered.empty());
  EXPECT_EQ(hollis::test::ReadFile(folder + "/config/TAB.INI"), "");

  dispatcher.AskFixedFile("TAB.INI");
  ASSERT_EQ(sink.SentTypes(), (std::vector<uint16_t>{HQ_FILE}));
  EXPECT_STREQ(reinterpret_cast<const char*>(sink.sent[0].data() + kFileRequestNameOffset), "TAB.INI");
  Dispatch(fileReply("tab.ini", "asked"));
  EXPECT_EQ(owner.delivered.size(), 1u);
  EXPECT_EQ(hollis::test::ReadFile(folder + "/config/TAB.INI"), "asked");
  // Answered once: a second copy is not asked for.
  Dispatch(fileReply("TAB.INI", "again"));
  EXPECT_EQ(owner.delivered.size(), 1u);
}

TEST_F(DispatcherTest, CountsAndLengthsStayInsideTheReply) {
  LoadDemoMarkets();
  // A name update counting 1000 entries but holding one.
  const StockEntry31 stock = demo.GetStocks().GetStocks()[6];
  Bytes names = Head(HQ_NAME_UPDATE, 7 + 14);
  names[4] = stock.key.market;
  WriteAt(names.data(), 5, uint16_t{1000});
  std::memcpy(names.data() + 7, stock.key.code, 6);
  std::memcpy(names.data() + 13, "NEWNAME", 7);
  Dispatch(names);
  EXPECT_STREQ(std::string(directory.FindStockByKey(stock.key).name, 8).c_str(), "NEWNAME");

  // A broadcast whose text length runs past its body.
  Bytes broadcast = Head(HQ_BROADCAST, 109 + 5);
  std::memcpy(broadcast.data() + 4, "title", 5);
  std::memcpy(broadcast.data() + 36, "line", 4);
  WriteAt(broadcast.data(), 105, int32_t{1 << 20});
  std::memcpy(broadcast.data() + 109, "hello", 5);
  Dispatch(broadcast);
  EXPECT_EQ(prompt.broadcast, (std::vector<std::string>{"title", "line", "hello"}));

  // A shortcut list counting more entries than it holds.
  Bytes shortcuts = Head(HQ_SHORTCUT_LIST, 6 + 27 * 2);
  WriteAt(shortcuts.data(), 4, uint16_t{500});
  Dispatch(shortcuts);
  EXPECT_EQ(wizard.shortcuts.size(), 2u);

  // A finance table longer than the reply is not written.
  Bytes finance = Head(HQ_FINANCE, 10 + 4);
  WriteAt(finance.data(), 6, int32_t{400});
  Dispatch(finance);
  EXPECT_EQ(hollis::test::ReadFile(folder + "/Data/Info/00.cw"), "");
}

TEST_F(DispatcherTest, MarketStampWithoutItsFlagIsIgnored) {
  Bytes stamp = Head(HQ_MARKET_STAMP, 18);
  WriteAt(stamp.data(), 9, int32_t{1234});  // no stored market has it
  Dispatch(stamp);
  EXPECT_TRUE(sink.sent.empty());
  stamp[13] = 1;
  Dispatch(stamp);
  EXPECT_EQ(sink.SentTypes(), (std::vector<uint16_t>{HQ_MARKET_INIT}));
}

// The stamp of an unchanged market pushed again and again: the finance
// timer restarts each time, the menus and folders are seen to once, and a
// market built anew is compared afresh.
TEST_F(DispatcherTest, ARepeatedStampOfAKnownMarketIsHandledOnce) {
  LoadDemoMarkets();
  const int knownAfterInit = owner.marketsKnown;
  Bytes stamp = Head(HQ_MARKET_STAMP, 18);
  WriteAt(stamp.data(), 9, GetStoredMarketStamp(folder, 0));
  stamp[13] = 1;
  WriteAt(stamp.data(), 14, GetStoredMarketDate(folder, 0));
  for (int i = 0; i < 3; ++i) Dispatch(stamp);
  EXPECT_EQ(owner.marketsKnown, knownAfterInit + 1);
  EXPECT_EQ(owner.financeTimers, 3);
  EXPECT_TRUE(sink.sent.empty() || sink.SentTypes().back() != HQ_MARKET_INIT);

  Dispatch(demo.GetMarketInit(0));
  Dispatch(stamp);
  EXPECT_EQ(owner.marketsKnown, knownAfterInit + 3);
  WriteAt(stamp.data(), 9, GetStoredMarketStamp(folder, 0) + 1);
  Dispatch(stamp);
  EXPECT_EQ(sink.SentTypes().back(), HQ_MARKET_INIT);
}

// A site that pushes market stamps before it has sent the market's image,
// through a real link: the image is asked once however many pushes come
// before it, the stamp it brings asks nothing, and a later stamp asks once.
TEST(DispatcherFlood, EarlyStampPushesAskForTheMarketImageOnce) {
  struct OneSite : shell::QuoteSiteSource {
    shell::QuoteSiteList list;
    bool Read(shell::QuoteSiteList& out) override {
      out = list;
      return true;
    }
    int GetCurrent() override { return 0; }
    bool SetCurrent(int) override { return true; }
  };
  // The frame: bodies of the link go to the dispatcher, which counts what
  // reaches the active view.
  struct Frame : shell::QuoteLinkOwner, FakeOwner {
    shell::CReplyDispatcher* replies = nullptr;
    int stamps = 0;
    int images = 0;
    void OnLinkBody(const uint8_t* body, size_t length) override { replies->OnResponse(body, length, 0); }
    void OnLinkState(const std::string&) override {}
    void OnLinkOnline() override {}
    void OnLinkLost() override { replies->OnLinkLost(); }
    void OnViewTimers(uint32_t) override {}
    void OnLinkProgress(int32_t, int32_t) override {}
    void DeliverToActiveView(const uint8_t* reply, size_t) override {
      const uint16_t type = ReadAt<uint16_t>(reply, kPacketTypeOffset);
      stamps += type == HQ_MARKET_STAMP;
      images += type == HQ_MARKET_INIT;
    }
  };
  hqsim::HqSim sim;
  sim.KeepBodies();
  ASSERT_TRUE(sim.Start());
  auto sites = std::make_unique<OneSite>();
  sites->list.sites = {{"a", "127.0.0.1", sim.Port(), "guest", ""}};
  Frame frame;
  shell::CQuoteLink link(frame, shell::QuoteLinkSettings{}, std::move(sites));
  const std::string folder = hollis::test::MakeTempDir("program");
  MarketDirectory directory;
  shell::CReplyDispatcher dispatcher(folder, directory, link, frame, shell::DispatcherParts{});
  frame.replies = &dispatcher;
  frame.dispatcher = &dispatcher;
  link.OnConnect();
  ASSERT_TRUE(platform::WaitUntil([&] { return link.IsConnected() && sim.QuoteLoginOf(0).has_value(); }, 5000));

  // Pushes sent in one go, as a site sends them when the data flow starts;
  // then the image requests that reached the site are counted, once a
  // marker sent behind them has arrived.
  constexpr int kPushes = 3000;
  const auto push = [](int32_t value, int32_t date) {
    Bytes stamp = Head(HQ_MARKET_STAMP, 18);
    WriteAt(stamp.data(), 9, value);
    stamp[13] = 1;
    WriteAt(stamp.data(), 14, date);
    const Bytes framed = FrameQuoteBody(stamp.data(), stamp.size());
    std::string bytes;
    for (int i = 0; i < kPushes; ++i) bytes.append(framed.begin(), framed.end());
    return bytes;
  };
  uint16_t marker = 0x7000;
  const auto imageRequests = [&] {
    Bytes body = Head(HQ_BEGIN, kPacketHeadSize);
    WriteAt(body.data(), kPacketSerialOffset, ++marker);
    link.SendPacket(body.data(), static_cast<int>(body.size()));
    EXPECT_TRUE(platform::WaitUntil(
        [&] {
          const std::vector<Bytes> bodies = sim.Bodies(0);
          return !bodies.empty() && bodies.back() == body;
        },
        10000));
    int count = 0;
    for (const Bytes& request : sim.Bodies(0)) {
      count += request.size() >= kPacketHeadSize && ReadAt<uint16_t>(request.data(), kPacketTypeOffset) == HQ_MARKET_INIT;
    }
    return count;
  };

  DemoMarket demo;
  const Bytes& image = demo.GetMarketInit(0);
  sim.SendRaw(0, push(1234, 20240102));
  ASSERT_TRUE(platform::WaitUntil([&] { return frame.stamps == kPushes; }, 20000));
  EXPECT_EQ(imageRequests(), 1);

  sim.SendBody(0, image);
  ASSERT_TRUE(platform::WaitUntil([&] { return frame.images == 1; }, 10000));
  sim.SendRaw(0, push(GetStoredMarketStamp(folder, 0), GetStoredMarketDate(folder, 0)));
  ASSERT_TRUE(platform::WaitUntil([&] { return frame.stamps == 2 * kPushes; }, 20000));
  EXPECT_EQ(imageRequests(), 1) << "the stamp of the image asks nothing";

  sim.SendRaw(0, push(GetStoredMarketStamp(folder, 0) + 1, GetStoredMarketDate(folder, 0)));
  ASSERT_TRUE(platform::WaitUntil([&] { return frame.stamps == 3 * kPushes; }, 20000));
  EXPECT_EQ(imageRequests(), 2) << "a newer stamp asks once more";
}

// Information lists and texts come from the store on the request path: a
// text whose stored copy has the asked version stays local, any other
// request is answered from the store and still sent; a daily list of an
// earlier trading day is dropped while connected.
TEST_F(DispatcherTest, StoredInformationAnswersOnTheRequestPath) {
  LoadDemoMarkets();
  const StockKey stock = demo.GetStocks().GetStocks()[6].key;
  auto infoHead = [&](uint16_t type, uint8_t kind, size_t length) {
    Bytes body = Head(type, length);
    body[4] = 1;  // vendor
    body[5] = kind;
    WriteAt(body.data(), 6, kind == 2 ? StockKey{} : stock);
    return body;
  };
  auto textReply = [&](int32_t id, int32_t version, const std::string& text) {
    Bytes reply = infoHead(HQ_INFO_TEXT, 3, 41 + text.size());
    WriteAt(reply.data(), 14, id);
    WriteAt(reply.data(), 22, version);
    WriteAt(reply.data(), 26, int32_t{20080110});
    reply[34] = 3;
    WriteAt(reply.data(), 37, static_cast<int32_t>(text.size()));
    std::memcpy(reply.data() + 41, text.data(), text.size());
    return reply;
  };
  auto ask = [&](uint16_t type, uint8_t kind, int32_t a, int32_t b) {
    Bytes request = infoHead(type, kind, 22);
    WriteAt(request.data(), 14, a);
    WriteAt(request.data(), 18, b);
    owner.delivered.clear();
    sink.sent.clear();
    dispatcher.SendRequest(request.data(), request.size(), 1, true);
    return std::make_pair(owner.delivered.size(), sink.sent.size());
  };
  for (uint8_t kind : {2, 3})
    ASSERT_TRUE(platform::CreateFolders(
        std::filesystem::path(InfoIndexPath(folder, kind, 1, kind == 2 ? StockKey{} : stock)).parent_path().string()));
  Dispatch(textReply(5, 2, "text five"));

  struct Case {
    const char* what;
    int32_t id, version;
    size_t delivered, sent;
  } cases[] = {
      {"the stored version stays local", 5, 2, 1, 0},
      {"another version is answered and sent", 5, 3, 1, 1},
      {"an unknown item goes to the server", 9, 2, 0, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ask(HQ_INFO_TEXT, 3, c.id, c.version), std::make_pair(c.delivered, c.sent)) << c.what;
  EXPECT_EQ(ask(HQ_INFO_INDEX, 3, 0, 0), std::make_pair(size_t{1}, size_t{1})) << "the list is answered and sent";

  // Yesterday's tips of the day: dropped while connected, answered offline.
  Bytes tips = infoHead(HQ_INFO_INDEX, 2, 16);
  WriteAt(tips.data(), 14, int16_t{1});
  AppendValue(tips, InfoIndexItemHead{1, 0, 1, 20000103, 90000, 3});
  tips.insert(tips.end(), {'o', 'l', 'd'});
  Dispatch(tips);
  const std::string tipsPath = InfoIndexPath(folder, 2, 1, StockKey{});
  ASSERT_TRUE(std::filesystem::exists(tipsPath));
  sink.connected = false;
  EXPECT_EQ(ask(HQ_INFO_INDEX, 2, 0, 0).first, 1u);
  sink.connected = true;
  EXPECT_EQ(ask(HQ_INFO_INDEX, 2, 0, 0).first, 0u);
  EXPECT_FALSE(std::filesystem::exists(tipsPath));
}

}  // namespace
