// The price and quantity boxes driven by key events: which keys get in and
// how the arrow keys step.
#include <gtest/gtest.h>

#include <QTest>

#include "client/orders/PriceEdit.h"
#include "client/orders/QuantityEdit.h"

namespace {

TEST(NumericEdits, KeysThatGetInAndArrowSteps) {
  CPriceEdit price;
  price.SetDecimals(2);
  QTest::keyClicks(&price, "12.345a.");
  EXPECT_EQ(price.text(), "12.34");
  price.home(false);
  QTest::keyClicks(&price, "9");
  EXPECT_EQ(price.text(), "912.34");
  QTest::keyClick(&price, Qt::Key_Up);
  EXPECT_EQ(price.text(), "912.35");
  EXPECT_DOUBLE_EQ(price.GetValue(), 912.35);

  CQuantityEdit quantity;
  QTest::keyClicks(&quantity, "250");
  QTest::keyClick(&quantity, Qt::Key_Up);
  EXPECT_EQ(quantity.text(), "250") << "no stepping before SetStep";
  quantity.SetStep(1, 100);
  QTest::keyClick(&quantity, Qt::Key_Up);
  EXPECT_EQ(quantity.text(), "350");
}

}  // namespace
