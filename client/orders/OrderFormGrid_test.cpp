#include "client/orders/OrderFormGrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(OrderFormGrid, ThePriceSpinStepsWithoutEndBothWays) {
  QWidget page;
  std::vector<bool> steps;
  QSpinBox* spin = orders::MakePriceSpin(&page, [&](bool up) { steps.push_back(up); });
  const int rest = spin->value();
  // More steps up than the spin's range would allow if it did not return.
  for (int i = 0; i < 3; ++i) spin->stepUp();
  spin->stepDown();
  spin->setValue(spin->maximum());
  EXPECT_EQ(steps, (std::vector<bool>{true, true, true, false, true}));
  EXPECT_EQ(spin->value(), rest);
}

TEST(OrderFormGrid, TheLargestQuantityIsTakenOnlyWhenThereIsOne) {
  const struct {
    const char* largest;
    const char* typed;
    const char* expected;
  } cases[] = {{"3000", "100", "3000"}, {"", "100", "100"}, {"0", "100", "100"}, {"-5", "", ""}};
  for (const auto& c : cases) {
    QWidget page;
    QLabel largest(QString::fromUtf8(c.largest), &page);
    QLineEdit quantity(QString::fromUtf8(c.typed), &page);
    orders::TakeLargestQuantity(&largest, &quantity);
    EXPECT_EQ(quantity.text().toStdString(), c.expected) << c.largest;
  }
}

}  // namespace
