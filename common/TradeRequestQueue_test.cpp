#include "common/TradeRequestQueue.h"

#include "common/trade/AnswerRows.h"
#include "common/trade/FieldList.h"
#include "common/trade/RequestFields.h"
#include "platform/ByteOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Records every package the queue sends; an answer can be delivered as
// the package session would, the bytes held only during the delivery.
class RecordingSession : public TradeSessionLink {
 public:
  bool SendCommand(std::span<const uint8_t> request) override {
    sent.emplace_back(request.begin(), request.end());
    return sendSucceeds;
  }
  std::span<const uint8_t> DeliveredAnswer() const override { return delivering; }
  void SetOwnerWindow(TradeWindow window) override { owner = window; }

  std::vector<std::vector<uint8_t>> sent;
  std::span<const uint8_t> delivering;
  TradeWindow owner = 0;
  bool sendSucceeds = true;
};

struct Delivered {
  TradeWindow window;
  uint32_t message;
  uintptr_t wParam;
  intptr_t lParam;
  bool operator==(const Delivered&) const = default;
};

class RecordingDelivery : public TradeAnswerDelivery {
 public:
  void Deliver(TradeWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam) override {
    delivered.push_back({window, message, wParam, lParam});
  }
  std::vector<Delivered> delivered;
};

constexpr TradeWindow kMainFrame = 100;
constexpr TradeWindow kOrderPage = 201;
constexpr TradeWindow kQueryPage = 202;

TradeRequest MakeRequest(uint8_t code, const char* password, int32_t quantity = 100) {
  TradeRequest request{};
  request.functionCode = code;
  request.market = '1';
  request.currency = '1';
  std::strcpy(request.fundAccount, "880012345");
  std::strcpy(request.password, password);
  std::strcpy(request.securityCode, "600000");
  request.quantity = quantity;
  request.price = 10.5;
  return request;
}

std::span<const uint8_t> Bytes(const TradeRequest& request) {
  return {reinterpret_cast<const uint8_t*>(&request), sizeof request};
}

// An answer of `size` bytes to `request`: its first 38 bytes, the status
// and, for a successful query, the row count and the more-parts mark.
std::vector<uint8_t> MakeAnswer(const TradeRequest& request, uint16_t status, char more,
                                size_t size = 60 + 144) {
  std::vector<uint8_t> answer(size);
  std::memcpy(answer.data(), &request, kTradeAnswerKeySize);
  platform::StoreLE<uint16_t>(answer.data() + 38, status);
  platform::StoreLE<uint32_t>(answer.data() + 40, 1);  // rows
  answer[44] = uint8_t(more);
  return answer;
}

class TradeRequestQueueTest : public ::testing::Test {
 protected:
  TradeRequestQueueTest() : queue([this] { return now; }) {
    queue.SetCurrentSession(&session);
    queue.SetAnswerDelivery(&delivery);
    EXPECT_EQ(queue.SetTradeAnswerWindow(kMainFrame), 0);
    EXPECT_EQ(session.owner, kMainFrame);
  }

  int Submit(const TradeRequest& request, TradeWindow window) {
    return queue.SubmitRequest(Bytes(request), 1, window);
  }

  TradeWindow Answer(const std::vector<uint8_t>& answer) {
    session.delivering = answer;
    TradeWindow window = queue.RouteAnswer(answer.size());
    session.delivering = {};
    return window;
  }

  uint32_t now = 0xFFFF'0000;  // near the wrap of the tick count
  RecordingSession session;
  RecordingDelivery delivery;
  TradeRequestQueue queue;
};

