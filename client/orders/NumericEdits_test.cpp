// The price and quantity boxes driven by key events: which keys get in and
// how the arrow keys step; what a paste or a drop may put in.
#include <gtest/gtest.h>

#include <QTest>

#include "client/orders/PriceEdit.h"
#include "client/orders/QuantityEdit.h"
#include "testing/PasteRoads.h"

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
  QTest::keyClicks(&quantity, ".5");
  EXPECT_EQ(quantity.text(), "3505") << "a quantity is whole shares";
}

// Whatever the road, a box takes only what its keys could have typed: a
// paste that would leave anything else leaves the box as it was.
TEST(NumericEdits, APasteTheKeysCouldNotTypeIsRefused) {
  CPriceEdit price;
  price.SetDecimals(2);
  CQuantityEdit quantity;
  const struct {
    QLineEdit* box;
    QString figure;  // a paste it takes
    QString tooFine;
  } boxes[] = {{&price, "10.5", "10.555"}, {&quantity, "300", "300.5"}};
  for (const auto& b : boxes) {
    b.box->show();
    hollis::test::ExpectNoFigureGetsIn(*b.box, "200");
    for (const hollis::test::PasteRoad road : hollis::test::kPasteRoads) {
      b.box->clear();
      hollis::test::PasteInto(*b.box, b.tooFine, road);
      EXPECT_EQ(b.box->text(), "") << hollis::test::NameOf(road) << " " << b.tooFine.toStdString();
    }
    // The box's own menu item and a drop are open to a figure.
    for (const hollis::test::PasteRoad road : {hollis::test::PasteRoad::kMenu, hollis::test::PasteRoad::kDrop}) {
      b.box->clear();
      hollis::test::PasteInto(*b.box, b.figure, road);
      EXPECT_EQ(b.box->text(), b.figure) << hollis::test::NameOf(road);
    }
  }
}

}  // namespace
