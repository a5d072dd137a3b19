// The demo ledger through the requests the gateway answers: orders that
// fill at the demo market's prices or wait, refusals, cancels that give
// back what they froze, and figures that agree on every page.
#include "sim/DemoLedger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "client/orders/ThirdBoardOrder.h"
#include "common/TradeRequest.h"
#include "common/trade/FieldList.h"
#include "platform/ByteOrder.h"
#include "platform/CodePage.h"
#include "sim/OrderFigures.h"

namespace {

using Bytes = std::vector<uint8_t>;

const jysim::DemoCustomer kCustomer;

Bytes Request(uint8_t function, char market, const std::string& code, int32_t quantity, double price) {
  TradeRequest request{};
  request.functionCode = function;
  request.market = market;
  std::memcpy(request.fundAccount, kCustomer.fundAccount.data(), kCustomer.fundAccount.size());
  const std::string& account = market == '1'   ? kCustomer.shanghaiCode
                               : market == '6' ? kCustomer.thirdBoardCode
                                               : kCustomer.shenzhenCode;
  std::memcpy(request.shareholderCode, account.data(), account.size());
  std::memcpy(request.securityCode, code.data(), std::min<size_t>(code.size(), 6));
  request.quantity = quantity;
  request.price = price;
  const auto* bytes = reinterpret_cast<const uint8_t*>(&request);
  return {bytes, bytes + sizeof request};
}

// The last part of the ledger's answer.
Bytes Ask(jysim::DemoLedger& ledger, const Bytes& request) {
  std::vector<Bytes> answers;
  EXPECT_TRUE(ledger.Answer(request, kCustomer, answers));
  return answers.empty() ? Bytes(kTradeAnswerMinSize, 0) : answers.back();
}

uint16_t Status(const Bytes& answer) { return platform::LoadLE<uint16_t>(answer.data() + 38); }
std::string Message(const Bytes& answer) {
  return platform::AnsiToUtf8(reinterpret_cast<const char*>(answer.data() + kTradeAnswerMessageOffset));
}

const trade::PositionRow* Holding(const std::vector<trade::PositionRow>& rows, const std::string& code) {
  for (const trade::PositionRow& row : rows) {
    if (trade::FieldView(row.code) == code) return &row;
  }
  return nullptr;
}

// A refused order: the gateway's text, and no order taken nor cash held.
void ExpectRefused(const Bytes& answer, const char* text, const jysim::DemoLedger& ledger, size_t orders,
                   double available) {
  EXPECT_EQ(Status(answer), 1);
  EXPECT_EQ(Message(answer), text);
  EXPECT_EQ(ledger.Orders().size(), orders);
  EXPECT_EQ(ledger.Available(), available);
}

// What every page must agree on, whatever happened before.
void ExpectConsistent(const jysim::DemoLedger& ledger) {
  const std::vector<trade::FundsRow> funds = ledger.Funds();
  for (const trade::FundsRow& row : funds) {
    EXPECT_NEAR(row.balance, row.available + row.frozen, 0.001) << row.currency;
    EXPECT_EQ(std::round(row.balance * 100) / 100, row.balance) << "whole fen";
  }
  EXPECT_NEAR(funds[0].available, ledger.Available(), 0.001);
  for (const trade::DealRow& deal : ledger.Deals()) EXPECT_GT(deal.quantity, 0);
  // Each deal's flow: the deal's amount less its fees, or with them.
  size_t flows = 0;
  for (const trade::FundFlowRow& flow : ledger.FundFlows()) {
    EXPECT_FALSE(flow.amount == 0 && std::signbit(flow.amount));
    if (flow.quantity == 0) continue;
    const double amount = flow.price * flow.quantity;
    const double fees = flow.fee + flow.stampDuty + flow.transferFee;
    EXPECT_NEAR(flow.amount, flow.amount > 0 ? amount - fees : -(amount + fees), 0.006);
    ++flows;
  }
  size_t trades = 0;
  for (const trade::DeliverySlipRow& slip : ledger.Slips()) {
    EXPECT_FALSE(slip.settled == 0 && std::signbit(slip.settled));
    trades += slip.quantity > 0;
  }
  EXPECT_EQ(flows, trades);
  // Positions priced as the quote site prices them.
  for (const trade::PositionRow& row : ledger.Positions()) {
    const auto price = jysim::DemoMarketPrice(row.market, std::string(trade::FieldView(row.code)));
    ASSERT_TRUE(price.has_value());
    EXPECT_NEAR(row.marketValue, price->last * row.total, 0.006);
    EXPECT_EQ(std::string(trade::FieldView(row.name)), price->name);
    EXPECT_LE(row.available + row.frozen, row.total);
    EXPECT_GE(row.available, 0);
  }
}

TEST(DemoLedger, TheOpeningDayAgreesWithItselfAndWithTheMarket) {
  const jysim::DemoLedger ledger(kCustomer, 20260105);
  ExpectConsistent(ledger);
  const std::vector<trade::FundsRow> funds = ledger.Funds();
  ASSERT_EQ(funds.size(), 2u);
  EXPECT_GT(funds[0].frozen, 0);  // the open buys
  EXPECT_EQ(funds[1].currency, '2');
  EXPECT_EQ(funds[1].balance, 3000.50);
  const auto first = jysim::DemoMarketPrice('1', "600001");
  ASSERT_TRUE(first.has_value());
  const std::vector<trade::PositionRow> positions = ledger.Positions();
  const trade::PositionRow* held = Holding(positions, "600001");
  ASSERT_NE(held, nullptr);
  // 1000 of yesterday, 500 bought and 100 sold today; the open sells of
  // the morning hold none of it.
  EXPECT_EQ(held->total, 1400);
  EXPECT_EQ(held->available, 900);
  EXPECT_EQ(std::string(trade::FieldView(ledger.Orders()[0].name)), first->name);
}

// Each order from the opening ledger: what the gateway answers, what
// becomes of the order, and how the renminbi that buys may use and the
// shares that may be sold move.
TEST(DemoLedger, OrdersFillWherePricesCrossAndWaitOrAreRefusedOtherwise) {
  const auto quote = jysim::DemoMarketPrice('1', "600001");
  ASSERT_TRUE(quote.has_value());
  ASSERT_GT(quote->bid, 0.1);
  ASSERT_GT(quote->ask, quote->bid);
  struct Case {
    const char* name;
    uint8_t function;
    const char* code;
    int32_t quantity;
    double price;
    const char* refusal;  // null: taken
    char status;          // of the order taken
    int32_t sellable;     // change of 600001's sellable shares
    int32_t held;         // change of 600001's shares
  };
  const Case cases[] = {
      {"buy at the ask", kTradeBuy, "600001", 200, quote->ask, nullptr, '0', 0, 200},
      {"buy above the ask fills at the ask", kTradeBuy, "600001", 100, quote->ask + 0.5, nullptr, '0', 0, 100},
      {"buy below the ask waits", kTradeBuy, "600001", 100, quote->bid - 0.05, nullptr, ' ', 0, 0},
      {"sell at the bid", kTradeSell, "600001", 300, quote->bid, nullptr, '0', -300, -300},
      {"sell above the bid waits", kTradeSell, "600001", 300, quote->ask + 0.05, nullptr, ' ', -300, 0},
      {"market buy", kTradeMarketBuy, "600001", 100, 0, nullptr, '0', 0, 100},
      {"market sell", kTradeMarketSell, "600001", 100, 0, nullptr, '0', -100, -100},
      {"odd lot", kTradeBuy, "600001", 150, quote->ask, jysim::kBadLotText, 0, 0, 0},
      {"more than the cash", kTradeBuy, "600001", 1000000, quote->ask, jysim::kNoFundsText, 0, 0, 0},
      {"more than is sellable", kTradeSell, "600001", 1000, quote->bid, jysim::kNoSharesText, 0, 0, 0},
      {"unknown code", kTradeBuy, "609999", 100, 10, jysim::kUnknownCodeText, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    jysim::DemoLedger ledger(kCustomer, 20260105);
    const double available = ledger.Available();
    const trade::PositionRow before = *Holding(ledger.Positions(), "600001");
    const size_t orders = ledger.Orders().size(), deals = ledger.Deals().size();
    const Bytes answer = Ask(ledger, Request(c.function, '1', c.code, c.quantity, c.price));
    ExpectConsistent(ledger);
    if (c.refusal) {
      ExpectRefused(answer, c.refusal, ledger, orders, available);
      continue;
    }
    ASSERT_EQ(Status(answer), 0);
    trade::OrderAnswerRecord taken;
    std::memcpy(&taken, answer.data(), sizeof taken);
    EXPECT_EQ(trade::FieldView(taken.orderNumber), "1001");
    ASSERT_EQ(ledger.Orders().size(), orders + 1);
    const trade::OrderRow order = ledger.Orders().back();
    EXPECT_EQ(trade::FieldView(order.orderNumber), "1001");
    EXPECT_EQ(order.status, c.status);
    const bool filled = c.status == '0';
    EXPECT_EQ(ledger.Deals().size(), deals + (filled ? 1 : 0));
    const bool sell = c.function == kTradeSell || c.function == kTradeMarketSell;
    if (filled) {
      EXPECT_EQ(ledger.Deals().back().price, sell ? quote->bid : quote->ask);
      EXPECT_NEAR(ledger.FundFlows().back().amount, ledger.Slips().back().settled, 1e-9);
      EXPECT_NEAR(ledger.Available() - available, ledger.Slips().back().settled, 0.006);
    } else if (!sell) {
      EXPECT_LT(ledger.Available(), available - c.quantity * c.price);  // the amount and its fees are frozen
    }
    const trade::PositionRow after = *Holding(ledger.Positions(), "600001");
    EXPECT_EQ(after.available - before.available, c.sellable);
    EXPECT_EQ(after.total - before.total, c.held);
  }
}

TEST(DemoLedger, ACancelGivesBackWhatTheRestFrozeAndShowsAsCancelled) {
  jysim::DemoLedger ledger(kCustomer, 20260105);
  const auto quote = jysim::DemoMarketPrice('1', "600001");
  ASSERT_TRUE(quote.has_value());
  const double available = ledger.Available();
  const int32_t sellable = Holding(ledger.Positions(), "600001")->available;
  ASSERT_EQ(Status(Ask(ledger, Request(kTradeBuy, '1', "600001", 500, quote->bid - 0.1))), 0);
  ASSERT_EQ(Status(Ask(ledger, Request(kTradeSell, '1', "600001", 200, quote->ask + 0.1))), 0);
  EXPECT_LT(ledger.Available(), available);
  EXPECT_EQ(Holding(ledger.Positions(), "600001")->available, sellable - 200);

  for (const char* number : {"1001", "1002"}) {
    Bytes cancel = Request(kTradeCancel, '1', "600001", 0, 0);
    std::memcpy(cancel.data() + 78, number, 4);
    EXPECT_EQ(Status(Ask(ledger, cancel)), 0) << number;
    // Once is enough: a cancelled order cannot be cancelled again.
    const Bytes again = Ask(ledger, cancel);
    EXPECT_EQ(Status(again), 1);
    EXPECT_EQ(Message(again), jysim::kNotCancellableText);
  }
  EXPECT_NEAR(ledger.Available(), available, 1e-6);
  EXPECT_EQ(Holding(ledger.Positions(), "600001")->available, sellable);
  const std::vector<trade::OrderRow> orders = ledger.Orders();
  for (size_t i = orders.size() - 2; i < orders.size(); ++i) {
    EXPECT_EQ(orders[i].status, '2');
    EXPECT_EQ(orders[i].cancelled, orders[i].quantity);
    EXPECT_EQ(platform::AnsiToUtf8(std::string(trade::FieldView(orders[i].statusText))), "场内撤单");
  }
  ExpectConsistent(ledger);

  // The cancellable list no longer holds them; the whole list does.
  Bytes query = Request(kTradeTodayOrders, '1', "", 0, 0);
  std::memcpy(query.data() + 89, "20260105", 8);
  std::memcpy(query.data() + 100, "20260105", 8);
  std::vector<Bytes> answers;
  ledger.SetOrderPartRows(100);
  ASSERT_TRUE(ledger.Answer(query, kCustomer, answers));
  EXPECT_EQ(platform::LoadLE<uint32_t>(answers.back().data() + 40), orders.size());
  query[40] = '1';
  answers.clear();
  ASSERT_TRUE(ledger.Answer(query, kCustomer, answers));
  const uint32_t open = platform::LoadLE<uint32_t>(answers.back().data() + 40);
  for (uint32_t i = 0; i < open; ++i) {
    const auto row = trade::RowAt<trade::OrderRow>(std::span(answers.back()).subspan(60), i);
    EXPECT_NE(trade::FieldView(row->orderNumber), "1001");
  }
}

// A third-board order of the demo customer's third-board account, as the
// order page sends it: the head and the 15 fields of the order.
Bytes ThirdBoardOrder(const std::string& tradeCode, const std::string& code, const std::string& quantity,
                      const std::string& price, const std::string& matchSeat = "", const std::string& matchNumber = "") {
  TradeRequest head;
  std::memcpy(&head, Request(kTradeThirdBoardOrder, '6', "", 0, 0).data(), sizeof head);
  const std::string values[] = {"", "", "", "", "", code, tradeCode, price, quantity,
                                "", "", "", "", matchSeat, matchNumber};
  return *trade::FieldListRequestBytes(head, orders::kThirdBoardOrderFields, values);
}
Bytes ThirdBoardOrder(const std::string& tradeCode, const std::string& code, int32_t quantity,
                      const std::string& matchSeat, const std::string& matchNumber) {
  return ThirdBoardOrder(tradeCode, code, std::to_string(quantity), "3.50", matchSeat, matchNumber);
}

// Third-board orders go through the same book: a buy freezes its cash, a
// sell its shares, both wait (the board has no continuous market) until a
// cancel gives back what they froze; a sell beyond the holding, an unknown
// code and a trade confirmation without its counterparty are refused.
TEST(DemoLedger, ThirdBoardOrdersAreBookedAndCancelledLikeTheOthers) {
  const struct Case {
    const char* name;
    const char* tradeCode;
    const char* code;
    int32_t quantity;
    const char* matchSeat;
    const char* refusal;  // null: taken
    double cash;          // frozen by the order
    int32_t shares;       // of 430083 frozen by the order
  } cases[] = {
      {"buy", "0B", "430001", 1000, "", nullptr, 3505, 0},
      {"fixed-price buy", "OB", "830083", 2000, "", nullptr, 7005, 0},
      {"sell within the holding", "0S", "430083", 1000, "", nullptr, 0, 1000},
      {"intention sell of the whole holding", "HS", "430083", 3000, "", nullptr, 0, 3000},
      {"trade confirmation", "1S", "430083", 500, "654321", nullptr, 0, 500},
      {"sell beyond the holding", "0S", "430083", 3100, "", jysim::kNoSharesText, 0, 0},
      {"sell of a code not held", "0S", "430001", 100, "", jysim::kNoSharesText, 0, 0},
      {"buy of a code the board does not list", "0B", "430999", 1000, "", jysim::kUnknownCodeText, 0, 0},
      {"odd lot", "0B", "430001", 150, "", jysim::kBadLotText, 0, 0},
      {"trade confirmation without its counterparty", "1B", "430001", 1000, "", jysim::kNoCounterpartyText, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    jysim::DemoLedger ledger(kCustomer, 20260105);
    const double available = ledger.Available();
    const std::vector<trade::PositionRow> positions = ledger.Positions();
    const trade::PositionRow* held = Holding(positions, "430083");
    ASSERT_NE(held, nullptr);
    const int32_t sellable = held->available;
    ASSERT_EQ(sellable, 3000);
    const size_t orders = ledger.Orders().size();
    const Bytes answer = Ask(ledger, ThirdBoardOrder(c.tradeCode, c.code, c.quantity, c.matchSeat, "77"));
    ExpectConsistent(ledger);
    if (c.refusal) {
      ExpectRefused(answer, c.refusal, ledger, orders, available);
      EXPECT_EQ(Holding(ledger.Positions(), "430083")->available, sellable);
      continue;
    }
    ASSERT_EQ(Status(answer), 0) << Message(answer);
    trade::OrderAnswerRecord taken;
    std::memcpy(&taken, answer.data(), sizeof taken);
    EXPECT_EQ(trade::FieldView(taken.orderNumber), "1001");
    EXPECT_EQ(trade::FieldView(taken.code), c.code);
    EXPECT_EQ(taken.quantity, c.quantity);
    EXPECT_EQ(taken.price, 3.5);
    ASSERT_EQ(ledger.Orders().size(), orders + 1);
    const trade::OrderRow order = ledger.Orders().back();
    EXPECT_EQ(order.market, '6');
    EXPECT_EQ(trade::FieldView(order.account), kCustomer.thirdBoardCode);
    EXPECT_EQ(trade::FieldView(order.code), c.code);
    EXPECT_EQ(platform::AnsiToUtf8(std::string(trade::FieldView(order.name))), jysim::ThirdBoardName(c.code));
    EXPECT_EQ(order.status, ' ') << "no market fills it";
    EXPECT_NEAR(available - ledger.Available(), c.cash, 1e-6);
    EXPECT_EQ(sellable - Holding(ledger.Positions(), "430083")->available, c.shares);

    Bytes cancel = Request(kTradeCancel, '6', c.code, 0, 0);
    std::memcpy(cancel.data() + 78, "1001", 4);
    EXPECT_EQ(Status(Ask(ledger, cancel)), 0);
    EXPECT_EQ(ledger.Orders().back().status, '2');
    EXPECT_NEAR(ledger.Available(), available, 1e-6);
    EXPECT_EQ(Holding(ledger.Positions(), "430083")->available, sellable);
    ExpectConsistent(ledger);
  }
}

// The third board's largest quantity at a price comes from the account:
// what the cash buys, or the holding that may be sold.
TEST(DemoLedger, TheThirdBoardsLargestQuantityComesFromTheAccount) {
  jysim::DemoLedger ledger(kCustomer, 20260105);
  const auto largest = [&](const char* tradeCode, const char* code) {
    Bytes request = Request(kTradeThirdBoardMax, '6', code, 0, 3.5);
    std::memcpy(request.data() + 78, tradeCode, 2);
    const Bytes answer = Ask(ledger, request);
    if (Status(answer) != 0) return -1;
    return trade::RowAt<trade::LargestQuantityRow>(std::span(answer).subspan(60), 0)->quantity;
  };
  EXPECT_EQ(largest("0B", "430001"), jysim::LargestBuy(ledger.Available(), 3.5, false));
  EXPECT_GT(largest("HB", "430001"), 20000);
  EXPECT_EQ(largest("0S", "430083"), 3000);
  EXPECT_EQ(largest("1S", "430001"), 0) << "not held";
  EXPECT_EQ(largest("0B", "430999"), -1) << "not listed";
  ASSERT_EQ(Status(Ask(ledger, ThirdBoardOrder("OS", "430083", 1200, "", ""))), 0);
  EXPECT_EQ(largest("OS", "430083"), 1800);
}

// Every figure the account holds: its cash, its holdings with their
// costs, and how many orders and deals it has. A NaN among them makes two
// lists unequal.
std::vector<double> AccountFigures(const jysim::DemoLedger& ledger) {
  std::vector<double> figures;
  for (const trade::FundsRow& row : ledger.Funds()) figures.insert(figures.end(), {row.balance, row.available, row.frozen});
  for (const trade::PositionRow& row : ledger.Positions()) {
    figures.insert(figures.end(), {double(row.total), double(row.available), double(row.frozen), row.cost});
  }
  figures.push_back(double(ledger.Orders().size()));
  figures.push_back(double(ledger.Deals().size()));
  return figures;
}

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// An order of any kind whose quantity or price is none is refused before
// anything is booked: an overflowing count is not the whole holding, an
// exponent or a tail does not make a quantity, and a price below 0 or not
// finite holds no cash.
TEST(DemoLedger, EveryOrderKindRefusesAQuantityOrPriceThatIsNone) {
  const auto quote = jysim::DemoMarketPrice('1', "600001");
  ASSERT_TRUE(quote.has_value());
  const struct {
    const char* name;
    Bytes request;
    const char* refusal;
  } cases[] = {
      {"buy of no shares", Request(kTradeBuy, '1', "600001", 0, quote->ask), jysim::kBadQuantityText},
      {"buy of fewer than none", Request(kTradeBuy, '1', "600001", -100, quote->ask), jysim::kBadQuantityText},
      {"buy below 0", Request(kTradeBuy, '1', "600001", 1000, -3.5), jysim::kBadPriceText},
      {"buy at 0", Request(kTradeBuy, '1', "600001", 1000, 0), jysim::kBadPriceText},
      {"buy at nan", Request(kTradeBuy, '1', "600001", 100, kNan), jysim::kBadPriceText},
      {"buy at infinity", Request(kTradeBuy, '1', "600001", 100, kInfinity), jysim::kBadPriceText},
      {"sell of fewer than none", Request(kTradeSell, '1', "600001", -100, quote->bid), jysim::kBadQuantityText},
      {"sell below 0", Request(kTradeSell, '1', "600001", 100, -3.5), jysim::kBadPriceText},
      {"sell at nan", Request(kTradeSell, '1', "600001", 100, kNan), jysim::kBadPriceText},
      {"market buy of no shares", Request(kTradeMarketBuy, '1', "600001", 0, 0), jysim::kBadQuantityText},
      {"market buy at nan", Request(kTradeMarketBuy, '1', "600001", 100, kNan), jysim::kBadPriceText},
      {"market sell below 0", Request(kTradeMarketSell, '1', "600001", 100, -3.5), jysim::kBadPriceText},
      {"third-board sell of 2^32 + 3000", ThirdBoardOrder("0S", "430083", "4294970296", "3.50"), jysim::kBadQuantityText},
      {"third-board quantity with an exponent", ThirdBoardOrder("0B", "430001", "1e3", "3.50"), jysim::kBadQuantityText},
      {"third-board quantity with a tail", ThirdBoardOrder("0B", "430001", "100abc", "3.50"), jysim::kBadQuantityText},
      {"third-board quantity with a sign", ThirdBoardOrder("0S", "430083", "+100", "3.50"), jysim::kBadQuantityText},
      {"third-board quantity with a fraction", ThirdBoardOrder("0S", "430083", "100.5", "3.50"), jysim::kBadQuantityText},
      {"third-board quantity left out", ThirdBoardOrder("0B", "430001", "", "3.50"), jysim::kBadQuantityText},
      {"third-board buy below 0", ThirdBoardOrder("0B", "430001", "1000", "-3.50"), jysim::kBadPriceText},
      {"third-board buy at nan", ThirdBoardOrder("0B", "430001", "1000", "nan"), jysim::kBadPriceText},
      {"third-board sell at infinity", ThirdBoardOrder("0S", "430083", "1000", "inf"), jysim::kBadPriceText},
      {"third-board price with an exponent", ThirdBoardOrder("0B", "430001", "1000", "35e-1"), jysim::kBadPriceText},
      {"third-board price with a tail", ThirdBoardOrder("0B", "430001", "1000", "3.50yuan"), jysim::kBadPriceText},
      {"third-board price of 0", ThirdBoardOrder("0B", "430001", "1000", "0.00"), jysim::kBadPriceText},
      {"third-board price left out", ThirdBoardOrder("0B", "430001", "1000", ""), jysim::kBadPriceText},
      {"cost change to infinity", Request(kTradeReferenceCost, '1', "600001", 0, kInfinity), jysim::kBadPriceText},
      {"cost change to nan", Request(kTradeReferenceCost, '1', "600001", 0, kNan), jysim::kBadPriceText},
      {"cost change to 1e308", Request(kTradeReferenceCost, '1', "600001", 0, 1e308), jysim::kBadPriceText},
      {"sell at 1e308", Request(kTradeSell, '1', "600001", 100, 1e308), jysim::kBadPriceText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    jysim::DemoLedger ledger(kCustomer, 20260105);
    const std::vector<double> before = AccountFigures(ledger);
    const Bytes answer = Ask(ledger, c.request);
    EXPECT_EQ(Status(answer), 1);
    EXPECT_EQ(Message(answer), c.refusal);
    EXPECT_EQ(AccountFigures(ledger), before);
  }

  // The exchange-listed fund and warrant orders that the gateway takes
  // beside the ledger read their figures alike, and number no refusal.
  const struct {
    int32_t quantity;
    double price;
    const char* refusal;
  } figures[] = {{0, 1.0, jysim::kBadQuantityText},
                 {-100, 1.0, jysim::kBadQuantityText},
                 {100, -1.0, jysim::kBadPriceText},
                 {100, kNan, jysim::kBadPriceText},
                 {100, kInfinity, jysim::kBadPriceText}};
  for (const uint8_t function : {kTradeExchangeFund, kTradeWarrantExercise}) {
    for (const auto& c : figures) {
      SCOPED_TRACE(testing::Message() << function << " " << c.quantity << " at " << c.price);
      int next = 1001;
      const Bytes answer = jysim::OrderAnswerFor(Request(function, '1', "600003", c.quantity, c.price), kCustomer, next);
      EXPECT_EQ(Status(answer), 1);
      EXPECT_EQ(Message(answer), c.refusal);
      EXPECT_EQ(next, 1001);
    }
  }
}

constexpr double kDenormal = std::numeric_limits<double>::denorm_min();  // 4.9e-324

// A limit price is a whole number of its code's steps, at least one: fen
// for the shares quoted in fen and the third board, thousandths for the
// funds, the Shanghai B shares and the warrants. What is not is refused
// before anything is booked; figures in steps within the day's limits are
// taken, and one step where the board has no limits.
TEST(DemoLedger, ALimitPriceIsAWholeNumberOfItsCodesSteps) {
  EXPECT_EQ(jysim::DemoMarketPrice('1', "600001")->tick, jysim::kTwoDecimalTick);
  EXPECT_EQ(jysim::DemoMarketPrice('1', "500001")->tick, jysim::kThreeDecimalTick) << "a fund";
  EXPECT_EQ(jysim::DemoMarketPrice('3', "900001")->tick, jysim::kThreeDecimalTick) << "a Shanghai B share";
  const struct {
    const char* name;
    Bytes request;
    const char* refusal;  // empty: taken
  } cases[] = {
      {"buy at 4.9e-324", Request(kTradeBuy, '1', "600001", 100, kDenormal), jysim::kBadPriceText},
      {"buy below a fen", Request(kTradeBuy, '1', "600001", 100, 0.009), jysim::kBadPriceText},
      {"buy at a thousandth of a share in fen", Request(kTradeBuy, '1', "600001", 100, 0.001), jysim::kBadPriceText},
      {"buy between two fen", Request(kTradeBuy, '1', "600001", 100, 3.505), jysim::kBadPriceText},
      {"buy at 7.01", Request(kTradeBuy, '1', "600001", 100, 7.01), ""},
      {"buy at 7.51", Request(kTradeBuy, '1', "600001", 100, 7.51), ""},
      {"sell at 4.9e-324", Request(kTradeSell, '1', "600001", 100, kDenormal), jysim::kBadPriceText},
      {"sell between two fen", Request(kTradeSell, '1', "600001", 100, 99.999), jysim::kBadPriceText},
      {"market sell naming 4.9e-324", Request(kTradeMarketSell, '1', "600001", 100, kDenormal), jysim::kBadPriceText},
      {"fund buy below a thousandth", Request(kTradeBuy, '1', "500001", 100, 0.0005), jysim::kBadPriceText},
      {"fund buy between two thousandths", Request(kTradeBuy, '1', "500001", 100, 1.0005), jysim::kBadPriceText},
      {"fund buy at 1.101", Request(kTradeBuy, '1', "500001", 100, 1.101), ""},
      {"fund buy at 1.211", Request(kTradeBuy, '1', "500001", 100, 1.211), ""},
      {"third-board buy at 0.001", ThirdBoardOrder("0B", "430001", "1000", "0.001"), jysim::kBadPriceText},
      {"third-board buy at 1e-13", ThirdBoardOrder("0B", "430001", "1000", "0.0000000000001"), jysim::kBadPriceText},
      {"third-board buy between two fen", ThirdBoardOrder("0B", "430001", "1000", "3.505"), jysim::kBadPriceText},
      {"third-board buy at one fen", ThirdBoardOrder("0B", "430001", "1000", "0.01"), ""},
      {"third-board sell at 3.51", ThirdBoardOrder("0S", "430083", "1000", "3.51"), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    jysim::DemoLedger ledger(kCustomer, 20260105);
    const std::vector<double> before = AccountFigures(ledger);
    const size_t orders = ledger.Orders().size();
    const Bytes answer = Ask(ledger, c.request);
    if (*c.refusal != '\0') {
      EXPECT_EQ(Status(answer), 1);
      EXPECT_EQ(Message(answer), c.refusal);
      EXPECT_EQ(AccountFigures(ledger), before);
    } else {
      EXPECT_EQ(Status(answer), 0);
      EXPECT_EQ(ledger.Orders().size(), orders + 1);
    }
  }

  // The exchange-listed fund and the warrant orders beside the ledger
  // count their prices in thousandths.
  const struct {
    double price;
    const char* refusal;  // empty: taken
  } prices[] = {{kDenormal, jysim::kBadPriceText},
                {0.0005, jysim::kBadPriceText},
                {12.3455, jysim::kBadPriceText},
                {0.001, ""},
                {12.345, ""}};
  for (const uint8_t function : {kTradeExchangeFund, kTradeWarrantExercise}) {
    for (const auto& c : prices) {
      SCOPED_TRACE(testing::Message() << function << " at " << c.price);
      int next = 1001;
      const Bytes answer = jysim::OrderAnswerFor(Request(function, '1', "600003", 100, c.price), kCustomer, next);
      EXPECT_EQ(Status(answer), *c.refusal ? 1 : 0);
      if (*c.refusal != '\0') {
        EXPECT_EQ(Message(answer), c.refusal);
      }
      EXPECT_EQ(next, *c.refusal ? 1001 : 1002);
    }
  }
}

// The largest buy at a price that is none is nothing, and at a price of
// a fraction of a fen no more than the quantity field holds.
TEST(DemoLedger, TheLargestBuyStaysWithinTheQuantityField) {
  EXPECT_EQ(jysim::LargestBuy(100000, kNan, true), 0);
  EXPECT_EQ(jysim::LargestBuy(100000, kInfinity, true), 0);
  EXPECT_EQ(jysim::LargestBuy(100000, -3.5, true), 0);
  const int32_t largest = jysim::LargestBuy(100000, 1e-6, false);
  EXPECT_GT(largest, 2000000000);
  EXPECT_EQ(largest % 100, 0);
}

// The fund flow is the statement of one currency's account: the
// renminbi's when the request names none.
TEST(DemoLedger, TheFundFlowListsTheRowsOfOneCurrency) {
  jysim::DemoLedger ledger(kCustomer, 20260105);
  const auto currencies = [&](char asked) {
    Bytes query = Request(kTradeFundFlow, '1', "", 0, 0);
    query[2] = static_cast<uint8_t>(asked);
    std::memcpy(query.data() + 89, "20260105", 8);
    std::memcpy(query.data() + 100, "20260105", 8);
    const Bytes answer = Ask(ledger, query);
    std::string listed;
    const uint32_t count = platform::LoadLE<uint32_t>(answer.data() + 40);
    for (uint32_t i = 0; i < count; ++i) {
      listed += trade::RowAt<trade::FundFlowRow>(std::span(answer).subspan(60), i)->currency;
    }
    return listed;
  };
  size_t renminbi = 0;
  for (const trade::FundFlowRow& row : ledger.FundFlows()) renminbi += row.currency == '1';
  ASSERT_LT(renminbi, ledger.FundFlows().size()) << "the day has a US-dollar row";
  EXPECT_EQ(currencies(0), std::string(renminbi, '1'));
  EXPECT_EQ(currencies('1'), std::string(renminbi, '1'));
  EXPECT_EQ(currencies('2'), std::string(ledger.FundFlows().size() - renminbi, '2'));
}

}  // namespace
