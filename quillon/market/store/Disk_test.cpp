#include "quillon/market/store/Disk.h"

#include "platform/WholeFile.h"
#include "platform/WriteFault.h"

#include "quillon/market/records/DataPaths.h"
#include "quillon/market/store/Disk2.h"
#include "testing/DemoMarket.h"
#include "testing/MarketTestImages.h"
#include "testing/StoreTestContext.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

namespace fs = std::filesystem;
using market_test::Key;
using market_test::Put;
using market_test::SmallMarket;
using Bytes = std::vector<uint8_t>;

// SmallMarket: slots 0 000001 (index), 1 600000, 2 600001, 3 600002.
const StockKey kIndex = Key(0, 0, "000001");
const StockKey kPufa = Key(0, 2, "600000");
const StockKey kHangang = Key(0, 2, "600001");
const StockKey kQilu = Key(0, 2, "600002");
constexpr int kMinutes = 241;
constexpr int kStocks = 4;

class RecordingProgress : public DiskProgress {
 public:
  explicit RecordingProgress(std::vector<std::string>& log) : m_Log(log) {}
  bool IsWindow() const override { return true; }
  void SetStatusText(const std::string& text) override { m_Log.push_back("text " + text); }
  void Show() override { m_Log.push_back("show"); }
  void Hide() override { m_Log.push_back("hide"); }
  void SetRange(int lower, int upper) override {
    m_Log.push_back("range " + std::to_string(lower) + " " + std::to_string(upper));
  }
  void SetStep(int step) override { m_Log.push_back("step " + std::to_string(step)); }
  void SetPos(int pos) override { m_Log.push_back("pos " + std::to_string(pos)); }
  void StepIt() override { m_Log.push_back("stepit"); }

 private:
  std::vector<std::string>& m_Log;
};

