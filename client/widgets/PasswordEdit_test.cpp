// The password box driven by key events: what the window shows and what
// the box keeps.
#include "client/widgets/PasswordEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>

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
  box.SetPassword("123456");
  EXPECT_EQ(Password(box), "123456");
  EXPECT_EQ(box.text(), "******");
  box.ClearCells();
  EXPECT_EQ(Password(box), "");
}

}  // namespace
