// The frame's own answers filed into the document, the pages told, and the
// follow-up requests, driven without a window or a server.
#include "client/frame/AnswerDispatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/frame/PageTable.h"
#include "client/shell/CustomerFacts.h"
#include "platform/CodePage.h"
#include "testing/TradeAnswers.h"

namespace {

using shell::PageShow;
using Bytes = std::vector<uint8_t>;

constexpr TradeWindow kFrame = 7;

// Keeps what the frame would send instead of sending it.
struct FakeSession : TradeSessionLink {
  // Holds copies of the requests, since a span merely refers to the caller's bytes.
  std::vector<Bytes> sent;
  bool SendCommand(std::span<const uint8_t> request) override {
    sent.emplace_back(request.begin(), request.end());
    return true;
  }
  // Stays empty because the tests hand their answers straight to the dispatcher.
  std::span<const uint8_t> DeliveredAnswer() const override { return {}; }
  void SetOwnerWindow(TradeWindow) override {}
  int Count(uint8_t code) const {
    int n = 0;
    // The first byte of a request is its function code; each comparison adds 0 or 1.
    for (const Bytes& request : sent) n += request[0] == code;
    return n;
  }
};

struct FakeHost : frame::CAnswerHost {
  // PageExists answers from this list, so a test makes a page by adding its type. With the list
  // empty no page is told anything.
  std::vector<int> pages;
  // Direct shows and posted messages are kept apart: the order within each list is recorded, the
  // order between the two is not.
  std::vector<std::pair<int, shell::PageShow>> shown;
  std::vector<std::pair<int, uint32_t>> posted;
  std::vector<uint32_t> frameMessages;
  std::vector<std::pair<std::string, std::string>> boxes;
  std::vector<std::pair<uint8_t, std::string>> refusals;
  bool PageExists(int type) override { return std::find(pages.begin(), pages.end(), type) != pages.end(); }
  void ShowOnPage(int type, shell::PageShow what) override { shown.emplace_back(type, what); }
  void PostToPage(int type, uint32_t message) override { posted.emplace_back(type, message); }
  void PostToFrame(uint32_t message) override { frameMessages.push_back(message); }
  bool waitOpen = false;
  // Returns the flag without clearing it, so one setting lasts through many answers. While it is
  // false, a complete bank list is not delivered.
  bool EndFrameWait() override { return waitOpen; }
  void ShowMessage(const std::string& text, const std::string& caption) override { boxes.emplace_back(text, caption); }
  void TellRefusal(uint8_t code, const std::string& text) override { refusals.emplace_back(code, text); }
};

// A status-0 answer part with rows of `rowSize` bytes.
Bytes Part(uint8_t code, const std::vector<Bytes>& rows, size_t rowSize, char continuation) {
  Bytes bytes(rows.size() * rowSize, 0);
  // Copies rowSize bytes from each row, so no row may be shorter than that. Without rows the
  // result is a complete or partial answer with no data.
  for (size_t i = 0; i < rows.size(); ++i) std::memcpy(bytes.data() + i * rowSize, rows[i].data(), rowSize);
  return hollis::test::RowsAnswer(code, bytes, static_cast<int32_t>(rows.size()), continuation);
}

// Its non-zero status leads OnOwnAnswer into OnError, where the text decides between an empty
// result and a refusal.
Bytes Failure(uint8_t code, const std::string& utf8) { return hollis::test::RefusalAnswer(code, utf8); }

Bytes DealRow(const char* account, const char* code, char direction, int32_t quantity, double price, float amount) {
  // Zeroing the row ends the texts copied below, which are stored without their terminators.
  // Nothing checks their length, so they must fit the fields.
  trade::DealRow row{};
  row.market = '1';
  std::memcpy(row.account, account, std::strlen(account));
  std::memcpy(row.code, code, std::strlen(code));
  row.direction = direction;
  row.quantity = quantity;
  row.price = price;
  row.amount = amount;
  const auto* bytes = reinterpret_cast<const uint8_t*>(&row);
  return Bytes(bytes, bytes + sizeof row);
}

trade::DealSummaryRow Summary(const CClientDoc& document, size_t index) {
  trade::DealSummaryRow record;
  // The index must exist, so tests check the size of the summary or know it before calling this.
  std::memcpy(&record, document.m_DealSummary.GetAt(index), sizeof record);
  return record;
}

// The member order matters: requests refers to queue, and dispatcher to document, requests and
// host, so each is constructed after what it uses and destroyed before it.
class AnswerDispatcherTest : public ::testing::Test {
 protected:
  // Runs before each test body, so follow-up requests sent by the dispatcher end up in
  // session.sent.
  void SetUp() override { queue.SetCurrentSession(&session); }