Bytes ReadFile(const std::string& path) {
  Bytes bytes;
  platform::ReadWholeFile(path, bytes);
  return bytes;
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

Bytes Head(uint16_t serial, uint16_t type) {
  Bytes image;
  Put(image, serial);
  Put(image, type);
  return image;
}

// A market status request (its one byte: the market).
Bytes StatusRequest() {
  Bytes request = Head(0, HQ_MARKET_STATUS);
  request.push_back(0);
  return request;
}

Bytes Slice(const Bytes& bytes, size_t offset, size_t size) {
  return Bytes(bytes.begin() + offset, bytes.begin() + offset + size);
}

QuotePushEntry Quote(const StockKey& key, float last, int16_t minute = 5) {
  QuotePushEntry entry{};
  entry.minuteIndex = minute;
  entry.key = key;
  entry.quote.last = last;
  return entry;
}

Bytes RealtimeReply(const std::vector<QuotePushEntry>& entries) {
  Bytes image = Head(3, HQ_REALTIME);
  Put(image, static_cast<int16_t>(entries.size()));
  for (const QuotePushEntry& entry : entries) Put(image, entry);
  return image;
}

Bytes KeysRequest(uint16_t type, const std::vector<StockKey>& keys) {
  Bytes image = Head(9, type);
  Put(image, static_cast<int16_t>(keys.size()));
  for (const StockKey& key : keys) Put(image, key);
  return image;
}

Bytes KeyRequest(uint16_t type, const StockKey& key) {
  Bytes image = Head(9, type);
  Put(image, key);
  return image;
}

// An HQ_TRACE reply whose tick i has the price i + 1.
Bytes TraceReply(const StockKey& key, int ticks) {
  SeriesReplyHead head{};
  head.serial = 4;
  head.type = HQ_TRACE;
  head.key = key;
  head.count = static_cast<int16_t>(ticks);
  Bytes image;
  Put(image, head);
  for (int i = 0; i < ticks; ++i) {
    TickRecord26 tick{};
    tick.minute = static_cast<int16_t>(i);
    tick.price = static_cast<float>(i + 1);
    Put(image, tick);
  }
  return image;
}

Bytes TicksRequest(const StockKey& key, int16_t wanted) {
  Bytes image = KeyRequest(HQ_TICKS, key);
  Put(image, wanted);
  return image;
}

Bytes MinuteReply(const StockKey& key, int minutes) {
  SeriesReplyHead head{};
  head.serial = 6;
  head.type = HQ_MINUTE;
  head.key = key;
  head.count = static_cast<int16_t>(minutes);
  Bytes image;
  Put(image, head);
  for (int i = 0; i < minutes; ++i) {
    MinuteRecord28 minute{};
    minute.price = static_cast<float>(i + 1);
    Put(image, minute);
  }
  return image;
}

Bytes HisMinReply(const StockKey& key, int16_t daysBack, int32_t date, int32_t version, int minutes = 3) {
  HisMinuteHead head{};
  head.serial = 8;
  head.type = HQ_HISMINUTE;
  head.key = key;
  head.date = date;
  head.daysBack = daysBack;
  head.version = version;
  head.count = static_cast<int16_t>(minutes);
  Bytes image;
  Put(image, head);
  for (int i = 0; i < minutes; ++i) {
    MinuteRecord28 minute{};
    minute.price = static_cast<float>(date % 100 + i);
    Put(image, minute);
  }
  return image;
}

Bytes HisMinRequest(const StockKey& key, int32_t date, uint16_t daysBack, int32_t version) {
  Bytes image = KeyRequest(HQ_HISMINUTE, key);
  Put(image, date);
  Put(image, daysBack);
  Put(image, version);
  return image;
}

Bytes ExRightsReply(uint16_t type, const StockKey& key, int16_t count, size_t recordSize) {
  ExRightsReplyHead head{};
  head.serial = 1;
  head.type = type;
  head.key = key;
  head.count = count;
  Bytes image;
  Put(image, head);
  for (size_t i = 0; i < static_cast<size_t>(count) * recordSize; ++i) image.push_back(static_cast<uint8_t>(i));
  return image;
}

// HQ_FILE reply as the server sends it: the length field counts the name,
// its NUL and the data.
Bytes FileReply(const std::string& name, const std::string& data, uint8_t flag = 0) {
  Bytes image = Head(1, HQ_FILE);
  image.push_back(flag);
  Put(image, static_cast<int32_t>(name.size() + 1 + data.size()));
  image.insert(image.end(), name.begin(), name.end());
  image.push_back(0);
  image.insert(image.end(), data.begin(), data.end());
  return image;
}

Bytes FileRequest(const std::string& name) {
  Bytes image = Head(1, HQ_FILE);
  Put(image, int32_t{0});
  image.insert(image.end(), name.begin(), name.end());
  image.push_back(0);
  return image;
}

Bytes StatusReply(uint8_t market, int16_t count) {
  Bytes image = Head(2, HQ_MARKET_STATUS);
  image.push_back(market);
  image.resize(kMarketStatusCountOffset, 0x11);
  Put(image, count);
  for (int i = 0; i < std::max<int>(count, 0) * 11; ++i) image.push_back(static_cast<uint8_t>(i));
  return image;
}

// The store in a program folder of its own, with the test standing in for
// the main frame.
class DiskTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_TRUE(store_.allFromStore); }

  void InitMarket(const Bytes& image) { store_.InitMarket(image); }
  void Save(const Bytes& reply) { EXPECT_EQ(Stored(reply), 1); }
  // Saves the image as a new market, whose trace.dat the worker makes
  // anew: on a first start, or over an old file of 0xAA bytes.
  void SaveAsNewMarket(const Bytes& image, bool oldFile) {
    if (oldFile) {
      fs::remove(MarketPath(kMarketFileName));  // the same image is a new market again
      WriteFile(MarketPath(kTraceFileName), Bytes(kStocks * kTraceSlotSize, 0xAA));
    }
    Save(image);
  }
  int Stored(const Bytes& reply) { return CDisk2(context_).Save(reply.data(), reply.size()); }
  // The stored answers one request gets.
  std::vector<Bytes> Answers(const Bytes& request) {
    store_.replies.clear();
    EXPECT_EQ(CDisk2(context_).Load(request.data(), request.size()), 0);
    return store_.replies;
  }
  std::string MarketPath(std::string_view name) const { return MarketDataFilePath(program_, 0, name); }

  StoreTestContext store_{hollis::test::MakeTempDir("program")};
  StoreContext& context_ = store_.context;
  const std::string program_ = context_.programFolder;
};

TEST_F(DiskTest, MarketInitMakesTheFoldersAndZeroFilledSlotFiles) {
  Bytes vendors = Head(0, HQ_INFO_VENDOR);
  Put(vendors, int16_t{2});
  for (uint8_t vendor : {3, 12}) {
    vendors.push_back(vendor);
    vendors.resize(vendors.size() + 32, 'v');
  }
  WriteFile(DataFilePath(program_, kInfoVendorFileName), vendors);
  std::vector<std::string> log;
  context_.progressFactory = [&log](const std::string& caption, const std::string& text) {
    log.push_back("new " + caption + " " + text);
    return std::make_unique<RecordingProgress>(log);
  };

  const Bytes image = SmallMarket();
  InitMarket(image);

  for (const std::string& folder : MarketFolderSet(program_, 0)) EXPECT_TRUE(fs::is_directory(folder)) << folder;
  for (const char* vendor : {"imrt/03", "imhs/12", "Base/03"}) {
    EXPECT_TRUE(fs::is_directory(MarketFolderPath(program_, 0) + "/" + vendor)) << vendor;
  }
  EXPECT_EQ(ReadFile(MarketPath(kNowFileName)), Bytes(kStocks * 139, 0));
  EXPECT_EQ(ReadFile(MarketPath(kMinuteFileName)), Bytes(27056, 0));  // 4 x (241 x 28 + 16)
  EXPECT_EQ(ReadFile(MarketPath(kTraceFileName)), Bytes(kStocks * 39016, 0));
  EXPECT_EQ(ReadFile(MarketPath(kMarketStatusFileName)), Bytes(21 + 11 * 3, 0));  // three classes
  const Bytes market = ReadFile(MarketPath(kMarketFileName));
  ASSERT_EQ(market.size(), image.size());
  EXPECT_EQ(Slice(market, 0, 2), Bytes(2, 0));  // serial 0
  EXPECT_EQ(Slice(market, 2, image.size() - 2), Slice(image, 2, image.size() - 2));
  EXPECT_EQ(GetStoredMarketStamp(program_, 0), 100);
  EXPECT_EQ(GetStoredMarketDate(program_, 0), 20240105);

  // Four stocks: one write of fewer than 20 slots, one step of the bar.
  EXPECT_EQ(log, (std::vector<std::string>{"new 正在初始化... 正在初始化数据文件，请稍候...",
                                           "text 正在初始化上海分时文件...", "show", "range 1 4", "step 20",
                                           "pos 0", "stepit", "hide"}));
}