TEST_F(TradeRequestQueueTest, PendingListFollowsRequestsAnswersTimeAndSessionLoss) {
  const TradeRequest buy = MakeRequest(kTradeBuy, "111111");
  const TradeRequest buyOtherPassword = MakeRequest(kTradeBuy, "222222");
  const TradeRequest buyMore = MakeRequest(kTradeBuy, "111111", 200);
  const TradeRequest positions = MakeRequest(kTradePositions, "");
  const TradeRequest login = MakeRequest(kTradeLogin, "111111");

  enum Action { kSubmit, kAnswer, kWait, kLoseSession };
  struct Step {
    const char* what;
    Action action;
    const TradeRequest* request;
    TradeWindow window;  // kSubmit: the asking window; kAnswer: the window it reaches
    int result;          // kSubmit: the result; kAnswer: 1 more parts follow
    size_t pending;      // entries after the step
    size_t sent;         // packages sent so far
  };
  const Step steps[] = {
      {"first buy is sent", kSubmit, &buy, kOrderPage, kSubmitSent, 1, 1},
      {"same buy, same page: refused", kSubmit, &buy, kOrderPage, kSubmitDuplicate, 1, 1},
      {"only the password differs: refused", kSubmit, &buyOtherPassword, kOrderPage,
       kSubmitDuplicate, 1, 1},
      {"same buy from another window", kSubmit, &buy, kQueryPage, kSubmitSent, 2, 2},
      {"another quantity is another request", kSubmit, &buyMore, kOrderPage, kSubmitSent, 3, 3},
      {"login is always sent, never listed", kSubmit, &login, kOrderPage, kSubmitSent, 3, 4},
      {"login again", kSubmit, &login, kOrderPage, kSubmitSent, 3, 5},
      {"buy answer reaches the first asker", kAnswer, &buy, kOrderPage, 0, 2, 5},
      {"second buy answer, the other window", kAnswer, &buy, kQueryPage, 0, 1, 5},
      {"the page may ask again", kSubmit, &buy, kOrderPage, kSubmitSent, 2, 6},
      {"positions", kSubmit, &positions, kQueryPage, kSubmitSent, 3, 7},
      {"part 1 of 3 keeps the entry", kAnswer, &positions, kQueryPage, 1, 3, 7},
      {"still pending: refused", kSubmit, &positions, kQueryPage, kSubmitDuplicate, 3, 7},
      {"part 2 of 3", kAnswer, &positions, kQueryPage, 1, 3, 7},
      {"last part drops it", kAnswer, &positions, kQueryPage, 0, 2, 7},
      {"answer to nothing pending", kAnswer, &positions, 0, 0, 2, 7},
      {"not yet timed out", kWait, nullptr, 0, kTradeRequestWaitMs - 1, 2, 7},
      {"still refused", kSubmit, &buy, kOrderPage, kSubmitDuplicate, 2, 7},
      {"wait time-out passes", kWait, nullptr, 0, 1, 2, 7},
      {"expired: sent again", kSubmit, &buy, kOrderPage, kSubmitSent, 1, 8},
      {"the answer of the retry", kAnswer, &buy, kOrderPage, 0, 0, 8},
      {"the expired one's late answer still reaches the page", kAnswer, &buy, kOrderPage, 0, 0, 8},
      {"the larger buy shares the answer's key: its late answer too", kAnswer, &buy, kOrderPage, 0, 0, 8},
      {"each request is answered once", kAnswer, &buy, 0, 0, 0, 8},
      {"the retry again", kSubmit, &buy, kOrderPage, kSubmitSent, 1, 9},
      {"session lost", kLoseSession, nullptr, 0, 0, 0, 9},
      {"wait time-out passes again", kWait, nullptr, 0, kTradeRequestWaitMs, 0, 9},
      {"a late answer after the loss reaches nobody", kAnswer, &buy, 0, 0, 0, 9},
      {"retry after the loss is sent", kSubmit, &buy, kOrderPage, kSubmitSent, 1, 10},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    switch (step.action) {
      case kSubmit:
        EXPECT_EQ(Submit(*step.request, step.window), step.result);
        break;
      case kAnswer:
        EXPECT_EQ(Answer(MakeAnswer(*step.request, 0, step.result ? '1' : '0')), step.window);
        break;
      case kWait:
        now += uint32_t(step.result);
        break;
      case kLoseSession:
        queue.OnSessionLost();
        break;
    }
    EXPECT_EQ(queue.Pending().size(), step.pending);
    EXPECT_EQ(session.sent.size(), step.sent);
  }
}

