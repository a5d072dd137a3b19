#include "quillon/market/store/InfoStore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/ProgramFolder.h"
#include "platform/WholeFile.h"
#include "platform/WriteFault.h"
#include "quillon/market/records/DataPaths.h"
#include "quillon/market/records/TradingCalendar.h"
#include "quillon/market/store/Disk.h"
#include "testing/MarketTestImages.h"
#include "testing/StoreTestContext.h"
#include "testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

const StockKey kStock = market_test::Key(0, 2, "600000");
// The key an exchange's own announcements are asked and sent with.
const StockKey kMarket = {kStock.market, 0, {}};
constexpr uint8_t kVendor = 3;

Bytes Head(uint16_t type, uint8_t kind, const StockKey& stock = kStock) {
  Bytes out;
  AppendValue(out, uint16_t{1});
  AppendValue(out, type);
  out.push_back(kVendor);
  out.push_back(kind);
  AppendValue(out, stock);
  return out;
}

struct Item {
  int32_t id, version, date;
  std::string title;
  int32_t time = 93000;  // hhmmss
};

Bytes IndexReply(uint8_t kind, const std::vector<Item>& items, const StockKey& stock = kStock) {
  Bytes out = Head(HQ_INFO_INDEX, kind, stock);
  AppendValue(out, static_cast<int16_t>(items.size()));
  for (const Item& item : items) {
    AppendValue(out, InfoIndexItemHead{item.id, 0, item.version, item.date, item.time, static_cast<int16_t>(item.title.size())});
    out.insert(out.end(), item.title.begin(), item.title.end());
  }
  return out;
}

Bytes TextReply(uint8_t kind, int32_t id, int32_t version, const std::string& title, const std::string& text,
                const StockKey& stock = kStock, int32_t date = 20080110, int32_t time = 93000) {
  Bytes out = Head(HQ_INFO_TEXT, kind, stock);
  AppendValue(out, id);
  AppendValue(out, int32_t{55});
  AppendValue(out, version);
  AppendValue(out, date);
  AppendValue(out, time);
  out.push_back(7);
  AppendValue(out, static_cast<int16_t>(title.size()));
  AppendValue(out, static_cast<int32_t>(text.size()));
  out.insert(out.end(), title.begin(), title.end());
  out.insert(out.end(), text.begin(), text.end());
  return out;
}

Bytes Request(uint16_t type, uint8_t kind, int32_t a, int32_t b, const StockKey& stock = kStock) {
  Bytes out = Head(type, kind, stock);
  AppendValue(out, a);
  AppendValue(out, b);
  return out;
}

class InfoStore : public ::testing::Test {
 protected:
  void SetUp() override {
    for (uint8_t kind : {0, 1, 2, 3}) {
      ASSERT_TRUE(platform::CreateFolders(fs::path(IndexPath(kind)).parent_path().string()));
    }
    ASSERT_TRUE(platform::CreateFolders(MarketFolderPath(program_, kStock.market) + "/" +
                                        std::string(kTradeInfoFolderName)));
  }
  std::string NoticePath() const { return InfoIndexPath(program_, 4, kVendor, kMarket); }
  std::string IndexPath(uint8_t kind) const { return InfoIndexPath(program_, kind, kVendor, kStock); }
  std::vector<InfoIndexEntry> Stored(uint8_t kind) const {
    Bytes bytes;
    platform::ReadWholeFile(IndexPath(kind), bytes);
    std::vector<InfoIndexEntry> entries(bytes.size() / sizeof(InfoIndexEntry));
    if (!entries.empty()) std::memcpy(entries.data(), bytes.data(), bytes.size());
    return entries;
  }
  // The text a request gets from the store, and whether it stays local.
  std::pair<std::string, bool> AskText(uint8_t kind, int32_t id, int32_t version, const StockKey& stock = kStock) {
    store_.replies.clear();
    const Bytes request = Request(HQ_INFO_TEXT, kind, id, version, stock);
    const bool local = LoadInfoText(context_, request.data(), request.size());
    if (store_.replies.empty()) return {"", local};
    const Bytes& answer = store_.replies[0];
    int16_t titleLength;
    int32_t textLength;
    std::memcpy(&titleLength, answer.data() + 35, 2);
    std::memcpy(&textLength, answer.data() + 37, 4);
    return {std::string(answer.begin() + 41 + titleLength, answer.begin() + 41 + titleLength + textLength), local};
  }