TEST_F(DiskTest, MinuteFileIsWrittenTwentyStocksAStep) {
  std::vector<std::string> log;
  context_.progressFactory = [&log](const std::string&, const std::string&) {
    return std::make_unique<RecordingProgress>(log);
  };
  const DemoMarket demo;
  InitMarket(demo.GetMarketInit(1));
  const int stocks = store_.directory.GetMarket(1)->GetStockCount();
  ASSERT_GT(stocks % 20, 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "stepit"), stocks / 20 + 1);
  EXPECT_EQ(fs::file_size(MarketDataFilePath(program_, 1, kMinuteFileName)), stocks * MinuteSlotSize(kMinutes));
  EXPECT_EQ(fs::file_size(MarketDataFilePath(program_, 1, kNowFileName)), stocks * kQuoteSlotSize);
}

TEST_F(DiskTest, MarketInitWithTheStoredStampAndDateKeepsTheFiles) {
  InitMarket(SmallMarket());
  Save(RealtimeReply({Quote(kPufa, 10.5f)}));
  Save(TraceReply(kPufa, 3));
  Save(StatusReply(0, 2));
  const Bytes now = ReadFile(MarketPath(kNowFileName));
  const Bytes trace = ReadFile(MarketPath(kTraceFileName));
  const Bytes status = ReadFile(MarketPath(kMarketStatusFileName));
  int dialogs = 0;
  context_.progressFactory = [&dialogs](const std::string&, const std::string&) {
    ++dialogs;
    return std::unique_ptr<DiskProgress>();
  };

  InitMarket(SmallMarket());
  EXPECT_EQ(ReadFile(MarketPath(kNowFileName)), now);
  EXPECT_EQ(ReadFile(MarketPath(kTraceFileName)), trace);
  EXPECT_EQ(ReadFile(MarketPath(kMarketStatusFileName)), status);
  EXPECT_EQ(dialogs, 0);

  // A new trading date discards the day's slots and the status.
  InitMarket(SmallMarket(100, 20240108));
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(ReadFile(MarketPath(kNowFileName)), Bytes(kStocks * 139, 0));
  EXPECT_EQ(ReadFile(MarketPath(kTraceFileName)), Bytes(kStocks * 39016, 0));
  EXPECT_EQ(ReadFile(MarketPath(kMarketStatusFileName)), Bytes(54, 0));
  EXPECT_EQ(GetStoredMarketDate(program_, 0), 20240108);
}

TEST_F(DiskTest, EveryStoredReplyIsReplayedThroughTheDispatcher) {
  InitMarket(SmallMarket());
  Bytes login = Head(0, HQ_LOGIN);
  login.resize(16, 0x42);  // two bytes beyond the stored 14
  const Bytes trace = TraceReply(kPufa, 30);
  const Bytes minute = MinuteReply(kHangang, 100);
  Bytes minuteSlot = minute;
  minuteSlot.resize(MinuteSlotSize(kMinutes), 0);
  const Bytes hisMin = HisMinReply(kQilu, 1, 20240104, 77);
  Bytes hisMinBlock = hisMin;
  hisMinBlock.resize(HisMinBlockSize(kMinutes), 0);
  const Bytes cq = ExRightsReply(HQ_EXRIGHTS, kPufa, 2, 24);
  const Bytes cqEx = ExRightsReply(HQ_EXRIGHTS_EX, kPufa, 1, 168);
  const Bytes status = StatusReply(0, 3);
  Bytes fileAnswer = Head(0, HQ_FILE);
  fileAnswer.push_back(0);
  Put(fileAnswer, int32_t{5});  // the answer's length field is the file's length
  for (char c : std::string("TAB.INI")) fileAnswer.push_back(static_cast<uint8_t>(c));
  fileAnswer.push_back(0);
  for (char c : std::string("[tab]")) fileAnswer.push_back(static_cast<uint8_t>(c));

  const struct {
    const char* what;
    Bytes reply;
    Bytes request;
    Bytes answer;
  } cases[] = {
      {"trace", trace, KeyRequest(HQ_TRACE, kPufa), trace},
      {"minute", minute, KeyRequest(HQ_MINUTE, kHangang), minuteSlot},
      {"history minute", hisMin, HisMinRequest(kQilu, 20240104, 0, 1), hisMinBlock},
      {"ex-rights", cq, KeyRequest(HQ_EXRIGHTS, kPufa), cq},
      {"ex-rights with bars", cqEx, KeyRequest(HQ_EXRIGHTS_EX, kPufa), cqEx},
      {"market status", status, StatusRequest(), status},
      {"server file", FileReply("tab.ini", "[tab]"), FileRequest("TAB.INI"), fileAnswer},
  };
  for (const auto& c : cases) {
    Save(c.reply);
    EXPECT_EQ(Answers(c.request), std::vector<Bytes>{c.answer}) << c.what;
  }

  Save(login);
  store_.replies.clear();
  ReplayStoredLogin(context_);
  EXPECT_EQ(store_.replies, std::vector<Bytes>{Slice(login, 0, 14)});
  EXPECT_EQ(CDisk(context_).ReadExRightsHeader(kPufa), 0x07120001);
  EXPECT_EQ(CDisk(context_).ReadCQHeader(kPufa), 0x07110001);
  EXPECT_EQ(CDisk(context_).ReadExRightsHeader(kQilu), 0);
}