  FakeSession session;
  TradeRequestQueue queue;
  CClientDoc document;
  frame::CFrameRequests requests{queue, kFrame, "800100000001"};
  FakeHost host;
  frame::CAnswerDispatcher dispatcher{document, requests, host};
};

TEST_F(AnswerDispatcherTest, AThreePartPositionAnswerIsKeptWholeAndAsksFundSharesOnce) {
  host.pages = {shell::kFundsPage};
  const Bytes row(144, 'x');
  // The mark '1' announces further parts and '0' ends the result, so the three parts add up to 2 +
  // 1 + 2 = 5 rows.
  dispatcher.OnOwnAnswer(Part('6', {row, row}, 144, '1'));
  dispatcher.OnOwnAnswer(Part('6', {row}, 144, '1'));
  // The funds page does not take positions part by part; nothing may be shown until the last one.
  EXPECT_TRUE(host.shown.empty());
  dispatcher.OnOwnAnswer(Part('6', {row, row}, 144, '0'));
  EXPECT_EQ(document.m_Positions.GetSize(), 5u);
  // One request despite three parts, because AfterPositions runs for the completing part alone.
  EXPECT_EQ(session.Count(kTradeFundShares), 1);
  // The funds page takes the completed positions through two uses, first Positions and then Funds,
  // so it is shown twice.
  const std::vector<std::pair<int, shell::PageShow>> expected{{1, shell::PageShow::Positions}, {1, shell::PageShow::Funds}};
  EXPECT_EQ(host.shown, expected);
  // The next query replaces the complete result.
  dispatcher.OnOwnAnswer(Part('6', {row}, 144, '0'));
  EXPECT_EQ(document.m_Positions.GetSize(), 1u);
}

TEST_F(AnswerDispatcherTest, FundsAskForPositionsAfterTheLastPart) {
  host.pages = {shell::kFundsPage};
  dispatcher.OnOwnAnswer(Part('8', {Bytes(128, 1)}, 128, '1'));
  // The first part is filed and shown, but positions must not be requested while more funds are on
  // their way.
  EXPECT_EQ(session.Count(kTradePositions), 0);
  dispatcher.OnOwnAnswer(Part('8', {Bytes(128, 2)}, 128, '0'));
  EXPECT_EQ(document.m_Funds.GetSize(), 2u);
  EXPECT_EQ(session.Count(kTradePositions), 1);
  // Both shows come from OnRows; OnLastPart returns for funds after requesting positions and adds
  // no third one.
  EXPECT_EQ(host.shown.size(), 2u);  // the funds after every part
}

TEST_F(AnswerDispatcherTest, DealsAddUpPerAccountCodeAndDirection) {
  // No page is made here, which shows that filing and summing do not depend on one. The first
  // three rows share account, code and direction name; the sale differs in its name and starts a
  // second row.
  dispatcher.OnOwnAnswer(Part('5',
                              {DealRow("A100000001", "600000", '1', 100, 10.00, 1000.0f),
                               DealRow("A100000001", "600000", '1', 300, 11.00, 3300.0f),
                               DealRow("A100000001", "600000", '1', -200, 0.0, 0.0f),
                               DealRow("A100000001", "600000", '2', 50, 12.00, 600.0f)},
                              sizeof(trade::DealRow), '0'));
  // An assertion that stops the test, since rows 0 and 1 are read below.
  ASSERT_EQ(document.m_DealSummary.GetSize(), 2u);
  const trade::DealSummaryRow buy = Summary(document, 0);
  EXPECT_EQ(buy.dealt, 400);
  EXPECT_EQ(buy.cancelled, -200);
  EXPECT_DOUBLE_EQ(buy.averagePrice, 10.75);  // the cancellation leaves it as it was
  // The cancellation counts as a row too, so two purchases and one cancellation give 3.
  EXPECT_EQ(buy.count, 3);
  // The amounts add up as 1000 + 3300 + 0.
  EXPECT_DOUBLE_EQ(buy.amount, 4300.0);
  EXPECT_EQ(platform::AnsiToUtf8(buy.directionName), "买入");
  EXPECT_EQ(platform::AnsiToUtf8(Summary(document, 1).directionName), "卖出");
}

TEST_F(AnswerDispatcherTest, NoResultEmptiesTheTablesWithoutAMessageBox) {
  host.pages = {shell::kDealsPage};
  // Files a deal first, so that both tables hold a row for the empty result to remove.
  dispatcher.OnOwnAnswer(Part('5', {DealRow("A1", "600000", '1', 100, 10.0, 1000.0f)}, sizeof(trade::DealRow), '0'));
  dispatcher.OnOwnAnswer(Failure('5', "没有查询结果"));
  EXPECT_EQ(document.m_Deals.GetSize(), 0u);
  EXPECT_EQ(document.m_DealSummary.GetSize(), 0u);
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_TRUE(host.refusals.empty());
  // An empty deals result shows the detail and then the summary, so the summary is the last entry.
  EXPECT_EQ(host.shown.back(), (std::pair<int, shell::PageShow>{shell::kDealsPage, shell::PageShow::Summary}));

  // A refusal goes in a box and to the page in view.
  dispatcher.OnOwnAnswer(Failure('7', "资金账号不存在"));
  // This text is not the "no result" one, so OnError passes it on in UTF-8, once to the page and
  // once to the box.
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0], (std::pair<std::string, std::string>{"资金账号不存在", "业务处理结果"}));
  EXPECT_EQ(host.refusals, (std::vector<std::pair<uint8_t, std::string>>{{'7', "资金账号不存在"}}));
}

