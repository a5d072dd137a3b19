// Orders sent to the gateway peer over a real package session: the
// gateway refuses, with its text and before anything is booked, an order
// whose shareholder account is not the customer's of the order's market,
// whose code is no security of that market, or whose limit price lies
// beyond the day's limits that the order page's quote panel shows; it
// takes the orders where all agree, at the limits too.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "client/orders/QuoteCells.h"
#include "client/orders/ThirdBoardOrder.h"
#include "common/TradeRequest.h"
#include "common/trade/FieldList.h"
#include "platform/CodePage.h"
#include "platform/qt/EventLoop.h"
#include "platform/qt/MessageWindow.h"
#include "sim/DemoFundBook.h"
#include "sim/DemoLedger.h"
#include "sim/JySim.h"
#include "sim/TradeTestSession.h"
#include "testing/DemoMarket.h"
#include "testing/WaitStretch.h"

namespace {

constexpr int kWaitMs = 5000 * hollis::test::kWaitStretch;
using Bytes = std::vector<uint8_t>;

const jysim::DemoCustomer kCustomer;

// The session's owner: keeps every answer it delivers.
struct Owner : platform::MessageWindow {
  std::vector<Bytes> answers;
  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override {
    if (message == WM_TRADE_ANSWER && lParam != 0) {
      const auto* bytes = reinterpret_cast<const uint8_t*>(lParam);
      answers.emplace_back(bytes, bytes + wParam);
    }
    return 0;
  }
};

Bytes Order(uint8_t function, char market, const std::string& holder, const char* code, int32_t quantity,
            double price) {
  TradeRequest request{};
  request.functionCode = function;
  request.market = market;
  request.currency = '1';
  std::memcpy(request.fundAccount, kCustomer.fundAccount.data(), kCustomer.fundAccount.size());
  std::memcpy(request.password, kCustomer.password.data(), kCustomer.password.size());
  std::memcpy(request.shareholderCode, holder.data(), holder.size());
  request.businessCode = '0';
  std::memcpy(request.securityCode, code, std::strlen(code));
  request.quantity = quantity;
  request.price = price;
  const auto* bytes = reinterpret_cast<const uint8_t*>(&request);
  return {bytes, bytes + sizeof request};
}

// A third-board buy as its page sends it, from the account given.
Bytes ThirdBoardBuy(const std::string& holder, const char* code) {
  TradeRequest head;
  std::memcpy(&head, Order(kTradeThirdBoardOrder, '6', holder, "", 0, 0).data(), sizeof head);
  const std::string values[] = {"", "", "", "", "", code, "0B", "3.50", "1000", "", "", "", "", "", ""};
  return *trade::FieldListRequestBytes(head, orders::kThirdBoardOrderFields, values);
}

// The day's limit of a demo stock as the quote panel rounds it: its
// previous close times the factor, half up at the price's decimals.
double Limit(uint8_t marketId, const char* code, double factor, int decimals = 2) {
  for (const StockEntry31& stock : jysim::OpeningMarket().GetStocks().GetStocks()) {
    if (stock.key.market != marketId || std::memcmp(stock.key.code, code, 6) != 0) continue;
    const double close = static_cast<double>(std::lround(static_cast<double>(stock.prevClose) * 1000)) / 1000;
    return orders::CQuoteCells::RoundPrice(close * factor, decimals);
  }
  ADD_FAILURE() << code;
  return 0;
}

TEST(JySimOrders, OrdersWhoseMarketAccountCodeOrLimitPriceDisagreeAreRefused) {
  jysim::JySim gateway(jysim::test::GatewayTestKeys().gateway);
  ASSERT_TRUE(gateway.Start());
  Owner owner;
  JY::CPkgSession session{JY::PkgVariant::TradingClient};
  jysim::test::ConnectTradeSession(session, owner, gateway.Port(), kWaitMs);
  if (HasFatalFailure()) return;

  const std::string& sh = kCustomer.shanghaiCode;
  const std::string& sz = kCustomer.shenzhenCode;
  const auto ask = [](char market, const char* code) { return jysim::DemoMarketPrice(market, code)->ask; };
  const double up = Limit(0, "600001", 1.1), down = Limit(0, "600001", 0.9);
  ASSERT_EQ(Limit(0, "600003", 1.1), 6.13);
  Bytes merge = Order(kTradeExchangeFund, '2', sh, jysim::kDemoExchangeFunds[0].code, 2, 1);
  merge[offsetof(TradeRequest, businessCode)] = jysim::kMergeSubCode;
  const struct {
    const char* name;
    Bytes request;
    const char* refusal;  // null: taken
  } cases[] = {
      {"a Shanghai index", Order(kTradeBuy, '1', sh, "000003", 100, 232.89), jysim::kUnknownCodeText},
      {"Shenzhen with the Shanghai account", Order(kTradeBuy, '2', sh, "000003", 100, ask('2', "000003")),
       jysim::kWrongHolderText},
      {"Shanghai with the Shenzhen account", Order(kTradeBuy, '1', sz, "600001", 100, ask('1', "600001")),
       jysim::kWrongHolderText},
      {"a Shanghai code in Shenzhen", Order(kTradeBuy, '2', sz, "600001", 100, ask('1', "600001")),
       jysim::kUnknownCodeText},
      {"a Shanghai holding sold in Shenzhen", Order(kTradeSell, '2', sh, "600001", 100, 7.80), jysim::kWrongHolderText},
      {"a market-price buy of an index", Order(kTradeMarketBuy, '1', sh, "000001", 100, 0), jysim::kUnknownCodeText},
      {"a market-price sell from the Shenzhen account", Order(kTradeMarketSell, '1', sz, "600001", 100, 0),
       jysim::kWrongHolderText},
      {"a B share in the A-share market", Order(kTradeBuy, '1', sh, "900001", 100, 2.80), jysim::kUnknownCodeText},
      {"a B share without a B-share account", Order(kTradeBuy, '3', sh, "900001", 100, 2.80), jysim::kWrongHolderText},
      {"a third-board buy from the Shanghai account", ThirdBoardBuy(sh, "430001"), jysim::kWrongHolderText},
      {"a listed fund from the Shanghai account in Shenzhen", Order(kTradeExchangeFund, '2', sh, "184001", 1000, 1),
       jysim::kWrongHolderText},
      {"a structured fund merged from the Shanghai account", merge, jysim::kWrongHolderText},
      {"a listed fund of an index code", Order(kTradeExchangeFund, '1', sh, "000003", 1000, 1), jysim::kUnknownCodeText},
      {"a buy at 55.00 against 6.13", Order(kTradeBuy, '1', sh, "600003", 100, 55.00), jysim::kBeyondLimitsText},
      {"a buy a fen above the upper limit", Order(kTradeBuy, '1', sh, "600001", 100, up + 0.01),
       jysim::kBeyondLimitsText},
      {"a buy a fen below the lower limit", Order(kTradeBuy, '1', sh, "600001", 100, down - 0.01),
       jysim::kBeyondLimitsText},
      {"a sell a fen above the upper limit", Order(kTradeSell, '1', sh, "600001", 100, up + 0.01),
       jysim::kBeyondLimitsText},
      {"a fund buy a thousandth above its limit",
       Order(kTradeBuy, '1', sh, "500001", 100, Limit(0, "500001", 1.1, 3) + 0.001), jysim::kBeyondLimitsText},
      {"a buy at the upper limit", Order(kTradeBuy, '1', sh, "600001", 100, up), nullptr},
      {"a buy at the lower limit", Order(kTradeBuy, '1', sh, "600001", 100, down), nullptr},
      {"a sell at the upper limit", Order(kTradeSell, '1', sh, "600001", 100, up), nullptr},
      {"a fund buy at its limit", Order(kTradeBuy, '1', sh, "500001", 100, Limit(0, "500001", 1.1, 3)), nullptr},
      {"a buy at the ask", Order(kTradeBuy, '2', sz, "000003", 100, ask('2', "000003")), nullptr},
      {"a market-price buy", Order(kTradeMarketBuy, '1', sh, "600003", 100, 0), nullptr},
      // The panel shows no limits for codes from 300: none are checked.
      {"a buy at twice the ask where no limits are shown",
       Order(kTradeBuy, '2', sz, "300001", 100, 2 * ask('2', "300001")), nullptr},
      {"a third-board buy", ThirdBoardBuy(kCustomer.thirdBoardCode, "430001"), nullptr},
      {"a listed fund", Order(kTradeExchangeFund, '2', sz, "184001", 1000, 1), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const jysim::DemoLedger before = gateway.Ledger();
    owner.answers.clear();
    ASSERT_TRUE(session.SendCommand(c.request));
    ASSERT_TRUE(platform::WaitUntil([&] { return !owner.answers.empty(); }, kWaitMs));
    const TradeAnswer answer(owner.answers.back());
    ASSERT_TRUE(answer.IsValid());
    const jysim::DemoLedger after = gateway.Ledger();
    if (c.refusal == nullptr) {
      EXPECT_EQ(answer.Status(), 0) << platform::AnsiToUtf8(answer.Message());
      continue;
    }
    EXPECT_NE(answer.Status(), 0);
    EXPECT_EQ(platform::AnsiToUtf8(answer.Message()), c.refusal);
    EXPECT_EQ(after.Orders().size(), before.Orders().size());
    EXPECT_EQ(after.Available(), before.Available());
    EXPECT_EQ(after.Positions().size(), before.Positions().size());
  }
}

}  // namespace