TEST_F(DiskTest, RealtimeAnswerHoldsTheFoundStocksInRequestOrder) {
  InitMarket(SmallMarket());
  Save(RealtimeReply({Quote(kPufa, 10.5f), Quote(kQilu, 7.f), Quote(kHangang, 4.f, -1),
                      Quote(Key(0, 2, "699999"), 1.f), Quote(Key(1, 0, "399001"), 1.f)}));

  const std::vector<Bytes> answers = Answers(KeysRequest(HQ_REALTIME, {kQilu, kHangang, kPufa}));
  ASSERT_EQ(answers.size(), 1u);
  const Bytes& answer = answers[0];
  ASSERT_EQ(answer.size(), 6u + 139 * 3);  // always room for every stock asked
  EXPECT_EQ(ReadAt<uint16_t>(answer.data(), 0), 9);  // the request's serial
  EXPECT_EQ(ReadAt<int16_t>(answer.data(), 4), 2);   // 600001 came with a negative minute: not stored
  const QuotePushEntry first = ReadAt<QuotePushEntry>(answer.data(), 6);
  const QuotePushEntry second = ReadAt<QuotePushEntry>(answer.data(), 6 + 139);
  EXPECT_TRUE(StockKey::IsEqual(first.key, kQilu));
  EXPECT_TRUE(StockKey::IsEqual(second.key, kPufa));
  EXPECT_EQ(float{second.quote.last}, 10.5f);  // a copy: the field is packed
  EXPECT_EQ(Slice(answer, 6 + 139 * 2, 139), Bytes(139, 0));
  EXPECT_EQ(ReadFile(MarketPath(kNowFileName)).size(), kStocks * 139u);  // nothing beyond the slots

  // A reply shorter than its count is not stored at all.
  Bytes cut = RealtimeReply({Quote(kIndex, 3000.f), Quote(kHangang, 4.f)});
  cut.resize(cut.size() - 1);
  Save(cut);
  EXPECT_EQ(ReadAt<int16_t>(Answers(KeysRequest(HQ_REALTIME, {kIndex}))[0].data(), 4), 0);
}

TEST_F(DiskTest, TickAnswersComeFromTheEndOfTheSlot) {
  InitMarket(SmallMarket());
  Save(TraceReply(kPufa, 30));

  const struct {
    int16_t wanted;
    int16_t count;
    float firstPrice;
  } cases[] = {{50, 30, 1.f}, {10, 10, 21.f}, {0, 0, 0.f}};
  for (const auto& c : cases) {
    const std::vector<Bytes> answers = Answers(TicksRequest(kPufa, c.wanted));
    ASSERT_EQ(answers.size(), 1u) << c.wanted;
    const Bytes& answer = answers[0];
    ASSERT_EQ(answer.size(), 40u + 26 * c.count) << c.wanted;
    EXPECT_EQ(ReadAt<uint16_t>(answer.data(), 2), HQ_TICKS);
    EXPECT_TRUE(StockKey::IsEqual(ReadAt<StockKey>(answer.data(), 4), kPufa));
    EXPECT_EQ(ReadAt<int16_t>(answer.data(), 12), c.count);
    if (c.count > 0) {
      // Packed fields are compared as copies.
      EXPECT_EQ(float{ReadAt<TickRecord26>(answer.data(), 14).price}, c.firstPrice);
      EXPECT_EQ(float{ReadAt<TickRecord26>(answer.data(), 14 + 26 * (c.count - 1)).price}, 30.f);
    }
    EXPECT_EQ(Slice(answer, answer.size() - 26, 26), Bytes(26, 0));
  }
  EXPECT_TRUE(Answers(TicksRequest(kPufa, -1)).empty());
  EXPECT_TRUE(Answers(TicksRequest(kQilu, 5)).empty());  // an empty slot: its key differs
}