TEST_F(AnswerDispatcherTest, CustomerAndRiskAnswersPostTheirNotices) {
  host.pages = {shell::kFundAccountOpeningPage};
  Bytes customer(308, 0);
  // The byte at 272 of the customer row decides here between institution and individual.
  customer[272] = '1';
  dispatcher.OnOwnAnswer(Part(0x01, {customer}, 308, '0'));
  EXPECT_TRUE(shell::ReadCustomerFacts(document).Institution());
  EXPECT_FALSE(shell::ReadCustomerFacts(document).Individual());
  // Page 39 is the fund account opening page, the one page made in this test.
  EXPECT_EQ(host.posted, (std::vector<std::pair<int, uint32_t>>{{39, WM_CUSTINFO_READY}}));
  Bytes risk(104, 0);
  risk[20] = 2;
  dispatcher.OnOwnAnswer(Part(0x07, {risk}, 104, '0'));
  EXPECT_TRUE(shell::ReadCustomerFacts(document).Assessed());
  // The customer answer posts one risk check, its unused second slot being skipped; the risk
  // answer then posts its grade message followed by another check.
  EXPECT_EQ(host.frameMessages, (std::vector<uint32_t>{WM_RISK_CHECK, WM_RISK_GRADE_READY, WM_RISK_CHECK}));
}

