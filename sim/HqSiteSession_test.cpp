// The trading client's quote-site session against tqsim through real
// sockets: the login, the security list, quotes and pushes to the window
// that asked, and the ways a site ends the session.
#include "client/quotesite/HqSiteSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/quotesite/TqProtocol.h"
#include "platform/ByteOrder.h"
#include "platform/MessageBox.h"
#include "platform/qt/EventLoop.h"
#include "platform/qt/MessageWindow.h"
#include "sim/PeerProgram.h"
#include "sim/ProxyProcess.h"
#include "sim/TqSim.h"
#include "testing/DemoMarket.h"
#include "testing/WaitStretch.h"

namespace quotesite {
namespace {

// The longest an event may take, stretched by the same factor as the other peer tests. It bounds
// failure only, so raising it does not slow a passing run.
constexpr int kWaitMs = 5000 * hollis::test::kWaitStretch;

using Bytes = std::vector<uint8_t>;

// A window that keeps a copy of every record sent or posted to it.
struct RecordingWindow : platform::MessageWindow {
  // lParam is kept as the bare value it was, to be compared with an address; what it pointed at is
  // read from record.
  struct Message {
    uint32_t id;
    platform::WPARAM wParam;
    platform::LPARAM lParam;
    Bytes record;
  };
  std::vector<Message> messages;