TEST_F(DiskTest, TickSlotsHoldAtMost1500Ticks) {
  InitMarket(SmallMarket());
  // A longer reply keeps its latest 1500 ticks and stays inside its slot.
  Save(TraceReply(kHangang, 1600));
  const Bytes file = ReadFile(MarketPath(kTraceFileName));
  ASSERT_EQ(file.size(), kStocks * kTraceSlotSize);
  const Bytes slot = Slice(file, 2 * kTraceSlotSize, kTraceSlotSize);
  EXPECT_EQ(ReadAt<int16_t>(slot.data(), 14), 1500);
  EXPECT_EQ(float{ReadAt<TickRecord26>(slot.data(), 16).price}, 101.f);  // a copy: the field is packed
  EXPECT_EQ(Slice(file, 3 * kTraceSlotSize, kTraceSlotSize), Bytes(kTraceSlotSize, 0));
  EXPECT_EQ(Answers(KeyRequest(HQ_TRACE, kHangang)).at(0).size(), kTraceSlotSize);

  // A slot whose count reads 1501 is empty.
  Save(TraceReply(kQilu, 3));
  std::fstream patch(MarketPath(kTraceFileName), std::ios::in | std::ios::out | std::ios::binary);
  const int16_t tooMany = 1501;
  patch.seekp(3 * kTraceSlotSize + 14);
  patch.write(reinterpret_cast<const char*>(&tooMany), sizeof(tooMany));
  patch.close();
  EXPECT_TRUE(Answers(KeyRequest(HQ_TRACE, kQilu)).empty());
  EXPECT_TRUE(Answers(TicksRequest(kQilu, 5)).empty());
}

TEST_F(DiskTest, MinuteSlotsHoldTheMarketsTradingMinutes) {
  InitMarket(SmallMarket());
  Save(MinuteReply(kIndex, 300));  // more minutes than the day has
  Bytes cut = MinuteReply(kPufa, 10);
  cut.resize(cut.size() - 1);
  Save(cut);

  const Bytes file = ReadFile(MarketPath(kMinuteFileName));
  ASSERT_EQ(file.size(), 27056u);
  const Bytes slot = Answers(KeyRequest(HQ_MINUTE, kIndex)).at(0);
  ASSERT_EQ(slot.size(), MinuteSlotSize(kMinutes));
  EXPECT_EQ(ReadAt<int16_t>(slot.data(), 14), kMinutes);
  EXPECT_EQ(ReadAt<MinuteRecord28>(slot.data(), 16 + 28 * (kMinutes - 1)).price, 241.f);
  EXPECT_EQ(Slice(file, MinuteSlotSize(kMinutes), MinuteSlotSize(kMinutes)), Bytes(MinuteSlotSize(kMinutes), 0));
  EXPECT_TRUE(Answers(KeyRequest(HQ_MINUTE, kPufa)).empty());  // the cut reply was not stored
}

TEST_F(DiskTest, HistoryMinuteDaysAreKeptByDaysBack) {
  InitMarket(SmallMarket());  // trading date 20240105
  const size_t block = HisMinBlockSize(kMinutes);
  const std::string path = HisMinFilePath(program_, kQilu);
  Save(HisMinReply(kQilu, 1, 20240104, 71));
  Save(HisMinReply(kQilu, 3, 20240102, 73));
  Save(HisMinReply(kQilu, 0, 20240103, 70));   // days back 0: nothing
  Save(HisMinReply(kQilu, -2, 20240103, 70));  // never before the file's start

  const Bytes file = ReadFile(path);
  ASSERT_EQ(file.size(), 6 + 3 * block);
  EXPECT_EQ(ReadAt<uint16_t>(file.data(), 0), 3);
  EXPECT_EQ(ReadAt<int32_t>(file.data(), 2), 20240105);
  EXPECT_EQ(Slice(file, 6 + block, block), Bytes(block, 0));  // day 2 never came
  EXPECT_EQ(ReadAt<int32_t>(file.data(), 6 + 2 * block + 18), 73);

  const auto versionOf = [](const std::vector<Bytes>& answers) {
    return answers.size() == 1 && answers[0].size() == HisMinBlockSize(kMinutes) ? ReadAt<int32_t>(answers[0].data(), 18)
                                                                                  : -1;
  };
  EXPECT_EQ(versionOf(Answers(HisMinRequest(kQilu, 0, 3, 1))), 73);
  EXPECT_EQ(versionOf(Answers(HisMinRequest(kQilu, 20240104, 0, 1))), 71);
  EXPECT_TRUE(Answers(HisMinRequest(kQilu, 0, 3, 0)).empty());         // version 0: no local day
  EXPECT_TRUE(Answers(HisMinRequest(kQilu, 20240103, 0, 1)).empty());  // no stored day has that date
  EXPECT_TRUE(Answers(HisMinRequest(kQilu, 0, 4, 1)).empty());
  EXPECT_TRUE(Answers(HisMinRequest(kPufa, 0, 1, 1)).empty());

  EXPECT_EQ(FindHistoryMinuteDay(context_, kQilu, 0, 3), 73);
  EXPECT_EQ(FindHistoryMinuteDay(context_, kQilu, 20240104, 0), 71);
  EXPECT_EQ(FindHistoryMinuteDay(context_, kQilu, 20240103, 0), 0);
  EXPECT_EQ(FindHistoryMinuteDay(context_, kQilu, 0, 4), 0);

  // On a later trading day the stored days no longer count back from today.
  const Bytes nextDay = SmallMarket(100, 20240108);
  store_.directory.ApplyMarketInit(nextDay.data(), nextDay.size(), program_);
  EXPECT_TRUE(Answers(HisMinRequest(kQilu, 0, 1, 1)).empty());
  EXPECT_EQ(versionOf(Answers(HisMinRequest(kQilu, 20240104, 0, 1))), 71);
}

