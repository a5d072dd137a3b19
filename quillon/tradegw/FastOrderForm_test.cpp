/*
 * Checks the market and share class codes and the order form's decisions with no window and no
 * bridge. The spin, check and code tests run through tables of inputs and expected results, with a
 * new form for each form case so that no state carries over. The remaining tests follow one form
 * through a sequence of answers, or compare the records built from it with the fields set before.
 */
#include "quillon/tradegw/FastOrderForm.h"

#include <gtest/gtest.h>

#include "quillon/tradegw/TradeCodes.h"
#include "common/trade/FieldText.h"

namespace {

using namespace tradegw;

TEST(TradeCodes, MarketAndShareClassOfAStock) {
  struct Case {
    int market, classCode;
    char marketCode, shareClass;
  } cases[] = {
      {0, 1, '1', '1'}, {0, 2, '3', '2'}, {0, 0, '0', '0'}, {0, 10, '0', '0'}, {0, 9, '1', '1'},
      {1, 3, '2', '1'}, {1, 2, '4', '3'}, {1, 12, '0', '0'}, {2, 1, '0', '0'}, {255, 2, '0', '0'},
  };
  // Market 0 with class 9 gives the same codes as class 1, while class 10 gives '0' for both, as
  // do the rows with markets 2 and 255.
  for (const Case& c : cases) {
    EXPECT_EQ(GetTradeMarketCode(c.market, c.classCode), c.marketCode) << c.market << "/" << c.classCode;
    EXPECT_EQ(GetTradeShareClass(c.market, c.classCode), c.shareClass) << c.market << "/" << c.classCode;
  }
  EXPECT_EQ(AccountLabel('3', "C1"), "沪B C1");
  EXPECT_EQ(AccountLabel('4', "D1"), "深B D1");
  EXPECT_FALSE(AccountLabel('0', "X"));
  // '5' gives 255, while '4' leads back to market 1, the reverse of the {1, 2} row above.
  EXPECT_EQ(MarketOfTradeCode('5'), 255);
  EXPECT_EQ(MarketOfTradeCode('4'), 1);
}

// The third row reads "0.02" as 2 steps and goes down to 1, "0.01"; the second is already at 1 and
// stays. "abc" counts as 0, so one step of 0.001 up gives "0.001".
TEST(FastOrderForm, PriceSpinStepsByTheStocksDecimals) {
  struct Case {
    int decimals;
    const char* price;
    bool up;
    const char* result;
  } cases[] = {
      {3, "10.000", true, "10.001"}, {2, "0.01", false, "0.01"}, {2, "0.02", false, "0.01"},
      {2, "9.99", true, "10.00"},    {3, "abc", true, "0.001"},  {2, "0.0", true, "0.01"},
  };
  for (const Case& c : cases) {
    CFastOrderForm form(FastSide::Buy);
    form.priceDecimals = c.decimals;
    form.priceText = c.price;
    form.StepPrice(c.up);
    EXPECT_EQ(form.priceText, c.result) << c.price;
  }
}

// "50" down would be -50 and is held at 0; an empty text counts as 0, so up gives "100".
TEST(FastOrderForm, QuantitySpinStopsAtZero) {
  struct Case {
    const char* quantity;
    bool up;
    const char* result;
  } cases[] = {{"0", true, "100"}, {"0", false, "0"}, {"50", false, "0"}, {"300", false, "200"}, {"", true, "100"}};
  for (const Case& c : cases) {
    CFastOrderForm form(FastSide::Sell);
    form.quantityText = c.quantity;
    form.StepQuantity(c.up);
    EXPECT_EQ(form.quantityText, c.result) << c.quantity;
  }
}

// "-1" and "-100" do parse and fail on the sign, while "1x" and "1e3" fail because characters are
// left over.
TEST(FastOrderForm, OrdersNeedPositiveNumbers) {
  struct Case {
    const char* price;
    const char* quantity;
    bool ok;
  } cases[] = {
      {"10.5", "100", true}, {"0", "100", false},   {"-1", "100", false}, {"1x", "100", false},
      {"", "100", false},    {"10.5", "0", false}, {"10.5", "-100", false}, {"10.5", "1e3", false},
      {"10.5", "", false},   {"nan", "100", false},
  };
  for (const Case& c : cases) {
    CFastOrderForm form(FastSide::Buy);
    form.priceText = c.price;
    form.quantityText = c.quantity;
    std::string message;
    EXPECT_EQ(form.CheckOrder(message).has_value(), c.ok) << c.price << " " << c.quantity;
    // The message starts empty for each case, so it must be filled exactly when the order is
    // refused.
    EXPECT_EQ(message.empty(), c.ok);
  }
}

TEST(FastOrderForm, OnlyTheFirstLargestQuantityFillsTheQuantity) {
  CFastOrderForm form(FastSide::Buy);
  EXPECT_TRUE(form.ApplyMaxQuantity(500));
  EXPECT_EQ(form.quantityText, "500");
  // The automatic fill was used up by 500, so 800 changes only the largest quantity.
  EXPECT_FALSE(form.ApplyMaxQuantity(800));
  EXPECT_EQ(form.maxQuantityText, "800");
  EXPECT_EQ(form.quantityText, "500");
  // Sets what the dialog sets when "↓" is pressed before an answer; 900 then fills the quantity
  // once more.
  form.waitingFill = true;
  EXPECT_TRUE(form.ApplyMaxQuantity(900));
  EXPECT_EQ(form.quantityText, "900");
}

// Row a differs in market and share class, while b and c match in both. The account must come from
// b, the first match, and the funds from c, the last one: 30, not 20.
TEST(FastOrderForm, AccountsOfTheStocksMarketAndShareClass) {
  CFastOrderForm form(FastSide::Buy);
  form.SetStock({1, 2, "200011", "B"});  // a Shenzhen B share: market '4', class '3'
  bridge::BridgeAccountRecord a{}, b{}, c{};
  trade::PutFieldText(a.shareholderCode, "A0001");
  a.market = '2';
  a.currency = '1';
  a.funds = 10;
  trade::PutFieldText(b.shareholderCode, "B0002");
  b.market = '4';
  b.currency = '3';
  b.funds = 20;
  trade::PutFieldText(b.fundAccount, "800100000001");
  // Copied only after b is complete, so c differs from b in nothing but the shareholder code and
  // the funds set next.
  c = b;
  trade::PutFieldText(c.shareholderCode, "B0003");
  c.funds = 30;
  const bridge::BridgeAccountRecord rows[] = {a, b, c};
  EXPECT_TRUE(form.ApplyAccounts(rows));
  EXPECT_EQ(form.accountLabel, "深B B0002");
  EXPECT_EQ(form.shareholderCode, "B0002");
  EXPECT_EQ(form.fundAccount, "800100000001");
  EXPECT_EQ(form.funds, 30);

  // An index has market code '0': it matches no account.
  CFastOrderForm index(FastSide::Buy);
  index.SetStock({0, 0, "000001", "I"});
  // Both codes of this stock are '0', so neither pass takes a row: no account is set and no new
  // question is wanted.
  EXPECT_FALSE(index.ApplyAccounts(rows));
  EXPECT_EQ(index.accountLabel, "");
}

// The stock's code and the field's code differ on purpose, so a mix-up would show: the order must
// carry 600000 and the price question 600001.
TEST(FastOrderForm, RecordsCarryTheStockCodeOrTheFieldCode) {
  CFastOrderForm form(FastSide::Sell);
  form.SetStock({0, 1, "600000", "X"});
  form.codeText = "600001";
  form.priceText = "10.25";
  form.market = '1';
  form.currency = '1';
  form.shareholderCode = "A123456789";
  // The quantity comes first in FastOrder, then the price.
  const bridge::BridgeOrderRecord order = form.OrderRecord({200, 10.25});
  EXPECT_EQ(order.type, bridge::JY_SELL);
  EXPECT_STREQ(order.securityCode, "600000");
  EXPECT_EQ(bridge::OrderQuantity(order), 200);
  const bridge::BridgeOrderRecord question = form.PriceQuestion();
  EXPECT_STREQ(question.securityCode, "600001");
  EXPECT_EQ(bridge::QuestionPrice(question), 10.25);
}

}  // namespace