  // Copies the record while the message is being handled, so that the tests never follow lParam
  // afterwards. The size of a list or quote message comes from the count inside it, while a push
  // has a fixed size. Any other message, WM_HQSITE_LOST among them, keeps an empty record and its
  // lParam is not followed.
  platform::LRESULT WindowProc(uint32_t id, platform::WPARAM wParam, platform::LPARAM lParam) override {
    Bytes record;
    const auto* bytes = reinterpret_cast<const uint8_t*>(lParam);
    if (id == WM_HQ_STOCKLIST) {
      record.assign(bytes, bytes + kListRecordEntryOffset +
                               platform::LoadLE<int16_t>(bytes + kListRecordCountOffset) * sizeof(ListSecurityEntry));
    } else if (id == WM_HQ_QUOTE) {
      // The count is a 16-bit number at byte 28. With two records, the second ends at
      // kQuoteRecordOffset + 2 * kQuoteRecordSize.
      record.assign(bytes, bytes + kQuoteRecordOffset + platform::LoadLE<int16_t>(bytes + 28) * kQuoteRecordSize);
    } else if (id == WM_HQ_QUOTE_PUSH) {
      record.assign(bytes, bytes + kPushRecordSize);
    }
    messages.push_back({id, wParam, lParam, record});
    return 0;
  }
  // Copies in the order of arrival, so the last element is the newest.
  std::vector<Bytes> Records(uint32_t id) const {
    std::vector<Bytes> records;
    for (const Message& m : messages) {
      if (m.id == id) records.push_back(m.record);
    }
    return records;
  }
  int Count(uint32_t id) const { return static_cast<int>(Records(id).size()); }
  // Counts from the window's creation, not from this call: a message that came earlier satisfies
  // it at once. To wait for a further one, pass the count so far plus one, as QuoteAsker::Ask
  // does.
  bool WaitFor(uint32_t id, int count = 1) {
    return platform::WaitUntil([&] { return Count(id) >= count; }, kWaitMs);
  }
};

// A started peer that knows one account. The constructor uses EXPECT_TRUE because the ASSERT
// macros return from the function, which a constructor does not allow.
struct Site {
  tqsim::TqSim peer;
  Site() {
    peer.SetAccount("guest", "secret");
    EXPECT_TRUE(peer.Start());
  }
  // The port is read from the running peer, so a target is good only for the Site that made it.
  // The default password is the one the account was given.
  HqSiteTarget Target(const std::string& password = "secret") const {
    return HqSiteTarget{"测试站点", "127.0.0.1", peer.Port(), "guest", password};
  }
};

// Joins the codes without terminators or separators. Every text must have at least kCodeSize
// characters, because that many are read whatever its length; "1600001" is a leading market digit
// and the six-digit code.
Bytes Codes(std::initializer_list<const char*> codes) {
  Bytes bytes;
  for (const char* code : codes) bytes.insert(bytes.end(), code, code + kCodeSize);
  return bytes;
}

TEST(HqSiteSession, LogsInAndHandsTheSecurityListToItsOwner) {
  Site site;
  RecordingWindow owner;
  HqSiteChoice choice;
  // The session reports through the choice it is given, so the choice is declared first and thus
  // destroyed after it. Sessions that compete for the same owner share one choice.
  CHqSiteSession session(choice);
  session.SetSessionId(3);
  ASSERT_TRUE(session.Connect(owner.GetHandle(), site.Target(), {}));
  ASSERT_TRUE(owner.WaitFor(WM_HQ_STOCKLIST));
  EXPECT_EQ(session.GetLoginState(), CHqSiteSession::kLoggedIn);
  EXPECT_EQ(choice.session, &session);
  EXPECT_EQ(choice.index, 3);
  EXPECT_EQ(site.peer.LoginUser(0), "guest");

  const Bytes record = owner.Records(WM_HQ_STOCKLIST)[0];
  const std::vector<WireSecurityEntry> sent = site.peer.StockList();
  // The record opens with the message type, followed further on by the count and then the entries
  // without gaps, in the order the peer sent them.
  ASSERT_EQ(platform::LoadLE<uint16_t>(record.data()), TQ_STOCKLIST);
  ASSERT_EQ(platform::LoadLE<int16_t>(record.data() + kListRecordCountOffset), static_cast<int16_t>(sent.size()));
  for (size_t i = 0; i < sent.size(); ++i) {
    ListSecurityEntry entry;
    // Copied into a local because an entry inside the byte buffer need not be aligned for its
    // type.
    std::memcpy(&entry, record.data() + kListRecordEntryOffset + i * sizeof entry, sizeof entry);
    // Names and codes are compared over their fixed widths, 8 and 6 bytes, since a full field has
    // no room for a terminator.
    ASSERT_EQ(std::memcmp(entry.name, sent[i].name, 8), 0) << i;
    ASSERT_EQ(std::memcmp(entry.code, sent[i].code, 6), 0) << i;
    ASSERT_EQ(entry.type, sent[i].type) << i;
    // The braces make temporary integers, so the macro binds its references to those and not to
    // the fields themselves.
    ASSERT_EQ(int32_t{entry.prevClose}, int32_t{sent[i].prevClose}) << i;
    ASSERT_EQ(entry.flag, sent[i].flag) << i;
  }
}

TEST(HqSiteSession, QuotesAndPushesReachTheWindowOfTheLastRequest) {
  Site site;
  RecordingWindow owner;
  RecordingWindow earlier;
  RecordingWindow page;
  HqSiteChoice choice;
  CHqSiteSession session(choice);
  ASSERT_TRUE(session.Connect(owner.GetHandle(), site.Target(), {}));
  ASSERT_TRUE(owner.WaitFor(WM_HQ_STOCKLIST));

  const Bytes earlierCodes = Codes({"1600001"});
  // Serial 1 went to the security list, so the first quote request gets 2 and the next one 3. The
  // second request follows without waiting and takes the place of the first.
  EXPECT_EQ(session.RequestQuote({earlier.GetHandle(), TQ_QUOTE, earlierCodes}), 2);
  const Bytes codes = Codes({"1600003", "2000001"});
  EXPECT_EQ(session.RequestQuote({page.GetHandle(), TQ_QUOTE, codes}), 3);
  ASSERT_TRUE(page.WaitFor(WM_HQ_QUOTE));
  // The answer to the request given up never arrives.
  EXPECT_EQ(earlier.Count(WM_HQ_QUOTE), 0);
  const Bytes quote = page.Records(WM_HQ_QUOTE)[0];
  // The answer carries the serial of its request at byte 2; a 3 here shows that it belongs to the
  // second request.
  EXPECT_EQ(platform::LoadLE<uint16_t>(quote.data() + 2), 3);
  ASSERT_EQ(platform::LoadLE<int16_t>(quote.data() + 28), 2);
  // Records start at byte 30 and are 116 bytes apart. Each opens with the six digits alone,
  // without the market digit that was sent in the request.
  EXPECT_EQ(std::string(quote.begin() + 30, quote.begin() + 36), "600003");
  EXPECT_GT(platform::LoadLE<int32_t>(quote.data() + 30 + 18), 0) << "a last price";
  EXPECT_EQ(std::string(quote.begin() + 30 + 116, quote.begin() + 36 + 116), "000001");

  ASSERT_TRUE(site.peer.SendPush(0));
  // One SendPush brings a message for each code of the last request, hence two, in the order the
  // codes were asked.
  ASSERT_TRUE(page.WaitFor(WM_HQ_QUOTE_PUSH, 2));
  const std::vector<Bytes> pushes = page.Records(WM_HQ_QUOTE_PUSH);
  EXPECT_EQ(platform::LoadLE<uint16_t>(pushes[0].data()), TQ_QUOTE_PUSH);
  // A push holds the seven-character code as it was requested at bytes 28 to 34, and the six
  // digits again from byte 35.
  EXPECT_EQ(std::string(pushes[0].begin() + 28, pushes[0].begin() + 35), "1600003");
  EXPECT_EQ(std::string(pushes[1].begin() + 28, pushes[1].begin() + 35), "2000001");
  EXPECT_EQ(std::string(pushes[1].begin() + 35, pushes[1].begin() + 41), "000001");
  // Only the pushed record's own bytes: the quote fields the unit carries.
  EXPECT_GT(platform::LoadLE<int32_t>(pushes[1].data() + 49 + 12), 0) << "a last price";
  // Neither the window of the replaced request nor the owner of the session gets a push; only the
  // last asker does.
  EXPECT_EQ(earlier.Count(WM_HQ_QUOTE_PUSH), 0);
  EXPECT_EQ(owner.Count(WM_HQ_QUOTE_PUSH), 0);
}

// A logged-in session and the window its quote answers go to.
struct QuoteAsker {
  RecordingWindow owner;
  RecordingWindow page;
  HqSiteChoice choice;
  // Members are destroyed in reverse order, so the session goes first, while the choice and both
  // windows it uses still exist.
  CHqSiteSession session{choice};