// A slot or day whose write fails on a full disk holds no stock, and a
// history file cut within its last day ends before that day does: both
// read as missing, so nothing is answered from them and the intraday chart
// asks the server for the whole day again.
TEST_F(DiskTest, SlotsAndDaysNotWrittenWholeReadAsMissing) {
  InitMarket(SmallMarket());
  const std::string hisMin = HisMinFilePath(program_, kQilu);
  const auto fill = [&](float price, int32_t version, int kept = 1) {
    EXPECT_EQ(Stored(MinuteReply(kPufa, 10)), kept);
    EXPECT_EQ(Stored(TraceReply(kPufa, 10)), kept);
    Save(RealtimeReply({Quote(kPufa, price)}));
    Save(HisMinReply(kQilu, 1, 20240104, version));
  };
  const auto expectMissing = [&](const char* how) {
    SCOPED_TRACE(how);
    EXPECT_TRUE(Answers(KeyRequest(HQ_MINUTE, kPufa)).empty());
    EXPECT_TRUE(Answers(KeyRequest(HQ_TRACE, kPufa)).empty());
    EXPECT_EQ(ReadAt<int16_t>(Answers(KeysRequest(HQ_REALTIME, {kPufa})).at(0).data(), 4), 0);
    EXPECT_TRUE(Answers(HisMinRequest(kQilu, 0, 1, 1)).empty());
    EXPECT_TRUE(Answers(HisMinRequest(kQilu, 20240104, 0, 1)).empty());
    EXPECT_EQ(FindHistoryMinuteDay(context_, kQilu, 0, 1), 0);
    EXPECT_EQ(FindHistoryMinuteDay(context_, kQilu, 20240104, 0), 0);
  };
  fill(9.5f, 71);
  {
    const platform::WriteFault full(program_);
    fill(10.5f, 72, 0);
  }
  expectMissing("writes that failed");

  // Stored whole again, then the history file cut after its last day's head.
  fill(11.5f, 73);
  EXPECT_EQ(FindHistoryMinuteDay(context_, kQilu, 20240104, 0), 73);
  fs::resize_file(hisMin, kHisMinFileHeadSize + sizeof(HisMinuteHead) + 28);
  EXPECT_EQ(FindHistoryMinuteDay(context_, kQilu, 20240104, 0), 0);
  EXPECT_EQ(FindHistoryMinuteDay(context_, kQilu, 0, 1), 0);
  EXPECT_TRUE(Answers(HisMinRequest(kQilu, 20240104, 0, 1)).empty());
}