  StoreTestContext store_{hollis::test::MakeTempDir("program")};
  const StoreContext& context_ = store_.context;
  const std::string program_ = context_.programFolder;
};

// The index arrives first with text-less entries; the text arrives later
// and must survive the merge that keeps one entry an id.
TEST_F(InfoStore, TextSurvivesItsIndexAndStampsDecideWhatStays) {
  CDisk disk(context_);
  const Bytes index = IndexReply(1, {{1, 10, 20080105, "one"}, {2, 20, 20080107, "two"}});
  ASSERT_EQ(disk.Save(index.data(), index.size()), 1);
  const Bytes text = TextReply(1, 1, 10, "one", "hello");
  ASSERT_EQ(disk.Save(text.data(), text.size()), 1);
  ASSERT_EQ(Stored(1).size(), 2u);
  EXPECT_EQ(AskText(1, 1, 10), std::make_pair(std::string("hello"), true));
  EXPECT_EQ(AskText(1, 1, 9), std::make_pair(std::string("hello"), false));  // answered and still sent
  EXPECT_EQ(AskText(1, 2, 20), std::make_pair(std::string(""), false));      // no text yet

  // The same stamp leaves the entry and its text; a new stamp replaces the
  // entry and drops the text position.
  const Bytes again = IndexReply(1, {{1, 10, 20080105, "one"}, {2, 21, 20080107, "two b"}});
  ASSERT_EQ(disk.Save(again.data(), again.size()), 1);
  EXPECT_EQ(AskText(1, 1, 10).first, "hello");
  const std::vector<InfoIndexEntry> stored = Stored(1);
  ASSERT_EQ(stored.size(), 2u);
  InfoIndexList list;
  list.Attach(stored.data(), 2);
  ASSERT_GE(list.FindById(2), 0);
  EXPECT_STREQ(stored[static_cast<size_t>(list.FindById(2))].title, "two b");
  const Bytes newer = IndexReply(1, {{1, 11, 20080105, "one"}});
  ASSERT_EQ(disk.Save(newer.data(), newer.size()), 1);
  EXPECT_EQ(AskText(1, 1, 11).first, "");
}

TEST_F(InfoStore, TextStoredTwiceKeepsOneEntryAndOneCopy) {
  const Bytes first = TextReply(3, 5, 1, std::string(68, 'T'), "abc");
  const Bytes second = TextReply(3, 5, 1, "short", "abc");
  ASSERT_TRUE(SaveInfoTextReply(program_, first.data(), first.size()));
  ASSERT_TRUE(SaveInfoTextReply(program_, second.data(), second.size()));
  const std::vector<InfoIndexEntry> stored = Stored(3);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_STREQ(stored[0].title, "");  // a 68-byte title is not kept
  EXPECT_EQ(int32_t{stored[0].textOffset}, 0);  // a copy: the field is packed
  EXPECT_EQ(fs::file_size(InfoTextPath(program_, 3, kVendor, kStock)), 3u);
  // A text reply whose text runs past its end stores nothing.
  Bytes cut = TextReply(3, 6, 1, "t", "abcdef");
  cut.resize(cut.size() - 2);
  EXPECT_TRUE(SaveInfoTextReply(program_, cut.data(), cut.size())) << "nothing to keep is no failure";
  EXPECT_EQ(Stored(3).size(), 1u);
}

