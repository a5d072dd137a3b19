#include "client/orders/OrderFormGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

#include "testing/SpinClicks.h"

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

// The arrows of the spin and the Up and Down keys step the price; no key
// that would edit its text does: the text is only the spin's rest, and a
// typed "1" once stepped the price down.
TEST(OrderFormGrid, OnlyTheArrowsStepThePriceSpin) {
  QWidget page;
  std::vector<bool> steps;
  QSpinBox* spin = orders::MakePriceSpin(&page, [&](bool up) { steps.push_back(up); });
  page.show();
  const int rest = spin->value();
  QApplication::clipboard()->setText(QStringLiteral("1"));
  const struct {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } keys[] = {{"1", Qt::Key_1, {}},
              {"0", Qt::Key_0, {}},
              {"9", Qt::Key_9, {}},
              {"-", Qt::Key_Minus, {}},
              {"a", Qt::Key_A, {}},
              {"Page Up", Qt::Key_PageUp, {}},
              {"Page Down", Qt::Key_PageDown, {}},
              {"Backspace", Qt::Key_Backspace, {}},
              {"Delete", Qt::Key_Delete, {}},
              {"Ctrl+V", Qt::Key_V, Qt::ControlModifier},
              {"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier}};
  for (const auto& k : keys) {
    QTest::keyClick(spin, k.key, k.modifiers);
    EXPECT_TRUE(steps.empty()) << k.name;
    EXPECT_EQ(spin->value(), rest) << k.name;
  }

  QTest::keyClick(spin, Qt::Key_Up);
  QTest::keyClick(spin, Qt::Key_Down);
  hollis::test::ClickSpinArrow(*spin, true);
  EXPECT_EQ(steps, (std::vector<bool>{true, false, true}));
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