TEST_F(TradeRequestQueueTest, PendingCopyHoldsNoPasswordButThePackageDoes) {
  const TradeRequest buy = MakeRequest(kTradeBuy, "654321");
  ASSERT_EQ(Submit(buy, kOrderPage), kSubmitSent);
  ASSERT_EQ(queue.Pending().size(), 1u);
  const PendingRequest& entry = queue.Pending()[0];
  EXPECT_EQ(std::string(entry.request.password, sizeof entry.request.password),
            std::string(sizeof entry.request.password, '\0'));
  EXPECT_EQ(std::string(entry.request.fundAccount), "880012345");
  EXPECT_EQ(entry.window, kOrderPage);
  EXPECT_EQ(entry.submitTick, now);
  EXPECT_EQ(session.sent[0], std::vector<uint8_t>(Bytes(buy).begin(), Bytes(buy).end()));

  // A password change's new password is not kept either.
  TradeRequest change = MakeRequest(kTradePasswordChange, "654321");
  std::memcpy(reinterpret_cast<uint8_t*>(&change) + kTradeNewPasswordOffset, "112233", 7);
  ASSERT_EQ(Submit(change, kOrderPage), kSubmitSent);
  const auto* kept = reinterpret_cast<const uint8_t*>(&queue.Pending().back().request);
  EXPECT_EQ(std::vector<uint8_t>(kept + kTradeNewPasswordOffset, kept + kTradeNewPasswordOffset + 11),
            std::vector<uint8_t>(11, 0));
  EXPECT_EQ(session.sent.back(), std::vector<uint8_t>(Bytes(change).begin(), Bytes(change).end()));

  // A token login is longer than a request record and goes out whole.
  std::vector<uint8_t> tokenLogin(1432, 'x');
  tokenLogin[0] = kTradeLogin;
  ASSERT_EQ(queue.SubmitRequest(tokenLogin, 1, kMainFrame), kSubmitSent);
  EXPECT_EQ(session.sent.back(), tokenLogin);
}

// The passwords a request may carry, two sets: the same request typed
// with either is the same request.
struct Passwords {
  const char* trade;    // at 16
  const char* fresh;    // the new trade or savings password
  const char* savings;  // bank business, at 45
  const char* fund;     // bank business, at 67
};
constexpr Passwords kFirstPasswords{"654321", "112233", "135790", "888888"};
constexpr Passwords kOtherPasswords{"765432", "223344", "246801", "999999"};

void Put(TradeRequest& request, trade::RequestField field, const char* text) {
  std::memset(reinterpret_cast<uint8_t*>(&request) + field.offset, 0, field.size);
  std::memcpy(reinterpret_cast<uint8_t*>(&request) + field.offset, text, std::strlen(text));
}

std::vector<uint8_t> Record(const TradeRequest& request) { return {Bytes(request).begin(), Bytes(request).end()}; }

// A bank request as the bank page builds it, before its passwords: the
// bank code at 40 and a transfer's amount at 80.
TradeRequest BankRequest(uint8_t code, double amount) {
  TradeRequest request{};
  request.functionCode = code;
  std::strcpy(request.fundAccount, "880012345");
  Put(request, trade::kBankCodeField, "01");
  std::memcpy(reinterpret_cast<uint8_t*>(&request) + trade::kTransferAmountField.offset, &amount, sizeof amount);
  return request;
}