// The default vendor is the first of the stored list; a list without
// vendors, or one cut short, leaves the stored list as it was.
TEST_F(InfoStore, DefaultVendorIsTheFirstStoredVendor) {
  const auto vendorList = [](int16_t count, const std::vector<uint8_t>& vendors) {
    Bytes out = {1, 0, 0x01, 0x0B};
    AppendValue(out, count);
    for (uint8_t vendor : vendors) {
      out.push_back(vendor);
      out.resize(out.size() + kInfoVendorRecordSize - 1, 'v');
    }
    return out;
  };
  EXPECT_EQ(GetDefaultInfoVendor(program_), 0);
  const Bytes two = vendorList(2, {7, 4});
  SaveInfoVendorReply(program_, two.data(), two.size());
  EXPECT_EQ(GetDefaultInfoVendor(program_), 7);
  EXPECT_EQ(LoadInfoVendorFile(program_), two);
  for (const Bytes& refused : {vendorList(0, {}), vendorList(3, {9, 9})}) {
    SaveInfoVendorReply(program_, refused.data(), refused.size());
    EXPECT_EQ(GetDefaultInfoVendor(program_), 7);
  }
}

TEST_F(InfoStore, DailyListIsReplacedAndDiscardedAfterTheTradingDay) {
  const Bytes day1 = IndexReply(0, {{1, 1, 20240104, "a"}, {2, 1, 20240104, "b"}});
  const Bytes day2 = IndexReply(0, {{3, 1, 20240105, "c"}});
  ASSERT_TRUE(SaveInfoIndexReply(program_, day1.data(), day1.size()));
  ASSERT_TRUE(SaveInfoIndexReply(program_, day2.data(), day2.size()));
  ASSERT_EQ(Stored(0).size(), 1u);
  EXPECT_EQ(Stored(0)[0].id, 3);

  const Bytes notices = IndexReply(2, {{9, 1, 20240104, "old"}});
  ASSERT_TRUE(SaveInfoIndexReply(program_, notices.data(), notices.size()));
  const Bytes image = market_test::SmallMarket(100, 20240105);
  ASSERT_EQ(store_.directory.ApplyMarketInit(image.data(), image.size(), program_),
            MarketInitResult::kRebuilt);
  const Bytes request = Request(HQ_INFO_INDEX, 2, 0, 0);
  LoadInfoIndex(context_, request.data(), request.size(), false);  // offline: still answered
  EXPECT_EQ(store_.replies.size(), 1u);
  LoadInfoIndex(context_, request.data(), request.size(), true);
  EXPECT_EQ(store_.replies.size(), 1u);
  EXPECT_FALSE(fs::exists(IndexPath(2)));
}

TEST_F(InfoStore, HistoryIndexAnswersItsDateRangeAndPurges) {
  const Bytes index =
      IndexReply(1, {{1, 1, 20071231, "dec"}, {2, 1, 20080102, "jan a"}, {3, 1, 20080131, "jan b"}, {4, 1, 20080201, "feb"}});
  ASSERT_TRUE(SaveInfoIndexReply(program_, index.data(), index.size()));
  const Bytes request = Request(HQ_INFO_INDEX, 1, 20080101, 20080131);
  LoadInfoIndex(context_, request.data(), request.size(), true);
  ASSERT_EQ(store_.replies.size(), 1u);
  const std::vector<InfoIndexEntry> answered = BuildInfoIndexEntries(store_.replies[0].data(), store_.replies[0].size());
  ASSERT_EQ(answered.size(), 2u);
  EXPECT_EQ(answered[0].id, 2);
  EXPECT_EQ(InfoEntryDate(answered[1]), 20080131);
  EXPECT_EQ(InfoEntryTime(answered[1]), 93000);
  EXPECT_STREQ(answered[1].title, "jan b");

  PurgeInfoIndex(program_, request.data(), request.size());
  EXPECT_EQ(Stored(1).size(), 2u);
  const Bytes all = Request(HQ_INFO_INDEX, 1, 19900101, 20991231);
  PurgeInfoIndex(program_, all.data(), all.size());
  EXPECT_FALSE(fs::exists(IndexPath(1)));
}