TEST_F(AnswerDispatcherTest, AServerNoticeKeepsAHundredBytesAndNeverReadsPastTheAnswer) {
  host.pages = {shell::kStartPage};
  Bytes notice(200, 0);
  notice[0] = 0x0E;
  // The text runs from 40 to 190 in a 200-byte answer, so the 100-byte limit cuts it and not the
  // answer's end.
  std::memset(notice.data() + 40, 'n', 150);
  dispatcher.OnUnmatchedAnswer(notice);
  EXPECT_EQ(dispatcher.StartPageNotice(), std::string(100, 'n'));
  EXPECT_EQ(host.posted, (std::vector<std::pair<int, uint32_t>>{{shell::kStartPage, WM_STARTPAGE_NOTICE}}));

  // A text without its terminator ends with the answer.
  Bytes cut(144, 'c');
  // From 40 on, 104 bytes remain without a zero byte, so again 100 are kept.
  cut[0] = 0x0E;
  dispatcher.OnUnmatchedAnswer(cut);
  EXPECT_EQ(dispatcher.StartPageNotice(), std::string(100, 'c'));
  Bytes shortText(144, 'd');
  shortText[0] = 0x0E;
  // A zero byte at 100 ends the text after 100 - 40 = 60 bytes. The shorter notice replaces the
  // former one completely.
  shortText[100] = 0;
  dispatcher.OnUnmatchedAnswer(shortText);
  EXPECT_EQ(dispatcher.StartPageNotice(), std::string(60, 'd'));

  // Other unmatched answers are dropped.
  dispatcher.OnUnmatchedAnswer(Part('8', {Bytes(128, 1)}, 128, '0'));
  // A valid funds answer is not filed when it matched no request, as its code is not that of a
  // notice.
  EXPECT_EQ(document.m_Funds.GetSize(), 0u);
}

// Every answer a page row takes is one the frame files, and every row is
// the one its page type finds.
TEST(AnswerRoutes, EveryAnswerARowTakesIsFiledByTheFrameForAPageOfItsOwn) {
  CClientDoc document;
  int uses = 0;
  for (const frame::PageEntry& entry : frame::PageTable()) {
    // Compares addresses, so a second row with the same page type would fail: the search could
    // return just one of the two.
    EXPECT_EQ(frame::FindPage(entry.type), &entry) << entry.type;
    for (const frame::AnswerUse& use : entry.answers) {
      // A use without event bits can never match in Deliver and needs no table.
      if (use.on == 0) continue;
      ++uses;
      // Bank list and server notice are the two exceptions, because the dispatcher keeps them
      // itself and not in the document.
      EXPECT_TRUE(document.TableForCode(use.code) || use.code == kTradeBankList || use.code == kTradeNotice)
          << entry.type << " takes " << int(use.code);
    }
  }
  // An empty page table would pass the loop without checking anything.
  EXPECT_GT(uses, 0);
}