  // A true result from the session's Connect does not mean a login: it is true for a refused key
  // as well. Only the security list shows that the login went through.
  bool Connect(const HqSiteTarget& target) {
    return session.Connect(owner.GetHandle(), target, {}) && owner.WaitFor(WM_HQ_STOCKLIST);
  }
  // The quote record the site answers for one code now; empty when none came.
  Bytes Ask(const char* code) {
    // Taken before the request goes out, so that an earlier answer cannot be mistaken for this
    // one.
    const int answered = page.Count(WM_HQ_QUOTE);
    session.RequestQuote({page.GetHandle(), TQ_QUOTE, Codes({code})});
    if (!page.WaitFor(WM_HQ_QUOTE, answered + 1)) return {};
    const Bytes answer = page.Records(WM_HQ_QUOTE).back();
    // The part before the records is dropped because it holds the serial, which changes with each
    // request. Without it, two answers at the same minute compare equal.
    return Bytes(answer.begin() + kQuoteRecordOffset, answer.end());
  }
};

// The quote record of 600001 (asked as "1600001") in the market as it stands.
Bytes MarketRecord(const DemoMarket& market) {
  // The position in this list is also the index GetQuote takes. Market 0 goes with the leading 1
  // of the requested code, and both the market and the six digits must match.
  const std::vector<StockEntry31>& stocks = market.GetStocks().GetStocks();
  for (size_t i = 0; i < stocks.size(); ++i) {
    if (stocks[i].key.market != 0 || std::memcmp(stocks[i].key.code, "600001", 6) != 0) continue;
    QuoteRecord129 quote;
    market.GetStocks().GetQuote(quote, static_cast<int>(i));
    // Built with the peer's own conversion, so a difference from an answer points at the market's
    // minute or the stock, not at a second copy of the layout.
    return tqsim::TqSim::QuoteRecord(stocks[i], quote);
  }
  return {};
}

// The site's market opens a minute on and moves a minute a step: answers a
// step apart differ, each the demo market's quote at its minute, and from
// the close on the market stands still.
TEST(HqSiteSession, QuotesFollowTheMarketStepByStep) {
  Site site;
  QuoteAsker asker;
  ASSERT_TRUE(asker.Connect(site.Target()));
  // A reference market moved by hand alongside the site's. Equal records mean that both stand at
  // the same minute.
  DemoMarket market;
  market.Advance();
  const Bytes opening = asker.Ask("1600001");
  // An empty result means no answer from Ask and no such stock from MarketRecord, so the size is
  // checked before the two are compared.
  ASSERT_EQ(opening.size(), kQuoteRecordSize);
  EXPECT_EQ(opening, MarketRecord(market));
  // Asking does not move this peer's market, unlike hqsim without a clock, where a realtime
  // request does.
  EXPECT_EQ(asker.Ask("1600001"), opening) << "no step, no move";

  site.peer.StepMarket();
  market.Advance();
  const Bytes stepped = asker.Ask("1600001");
  EXPECT_NE(stepped, opening);
  EXPECT_EQ(stepped, MarketRecord(market));

  // Makes kLastMinute + 1 further steps after the one above, so the peer is told to step beyond
  // the close. The reference market is stopped exactly at kLastMinute, and the answers must still
  // agree.
  for (int minute = 1; minute < DemoMarket::kLastMinute + 2; ++minute) site.peer.StepMarket();
  while (market.GetMinuteIndex() < DemoMarket::kLastMinute) market.Advance();
  const Bytes closing = asker.Ask("1600001");
  EXPECT_EQ(closing, MarketRecord(market));
  site.peer.StepMarket();
  EXPECT_EQ(asker.Ask("1600001"), closing) << "closed";
}

// With a clock the answer stands at the minute due since the opening,
// however long nobody asked, and no further than the close.
TEST(HqSiteSession, QuotesStandAtTheMinuteTheClockGives) {
  using namespace std::chrono_literals;
  const struct {
    std::chrono::system_clock::duration sinceOpening;
    std::chrono::milliseconds step;
    // The whole steps since the opening: 30 minutes at an hour a step give 0, and 150 minutes give
    // 2. The first two cases sit half an hour from the next step, so the time the test itself
    // takes cannot change the result. An hour at 10 seconds a step gives 360, which the close cuts
    // to kLastMinute.
    int minute;
  } cases[] = {{30min, 1h, 0}, {150min, 1h, 2}, {1h, 10s, DemoMarket::kLastMinute}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.minute);
    Site site;
    // The opening is given as a time in the past, so the test needs no real waiting. It is set
    // before the client connects.
    site.peer.SetMarketClock(c.step, std::chrono::system_clock::now() - c.sinceOpening);
    QuoteAsker asker;
    ASSERT_TRUE(asker.Connect(site.Target()));
    DemoMarket market;
    while (market.GetMinuteIndex() < c.minute) market.Advance();
    EXPECT_EQ(asker.Ask("1600001"), MarketRecord(market));
  }
}

TEST(HqSiteSession, SerialsRunFromOneToAHundredAndRequestsAreChecked) {
  Site site;
  RecordingWindow owner;
  HqSiteChoice choice;
  CHqSiteSession session(choice);
  ASSERT_TRUE(session.Connect(owner.GetHandle(), site.Target(), {}));
  ASSERT_TRUE(owner.WaitFor(WM_HQ_STOCKLIST));  // the list took serial 1
  const Bytes code = Codes({"1600001"});
  // Sent back to back without waiting for answers, as a new request simply replaces the last.
  // Serials 2 to 100 take 99 requests, and the one after them starts again at 1, not 0.
  for (int expected = 2; expected <= 100; ++expected) {
    ASSERT_EQ(session.RequestQuote({owner.GetHandle(), TQ_QUOTE, code}), expected);
  }
  EXPECT_EQ(session.RequestQuote({owner.GetHandle(), TQ_QUOTE, code}), 1);

  // A whole number of codes, one above the limit, so it is the count that is refused and not a
  // broken length.
  const Bytes tooMany(7 * (kMaxQuoteCodes + 1), '0');
  EXPECT_EQ(session.RequestQuote({owner.GetHandle(), TQ_QUOTE, tooMany}), CHqSiteSession::kRequestFailed);
  EXPECT_EQ(session.RequestQuote({owner.GetHandle(), TQ_QUOTE, {}}), CHqSiteSession::kRequestFailed);
  EXPECT_EQ(session.RequestQuote({owner.GetHandle(), 0x0400, code}), CHqSiteSession::kRequestFailed);
  // The last accepted request took 1. The three refused ones in between used up nothing, so this
  // one gets 2.
  EXPECT_EQ(session.RequestQuote({owner.GetHandle(), TQ_QUOTE, code}), 2) << "a refused request takes no serial";
  EXPECT_EQ(session.GetLoginState(), CHqSiteSession::kLoggedIn);
}

TEST(HqSiteSession, ALoginNoticeIsShownAndTheLoginGoesOn) {
  Site site;
  site.peer.SetLoginNotice("今日收盘后维护");
  // In place before Connect, because the notice can arrive at any moment after it.
  platform::ScriptedMessageBoxes boxes;
  RecordingWindow owner;
  HqSiteChoice choice;
  CHqSiteSession session(choice);
  ASSERT_TRUE(session.Connect(owner.GetHandle(), site.Target(), {}));
  ASSERT_TRUE(owner.WaitFor(WM_HQ_STOCKLIST));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  // The site's own text behind a fixed prefix, which tells the user where the message comes from.
  EXPECT_EQ(boxes.Shown()[0].text, "行情站点提示：今日收盘后维护");
}

// Each way a site ends the login or the session: the session closes, says
// so to its owner, and never becomes the quote site.
TEST(HqSiteSession, ARefusalClosesTheSessionAndTellsTheOwner) {
  struct Case {
    const char* name;
    bool refuseKey;
    const char* password;
    bool noticeEnd;
  };
  const Case cases[] = {
      {"the key refused", true, "secret", false},
      {"a wrong password", false, "wrong", false},
      {"a notice that ends the session", false, "secret", true},
  };
  for (const Case& c : cases) {
    Site site;
    site.peer.RefuseKey(c.refuseKey);
    platform::ScriptedMessageBoxes boxes;
    RecordingWindow owner;
    HqSiteChoice choice;
    // Held by pointer so that the test can destroy the session and still look at the choice
    // afterwards.
    auto session = std::make_unique<CHqSiteSession>(choice);
    // Succeeds in every case, wrong password included: the site refuses later, over the link, and
    // the owner learns of it by message.
    ASSERT_TRUE(session->Connect(owner.GetHandle(), site.Target(c.password), {})) << c.name;
    // Here the login has to finish first, so the session has already been chosen when the notice
    // ends it, and the choice must be given up again.
    if (c.noticeEnd) {
      ASSERT_TRUE(owner.WaitFor(WM_HQ_STOCKLIST)) << c.name;
      site.peer.SendNotice(0, 1, "站点关闭");
    }
    ASSERT_TRUE(owner.WaitFor(WM_HQSITE_LOST)) << c.name;
    // A reference into the vector, which a further message could move. It is last used before the
    // next wait lets messages in.
    const RecordingWindow::Message& lost = owner.messages.back();
    EXPECT_EQ(lost.wParam, static_cast<platform::WPARAM>(-1)) << c.name;
    // The address of the session tells an owner with several of them which one was lost.
    EXPECT_EQ(lost.lParam, reinterpret_cast<platform::LPARAM>(session.get())) << c.name;
    EXPECT_EQ(session->GetLoginState(), CHqSiteSession::kIdle) << c.name;
    EXPECT_TRUE(session->IsEnded()) << c.name;
    // The peer notices the closed link on its own side and in its own time, so this is waited for.
    EXPECT_TRUE(platform::WaitUntil([&] { return !site.peer.IsConnected(0); }, kWaitMs)) << c.name;
    if (c.noticeEnd) {
      EXPECT_EQ(boxes.Shown().back().text, "行情站点提示：站点关闭");
    }
    session.reset();
    EXPECT_EQ(choice.session, nullptr) << c.name;
  }
}

TEST(HqSiteSession, ASiteWithAnEmptyListIsNotChosen) {
  Site site;
  // Keeps the peer from sending its real list, so that the handmade one below is the first the
  // session sees.
  site.peer.HoldStockList(true);
  RecordingWindow owner;
  HqSiteChoice choice;
  CHqSiteSession session(choice);
  ASSERT_TRUE(session.Connect(owner.GetHandle(), site.Target(), {}));
  // The list must not be sent before the login is through, or it would reach the session out of
  // turn.
  ASSERT_TRUE(platform::WaitUntil([&] { return site.peer.IsLoggedIn(0); }, kWaitMs));
  // Ends where the first entry would begin. Apart from the type it is all zeros, so it announces
  // no entries.
  Bytes empty(kListEntryOffset, 0);
  platform::StoreLE<uint16_t>(empty.data(), TQ_STOCKLIST);
  ASSERT_TRUE(site.peer.SendBody(0, empty));
  ASSERT_TRUE(owner.WaitFor(WM_HQSITE_LOST));
  EXPECT_EQ(owner.Count(WM_HQ_STOCKLIST), 0);
  EXPECT_EQ(choice.session, nullptr);
}

TEST(HqSiteSession, TextsLongerThanTheirFieldsAreRefusedNotCut) {
  Site site;
  RecordingWindow owner;
  struct Case {
    const char* name;
    HqSiteTarget target;
  };
  // Not const, because the user name is replaced further down; the cases hold their own copies and
  // do not change with it.
  HqSiteTarget base = site.Target();
  const Case cases[] = {
      {"user name", {base.siteName, base.host, base.port, std::string(kMaxUserName + 1, 'u'), "secret"}},
      {"host", {base.siteName, std::string(CHqSiteSession::kMaxHost + 1, '1'), base.port, "guest", "secret"}},
      {"site name", {std::string(CHqSiteSession::kMaxSiteName + 1, 's'), base.host, base.port, "guest", "secret"}},
  };
  for (const Case& c : cases) {
    HqSiteChoice choice;
    CHqSiteSession session(choice);
    // Refused by Connect itself, one character over the limit, so there is no message to wait for.
    EXPECT_FALSE(session.Connect(owner.GetHandle(), c.target, {})) << c.name;
  }
  // The other side of the limit: a user name of exactly kMaxUserName characters is accepted, and
  // the peer reads back all of it.
  HqSiteChoice choice;
  CHqSiteSession longest(choice);
  base.userName = std::string(kMaxUserName, 'u');
  site.peer.SetAccount(base.userName, "secret");
  ASSERT_TRUE(longest.Connect(owner.GetHandle(), base, {}));
  ASSERT_TRUE(owner.WaitFor(WM_HQ_STOCKLIST));
  EXPECT_EQ(site.peer.LoginUser(0), base.userName);
}

TEST(HqSiteSession, ASiteThatAnswersAfterTheChosenOneClosesItself) {
  Site first;
  Site second;
  second.peer.HoldStockList(true);
  RecordingWindow owner;
  HqSiteChoice choice;
  CHqSiteSession a(choice);
  CHqSiteSession b(choice);
  a.SetSessionId(0);
  b.SetSessionId(1);
  // The order matters: b is logged in and waiting for its list before a starts, so b is the one
  // that finishes late although it connected first.
  ASSERT_TRUE(b.Connect(owner.GetHandle(), second.Target(), {}));
  ASSERT_TRUE(platform::WaitUntil([&] { return second.peer.IsLoggedIn(0); }, kWaitMs));
  ASSERT_TRUE(a.Connect(owner.GetHandle(), first.Target(), {}));
  ASSERT_TRUE(owner.WaitFor(WM_HQ_STOCKLIST));
  EXPECT_EQ(choice.session, &a);

  // Retried until it returns true, since a finished login does not by itself show that the peer
  // already has a list request to answer.
  ASSERT_TRUE(platform::WaitUntil([&] { return second.peer.ReleaseStockList(0); }, kWaitMs));
  ASSERT_TRUE(owner.WaitFor(WM_HQSITE_LOST));
  EXPECT_EQ(owner.messages.back().lParam, reinterpret_cast<platform::LPARAM>(&b));
  // Still the one list from a: the late list is not handed on, and the owner only hears that b is
  // gone.
  EXPECT_EQ(owner.Count(WM_HQ_STOCKLIST), 1);
  EXPECT_EQ(choice.session, &a);
  EXPECT_TRUE(a.IsConnected());
}

// The stored proxy types: 2 SOCKS5 and 3 HTTP go through real proxies; the
// socket negotiates no SOCKS4, so type 1 connects directly.
TEST(HqSiteSession, TheStoredProxyTypeChoosesHowToConnect) {
  Site site;
  const hqsim::test::ProxyCredentials credentials{"hq", "right"};
  auto socks = hqsim::test::ProxyProcess::StartMicrosocks(&credentials);
  auto http = hqsim::test::ProxyProcess::StartTinyproxy(site.peer.Port(), &credentials);
  ASSERT_TRUE(socks && http);
  const struct {
    int type;
    // For type 1 the proxy port is 1, where the test started no proxy. The list can then arrive
    // only if the session ignores the proxy settings and connects directly.
    int port;
  } cases[] = {{2, socks->Port()}, {3, http->Port()}, {1, 1}};
  for (const auto& c : cases) {
    // A new window for each case, so that a list from the case before cannot satisfy the wait.
    RecordingWindow owner;
    HqSiteChoice choice;
    CHqSiteSession session(choice);
    const shell::ProxySettings proxy{c.type, "127.0.0.1", c.port, 1, credentials.user, credentials.password};
    ASSERT_TRUE(session.Connect(owner.GetHandle(), site.Target(), proxy)) << c.type;
    EXPECT_TRUE(owner.WaitFor(WM_HQ_STOCKLIST)) << c.type;
  }
}

// The program's market runs on its clock from the opening it is given: an
// hour back, it has closed.
TEST(HqSiteSession, ThePeerProgramServesTheProtocol) {
  const auto hourAgo = std::chrono::system_clock::now() - std::chrono::hours(1);
  // Whole seconds since the epoch as decimal text, rounded down, which is the form the program
  // takes on its command line.
  const std::string opening = std::to_string(std::chrono::floor<std::chrono::seconds>(hourAgo).time_since_epoch().count());
  const auto program = sim::test::PeerProgram::Start(
      "tqsim", {"--port", "0", "--user", "guest", "--password", "pw", "--opened-at", opening});
  ASSERT_TRUE(program);
  // Declared after the program, so the session is closed before the program it talks to is ended.
  QuoteAsker asker;
  ASSERT_TRUE(asker.Connect({"站", "127.0.0.1", program->Port(), "guest", "pw"}));
  EXPECT_GT(platform::LoadLE<int16_t>(asker.owner.Records(WM_HQ_STOCKLIST)[0].data() + kListRecordCountOffset), 4000);
  // An hour after its opening the program's market stands at the close, so the reference market is
  // run there too.
  DemoMarket market;
  while (market.GetMinuteIndex() < DemoMarket::kLastMinute) market.Advance();
  EXPECT_EQ(asker.Ask("1600001"), MarketRecord(market));
}

}  // namespace
}  // namespace quotesite