// An exchange's announcements, asked by the market's key alone, are kept
// in the market's own file beside the stocks' trade information and
// answered from there, list and texts, while offline.
TEST_F(InfoStore, AnExchangesAnnouncementsAreKeptAndAnsweredOffline) {
  EXPECT_EQ(NoticePath(), MarketFolderPath(program_, kStock.market) + "/Jysxx/jysgg.idx");
  CDisk disk(context_);
  const Bytes index = IndexReply(4, {{1, 1, 20080110, "notice 1"}, {2, 1, 20080110, "notice 2"}}, kMarket);
  ASSERT_EQ(disk.Save(index.data(), index.size()), 1);
  for (int32_t id : {1, 2}) {
    const Bytes text = TextReply(4, id, 1, "notice " + std::to_string(id), "text " + std::to_string(id), kMarket);
    ASSERT_EQ(disk.Save(text.data(), text.size()), 1);
  }
  EXPECT_FALSE(fs::exists(InfoIndexPath(program_, 4, kVendor, kStock))) << "no stock's file";

  const Bytes request = Request(HQ_INFO_INDEX, 4, 0, 0, kMarket);
  LoadInfoIndex(context_, request.data(), request.size(), false);
  ASSERT_EQ(store_.replies.size(), 1u);
  EXPECT_EQ(ReadAt<StockKey>(store_.replies[0].data(), 6).market, kStock.market);
  const std::vector<InfoIndexEntry> answered = BuildInfoIndexEntries(store_.replies[0].data(), store_.replies[0].size());
  ASSERT_EQ(answered.size(), 2u);
  EXPECT_STREQ(answered[1].title, "notice 2");
  EXPECT_EQ(AskText(4, 2, 1, kMarket), std::make_pair(std::string("text 2"), true));
  EXPECT_EQ(AskText(4, 1, 1, kMarket).first, "text 1");
}

// A list answered from the files lists its items as the site listed them,
// once their texts are stored too: news newest first, a company's sections
// in their own order; a history list takes later items into its order.
TEST_F(InfoStore, AStoredListKeepsTheSitesOrder) {
  const struct {
    const char* what;
    uint8_t kind;
    StockKey stock;
    std::vector<Item> items;  // as the site lists them
  } cases[] = {
      {"a stock's news of the day", 0, kStock,
       {{3, 1, 20080110, "c", 143000}, {2, 1, 20080110, "b", 100000}, {1, 1, 20080110, "a", 93000}}},
      {"an exchange's announcements", 4, kMarket,
       {{13, 1, 20080110, "c", 150000}, {12, 1, 20080110, "b", 110000}, {11, 1, 20080110, "a", 93000}}},
      {"a stock's history, newest first", 1, kStock,
       {{23, 1, 20080110, "c"}, {22, 1, 20080108, "b"}, {21, 1, 20080105, "a"}}},
      {"a company's sections", 3, kStock,
       {{31, 1, 20080105, "s1"}, {33, 1, 20080110, "s2"}, {32, 1, 20080108, "s3"}}},
  };
  CDisk disk(context_);
  const auto answeredIds = [&](uint8_t kind, const StockKey& stock) {
    store_.replies.clear();
    const Bytes request = Request(HQ_INFO_INDEX, kind, 19900101, 20991231, stock);
    LoadInfoIndex(context_, request.data(), request.size(), false);
    std::vector<int32_t> ids;
    if (store_.replies.size() != 1) return ids;
    for (const InfoIndexEntry& entry : BuildInfoIndexEntries(store_.replies[0].data(), store_.replies[0].size())) {
      const int32_t id = entry.id;  // a packed field, copied out
      ids.push_back(id);
    }
    return ids;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes index = IndexReply(c.kind, c.items, c.stock);
    ASSERT_EQ(disk.Save(index.data(), index.size()), 1);
    std::vector<int32_t> ids;
    for (const Item& item : c.items) {
      ids.push_back(item.id);
      const Bytes text = TextReply(c.kind, item.id, item.version, item.title, "text", c.stock, item.date, item.time);
      ASSERT_EQ(disk.Save(text.data(), text.size()), 1);
    }
    EXPECT_EQ(answeredIds(c.kind, c.stock), ids);
  }
  // A later history reply's new items go where their times put them in
  // the list's order.
  const Bytes later = IndexReply(1, {{25, 1, 20080115, "e"}, {24, 1, 20080109, "d"}});
  ASSERT_EQ(disk.Save(later.data(), later.size()), 1);
  EXPECT_EQ(answeredIds(1, kStock), (std::vector<int32_t>{25, 23, 24, 22, 21}));
}