// Save tells its caller whether a minute or trade reply was kept: not when
// its slot file refuses the write or is missing (a market initialisation
// that could not prepare it); a reply with nothing to keep (no minutes, a
// stock without a slot) counts as kept. The slots of other stocks stay as
// they were.
TEST_F(DiskTest, SaveTellsWhetherMinutesAndTradesWereKept) {
  InitMarket(SmallMarket());
  Save(MinuteReply(kHangang, 5));
  Save(TraceReply(kHangang, 5));
  const Bytes minutesBefore = Answers(KeyRequest(HQ_MINUTE, kHangang)).at(0);
  const Bytes tradesBefore = Answers(KeyRequest(HQ_TRACE, kHangang)).at(0);
  enum class Disk { kWrites, kRefuses, kLacksTheFile };
  struct Case {
    const char* what;
    Bytes reply;
    Disk disk;
    int kept;
  };
  const Case cases[] = {
      {"minutes written", MinuteReply(kPufa, 10), Disk::kWrites, 1},
      {"trades written", TraceReply(kPufa, 10), Disk::kWrites, 1},
      {"minutes refused", MinuteReply(kPufa, 10), Disk::kRefuses, 0},
      {"trades refused", TraceReply(kPufa, 10), Disk::kRefuses, 0},
      {"no minute.dat", MinuteReply(kPufa, 10), Disk::kLacksTheFile, 0},
      {"no trace.dat", TraceReply(kPufa, 10), Disk::kLacksTheFile, 0},
      {"no minutes to keep", MinuteReply(kPufa, 0), Disk::kRefuses, 1},
      {"a stock without a slot", TraceReply(Key(0, 2, "600999"), 10), Disk::kRefuses, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool minutes = ReadAt<uint16_t>(c.reply.data(), kPacketTypeOffset) == HQ_MINUTE;
    const std::string file = MarketPath(minutes ? kMinuteFileName : kTraceFileName);
    std::optional<platform::WriteFault> refused;
    if (c.disk == Disk::kRefuses) refused.emplace(file);
    if (c.disk == Disk::kLacksTheFile) fs::rename(file, file + ".away");
    EXPECT_EQ(Stored(c.reply), c.kept);
    refused.reset();
    if (c.disk == Disk::kLacksTheFile) fs::rename(file + ".away", file);
    EXPECT_EQ(Answers(KeyRequest(HQ_MINUTE, kHangang)), std::vector<Bytes>{minutesBefore});
    EXPECT_EQ(Answers(KeyRequest(HQ_TRACE, kHangang)), std::vector<Bytes>{tradesBefore});
  }
}

// Trades that arrive while the worker still makes a new market's
// trace.dat are kept, and land in the new file once it is in place: on a
// first start, when there is no file to write them into yet, and over an
// old file, whose replacement would drop what was written into it. Of two
// replies for one stock the later wins; every other slot is zero.
TEST_F(DiskTest, TradesStoredWhileTheWorkerMakesTheTraceFileLandInIt) {
  context_.tracePause = std::chrono::hours(1);  // the worker writes once it is waited for
  const Bytes image = SmallMarket();
  store_.directory.ApplyMarketInit(image.data(), image.size(), program_);
  const Bytes early = TraceReply(kPufa, 2);
  const Bytes late = TraceReply(kPufa, 5);
  const Bytes other = TraceReply(kQilu, 3);
  Bytes expected(kStocks * kTraceSlotSize, 0);
  std::copy(late.begin(), late.end(), expected.begin() + 1 * kTraceSlotSize);
  std::copy(other.begin(), other.end(), expected.begin() + 3 * kTraceSlotSize);
  for (const bool oldFile : {false, true}) {
    SCOPED_TRACE(oldFile ? "over an old file" : "no file yet");
    SaveAsNewMarket(image, oldFile);
    for (const Bytes* reply : {&early, &late, &other}) EXPECT_EQ(Stored(*reply), 1);
    store_.traceWorker.WaitForAll();
    EXPECT_EQ(ReadFile(MarketPath(kTraceFileName)), expected);
  }
}

// Trades held for the worker that cannot be written once it is done, on a
// first start or over an old file, are told as not written; until then
// they wait, and a stock whose trades were not held is not named. A later
// reply for the stock, written by the store itself, answers for itself.
TEST_F(DiskTest, HeldTradesTheDiskRefusesAreToldAsNotWritten) {
  context_.tracePause = std::chrono::hours(1);  // the worker writes once it is waited for
  const Bytes image = SmallMarket();
  store_.directory.ApplyMarketInit(image.data(), image.size(), program_);
  for (const bool oldFile : {false, true}) {
    SCOPED_TRACE(oldFile ? "over an old file" : "no file yet");
    SaveAsNewMarket(image, oldFile);
    EXPECT_EQ(Stored(TraceReply(kPufa, 2)), 1);
    const CDisk disk(context_);
    EXPECT_EQ(disk.HeldTradesOf(kPufa), CDisk::HeldTrades::kWaiting);
    {
      const platform::WriteFault refused(MarketPath(kTraceFileName));
      store_.traceWorker.WaitForAll();
    }
    EXPECT_EQ(disk.HeldTradesOf(kPufa), CDisk::HeldTrades::kNotWritten);
    EXPECT_EQ(disk.HeldTradesOf(kQilu), CDisk::HeldTrades::kNone);
  }
  EXPECT_EQ(Stored(TraceReply(kPufa, 3)), 1);
  EXPECT_EQ(CDisk(context_).HeldTradesOf(kPufa), CDisk::HeldTrades::kNone);
}

TEST_F(DiskTest, ServerFilesLandInConfigOrUp) {
  Save(FileReply("tab.ini", "[tabs]"));
  Save(FileReply("UP\\VERSION.INI", "[Version]"));
  Save(FileReply("NETMENU.INI", "changed", 1));  // flag 1: the local copy is current
  EXPECT_EQ(ReadFile(program_ + "/config/TAB.INI"), Bytes({'[', 't', 'a', 'b', 's', ']'}));
  EXPECT_EQ(ReadFile(program_ + "/Up/VERSION.INI").size(), 9u);
  EXPECT_FALSE(fs::exists(program_ + "/config/NETMENU.INI"));

  // A file kept in another case is replaced, not doubled.
  WriteFile(program_ + "/config/blocks.ini", {'o', 'l', 'd'});
  Save(FileReply("BLOCKS.INI", "new"));
  EXPECT_EQ(ReadFile(program_ + "/config/blocks.ini"), Bytes({'n', 'e', 'w'}));
  EXPECT_EQ(std::distance(fs::directory_iterator(program_ + "/config"), fs::directory_iterator()), 2);
  EXPECT_EQ(CDisk(context_).GetBlocksPath(), program_ + "/config/BLOCKS.INI");

  for (const char* name : {"../x", "a/b", "..\\x", "UP\\..\\..\\x"}) {
    Save(FileReply(name, "bad"));
    EXPECT_TRUE(Answers(FileRequest(name)).empty()) << name;
    EXPECT_EQ(CDisk(context_).GetConfigFilePath(name), "") << name;
  }
  EXPECT_FALSE(fs::exists(program_ + "/x"));
  EXPECT_FALSE(fs::exists(program_ + "/a"));
  EXPECT_FALSE(fs::exists(fs::path(program_).parent_path() / "x"));
}

TEST_F(DiskTest, ExRightsFilesOfUnsafeCodesOrShortRepliesAreNotWritten) {
  InitMarket(SmallMarket());
  const StockKey unsafe = Key(0, 2, "../../");
  Save(ExRightsReply(HQ_EXRIGHTS_EX, unsafe, 1, 168));
  Bytes cut = ExRightsReply(HQ_EXRIGHTS_EX, kPufa, 2, 168);
  cut.resize(cut.size() - 1);
  Save(cut);
  EXPECT_TRUE(fs::is_empty(MarketFolderPath(program_, 0) + "/CQEx"));
  EXPECT_EQ(CDisk(context_).ReadExRightsHeader(unsafe), 0);

  // Files written under another spelling of the folders are still read.
  fs::remove_all(program_ + "/Data");
  WriteFile(program_ + "/data/00/cqex/600000.dat", {0x01, 0x00, 0x12, 0x07});
  EXPECT_EQ(CDisk(context_).ReadExRightsHeader(kPufa), 0x07120001);
  EXPECT_EQ(Answers(KeyRequest(HQ_EXRIGHTS_EX, kPufa)).size(), 1u);
}

TEST_F(DiskTest, MarketStatusIsStoredAndAnsweredWhole) {
  InitMarket(SmallMarket());
  Save(StatusReply(0, 3));
  EXPECT_EQ(ReadFile(MarketPath(kMarketStatusFileName)).size(), 54u);
  Save(StatusReply(0, -1));  // a negative count is not stored
  EXPECT_EQ(Answers(StatusRequest()).at(0), StatusReply(0, 3));

  // A status file that counts more entries than it holds gives no answer.
  Bytes status = StatusReply(0, 3);
  status.resize(50);
  WriteFile(MarketPath(kMarketStatusFileName), status);
  EXPECT_TRUE(Answers(StatusRequest()).empty());
  // After a market change the zero file answers 21 zero bytes.
  InitMarket(SmallMarket(101));
  EXPECT_EQ(Answers(StatusRequest()).at(0), Bytes(21, 0));
}

TEST_F(DiskTest, LoginAnswersOfAnotherSizeAreNotReplayed) {
  WriteFile(CDisk(context_).GetLoginFilePath(), Bytes(15, 1));
  ReplayStoredLogin(context_);
  EXPECT_TRUE(store_.replies.empty());
  Bytes shortLogin = Head(0, HQ_LOGIN);
  Save(shortLogin);  // shorter than an answer: login.dat is left alone
  EXPECT_EQ(ReadFile(CDisk(context_).GetLoginFilePath()).size(), 15u);
}

TEST(FileChecksums, SumBytesAndWords) {
  const std::string folder = hollis::test::MakeTempDir();
  const struct {
    Bytes content;
    int32_t byteSum;
    uint32_t wordSum;
  } cases[] = {
      {{0x01, 0xFF}, 1, 0xFF01},          // signed bytes sum to 0, which reads as 1
      {{0x80}, -128, 0x80},               // a trailing odd byte counts unsigned
      {{0x01, 0x02, 0x03}, 6, 0x0201 + 3},
      {Bytes(8193, 0xFF), -8193, 4096u * 0xFFFF + 0xFF},
  };
  for (const auto& c : cases) {
    const std::string path = folder + "/sum.bin";
    WriteFile(path, c.content);
    EXPECT_EQ(FileByteChecksum(path), c.byteSum) << c.content.size();
    EXPECT_EQ(FileWordChecksum(path), c.wordSum) << c.content.size();
    EXPECT_EQ(WordChecksum(c.content.data(), c.content.size()), c.wordSum) << "held in memory";
  }
  EXPECT_EQ(FileByteChecksum(folder + "/missing"), 0);
  EXPECT_EQ(FileWordChecksum(folder + "/missing"), 0u);
}

}  // namespace
