// The password box and the numeric boxes driven by key events: what the
// window shows, what the box keeps, which keys get in.
#include "client/orders/PasswordEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "client/orders/PriceEdit.h"
#include "client/orders/QuantityEdit.h"

namespace {

std::string Password(const CPasswordEdit& box) {
  std::string plain;
  box.GetPassword(plain);
  return plain;
}

TEST(PasswordEdit, EditsReachTheCellsAndTheWindowShowsStars) {
  CPasswordEdit box;
  QTest::keyClicks(&box, "abc");
  EXPECT_EQ(box.text(), "***");
  // With the caret behind the first star, Backspace has to take the "a" out of the kept text;
  // cutting at the end instead would leave "ab".
  box.setCursorPosition(1);
  QTest::keyClick(&box, Qt::Key_Backspace);
  EXPECT_EQ(Password(box), "bc");
  EXPECT_EQ(box.text(), "**");

  // A selection collapses before typing, so it is never replaced.
  box.selectAll();
  QTest::keyClick(&box, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_FALSE(box.hasSelectedText());
  box.setCursorPosition(2);
  QTest::keyClicks(&box, "d");
  EXPECT_EQ(Password(box), "bcd");

  // Shift+End is expected to empty the whole box, kept text and stars alike.
  QTest::keyClick(&box, Qt::Key_End, Qt::ShiftModifier);
  EXPECT_EQ(Password(box), "");
  EXPECT_EQ(box.text(), "");
}

TEST(PasswordEdit, PastingAndSettingKeepEveryCharacter) {
  CPasswordEdit box;
  QApplication::clipboard()->setText("9876");
  box.paste();
  EXPECT_EQ(Password(box), "9876");
  EXPECT_EQ(box.text(), "****");
  // Setting replaces what was pasted: "9876" must not stay in front of the new password.
  box.SetPassword("123456");
  EXPECT_EQ(Password(box), "123456");
  EXPECT_EQ(box.text(), "******");
  box.ClearCells();
  EXPECT_EQ(Password(box), "");
}

TEST(NumericEdits, KeysThatGetInAndArrowSteps) {
  CPriceEdit price;
  price.SetDecimals(2);
  // Three of the eight keys are dropped: "5" would be a third decimal, "a" is no digit and the
  // last "." would be a second point.
  QTest::keyClicks(&price, "12.345a.");
  EXPECT_EQ(price.text(), "12.34");
  // Both decimals are taken, yet a digit in front of the point still gets in.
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
  // The step is added, not rounded to: 250 becomes 350 and not 300.
  quantity.SetStep(1, 100);
  QTest::keyClick(&quantity, Qt::Key_Up);
  EXPECT_EQ(quantity.text(), "350");
}

}  // namespace