// An index the store deletes, kept by the disk: a daily list of an earlier
// trading day, a purge of every entry, and a repacking whose new index was
// refused (its texts were already packed, and get their old places back).
// The files keep what they held, a stored text still reads, and the stale
// list is not answered.
TEST_F(InfoStore, AnIndexTheDiskKeepsStaysWholeWithItsTexts) {
  const Bytes image = market_test::SmallMarket(100, 20240105);
  ASSERT_EQ(store_.directory.ApplyMarketInit(image.data(), image.size(), program_), MarketInitResult::kRebuilt);
  const auto storeTwoTexts = [&](uint8_t kind) {
    for (int32_t id : {1, 2}) {
      const Bytes text = TextReply(kind, id, 1, "t", id == 1 ? "aaa" : "hello");
      ASSERT_TRUE(SaveInfoTextReply(program_, text.data(), text.size()));
    }
  };
  const struct {
    const char* what;
    uint8_t kind;
    std::function<void()> store;
    std::function<void()> remove;
  } cases[] = {
      {"an earlier day's list", 2,
       [&] {
         const Bytes notices = IndexReply(2, {{9, 1, 20240104, "old"}});
         ASSERT_TRUE(SaveInfoIndexReply(program_, notices.data(), notices.size()));
       },
       [&] {
         const Bytes request = Request(HQ_INFO_INDEX, 2, 0, 0);
         LoadInfoIndex(context_, request.data(), request.size(), true);
       }},
      {"a purge of every entry", 1, [&] { storeTwoTexts(1); },
       [&] {
         const Bytes all = Request(HQ_INFO_INDEX, 1, 19900101, 20991231);
         PurgeInfoIndex(program_, all.data(), all.size());
       }},
      {"a repacking", 3,
       [&] {
         storeTwoTexts(3);
         // A new stamp of the first entry drops its text: the next packing
         // moves the second text to the front.
         const Bytes newer = IndexReply(3, {{1, 2, 20080110, "t"}, {2, 1, 20080110, "t"}});
         ASSERT_TRUE(SaveInfoIndexReply(program_, newer.data(), newer.size()));
       },
       [&] {
         EXPECT_FALSE(MergeInfoIndexFile(3, IndexPath(3), InfoTextPath(program_, 3, kVendor, kStock)));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.store();
    const std::string textPath = InfoTextPath(program_, c.kind, kVendor, kStock);
    Bytes index, texts;
    ASSERT_TRUE(platform::ReadWholeFile(IndexPath(c.kind), index));
    platform::ReadWholeFile(textPath, texts);
    store_.replies.clear();
    {
      const platform::WriteFault kept(IndexPath(c.kind));
      c.remove();
    }
    EXPECT_TRUE(store_.replies.empty());
    Bytes indexAfter, textsAfter;
    platform::ReadWholeFile(IndexPath(c.kind), indexAfter);
    platform::ReadWholeFile(textPath, textsAfter);
    EXPECT_EQ(indexAfter, index);
    EXPECT_EQ(textsAfter, texts);
    if (c.kind != 2) {
      EXPECT_EQ(AskText(c.kind, 2, 1).first, "hello");
    }
  }
}

TEST(InfoIndexList, FindNearestDate) {
  const Bytes reply = IndexReply(1, {{1, 1, 20080102, ""}, {2, 1, 20080102, ""}, {3, 1, 20080110, ""}, {4, 1, 20080120, ""}});
  const std::vector<InfoIndexEntry> entries = BuildInfoIndexEntries(reply.data(), reply.size());
  InfoIndexList list;
  EXPECT_EQ(list.FindNearestDate(20080110), -1);
  list.Attach(entries.data(), 0);
  EXPECT_EQ(list.FindNearestDate(20080110), 0);
  list.Attach(entries.data(), static_cast<int>(entries.size()));
  const struct {
    int32_t date;
    int index;
  } cases[] = {{20080110, 2}, {20080101, 1}, {20080109, 2}, {20080119, 3}, {20080301, 3}};
  for (const auto& c : cases) EXPECT_EQ(list.FindNearestDate(c.date), c.index) << c.date;
  EXPECT_EQ(list.FindById(3), 2);
  EXPECT_EQ(list.FindById(7), -1);
  // Items past the reply's end are not read.
  Bytes cut = reply;
  cut.resize(cut.size() - 10);
  EXPECT_EQ(BuildInfoIndexEntries(cut.data(), cut.size()).size(), 3u);
}

}  // namespace

// The store tells the caller of a reply it could not write, and keeps the
// files as they were; a reply it has nothing to keep of is no failure.
TEST_F(InfoStore, AnIndexTextOrExRightsReplyNotWrittenIsToldAndChangesNothing) {
  Bytes exRights = Head(HQ_EXRIGHTS_EX, 0);
  exRights.resize(4);
  AppendValue(exRights, kStock);
  exRights.resize(sizeof(ExRightsReplyHead) + sizeof(ExRightsRecord168), 0);
  WriteAt(exRights.data(), offsetof(ExRightsReplyHead, count), int16_t{1});
  const std::string cqEx = CQExFilePath(program_, kStock);
  ASSERT_TRUE(platform::CreateFolders(fs::path(cqEx).parent_path().string()));
  const struct {
    const char* what;
    Bytes reply;
    std::vector<std::string> files;  // what the reply writes
  } cases[] = {
      {"history index", IndexReply(1, {{1, 10, 20080105, "one"}, {3, 1, 20080106, "three"}}), {IndexPath(1)}},
      {"company index", IndexReply(3, {{5, 1, 20080105, "F10"}}), {IndexPath(3)}},
      {"exchange announcements", IndexReply(4, {{7, 1, 20080105, "notice"}}, kMarket), {NoticePath()}},
      {"exchange announcement text", TextReply(4, 7, 1, "notice", "text", kMarket),
       {NoticePath(), InfoTextPath(program_, 4, kVendor, kMarket)}},
      {"text", TextReply(1, 1, 10, "one", "hello"),
       {IndexPath(1), InfoTextPath(program_, 1, kVendor, kStock)}},
      {"ex-rights", exRights, {cqEx}},
  };
  CDisk disk(context_);
  // Something stored before, for each case to keep.
  const Bytes held = IndexReply(1, {{1, 10, 20080105, "one"}});
  ASSERT_EQ(disk.Save(held.data(), held.size()), 1);
  const Bytes older = TextReply(1, 2, 10, "two", "old text");
  ASSERT_EQ(disk.Save(older.data(), older.size()), 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Bytes> before;
    for (const std::string& file : c.files) {
      Bytes bytes;
      platform::ReadWholeFile(file, bytes);
      before.push_back(bytes);
    }
    {
      const platform::WriteFault refused(program_);
      EXPECT_EQ(disk.Save(c.reply.data(), c.reply.size()), 0);
    }
    for (size_t i = 0; i < c.files.size(); ++i) {
      Bytes after;
      platform::ReadWholeFile(c.files[i], after);
      EXPECT_EQ(after, before[i]) << c.files[i];
    }
    EXPECT_EQ(disk.Save(c.reply.data(), c.reply.size()), 1);
  }
  const Bytes empty = IndexReply(1, {});
  const platform::WriteFault refused(program_);
  EXPECT_EQ(disk.Save(empty.data(), empty.size()), 1) << "an index without items stores nothing";
}