// With every page made, sample answers by function code reach the pages
// their rows name, shown or told, and no others.
TEST_F(AnswerDispatcherTest, AnswersReachThePagesWhoseRowsTakeThem) {
  using Shown = std::vector<std::pair<int, shell::PageShow>>;
  using Posted = std::vector<std::pair<int, uint32_t>>;
  for (const frame::PageEntry& entry : frame::PageTable()) host.pages.push_back(entry.type);
  // Needed for the bank list case, which is delivered only if EndFrameWait returns true.
  host.waitOpen = true;
  struct Case {
    const char* name;
    Bytes answer;
    Shown shown;
    Posted posted;
  };
  // A complete answer without rows is enough, since routing depends on code and event and not on
  // the data.
  const auto done = [](uint8_t code) { return Part(code, {}, 0, '0'); };
  // Takes the path through OnError and OnNoResult, so its pages can differ from those of an empty
  // but successful answer: fund shares show that.
  const auto none = [](uint8_t code) { return Failure(code, "没有查询结果"); };
  const Case cases[] = {
      {"fund flow", done(kTradeFundFlow), {{8, shell::PageShow::Result}}, {}},
      {"no fund flow", none(kTradeFundFlow), {{8, shell::PageShow::Result}}, {}},
      {"allotment numbers", done(kTradeAllotmentNumbers), {{11, shell::PageShow::Result}}, {}},
      {"delivery slips", none(kTradeDeliverySlips), {{42, shell::PageShow::Result}}, {}},
      {"deals", none(kTradeDeals), {{6, shell::PageShow::Detail}, {6, shell::PageShow::Summary}}, {}},
      {"fund orders", done(kTradeFundOrders), {{30, shell::PageShow::Result}}, {}},
      {"investment plans", done(kTradeInvestmentPlans), {{38, shell::PageShow::Result}}, {}},
      {"fund supplement",
       done(kTradeFundSupplement),
       {{26, shell::PageShow::Result}},
       {{32, WM_FUNDINFO_READY},
        {33, WM_FUNDINFO_READY},
        {34, WM_FUNDINFO_READY},
        {36, WM_FUNDINFO_READY},
        {37, WM_FUNDINFO_READY},
        {38, WM_FUNDINFO_READY},
        {47, WM_FUNDINFO_READY}}},
      {"no fund supplement", none(kTradeFundSupplement), {}, {}},
      {"fund shares",
       done(kTradeFundShares),
       {},
       {{1, WM_FUNDSHARES_READY},
        {28, WM_FUNDSHARES_READY},
        {34, WM_FUNDSHARES_READY},
        {36, WM_FUNDSHARES_READY},
        {37, WM_FUNDSHARES_READY}}},
      {"no fund shares", none(kTradeFundShares), {{28, shell::PageShow::Result}}, {{1, WM_FUNDSHARES_READY}}},
      {"fund accounts", done(kTradeFundAccounts), {}, {{27, WM_FUNDACCOUNTS_READY}, {39, WM_FUNDACCOUNTS_READY}}},
      {"no registrar account",
       Failure(kTradeFundAccounts, "客户未开通该基金登记公司"),
       {},
       {{27, WM_FUNDACCOUNTS_READY}, {39, WM_FUNDACCOUNTS_READY}}},
      {"fund companies", done(kTradeFundCompanies), {{29, shell::PageShow::Result}}, {{39, WM_FUNDCOMPANIES_READY}}},
      {"customer facts",
       done(kTradeCustomerInfo1),
       {},
       {{10, WM_CUSTINFO_READY}, {39, WM_CUSTINFO_READY}, {40, WM_CUSTINFO_READY}}},
      {"identity types", done(kTradeCustomerInfo2), {}, {{10, WM_IDTYPES_READY}, {39, WM_IDTYPES_READY}, {47, WM_IDTYPES_READY}}},
      {"bank list", done(kTradeBankList), {{9, shell::PageShow::BankList}}, {}},
      {"no bank list", none(kTradeBankList), {{9, shell::PageShow::NoBankList}}, {}},
      {"positions", done(kTradePositions), {{1, shell::PageShow::Positions}, {1, shell::PageShow::Funds}}, {}},
      {"funds part", Part(kTradeFunds, {}, 0, '1'), {{1, shell::PageShow::Funds}}, {}},
      {"risk questions", done(kTradeRiskQuestions), {}, {}},
  };
  for (const Case& c : cases) {
    // Both lists are emptied for each case, while the document and the dispatcher carry over from
    // one case to the next.
    host.shown.clear();
    host.posted.clear();
    dispatcher.OnOwnAnswer(c.answer);
    Posted posted = host.posted;
    // Posted messages are sorted by page, so their expected lists are in ascending order whatever
    // the table's order. Shows are compared in the order made.
    std::sort(posted.begin(), posted.end());
    EXPECT_EQ(host.shown, c.shown) << c.name;
    EXPECT_EQ(posted, c.posted) << c.name;
  }
}

TEST_F(AnswerDispatcherTest, OncePerRunRequestsAreSentOnce) {
  requests.RequestFundInfo();
  requests.RequestFundInfo();
  requests.RequestIdTypes();
  requests.RequestIdTypes();
  // The return value tells whether a request went out: true the first time, false for the repeat.
  EXPECT_TRUE(requests.RequestBankList());
  EXPECT_FALSE(requests.RequestBankList());
  // Made last on purpose, because the account check below reads the last request sent.
  requests.RequestPositions(kFrame);
  EXPECT_EQ(session.Count(kTradeFundInfo), 1);
  EXPECT_EQ(session.Count(kTradeCustomerInfo2), 1);
  EXPECT_EQ(session.Count('G'), 1);
  // The account goes at 3 where the server needs it.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(session.sent.back().data() + 3)), "800100000001");
}

}  // namespace
