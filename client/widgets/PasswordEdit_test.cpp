// The password box driven by key events: what the window shows and what
// the box keeps; the cells it keeps them in.
#include "client/widgets/PasswordEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "client/widgets/PasswordCells.h"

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

TEST(PasswordCells, EditsKeepOrderAndRefuseOutOfRange) {
  widgets::CPasswordCells cells;
  ASSERT_TRUE(cells.Insert(0, "abc"));
  ASSERT_TRUE(cells.Remove(0, 1));
  EXPECT_FALSE(cells.Insert(3, "x"));  // beyond the count
  EXPECT_FALSE(cells.Remove(1, 2));
  ASSERT_TRUE(cells.Insert(2, "d"));
  ASSERT_TRUE(cells.Insert(0, std::string(40, 'z')));  // across mask positions and buffer growth
  std::string plain;
  cells.GetPlain(plain);
  EXPECT_EQ(plain, std::string(40, 'z') + "bcd");
  widgets::WipeString(plain);
  EXPECT_TRUE(plain.empty());
  cells.Clear();
  EXPECT_EQ(cells.Count(), 0u);
}

}  // namespace
