// The third-board order page over a frame of the test's own, which hands
// the page the answers the test makes as the frame forwards a gateway's.
#include "client/orders/EntrustThirdMarket.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <limits>
#include <vector>

#include "common/trade/FieldText.h"
#include "platform/CodePage.h"
#include "platform/qt/FindControl.h"
#include "testing/FakePageServices.h"
#include "testing/TradeAnswers.h"

namespace {

std::vector<uint8_t> PriceAnswer(double reference, double price) {
  trade::ThirdBoardPriceRow row{};
  row.reference = reference;
  row.price = price;
  return hollis::test::RowsAnswerOf(kTradeThirdBoardPrice, std::vector{row});
}

// A price answer that no order could carry leaves the price box empty for
// the customer's own price: the box never shows "nan", "inf", a sign,
// hundreds of digits or "0.00", nor the price an earlier answer gave.
TEST(EntrustThirdMarketTest, APriceNoOrderCanCarryLeavesThePriceBoxEmpty) {
  hollis::test::FakePageServices frame;
  frame.LogIn({});
  CEntrustThirdMarket page(frame, 1, nullptr);
  page.show();
  page.Refresh();
  trade::ThirdBoardCodeRow security{};
  trade::PutFieldText(security.code, "430083");
  trade::PutFieldText(security.name, platform::Utf8ToAnsi("三板83"));
  frame.Deliver(page, hollis::test::RowsAnswerOf(kTradeThirdBoardList, std::vector{security}));
  auto* codes = platform::FindControlAs<QComboBox>(&page, 1211);
  ASSERT_EQ(codes->count(), 1);
  QTest::keyClicks(codes->lineEdit(), QStringLiteral("430083"));
  ASSERT_FALSE(frame.sent.empty());
  ASSERT_EQ(frame.sent.back().functionCode, kTradeThirdBoardPrice);
  auto* price = platform::FindControlAs<QLineEdit>(&page, 1031);
  frame.Deliver(page, PriceAnswer(3.5, 0));
  ASSERT_EQ(price->text(), "3.50");

  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  const struct {
    const char* why;
    double reference;
    double price;
  } cases[] = {
      {"NaN", 3.6, kNaN},
      {"NaN reference without a price", kNaN, 0},
      {"infinite", 3.6, kInfinity},
      {"negative reference without a price", -3.6, 0},
      {"negative infinity", -kInfinity, -kInfinity},
      {"1e308", 3.6, 1e308},
      {"nine whole digits", 3.6, 123456789.0},
      {"0 and no reference", 0, 0},
      {"0 in two decimals", 0.004, 0},
  };
  for (const auto& c : cases) {
    frame.Deliver(page, PriceAnswer(3.5, 0));
    ASSERT_EQ(price->text(), "3.50");
    frame.Deliver(page, PriceAnswer(c.reference, c.price));
    EXPECT_EQ(price->text(), "") << c.why;
  }
  frame.Deliver(page, PriceAnswer(3.5, 99999999.99));
  EXPECT_EQ(price->text(), "99999999.99") << "the largest price an order carries";
}

}  // namespace