bool Holds(std::span<const uint8_t> bytes, const char* secret) {
  const std::string_view text(secret);
  return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

// Every password of both sets that the bytes hold.
std::vector<std::string> PasswordsIn(std::span<const uint8_t> bytes) {
  std::vector<std::string> found;
  for (const Passwords& set : {kFirstPasswords, kOtherPasswords}) {
    for (const char* secret : {set.trade, set.fresh, set.savings, set.fund}) {
      if (Holds(bytes, secret)) found.emplace_back(secret);
    }
  }
  return found;
}

std::span<const uint8_t> Bytes(const PendingRequest& entry) { return Bytes(entry.request); }

// The whole storage of a request list, the slots beyond its size (where
// erased and moved entries were) included: what a look at the process's
// memory finds there. The entries are trivially copyable bytes.
std::span<const uint8_t> Storage(const std::vector<PendingRequest>& list) {
  if (list.capacity() == 0) return {};
  return {reinterpret_cast<const uint8_t*>(list.data()), list.capacity() * sizeof(PendingRequest)};
}

// Every kind of request that carries a password: the kept copy holds none
// of them, in the pending list and in the late list, and the lists'
// storage keeps none once the entries are gone; the package sent holds
// them all, the passwords are no part of the request's key, and the
// answer still finds its request.
TEST_F(TradeRequestQueueTest, NoKeptCopyOfAnyRequestHoldsAPassword) {
  using Builder = std::function<std::vector<uint8_t>(const Passwords&)>;
  struct Case {
    const char* what;
    Builder build;
    std::vector<const char*> carried;  // of kFirstPasswords, to prove the package holds them
  };
  const auto bank = [](uint8_t code, bool savings, bool fresh, bool fund, double amount) {
    return [=](const Passwords& p) {
      TradeRequest request = BankRequest(code, amount);
      if (savings) Put(request, trade::kSavingsPasswordField, p.savings);
      if (fresh) Put(request, trade::kNewSavingsPasswordField, p.fresh);
      if (fund) Put(request, trade::kFundPasswordField, p.fund);
      return Record(request);
    };
  };
  const Case cases[] = {
      {"an order with the trade password",
       [](const Passwords& p) { return Record(MakeRequest(kTradeBuy, p.trade)); },
       {kFirstPasswords.trade}},
      {"the trade password change",
       [](const Passwords& p) {
         TradeRequest request = MakeRequest(kTradePasswordChange, p.trade);
         Put(request, trade::kNewPasswordField, p.fresh);
         return Record(request);
       },
       {kFirstPasswords.trade, kFirstPasswords.fresh}},
      {"'H' bank balance, savings and fund password", bank(kTradeBankFirst + 1, true, false, true, 0),
       {kFirstPasswords.savings, kFirstPasswords.fund}},
      {"'I' funds to bank, fund password", bank(kTradeBankFirst + 2, false, false, true, 500),
       {kFirstPasswords.fund}},
      {"'I' funds to bank, both passwords", bank(kTradeBankFirst + 2, true, false, true, 500),
       {kFirstPasswords.savings, kFirstPasswords.fund}},
      {"'J' bank to funds (储蓄转入保证金), both passwords", bank(kTradeBankFirst + 3, true, false, true, 1000),
       {kFirstPasswords.savings, kFirstPasswords.fund}},
      {"'K' savings password change", bank(kTradeBankLast, true, true, false, 0),
       {kFirstPasswords.savings, kFirstPasswords.fresh}},
      {"the contact change, the trade password in its field list",
       [](const Passwords& p) {
         const std::vector<std::string> values = {"1001", p.trade, "110101199001011234", "", "100000", "", "", "",
                                                  "", "", ""};
         TradeRequest head{};
         head.functionCode = kTradeContactChange;
         std::strcpy(head.fundAccount, "880012345");
         return *trade::FieldListRequestBytes(head, trade::ContactChangeFields, values);
       },
       {kFirstPasswords.trade}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    queue.OnSessionLost();
    const std::vector<uint8_t> request = c.build(kFirstPasswords);
    TradeRequest head{};
    std::memcpy(&head, request.data(), std::min(request.size(), kTradeRequestSize));
    for (const char* secret : c.carried) ASSERT_TRUE(Holds(request, secret)) << secret;

    // Sent whole, kept without a password.
    ASSERT_EQ(queue.SubmitRequest(request, 1, kOrderPage), kSubmitSent);
    EXPECT_EQ(session.sent.back(), request);
    ASSERT_EQ(queue.Pending().size(), 1u);
    EXPECT_EQ(PasswordsIn(Bytes(queue.Pending()[0])), std::vector<std::string>{});
    EXPECT_EQ(queue.Pending()[0].request.functionCode, request[0]);
    EXPECT_EQ(std::string(queue.Pending()[0].request.fundAccount), "880012345");
    // The same request with other passwords is the same request.
    EXPECT_EQ(queue.SubmitRequest(c.build(kOtherPasswords), 1, kOrderPage), kSubmitDuplicate);
    // The answer finds it by its first 38 bytes.
    EXPECT_EQ(Answer(MakeAnswer(head, 0, '0')), kOrderPage);
    EXPECT_TRUE(queue.Pending().empty());

    // Waiting past the time-out moves the copy to the late list, where
    // it holds no password either, and still routes the late answer.
    ASSERT_EQ(queue.SubmitRequest(c.build(kOtherPasswords), 1, kQueryPage), kSubmitSent);
    now += kTradeRequestWaitMs;
    queue.ExpirePending();
    EXPECT_TRUE(queue.Pending().empty());
    EXPECT_EQ(queue.Late().size(), 1u);
    for (const PendingRequest& late : queue.Late()) EXPECT_EQ(PasswordsIn(Bytes(late)), std::vector<std::string>{});
    EXPECT_EQ(queue.SubmitRequest(request, 1, kQueryPage), kSubmitSent);
    for (const PendingRequest& retry : queue.Pending()) EXPECT_EQ(PasswordsIn(Bytes(retry)), std::vector<std::string>{});
    EXPECT_EQ(Answer(MakeAnswer(head, 0, '0')), kQueryPage);
    EXPECT_EQ(Answer(MakeAnswer(head, 0, '0')), kQueryPage);
    EXPECT_TRUE(queue.Pending().empty());
    EXPECT_TRUE(queue.Late().empty());

    // The entries are gone and left none of their bytes' passwords behind.
    EXPECT_EQ(PasswordsIn(Storage(queue.Pending())), std::vector<std::string>{});
    EXPECT_EQ(PasswordsIn(Storage(queue.Late())), std::vector<std::string>{});
  }
}

TEST_F(TradeRequestQueueTest, NothingIsListedWithoutASessionOrWhenThePackageFails) {
  const TradeRequest buy = MakeRequest(kTradeBuy, "111111");
  session.sendSucceeds = false;
  EXPECT_EQ(Submit(buy, kOrderPage), kSubmitFailed);
  EXPECT_TRUE(queue.Pending().empty());

  queue.SetCurrentSession(nullptr);
  EXPECT_EQ(Submit(buy, kOrderPage), kSubmitFailed);
  EXPECT_EQ(session.sent.size(), 1u);

  // A new session starts with an empty list.
  RecordingSession next;
  queue.SetCurrentSession(&next);
  EXPECT_EQ(Submit(buy, kOrderPage), kSubmitSent);
  queue.SetCurrentSession(&session);
  EXPECT_TRUE(queue.Pending().empty());
}

TEST_F(TradeRequestQueueTest, AnswersAreRoutedOnlyWhenValidAndForwardedToOtherWindows) {
  const TradeRequest funds = MakeRequest(kTradeFunds, "");
  const TradeRequest positions = MakeRequest(kTradePositions, "");
  ASSERT_EQ(Submit(funds, kMainFrame), kSubmitSent);
  ASSERT_EQ(Submit(positions, kQueryPage), kSubmitSent);

  // Too short, or longer than the answer buffer: ignored, entries kept.
  EXPECT_EQ(Answer(MakeAnswer(positions, 0, '0', kTradeAnswerMinSize - 1)), 0);
  EXPECT_EQ(Answer(MakeAnswer(positions, 0, '0', kTradeAnswerBufferSize + 8)), 0);
  EXPECT_TRUE(queue.LastAnswer().empty());
  EXPECT_EQ(queue.Pending().size(), 2u);

  // The owner's own request is not forwarded to it.
  now += 35;
  EXPECT_EQ(Answer(MakeAnswer(funds, 0, '0')), kMainFrame);
  EXPECT_TRUE(delivery.delivered.empty());

  // An error status ends a multi-part query whatever byte 44 says; the
  // page gets the same wParam and lParam 0.
  std::vector<uint8_t> refused = MakeAnswer(positions, 7, '1', 152);
  EXPECT_EQ(Answer(refused), kQueryPage);
  EXPECT_EQ(delivery.delivered,
            (std::vector<Delivered>{{kQueryPage, WM_TRADE_ANSWER, 152, 0}}));
  EXPECT_TRUE(queue.Pending().empty());
  EXPECT_EQ(queue.LastAnswer().size(), 152u);

  // A code that is not a multi-part query ends at its first answer.
  const TradeRequest buy = MakeRequest(kTradeBuy, "1");
  ASSERT_EQ(Submit(buy, kOrderPage), kSubmitSent);
  EXPECT_EQ(Answer(MakeAnswer(buy, 0, '1')), kOrderPage);
  EXPECT_TRUE(queue.Pending().empty());
}

TEST_F(TradeRequestQueueTest, RoundTripIsStoredWhileAMultiPartAnswerArrives) {
  const TradeRequest deals = MakeRequest(kTradeDeals, "");
  ASSERT_EQ(Submit(deals, kQueryPage), kSubmitSent);
  now += 250;
  Answer(MakeAnswer(deals, 0, '1'));
  ASSERT_EQ(queue.Pending().size(), 1u);
  EXPECT_EQ(queue.Pending()[0].roundTripMs, 250u);
  // Each part renews the wait: a slow answer in many parts is not cut off.
  now += kTradeRequestWaitMs - 1;
  Answer(MakeAnswer(deals, 0, '1'));
  now += kTradeRequestWaitMs - 1;
  EXPECT_EQ(Answer(MakeAnswer(deals, 0, '0')), kQueryPage);
}

// A request without any sign of an answer for the no-answer time is
// returned once, stays pending and still routes its answer; a part that
// comes renews it, so that only a further silence reports it again.
TEST_F(TradeRequestQueueTest, UnansweredRequestsAreReportedOnceAndStillRouteTheirAnswer) {
  queue.SetNoAnswerMs(1000);
  const TradeRequest deals = MakeRequest(kTradeDeals, "");
  const TradeRequest funds = MakeRequest(kTradeFunds, "");
  ASSERT_EQ(Submit(deals, kQueryPage), kSubmitSent);
  now += 400;
  ASSERT_EQ(Submit(funds, kMainFrame), kSubmitSent);
  const auto codes = [&] {
    std::vector<std::pair<uint8_t, TradeWindow>> taken;
    for (const PendingRequest& request : queue.TakeUnanswered())
      taken.emplace_back(request.request.functionCode, request.window);
    return taken;
  };
  using Taken = std::vector<std::pair<uint8_t, TradeWindow>>;
  now += 599;
  EXPECT_EQ(codes(), Taken{});
  now += 1;
  EXPECT_EQ(codes(), (Taken{{kTradeDeals, kQueryPage}}));
  EXPECT_EQ(codes(), Taken{});
  Answer(MakeAnswer(deals, 0, '1'));  // a late first part renews the wait
  now += 400;
  EXPECT_EQ(codes(), (Taken{{kTradeFunds, kMainFrame}}));
  now += 600;
  EXPECT_EQ(codes(), (Taken{{kTradeDeals, kQueryPage}}));
  EXPECT_EQ(queue.Pending().size(), 2u);
  EXPECT_EQ(Answer(MakeAnswer(funds, 0, '0')), kMainFrame);
  EXPECT_EQ(Answer(MakeAnswer(deals, 0, '0')), kQueryPage);
  EXPECT_TRUE(queue.Pending().empty());
}

TEST_F(TradeRequestQueueTest, CopyTradeAnswerOnlyDuringADeliveryAndWhenItFits) {
  uint8_t buffer[200];
  EXPECT_EQ(queue.CopyTradeAnswer(buffer), -1);
  std::vector<uint8_t> answer = MakeAnswer(MakeRequest(kTradeFunds, ""), 0, '0', 200);
  session.delivering = answer;
  EXPECT_EQ(queue.CopyTradeAnswer(buffer), 200);
  EXPECT_EQ(std::memcmp(buffer, answer.data(), 200), 0);
  EXPECT_EQ(queue.CopyTradeAnswer(std::span(buffer, 199)), -1);
}

TEST(TradeAnswer, FieldsStayWithinTheBytesHeld) {
  std::vector<uint8_t> bytes(kTradeAnswerRowsOffset + 2 * kFundsRowSize + 10, 0);
  bytes[0] = kTradeFunds;
  platform::StoreLE<uint32_t>(bytes.data() + 40, 5);  // more rows than the answer holds
  bytes[kTradeAnswerRowsOffset + kFundsRowSize] = 'R';
  TradeAnswer answer(bytes);
  ASSERT_TRUE(answer.IsValid());
  EXPECT_EQ(answer.RowCount(kFundsRowSize), 2u);
  EXPECT_EQ(answer.Row(1, kFundsRowSize)[0], 'R');
  EXPECT_TRUE(answer.Row(2, kFundsRowSize).empty());
  // The count is signed: 0 or below reads nothing, though rows are held.
  for (const int32_t count : {0, -1, INT32_MIN}) {
    platform::StoreLE<int32_t>(bytes.data() + 40, count);
    EXPECT_EQ(TradeAnswer(bytes).RowCount(kFundsRowSize), 0u) << count;
    EXPECT_TRUE(TradeAnswer(bytes).Row(0, kFundsRowSize).empty()) << count;
  }

  // An error text without its terminator ends with the answer.
  std::vector<uint8_t> error(kTradeAnswerMinSize, 'e');
  platform::StoreLE<uint16_t>(error.data() + 38, 3);  // status
  TradeAnswer refused(error);
  EXPECT_EQ(refused.Status(), 3);
  EXPECT_EQ(refused.Message(), std::string(kTradeAnswerMinSize - 40, 'e'));
  error[45] = 0;
  EXPECT_EQ(TradeAnswer(error).Message(), "eeeee");
  EXPECT_FALSE(TradeAnswer(std::span(error).first(143)).IsValid());
}

TEST(TradeRequestCodes, MultiPartQueries) {
  for (int code = 0; code < 256; ++code) {
    const std::string multi = std::string("\x01\x02\x04\x05\x06\x07\x0A\x0B\x0C\x0F\x15\x16\x19") +
                              "+45678GNOmopqrs";
    EXPECT_EQ(IsMultiPartCode(uint8_t(code)), multi.find(char(code)) != std::string::npos)
        << "code " << code;
  }
}

}  // namespace
